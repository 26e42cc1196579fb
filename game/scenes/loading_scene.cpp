/*
 * Shows a progress screen and moves on to the home scene when that screen reports that it has
 * finished. Building the scene runs the hub builder, makes the shared sound players, assembles the
 * screen and subscribes to its finish event. Activating the screen comes last because that starts
 * it, so its references and the subscription must be in place by then.
 */
#include "game/scenes/loading_scene.h"

#include <utility>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/audio/audio_resources.h"
#include "game/frontend/text_keys.h"
#include "game/level/screen_history.h"
#include "game/pools/my_pool_manager.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/home_scene.h"
#include "game/services/my_loading.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

using engine::Object;
namespace w = frontend_widgets;

// Stores the close button in `loading` itself but returns the panel, which the caller stores as
// the notice to open.
Object& BuildAgeNotice(Object& screen, MyLoading& loading) {
  Object& notice = w::Panel(screen, "AgeTipsUI", w::kDim);
  Object& box = w::Element(notice, "Box", {820.f, 430.f}, {0.f, 0.f});
  box.AddComponent<engine::ui::Image>().color = {0.12f, 0.10f, 0.14f, 0.98f};
  w::Caption(w::Element(box, "Title", {760.f, 70.f}, {0.f, 150.f}), TextKeys::kAgeTipsTitle, "Age Rating", 44)
      .color = w::kTitleColour;
  w::Caption(w::Element(box, "Text", {760.f, 190.f}, {0.f, 20.f}), TextKeys::kAgeTipsText,
             "This game contains fantasy violence and is meant for players aged 12 and over.", 28);
  loading.closeAgeTipsUIBtn = engine::Ref<engine::ui::Button>(
      w::AddButton(box, "CloseAgeTipsUIBtn", {280.f, 80.f}, {0.f, -150.f}, TextKeys::kClose, "Close"));
  notice.SetActive(false);
  return notice;
}

void BuildLoading(engine::World& world, const std::function<void(engine::World&)>& buildHub) {
  // An empty builder is allowed: the scene then comes up without a hub of its own.
  if (buildHub) buildHub(world);
  BuildSharedSoundPlayers(world);
  Object& canvas = w::Canvas(world, "Canvas");
  MyLoading& loading = BuildLoadingScreen(canvas);
  // The home screen's own first-launch panel is for a run that started in an arena; this run has
  // shown its loading screen already.
  loading.OnLoadingFinished.Add([&world] {
    // Cleared before the scene change, so that the home scene already finds it false.
    GameData.isFirstLogin = false;
    world.LoadScene(kHomeScene);
  });
  ScreenHistory::Of(world).Shown("Loading");
  loading.object().SetActive(true);
}

}  // namespace

void BuildSharedSoundPlayers(engine::World& world) {
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  if (!sounds) return;
  world.CreateObject("MyPoolManager").AddComponent<MyPoolManager>();
  world.CreateObject("MyPool").AddComponent<MyPool>();
  CreateSoundManager(world, *sounds);
  CreateMySound(world, *sounds);
}

MyLoading& BuildLoadingScreen(Object& canvas) {
  Object& screen = w::Panel(canvas, "LoadingUI", {0.05f, 0.04f, 0.07f, 1.f});
  screen.SetActive(false);  // inactive while it is assembled: enabling it runs it
  auto& loading = screen.AddComponent<MyLoading>();
  w::Caption(w::Element(screen, "Title", {860.f, 110.f}, {0.f, 120.f}), TextKeys::kLoading, "Loading...", 60)
      .color = w::kTitleColour;
  Object& bar = w::Element(screen, "LoadingSlider", {760.f, 36.f}, {0.f, -90.f});
  bar.AddComponent<engine::ui::Image>().color = {0.25f, 0.22f, 0.28f, 1.f};
  auto& slider = bar.AddComponent<engine::ui::Slider>();
  // The bar only displays progress, so the player must not be able to drag it.
  slider.interactable = false;
  // The painter draws images: a fill as long as the value shows the bar.
  Object& fill = bar.world().CreateObject("Fill", &bar.transform());
  auto& fillRect = fill.AddComponent<engine::ui::RectTransform>();
  fillRect.Stretch();
  // With its right anchor at 0 the fill starts with no width. The listener below moves that anchor
  // to the slider's value: 0.4 covers the left 40% of the bar, about 304 of its 760 units. This
  // takes values as fractions from 0 to 1.
  fillRect.anchorMax = {0.f, 1.f};
  auto& fillImage = fill.AddComponent<engine::ui::Image>();
  fillImage.color = w::kTitleColour;
  fillImage.raycastTarget = false;
  slider.onValueChanged.Add([fillRef = engine::Ref<engine::ui::RectTransform>(fillRect)](float value) {
    if (engine::ui::RectTransform* f = fillRef.get()) f->anchorMax = {value, 1.f};
  });
  loading.loadingSlider = engine::Ref<engine::ui::Slider>(slider);
  // Anchored to the top left corner, with the offset leading 140 units right and 60 down from it.
  loading.ageTipsBtn = engine::Ref<engine::ui::Button>(
      w::AddButton(screen, "AgeTipsBtn", {220.f, 76.f}, {140.f, -60.f}, TextKeys::kAgeRating, "Ages 12+", 30,
                   {0.f, 1.f}, w::kQuietButtonColour));
  loading.ageTipsUI = BuildAgeNotice(screen, loading).ref();
  return loading;
}

void RegisterLoadingScene(std::function<void(engine::World&)> buildHub) {
  // The builder lives on inside the registered function, so whatever it refers to must still exist
  // whenever the scene is built.
  engine::Scenes::Register(kLoadingScene, [buildHub = std::move(buildHub)](engine::World& world) {
    BuildLoading(world, buildHub);
  });
}

}  // namespace game
