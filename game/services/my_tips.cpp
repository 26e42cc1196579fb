#include "game/services/my_tips.h"

#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/service_screen.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

constexpr int kTipsSortingOrder = 900;  // over every screen of the game, under the consent dialog
constexpr glm::vec4 kTipsBacking{0.f, 0.f, 0.f, 0.75f};
constexpr glm::vec4 kTipsTextColour{1.f, 1.f, 1.f, 1.f};

// A notice: its own canvas (the hub has none), a dark strip across the lower middle of the screen
// and one line of text on it, from the localisation table when `key` is given.
void BuildNotice(engine::Object& root, std::string_view key) {
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1280.f, 720.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = kTipsSortingOrder;
  engine::Object& strip = root.world().CreateObject("TipsBg", &root.transform());
  auto& rect = strip.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.5f, 0.3f};
  rect.sizeDelta = {760.f, 90.f};
  auto& backing = strip.AddComponent<engine::ui::Image>();
  backing.color = kTipsBacking;
  backing.raycastTarget = false;  // a notice never takes a click from the screen under it
  engine::Object& line = root.world().CreateObject("TipsText", &strip.transform());
  line.AddComponent<engine::ui::RectTransform>().Stretch();
  auto& text = line.AddComponent<engine::ui::Text>();
  text.fontSize = 34;
  text.color = kTipsTextColour;
  text.alignment = engine::ui::TextAlign::Center;
  text.raycastTarget = false;
  if (!key.empty()) line.AddComponent<sdk::localization::LocalizedText>().key.assign(key);
}

}  // namespace

void MyTips::RegisterTemplates() {
  engine::Resources::Register(kVideoNotReadyUI,
                              [](engine::Object& root) { BuildNotice(root, "Orva.VideoNotReady"); });
  engine::Resources::Register(kNotEnoughCoinsUI,
                              [](engine::Object& root) { BuildNotice(root, "Tips.NotEnoughCoins"); });
  engine::Resources::Register(kNotEnoughDiamondsUI,
                              [](engine::Object& root) { BuildNotice(root, "Tips.NotEnoughDiamonds"); });
  engine::Resources::Register(kCustomTipsUI, [](engine::Object& root) { BuildNotice(root, {}); });
}

engine::Object* MyTips::ShowTips(std::string_view templateName) {
  const engine::Prefab* prefab = FindServiceScreen(templateName, "MyTips", "notice");
  if (!prefab) return nullptr;
  engine::Object& tips = BuildServiceScreen(*this, *prefab);
  RealTimeExpiry::Expire(tips, kTipsSeconds);
  return &tips;
}

void MyTips::ShowVideoNotReadyTips() {
  ShowTips(kVideoNotReadyUI);
}

void MyTips::ShowNotEnoughCoinsTips() {
  ShowTips(kNotEnoughCoinsUI);
}

void MyTips::ShowNotEnoughDiamondsTips() {
  ShowTips(kNotEnoughDiamondsUI);
}

void MyTips::ShowCustomTips(std::string_view text) {
  engine::Object* tips = ShowTips(kCustomTipsUI);
  if (!tips) return;
  if (auto* line = tips->GetComponentInChildren<engine::ui::Text>(true)) line->SetText(text);
}

void RealTimeExpiry::Expire(engine::Object& object, float seconds) {
  // Set through the constructor: on a live object the enable callback runs inside AddComponent.
  object.AddComponent<RealTimeExpiry>(seconds);
}

void RealTimeExpiry::OnEnable() {
  StartRoutine(Expiring());
}

engine::Routine RealTimeExpiry::Expiring() {
  co_await engine::WaitForSecondsRealtime(seconds);
  world().Destroy(object());
}

}  // namespace game
