/*
 * Builds the screen that offers weapons and ammunition, the tips panel and the HUD's add-ammo
 * button, and stores references to them in the XM_GameUI controller. BuildOfferScreens runs the
 * builders in turn; the weapon and ammunition views each make three slots with a slot builder,
 * which writes to the controller's fields through a struct of references. Small helpers share the
 * work: Panel places an object, Plate adds colour, Button makes a plate tappable and Caption lets
 * a label follow the language. No click handlers are added here. The screen, the tips and the
 * add-ammo button all start hidden.
 */
#include "game/scenes/level_screens_offers.h"

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/sound_library.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/text_keys.h"
#include "game/hud/weapon_display.h"
#include "game/scenes/game_resources.h"
#include "sdk/localization/localization.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

// Canvas units of the 960 × 640 design: the three slots and the titles above them fit its width,
// clear of the close button in the top right corner.
constexpr glm::vec2 kSlotSize{290.f, 300.f};
// Measured centre to centre, so slots 290 wide stand 20 apart. The outer ones reach 310 + 145 =
// 455 units from the middle, inside the design's half width of 480.
constexpr float kSlotSpacing = 310.f;
constexpr glm::vec2 kRibbonSize{270.f, 52.f};
// Centred, the title reaches 300 units to the right. On a 960-unit canvas the close button begins
// at 480 - 16 - 160 = 304, so there is almost no room for a wider title.
constexpr glm::vec2 kTitleSize{600.f, 60.f};
constexpr float kTitleY = 268.f;
// Measured from the slot's centre: a ribbon 52 high spans -154 to -102, so it hangs 4 units over
// the slot's lower edge at -150.
constexpr float kRibbonY = -128.f;
constexpr float kTipsSeconds = 2.f;  // real seconds a tip stays up (the offer screen stops game time)

constexpr glm::vec4 kScreenShade{0.04f, 0.04f, 0.07f, 0.88f};
constexpr glm::vec4 kSlotColour{0.17f, 0.19f, 0.23f, 1.f};
constexpr glm::vec4 kVideoColour{0.85f, 0.45f, 0.05f, 1.f};
constexpr glm::vec4 kGiftColour{0.12f, 0.55f, 0.22f, 1.f};
constexpr glm::vec4 kFreeColour{0.1f, 0.4f, 0.75f, 1.f};
constexpr glm::vec4 kCloseColour{0.6f, 0.16f, 0.12f, 1.f};
constexpr glm::vec4 kDisplayPlate{0.66f, 0.64f, 0.6f, 1.f};  // light, for the dark guns painted on it
constexpr glm::vec4 kTipsShade{0.f, 0.f, 0.f, 0.7f};

// Hides the tips panel once its text has stood for kTipsSeconds of real time.
class TipsPanelTimeout : public engine::Component {
 public:
  // Assigned after the component is added, so the methods allow for null; without a text the panel
  // still times out.
  engine::Ref<engine::ui::Text> text;

 protected:
  // Each showing starts a fresh count. Otherwise a panel shown again would keep its spent time and
  // hide at its first update.
  void OnEnable() override { Restart(); }
  void OnUpdate() override {
    const engine::ui::Text* t = text.get();
    // A new text gets the full time even while the panel is up: one that replaces another after
    // 1.5 seconds still stays about 2 more. Writing the same words again does not extend the time,
    // because only the content is compared.
    if (t && t->text() != shown_) Restart();
    shown_seconds_ += engine::Time::unscaledDeltaTime();
    // Hides the object this component sits on, so it belongs on the panel itself and not on the
    // text inside it.
    if (shown_seconds_ >= kTipsSeconds) object().SetActive(false);
  }

 private:
  void Restart() {
    shown_seconds_ = 0.f;
    if (const engine::ui::Text* t = text.get()) shown_ = t->text();
  }
  std::string shown_;
  float shown_seconds_ = 0.f;
};

// Leaves the anchors and pivot at the component's defaults; callers that want an edge or corner
// change them afterwards. It adds the RectTransform, so use it once per object.
engine::ui::RectTransform& Place(Object& o, glm::vec2 position, glm::vec2 size) {
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

Object& Panel(World& world, Object& parent, std::string_view name, glm::vec2 position, glm::vec2 size) {
  Object& o = world.CreateObject(name, &parent.transform());
  Place(o, position, size);
  return o;
}

Object& StretchedPanel(World& world, Object& parent, std::string_view name) {
  Object& o = world.CreateObject(name, &parent.transform());
  o.AddComponent<engine::ui::RectTransform>().Stretch();
  return o;
}

// A plate of colour; decorations let taps through to the button under them.
Object& Plate(World& world, Object& parent, std::string_view name, glm::vec2 position, glm::vec2 size,
              const glm::vec4& colour, bool takesTaps = false) {
  Object& o = Panel(world, parent, name, position, size);
  auto& image = o.AddComponent<engine::ui::Image>();
  image.color = colour;
  image.raycastTarget = takesTaps;
  return o;
}

engine::ui::Text& Label(World& world, Object& parent, std::string_view name, glm::vec2 position,
                        glm::vec2 size, int fontSize, std::string_view text = {}) {
  Object& o = Panel(world, parent, name, position, size);
  auto& label = o.AddComponent<engine::ui::Text>();
  label.fontSize = fontSize;
  // A label lies over its button's plate and would otherwise catch the tap meant for the button.
  label.raycastTarget = false;
  label.SetText(text);
  return label;
}

// A fixed text in the current language, `english` where the table in force has no row for it.
void Caption(World& world, Object& parent, std::string_view name, glm::vec2 position, glm::vec2 size,
             int fontSize, std::string_view key, std::string_view english) {
  // The English goes in first and stays if the key has no row. The check is made once, while
  // building: a caption that fails it gets no LocalizedText, so a later change of language leaves
  // it in English.
  engine::ui::Text& label = Label(world, parent, name, position, size, fontSize, english);
  if (sdk::localization::Get().HasText(key))
    label.object().AddComponent<sdk::localization::LocalizedText>().key = std::string(key);
}

engine::ui::Button& Button(World& world, Object& parent, std::string_view name, glm::vec2 position,
                           glm::vec2 size, const glm::vec4& colour) {
  // The plate has to take taps, since the labels and ribbons laid over it let them through.
  Object& o = Plate(world, parent, name, position, size, colour, true);
  return o.AddComponent<engine::ui::Button>();
}

XM_GameUI::Panel Ref(Object& o) {
  return o.ref();
}
XM_GameUI::Label Ref(engine::ui::Text& t) {
  return engine::Ref<engine::ui::Text>(t);
}
XM_GameUI::ButtonRef Ref(engine::ui::Button& b) {
  return engine::Ref<engine::ui::Button>(b);
}

// The references of one slot that the builder fills.
struct WeaponSlotRefs {
  XM_GameUI::ButtonRef& button;
  XM_GameUI::Label& text;
  XM_GameUI::Panel& video;
  XM_GameUI::Panel& point;
};
// Filled by position from a braced list in which neighbours share a type: swapping two panels or
// the two counts would still compile, but would connect the wrong objects. Keep the lists in
// BuildBulletView in this order.
struct BulletSlotRefs {
  XM_GameUI::ButtonRef& button;
  XM_GameUI::Label& text;
  XM_GameUI::Label& count1;
  XM_GameUI::Label& count2;
  XM_GameUI::Panel& gift;
  XM_GameUI::Panel& free;
  XM_GameUI::Panel& video;
  XM_GameUI::Panel& paid;
  XM_GameUI::Panel& point;
};

// Slot 1 is the middle one: slots 0, 1 and 2 give -310, 0 and 310.
float SlotX(int slot) {
  return kSlotSpacing * float(slot - 1);
}

void BuildWeaponSlot(World& world, Object& root, int slot, const WeaponSlotRefs& refs) {
  // Slot 0 becomes "A", 1 "B" and 2 "C", the same letters the controller's fields carry.
  const std::string letter(1, char('A' + slot));
  engine::ui::Button& button =
      Button(world, root, "ChooseWeapon" + letter + "Btn", {SlotX(slot), 10.f}, kSlotSize, kSlotColour);
  Object& o = button.object();
  refs.button = Ref(button);
  // An empty panel that draws nothing itself and marks the place for a display model. It is as
  // wide as a model's plate (240), and its height of 100 leaves room for the plate's 90.
  refs.point = Ref(Panel(world, o, "Weapon" + letter + "Point", {0.f, 55.f}, {240.f, 100.f}));
  refs.text = Ref(Label(world, o, "ChooseWeapon" + letter + "Text", {0.f, -55.f}, {270.f, 50.f}, 36, "?"));
  Object& video = Plate(world, o, "ChooseWeaponVideo" + letter, {0.f, kRibbonY}, kRibbonSize, kVideoColour);
  Caption(world, video, "Text", {0.f, 0.f}, kRibbonSize, 28, TextKeys::kWatchVideo, "Watch Video");
  video.SetActive(false);
  refs.video = Ref(video);
}

void BuildBulletSlot(World& world, Object& root, int slot, const BulletSlotRefs& refs) {
  const std::string letter(1, char('A' + slot));
  engine::ui::Button& button =
      Button(world, root, "ChooseBullet" + letter + "Btn", {SlotX(slot), 10.f}, kSlotSize, kSlotColour);
  Object& o = button.object();
  refs.button = Ref(button);
  refs.point = Ref(Panel(world, o, "AddBulletWeapon" + letter + "Point", {0.f, 70.f}, {240.f, 100.f}));
  refs.text = Ref(Label(world, o, "ChooseBullet" + letter + "Text", {0.f, -35.f}, {270.f, 46.f}, 32));

  // The gift, free and video ribbons all occupy this one place, so which of them is seen depends
  // on which are active. At first only the gift ribbon is.
  Object& gift =
      Plate(world, o, "ChooseBullet" + letter + "GiftObj", {0.f, kRibbonY}, kRibbonSize, kGiftColour);
  Caption(world, gift, "Text", {-45.f, 0.f}, {160.f, 48.f}, 28, TextKeys::kGift, "Gift");
  refs.count1 = Ref(Label(world, gift, "AddBullet" + letter + "1Count", {85.f, 0.f}, {90.f, 48.f}, 30));
  refs.gift = Ref(gift);

  Object& free = Plate(world, o, "FreeAddBullet" + letter, {0.f, kRibbonY}, kRibbonSize, kFreeColour);
  Caption(world, free, "Text", {0.f, 0.f}, kRibbonSize, 30, TextKeys::kFree, "FREE");
  free.SetActive(false);
  refs.free = Ref(free);

  // The paid mark carries the video ribbon: once the paid grant is taken both are gone.
  Object& paid = Panel(world, o, "VideoAD" + letter, {0.f, kRibbonY}, kRibbonSize);
  refs.paid = Ref(paid);
  // As a child of the paid panel, this ribbon shows only while both are active. The panel starts
  // active but invisible, having no image of its own.
  Object& video = Plate(world, paid, "ChooseBulletVideo" + letter, {0.f, 0.f}, kRibbonSize, kVideoColour);
  Caption(world, video, "Text", {-40.f, 0.f}, {180.f, 48.f}, 26, TextKeys::kWatchVideo, "Watch Video");
  refs.count2 = Ref(Label(world, video, "AddBullet" + letter + "2Count", {90.f, 0.f}, {80.f, 48.f}, 30));
  video.SetActive(false);
  refs.video = Ref(video);
}

// The seven display models, hidden on the screen until a draw puts one on a slot: a plate the window
// paints the gun's picture on.
void BuildDisplayModels(World& world, Object& screen, XM_GameUI& ui) {
  struct Model {
    std::string_view object, name;
    // A pointer to member, so that each row names the controller field that receives its model. A
    // new gun needs a row here and a larger array size.
    XM_GameUI::Panel XM_GameUI::*field;
  };
  static constexpr std::array<Model, 7> kModels{{
      {"Deagle_1", XM_GameUI::Gun_Deagle, &XM_GameUI::Deagle_1},
      {"AK47_2", XM_GameUI::Gun_AK47, &XM_GameUI::AK47_2},
      {"M4A1_3", XM_GameUI::Gun_M4A1, &XM_GameUI::M4A1_3},
      {"MAC10_4", XM_GameUI::Gun_MAC10, &XM_GameUI::MAC10_4},
      {"P90_5", XM_GameUI::Gun_P90, &XM_GameUI::P90_5},
      {"AUG_6", XM_GameUI::Gun_AUG, &XM_GameUI::AUG_6},
      {"M95_7", XM_GameUI::Gun_M95, &XM_GameUI::M95_7},
  }};
  for (const Model& m : kModels) {
    // Hangs from the screen and not from either view, so switching between the views does not by
    // itself hide a model left here.
    Object& model = Plate(world, screen, m.object, {0.f, 0.f}, {240.f, 90.f}, kDisplayPlate);
    // The window paints the gun itself on the plate; the slot's own label names it.
    model.AddComponent<WeaponDisplay>().weapon.assign(m.name);
    model.SetActive(false);
    ui.*m.field = Ref(model);
  }
}

void BuildWeaponView(World& world, Object& screen, XM_GameUI& ui) {
  Object& root = StretchedPanel(world, screen, "ChooseWeaponRoot");
  ui.chooseWeaponRoot = Ref(root);
  Caption(world, root, "Title", {0.f, kTitleY}, kTitleSize, 40, TextKeys::kChooseWeapons,
          "Choose Your Weapons");
  // Centred at 268 - 50 = 218 and 40 high, this line ends at 238, exactly where the title above it
  // begins.
  Caption(world, root, "FreePicks", {0.f, kTitleY - 50.f}, {kTitleSize.x, 40.f}, 30, TextKeys::kFreePicks,
          "Your first 2 weapons are free!");
  BuildWeaponSlot(world, root, 0,
                  {ui.chooseWeaponABtn, ui.chooseWeaponAText, ui.chooseWeaponVideoA, ui.WeaponAPoint});
  BuildWeaponSlot(world, root, 1,
                  {ui.chooseWeaponBBtn, ui.chooseWeaponBText, ui.chooseWeaponVideoB, ui.WeaponBPoint});
  BuildWeaponSlot(world, root, 2,
                  {ui.chooseWeaponCBtn, ui.chooseWeaponCText, ui.chooseWeaponVideoC, ui.WeaponCPoint});
}

void BuildBulletView(World& world, Object& screen, XM_GameUI& ui) {
  Object& root = StretchedPanel(world, screen, "ChooseBulletRoot");
  ui.chooseBulletRoot = Ref(root);
  Caption(world, root, "Title", {0.f, kTitleY}, kTitleSize, 40, TextKeys::kChooseAmmo, "Get Ammo");
  BuildBulletSlot(world, root, 0,
                  {ui.chooseBulletABtn, ui.chooseBulletAText, ui.addBulletA1Count, ui.addBulletA2Count,
                   ui.chooseBulletAGiftObj, ui.freeAddBulletA, ui.chooseBulletVideoA, ui.videoADA,
                   ui.addBulletWeaponAPoint});
  BuildBulletSlot(world, root, 1,
                  {ui.chooseBulletBBtn, ui.chooseBulletBText, ui.addBulletB1Count, ui.addBulletB2Count,
                   ui.chooseBulletBGiftObj, ui.freeAddBulletB, ui.chooseBulletVideoB, ui.videoADB,
                   ui.addBulletWeaponBPoint});
  BuildBulletSlot(world, root, 2,
                  {ui.chooseBulletCBtn, ui.chooseBulletCText, ui.addBulletC1Count, ui.addBulletC2Count,
                   ui.chooseBulletCGiftObj, ui.freeAddBulletC, ui.chooseBulletVideoC, ui.videoADC,
                   ui.addBulletWeaponCPoint});
  // The weapon view stays active under the hidden screen, so showing the screen brings up weapons
  // unless the views are switched.
  root.SetActive(false);
}

void BuildTips(World& world, Object& canvas, XM_GameUI& ui) {
  // Low in the middle, between the HUD's health box and its buttons even in a 4:3 window, with
  // room for a tip of two lines.
  Object& tips = Plate(world, canvas, "TipsUI", {0.f, 120.f}, {440.f, 84.f}, kTipsShade);
  auto& tipsRect = *tips.GetComponent<engine::ui::RectTransform>();
  // With both anchors on one point, sizeDelta remains the panel's real size; set apart, they would
  // stretch it with the canvas.
  tipsRect.anchorMin = tipsRect.anchorMax = {0.5f, 0.f};  // from the bottom edge, as the HUD's boxes
  engine::ui::Text& text = Label(world, tips, "TipsText", {0.f, 0.f}, {420.f, 80.f}, 28);
  tips.AddComponent<TipsPanelTimeout>().text = Ref(text);
  tips.SetActive(false);
  // BuildHudScreens makes its own tips panel only while this field is empty. Run the offer builder
  // first and this panel serves both; run it second and it takes over the reference from a panel
  // that already exists.
  ui.tipsUI = Ref(tips);
  ui.tipsText = Ref(text);
}

void BuildAddBulletButton(World& world, Object& hud, XM_GameUI& ui) {
  engine::ui::Button& button = Button(world, hud, "AddBulletBtn", {0.f, 0.f}, {200.f, 64.f}, kGiftColour);
  auto& rect = *button.object().GetComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.f, 0.5f};
  rect.pivot = {0.f, 0.5f};
  // Set again now that anchor and pivot are on the left edge: 24 units in from the edge and 40
  // below the HUD's middle.
  rect.SetAnchoredPosition({24.f, -40.f});
  Caption(world, button.object(), "Text", {0.f, 0.f}, {200.f, 64.f}, 30, TextKeys::kHudAddAmmo, "Add Ammo");
  button.object().SetActive(false);
  ui.addBulletBtn = Ref(button);
}

}  // namespace

void BuildOfferScreens(World& world, Object& canvas, Object& hud, XM_GameUI& ui) {
  Object& screen = StretchedPanel(world, canvas, "ChooseWeaponUI");
  auto& shade = screen.AddComponent<engine::ui::Image>();
  shade.color = kScreenShade;  // takes the taps meant for the HUD below it
  ui.chooseWeaponUI = Ref(screen);
  BuildWeaponView(world, screen, ui);
  BuildBulletView(world, screen, ui);
  // In the top right corner: the ammunition view's banner takes the bottom edge.
  engine::ui::Button& close =
      Button(world, screen, "CloseChooseWeaponBtn", {-16.f, -16.f}, {160.f, 56.f}, kCloseColour);
  auto& closeRect = *close.object().GetComponent<engine::ui::RectTransform>();
  // With anchor and pivot both in the corner, the offset of (-16, -16) is the gap to the right and
  // top edges at any window width.
  closeRect.anchorMin = closeRect.anchorMax = closeRect.pivot = {1.f, 1.f};
  Caption(world, close.object(), "Text", {0.f, 0.f}, {150.f, 56.f}, 30, TextKeys::kClose, "Close");
  close.object().SetActive(false);
  ui.CloseChooseWeaponBtn = Ref(close);
  BuildDisplayModels(world, screen, ui);
  screen.SetActive(false);

  BuildTips(world, canvas, ui);
  BuildAddBulletButton(world, hud, ui);
  // Without a sound library the two sound fields keep what they held, and the screens are already
  // complete.
  if (const engine::SoundLibrary* sounds = GameSoundLibrary()) {
    ui.buttonSound = sounds->Find("button");
    ui.gunPickUp = sounds->Find("gun_pickup");
  }
}

}  // namespace game
