#include "game/scenes/home_scene.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/text_keys.h"
#include "game/level/stored_totals.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

using engine::Object;

struct ArenaButton {
  std::string_view scene;
  std::string_view key;
};
constexpr std::array<ArenaButton, 4> kArenas = {{
    {"MazeWall", TextKeys::kMazeWall},
    {"Bridge", TextKeys::kBridge},
    {"Center", TextKeys::kCenter},
    {"Cemetery", TextKeys::kCemetery},
}};

Object& Element(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset) {
  Object& o = parent.world().CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(offset);
  return o;
}

void Caption(Object& o, std::string_view key, std::string_view english, int fontSize) {
  auto& text = o.AddComponent<engine::ui::Text>();
  text.fontSize = fontSize;
  text.raycastTarget = false;
  text.SetText(english);
  auto& localized = o.AddComponent<sdk::localization::LocalizedText>();
  if (!key.empty() && sdk::localization::Get().HasText(key)) localized.SetKey(key);
}

// What the home screen reads into the game state when it comes up.
void LoadStoredProgress() {
  LoadStoredTotals();
  XM_Data.LookSensitivity = engine::Settings::GetFloat("LookSensitivity", 0.5f);
  XM_Data.LookSmooth = engine::Settings::GetFloat("LookSmooth", 0.5f);
  XM_Data.hasShowGuideUI = engine::Settings::GetInt("hasShowGuideUI", 0);
}

void BuildHome(engine::World& world) {
  LoadStoredProgress();
  Object& canvas = world.CreateObject("Canvas");
  auto& canvasComponent = canvas.AddComponent<engine::ui::Canvas>();
  canvasComponent.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvasComponent.referenceResolution = {1280.f, 720.f};
  canvas.AddComponent<engine::ui::RectTransform>();
  Object& home = world.CreateObject("HomeUI", &canvas.transform());
  home.AddComponent<engine::ui::RectTransform>().Stretch();
  home.AddComponent<engine::ui::Image>().color = {0.07f, 0.06f, 0.09f, 1.f};
  Caption(Element(home, "Title", {1000.f, 90.f}, {0.f, 250.f}), TextKeys::kChooseArena, "Choose an Arena",
          56);
  Caption(Element(home, "Notice", {1100.f, 50.f}, {0.f, 175.f}), {},
          "The full home screen comes later; pick an arena to play.", 30);
  for (std::size_t i = 0; i < kArenas.size(); ++i) {
    const float y = 70.f - 105.f * float(i);
    Object& o = Element(home, std::string(kArenas[i].scene) + "Btn", {380.f, 90.f}, {0.f, y});
    o.AddComponent<engine::ui::Image>().color = {0.55f, 0.16f, 0.10f, 0.95f};
    o.AddComponent<engine::ui::Button>();
    Caption(Element(o, "Text", {360.f, 80.f}, {0.f, 0.f}), kArenas[i].key, kArenas[i].scene, 36);
  }
  home.AddComponent<HomeArenaChoice>();
}

}  // namespace

void HomeArenaChoice::OnCreate() {
  for (const ArenaButton& arena : kArenas) {
    Object* o = nullptr;
    for (engine::Transform* child : object().transform().children())
      if (child->object().name() == std::string(arena.scene) + "Btn") o = &child->object();
    auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) continue;
    // The handler outlives no button: both go with this scene.
    button->onClick.Add([self = engine::Ref<HomeArenaChoice>(*this), scene = arena.scene] {
      if (HomeArenaChoice* choice = self.get()) choice->ChooseArena(scene);
    });
  }
}

void HomeArenaChoice::ChooseArena(std::string_view arena) {
  XM_Data.CurrentSelectedMap = MyMapOfScene(arena);
  engine::Log::Infof("arena chosen: {}", arena);
  world().LoadScene(arena);
}

void RegisterHomeScene() {
  engine::Scenes::Register(kHomeScene, [](engine::World& world) { BuildHome(world); });
}

}  // namespace game
