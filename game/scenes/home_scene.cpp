/*
 * Builds the home scene: the canvas with its menu and panels, the advertising areas, and a small
 * stage with a door and a dancing character behind them. BuildHome drives the rest. The builders
 * hand their buttons and panels to one XM_HomeUI, whose object stays inactive until its references
 * are filled. BuildMenu has to run before the language and options builders, since they add their
 * entries to the menu it stores, and BuildScenery before the door is looked up. Panels other than
 * the menu begin hidden or are opened by a button.
 */
#include "game/scenes/home_scene.h"

#include <array>
#include <string>

#include "engine/anim/controller.h"
#include "engine/anim/controller_def.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "engine/ui/image.h"
#include "framework/camera.h"
#include "game/audio/audio_resources.h"
#include "game/audio/xm_home_bg_sound.h"
#include "game/frontend/home_door.h"
#include "game/frontend/home_npc.h"
#include "game/frontend/language_setting.h"
#include "game/frontend/languages.h"
#include "game/frontend/text_keys.h"
#include "game/frontend/xm_home_ui.h"
#include "game/frontend/xm_ui_display.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/loading_scene.h"
#include "game/scenes/options_screen.h"
#include "game/services/my_icon_ad.h"
#include "game/services/my_loading.h"
#include "game/services/my_social.h"
#include "game/services/my_video_ad.h"

namespace game {
namespace {

using engine::Object;
using ButtonRef = engine::Ref<engine::ui::Button>;
namespace w = frontend_widgets;

// Anchors as fractions of the parent, counted from its lower left corner. Offsets from the right
// or the top are therefore negative.
constexpr glm::vec2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kBottomLeft{0.f, 0.f}, kBottomRight{1.f, 0.f};
// The menu's column of smaller entries along the left edge (centres from the edge, canvas units).
constexpr glm::vec2 kSideButtonSize{260.f, 60.f};
// With buttons 260 wide the column runs from 20 to 280 units off the left edge; on a 960-unit
// canvas Play begins at 480 - 170 = 310.
constexpr float kSideColumnX = 150.f;

ButtonRef Ref(engine::ui::Button& button) {
  return ButtonRef(button);
}

// A scene button that switches panels through XM_UIDisplay.
void SwitchPanels(engine::ui::Button& button, Object& hide, Object& show) {
  // The component sits on the button itself, so each switching button has its own pair of panels.
  auto& display = button.object().AddComponent<XM_UIDisplay>();
  display.hide = {hide.ref()};
  display.show = {show.ref()};
  button.onClick.Add<&XM_UIDisplay::UIHideAndShow>(display);
}

void BuildMenu(Object& homePanel, XM_HomeUI& ui) {
  Object& menu = w::Panel(homePanel, "HomeUI", {0.f, 0.f, 0.f, 0.f});
  // BuildHome reads this back to give the menu to the language and options builders.
  ui.homeUI = menu.ref();
  // Play in the middle with share, rate and exit under it; the left column below the top left
  // corner holds the smaller entries, clear of Play down to a 4:3 window's 960-unit width.
  ui.playBtn = Ref(w::AddButton(menu, "PlayBtn", {340.f, 110.f}, {0.f, 0.f}, TextKeys::kPlay, "PLAY", 52));
  // The row's centres are 200 apart and its buttons 180 wide, which leaves gaps of 20. Its top
  // edge, at -62, stays just below Play's lower edge at -55.
  ui.shareBtn =
      Ref(w::AddButton(menu, "ShareBtn", {180.f, 76.f}, {-200.f, -100.f}, TextKeys::kShare, "Share", 32));
  ui.rateBtn = Ref(w::AddButton(menu, "RateBtn", {180.f, 76.f}, {0.f, -100.f}, TextKeys::kRate, "Rate", 32));
  ui.exitBtn =
      Ref(w::AddButton(menu, "ExitBtn", {180.f, 76.f}, {200.f, -100.f}, TextKeys::kExit, "Exit", 32));
  // First of five entries in the column, at -50, -120, -190, -260 and -330: a step of 70 for a
  // height of 60. The last two are added by the language and options builders, so a new entry must
  // keep clear of those as well.
  ui.removeAdsBtn =
      Ref(w::AddButton(menu, "RemoveAdsBtn", kSideButtonSize, {kSideColumnX, -50.f}, TextKeys::kRemoveAds,
                       "Remove Ads", 28, kTopLeft, w::kQuietButtonColour));
  // The privacy entries sit above the banner's strip along the bottom edge.
  ui.privacyBtn =
      Ref(w::AddButton(menu, "PrivacyBtn", {260.f, 56.f}, {kSideColumnX, 130.f}, TextKeys::kPrivacy,
                       "Privacy Policy", 24, kBottomLeft, w::kQuietButtonColour));
  // 280 to the right of the privacy button, which is 260 wide, so 20 units lie between them.
  ui.termsBtn =
      Ref(w::AddButton(menu, "TermsBtn", {260.f, 56.f}, {kSideColumnX + 280.f, 130.f}, TextKeys::kTerms,
                       "Terms of Service", 24, kBottomLeft, w::kQuietButtonColour));
  // Achievements and leaderboard go to the platform's screens; the home screen plays their click.
  auto& achievements =
      w::AddButton(menu, "AchievementsBtn", kSideButtonSize, {kSideColumnX, -120.f}, TextKeys::kAchievements,
                   "Achievements", 28, kTopLeft, w::kQuietButtonColour);
  // The button gets two listeners, one on the home screen and one that opens the platform's list.
  achievements.onClick.Add<&XM_HomeUI::OnClickHomeUICJBtn>(ui);
  achievements.onClick.Add([] {
    // The service is looked up at the click and not while building, so one that appears later is
    // still found, and without one nothing opens.
    if (MySocial* social = MySocial::Instance.get()) social->ShowAchievementsUI();
  });
  auto& leaderboard =
      w::AddButton(menu, "LeaderboardBtn", kSideButtonSize, {kSideColumnX, -190.f}, TextKeys::kLeaderboard,
                   "Leaderboard", 28, kTopLeft, w::kQuietButtonColour);
  leaderboard.onClick.Add<&XM_HomeUI::OnClickHomeUIRankBtn>(ui);
  leaderboard.onClick.Add([] {
    if (MySocial* social = MySocial::Instance.get()) social->ShowLeaderboardUI();
  });
}

void BuildMapUI(Object& homePanel, XM_HomeUI& ui) {
  Object& map = w::Panel(homePanel, "MapUI", w::kDim);
  ui.mapUI = map.ref();
  w::Caption(w::Element(map, "Title", {860.f, 90.f}, {0.f, 250.f}), TextKeys::kChooseArena, "Choose an Arena",
             54)
      .color = w::kTitleColour;
  struct Arena {
    std::string_view name, key;
    // A pointer to the member of XM_HomeUI that takes the button, so one loop can fill four
    // differently named fields.
    ButtonRef XM_HomeUI::*button;
    glm::vec2 offset;
  };
  const std::array<Arena, 4> arenas{{
      {"MazeWallBtn", TextKeys::kMazeWall, &XM_HomeUI::mazeWallBtn, {-220.f, 90.f}},
      {"BridgeBtn", TextKeys::kBridge, &XM_HomeUI::bridgeBtn, {220.f, 90.f}},
      {"CenterBtn", TextKeys::kCenter, &XM_HomeUI::centerBtn, {-220.f, -40.f}},
      {"CemeteryBtn", TextKeys::kCemetery, &XM_HomeUI::CemeteryBtn, {220.f, -40.f}},
  }};
  for (const Arena& arena : arenas) {
    // Drops the three letters of "Btn": "MazeWallBtn" gives "MazeWall" as the English text. A name
    // in the table must keep that ending.
    std::string english(arena.name.substr(0, arena.name.size() - 3));
    ui.*arena.button =
        Ref(w::AddButton(map, arena.name, {400.f, 110.f}, arena.offset, arena.key, english, 40));
  }
  ui.backBtn = Ref(w::AddButton(map, "BackBtn", {260.f, 84.f}, {0.f, -200.f}, TextKeys::kBack, "Back"));
  // Hidden only after its children are made; it is the play flow's panel and the menu shows first.
  map.SetActive(false);
}

void BuildExitUI(Object& homePanel, XM_HomeUI& ui) {
  Object& dialog = w::Panel(homePanel, "ExitUI", w::kDim);
  ui.exitUI = dialog.ref();
  // The question and both buttons are children of the box, so their offsets count from its centre
  // and they move with it.
  Object& box = w::Element(dialog, "Box", {760.f, 360.f}, {0.f, 0.f});
  box.AddComponent<engine::ui::Image>().color = {0.12f, 0.10f, 0.14f, 0.98f};
  w::Caption(w::Element(box, "Question", {700.f, 150.f}, {0.f, 70.f}), TextKeys::kExitQuestion,
             "Do you really want to quit the game?", 38);
  ui.exitYesBtn =
      Ref(w::AddButton(box, "YesBtn", {250.f, 90.f}, {-160.f, -100.f}, TextKeys::kYes, "Yes", 38));
  ui.exitNoBtn = Ref(w::AddButton(box, "NoBtn", {250.f, 90.f}, {160.f, -100.f}, TextKeys::kNo, "No", 38));
  dialog.SetActive(false);
}

// The settings panel: the eighteen languages, each under its own name.
void BuildLanguagePanel(Object& homePanel, Object& menu) {
  Object& panel = w::Panel(homePanel, "SettingsUI", w::kDim);
  panel.SetActive(false);  // the language panel binds its buttons when created
  w::Caption(w::Element(panel, "Title", {860.f, 60.f}, {0.f, 275.f}), TextKeys::kLanguageTitle, "Language",
             44)
      .color = w::kTitleColour;
  auto& setting = panel.AddComponent<LanguageSetting>();
  // Relies on the language values running from 0 without gaps, because the index is cast straight
  // to the enum.
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<Languages>(i);
    const std::string name(LanguageName(language));
    // Fills three columns row by row. Index 7 gives column 1 and row 2, so its offset is (0, 205 -
    // 140) = (0, 65). Eighteen languages make six rows, the last at 205 - 350 = -145, above the
    // close button.
    const int column = i % 3, row = i / 3;
    const glm::vec2 offset{-310.f + 310.f * float(column), 205.f - 70.f * float(row)};
    // The tint is plain white, in place of the default button colour, and the caption is darkened
    // below to be readable on it.
    auto& button = w::AddButton(panel, name + "Btn", {300.f, 60.f}, offset,
                                std::string(TextKeys::kLanguageNamePrefix) + name, name, 30, {0.5f, 0.5f},
                                {1.f, 1.f, 1.f, 1.f});
    // Child 0 is the "Text" element that AddButton makes; another child put before it there would
    // break this lookup.
    if (auto* text = button.object().transform().GetChild(0)->object().GetComponent<engine::ui::Text>())
      text->color = {0.08f, 0.06f, 0.1f, 1.f};
    // ButtonOf gives the address of the setting's own field, or null, in which case the button is
    // left unbound.
    if (ButtonRef* slot = setting.ButtonOf(language)) *slot = Ref(button);
  }
  auto& close = w::AddButton(panel, "CloseBtn", {260.f, 64.f}, {0.f, -250.f}, TextKeys::kClose, "Close", 30);
  SwitchPanels(close, panel, menu);
  // Made here and not in BuildMenu because its listener needs the finished panel.
  auto& open = w::AddButton(menu, "SettingsBtn", kSideButtonSize, {kSideColumnX, -260.f}, TextKeys::kSettings,
                            "Settings", 28, kTopLeft, w::kQuietButtonColour);
  SwitchPanels(open, menu, panel);
}

// Options under Settings: the volumes, look, window, language and aids (the language panel stays
// on Settings, each language under its own name).
void BuildOptionsEntry(Object& homePanel, Object& menu) {
  OptionsScreen& options = OptionsScreen::Build(homePanel);
  auto& open = w::AddButton(menu, "OptionsBtn", kSideButtonSize, {kSideColumnX, -330.f}, TextKeys::kOptions,
                            "Options", 28, kTopLeft, w::kQuietButtonColour);
  engine::Ref<OptionsScreen> screen(options);
  // The listener captures references and resolves them at the click, so it does nothing if the
  // screen or the menu no longer exists.
  open.onClick.Add([screen, menu = menu.ref()] {
    OptionsScreen* s = screen.get();
    if (Object* m = menu.get(); s && m) s->OpenFrom(*m);
  });
}

void BuildCrossPromotion(Object& homePanel, XM_HomeUI& ui) {
  MyIconAD& icon = MyIconAD::Build(homePanel);
  if (auto* rect = icon.object().GetComponent<engine::ui::RectTransform>()) {
    // Moves the finished icon from wherever its own builder put it to the lower right corner; both
    // anchors go to the same point so that it keeps its size.
    rect->anchorMin = rect->anchorMax = kBottomRight;
    rect->SetAnchoredPosition({-110.f, 110.f});  // below the exit button's row
  }
  ui.myIconAD = engine::Ref<MyIconAD>(icon);
  // The trailer stands in the top right corner, clear of Play down to a 960-unit width.
  Object& videoArea = w::Element(homePanel, "VideoArea", {640.f, 360.f}, {-180.f, -150.f}, kTopRight);
  // At 0.4 the 640 × 360 area covers 256 × 144. Centred 180 from the right edge it begins 308
  // units in, at 652 on a 960-unit canvas, and Play ends at 650. A larger scale would need another
  // offset.
  videoArea.transform().SetLocalScale({0.4f, 0.4f, 1.f});
  ui.myVideoAD = engine::Ref<MyVideoAD>(MyVideoAD::Build(videoArea));
}

std::shared_ptr<const engine::anim::AnimatorController> DancerController() {
  using namespace engine::anim;
  // Built on the first call and shared after that; the controller is const, so the users cannot
  // change it for one another.
  static const std::shared_ptr<const AnimatorController> controller = [] {
    ControllerDef def{.name = "HomeNPC"};
    def.parameters = {{.name = "IsRun"}, {.name = "IsDance"}};
    // The states lead one way, from Idle through Run to Dance, and Dance has no way out. Setting
    // IsDance alone does nothing in Idle, since that state looks only at IsRun.
    def.states = {
        {.name = "Idle",
         .clip = {.length = 1.f, .loop = true},
         .transitions = {{.to = "Run", .when = {When::Bool("IsRun", true)}, .blendSeconds = 0.2f}}},
        {.name = "Run",
         .clip = {.length = 0.6f, .loop = true},
         .transitions = {{.to = "Dance", .when = {When::Bool("IsDance", true)}, .blendSeconds = 0.2f}}},
        {.name = "Dance", .clip = {.length = 1.2f, .loop = true}}};
    return BuildController(def).controller;
  }();
  return controller;
}

Object& Block(engine::World& world, std::string_view name, glm::vec3 position, glm::vec3 size,
              glm::vec3 colour, ArenaBlock::Shape shape = ArenaBlock::Shape::Box) {
  Object& o = world.CreateObject(name);
  // The position is the centre of the block, so a block standing on the ground needs half its
  // height as y, like the door with 1.6 for 3.2.
  o.transform().SetPosition(position);
  auto& block = o.AddComponent<ArenaBlock>();
  block.shape = shape;
  block.size = size;
  block.colour = colour;
  return o;
}

// Behind the menu, to the right of its buttons: a floor, the door and a character that runs to its
// mark and dances there.
void BuildScenery(engine::World& world, Object& npcPanel) {
  Object& camera = world.CreateObject("HomeCamera");
  // The camera stands at negative z and looks towards positive z, where the scenery is.
  camera.transform().SetPosition({0.f, 1.8f, -7.f});
  camera.transform().LookAt({0.f, 1.2f, 4.f});
  camera.SetTag("MainCamera");
  camera.AddComponent<framework::Camera>();
  // Half of the 0.1 thickness below zero, so the floor's upper face lies at y = 0.
  Block(world, "Floor", {0.f, -0.05f, 4.f}, {24.f, 0.1f, 20.f}, {0.22f, 0.2f, 0.24f});
  Object& door = Block(world, "Door", {5.f, 1.6f, 7.f}, {3.f, 3.2f, 0.3f}, {0.35f, 0.22f, 0.12f});
  door.AddComponent<HomeDoor>();

  Object& mark = world.CreateObject("TargetPos");
  mark.transform().SetPosition({6.f, 0.f, 3.f});
  auto& trigger = mark.AddComponent<engine::SphereCollider>();
  // A trigger reports the character's arrival without blocking its way.
  trigger.isTrigger = true;
  trigger.radius = 0.4f;
  // Starts at the same z as the mark, so the run is a straight 4.5 units along x, from 1.5 to 6.
  Object& npc = Block(world, "HomeNPC", {1.5f, 0.9f, 3.f}, {0.7f, 1.8f, 0.7f}, {0.85f, 0.82f, 0.74f},
                      ArenaBlock::Shape::Cylinder);
  npc.SetActive(false);  // the character starts its run when enabled: its references come first
  auto& body = npc.AddComponent<engine::CapsuleCollider>();
  // Half of the 0.7 width, so the collider matches the cylinder that is drawn.
  body.radius = 0.35f;
  body.height = 1.8f;
  auto& animator = npc.AddComponent<engine::anim::Animator>(DancerController());
  auto& runner = npc.AddComponent<HomeNPC>();
  runner.myAnimator = engine::Ref<engine::anim::Animator>(animator);
  runner.TargetPos = mark.ref();
  // The field called HomeUI receives the stage image passed in by BuildHome, not the menu panel.
  runner.HomeUI = npcPanel.ref();
  npc.SetActive(true);
}

void BuildMusic(engine::World& world) {
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  // Without a library the scene has no music object at all, so a search for "HomeBGSound" can come
  // back empty.
  if (!sounds) return;
  Object& music = world.CreateObject("HomeBGSound");
  auto& source = music.AddComponent<engine::AudioSource>();
  AssignHomeMusic(source, *sounds);
  music.AddComponent<XM_HomeBGSound>().BGMusicAudioSource = engine::Ref<engine::AudioSource>(source);
}

void BuildHome(engine::World& world) {
  BuildSharedSoundPlayers(world);
  BuildMusic(world);
  Object& canvas = w::Canvas(world, "Canvas");
  Object& homePanel = w::Panel(canvas, "HomePanel", {0.f, 0.f, 0.f, 0.f});
  // The controller binds its buttons when created, so its object waits until they are all set.
  Object& controller = world.CreateObject("XM_HomeUI");
  controller.SetActive(false);
  auto& ui = controller.AddComponent<XM_HomeUI>();
  ui.homePanel = homePanel.ref();
  // A spotlight on the stage, lit when the character reaches its mark.
  Object& stage = w::Element(homePanel, "Stage", {420.f, 40.f}, {0.f, 170.f});
  stage.AddComponent<engine::ui::Image>().color = {1.f, 0.86f, 0.45f, 0.35f};
  // The spotlight is decoration and must not take taps. It also comes first under the home panel,
  // so the menu is drawn over it.
  stage.GetComponent<engine::ui::Image>()->raycastTarget = false;
  stage.SetActive(false);
  // In drawing order: the cross-promotion over the menu, the other panels over both.
  BuildMenu(homePanel, ui);
  // Comes before the map, exit and language panels so that their dimmed backgrounds cover the
  // advertising when they open.
  BuildCrossPromotion(homePanel, ui);
  BuildMapUI(homePanel, ui);
  BuildExitUI(homePanel, ui);
  // Dereferences the reference that BuildMenu stored, so it cannot be moved above that call.
  BuildLanguagePanel(homePanel, *ui.homeUI.get());
  BuildOptionsEntry(homePanel, *ui.homeUI.get());
  // A child of the canvas and not of the home panel, made after it so that it covers the whole
  // menu.
  ui.homeLoadingUI = BuildLoadingScreen(canvas).object().ref();
  if (const engine::SoundLibrary* sounds = GameSoundLibrary()) ui.buttonSound = sounds->Find("button");
  BuildScenery(world, stage);
  // Find searches by the name given in BuildScenery. Renaming the door there, or moving this line
  // above that call, would leave nothing to refer to.
  ui.Door = world.Find("Door")->ref();
  // Has to stay last among the assignments to ui: a reference set after this point would be missed
  // when the buttons are bound.
  controller.SetActive(true);
}

}  // namespace

void RegisterHomeScene() {
  engine::Scenes::Register(kHomeScene, [](engine::World& world) { BuildHome(world); });
}

}  // namespace game
