/*
 * Builds the consent dialog in code and answers its four buttons. RegisterPrivacyTemplates
 * registers two builders, one per screen orientation; both run BuildDialog, which creates the
 * canvas, texts and buttons and stores handles to them in the PrivacyCN it adds. OnCreate connects
 * those handles to the click handlers and picks the brand text, and OnDestroy disconnects them.
 * Accepting stores the consent through the Orva hub, lets game time run and destroys the dialog;
 * rejecting only opens the confirm-quit panel.
 */
#include "game/services/privacy_dialog.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/my_sound.h"
#include "game/services/ads.h"
#include "game/services/my_game_config.h"
#include "game/services/my_privacy.h"
#include "game/services/orva.h"
#include "game/services/ui_place.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

constexpr int kDialogSortingOrder = 1000;  // over everything, notices included
constexpr glm::vec4 kDimming{0.f, 0.f, 0.f, 0.8f};
constexpr glm::vec4 kPanel{0.12f, 0.12f, 0.14f, 1.f};
constexpr glm::vec4 kTextColour{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kAcceptColour{0.18f, 0.55f, 0.25f, 1.f};
constexpr glm::vec4 kRejectColour{0.45f, 0.45f, 0.48f, 1.f};
constexpr std::string_view kOwnBrand = "Orva Games";
constexpr std::string_view kSecondBrand = "Velmora Studio";

// Null without a live hub as well as when the hub's object carries no Ads, so callers test one
// pointer for both.
Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (engine::Object* o = object.get()) o->SetActive(shown);
}

using Place = UiPlace;

engine::Object& Element(engine::Object& parent, std::string_view name, const Place& place) {
  return PlacedElement(parent, name, place);
}

// A full-screen layer under `parent`, used for the dimming and as the backdrop of the confirm-quit
// panel.
engine::Object& Panel(engine::Object& parent, std::string_view name, const glm::vec4& colour) {
  engine::Object& o = parent.world().CreateObject(name, &parent.transform());
  o.AddComponent<engine::ui::RectTransform>().Stretch();
  o.AddComponent<engine::ui::Image>().color = colour;  // takes the pointer: nothing under it is clickable
  return o;
}

// A centred text whose content comes from the localization `key`. A non-empty `argument` is handed
// over for the text to insert, which lets one key serve both brands. The text ignores the pointer,
// so a click on a button's label reaches the button's image.
engine::Object& Caption(engine::Object& parent, std::string_view name, const Place& place, int size,
                        std::string_view key, std::string_view argument = {}) {
  engine::Object& o = Element(parent, name, place);
  auto& text = o.AddComponent<engine::ui::Text>();
  text.fontSize = size;
  text.color = kTextColour;
  text.alignment = engine::ui::TextAlign::Center;
  text.raycastTarget = false;
  auto& localized = o.AddComponent<sdk::localization::LocalizedText>();
  localized.key.assign(key);
  if (!argument.empty()) localized.arguments = {std::string(argument)};
  return o;
}

engine::Ref<engine::ui::Button> MakeButton(engine::Object& parent, std::string_view name, const Place& place,
                                           std::string_view key, const glm::vec4& colour) {
  engine::Object& o = Element(parent, name, place);
  o.AddComponent<engine::ui::Image>().color = colour;
  auto& button = o.AddComponent<engine::ui::Button>();
  engine::Object& label = Caption(o, "Label", {{0.5f, 0.5f}, {0.f, 0.f}, place.size}, 30, key);
  // The label follows the button's rectangle from here on; the size passed above is only its
  // starting value.
  label.GetComponent<engine::ui::RectTransform>()->Stretch();
  return engine::Ref<engine::ui::Button>(button);
}

// The dialog on a canvas of `reference` size: the dimmed screen, a panel with the title, the two
// brand texts, accept and reject, and the hidden confirm-quit panel over it.
void BuildDialog(engine::Object& root, glm::vec2 reference) {
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = reference;
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = kDialogSortingOrder;
  auto& dialog = root.AddComponent<PrivacyCN>();
  Panel(root, "Dimming", kDimming);
  const float width = reference.x * 0.8f;
  const float height = reference.y * 0.8f;
  engine::Object& panel = Element(root, "Panel", {{0.5f, 0.5f}, {0.f, 0.f}, {width, height}});
  panel.AddComponent<engine::ui::Image>().color = kPanel;
  Caption(panel, "Title", {{0.5f, 1.f}, {0.f, -50.f}, {width - 40.f, 60.f}}, 36, "Orva.PrivacyTitle");
  // The margins leave room for the title above and the buttons below: on 1280 x 720 the panel is
  // 1024 x 576 and the body 944 x 316, on 720 x 1280 they are 576 x 1024 and 496 x 764.
  const Place body{{0.5f, 0.5f}, {0.f, 20.f}, {width - 80.f, height - 260.f}};
  // Both brand texts share one key and one place and differ only in the inserted name; OnCreate
  // leaves exactly one of them shown.
  dialog.orvaGamesTextContent =
      Caption(panel, "OrvaGamesTextContent", body, 28, "Orva.PrivacyText", kOwnBrand);
  dialog.velmoraStudioTextContent =
      Caption(panel, "VelmoraStudioTextContent", body, 28, "Orva.PrivacyText", kSecondBrand);
  const glm::vec2 buttonSize{220.f, 70.f};
  dialog.rejectBtn =
      MakeButton(panel, "RejectBtn", {{0.5f, 0.f}, {-140.f, 70.f}, buttonSize}, "Orva.Reject", kRejectColour);
  dialog.acceptBtn =
      MakeButton(panel, "AcceptBtn", {{0.5f, 0.f}, {140.f, 70.f}, buttonSize}, "Orva.Accept", kAcceptColour);
  engine::Object& quit = Panel(root, "QuitGameUI", kDimming);
  dialog.quitGameUI = quit;
  engine::Object& box = Element(quit, "Box", {{0.5f, 0.5f}, {0.f, 0.f}, {width * 0.8f, 300.f}});
  box.AddComponent<engine::ui::Image>().color = kPanel;
  Caption(box, "Question", {{0.5f, 1.f}, {0.f, -80.f}, {width * 0.8f - 40.f, 120.f}}, 30,
          "Orva.QuitQuestion");
  dialog.backGameBtn =
      MakeButton(box, "BackGameBtn", {{0.5f, 0.f}, {-140.f, 70.f}, buttonSize}, "Common.Back", kAcceptColour);
  dialog.quitGameBtn =
      MakeButton(box, "QuitGameBtn", {{0.5f, 0.f}, {140.f, 70.f}, buttonSize}, "Orva.Quit", kRejectColour);
  // Starts hidden; OnClickRejectBtn shows it. While it is up, its backdrop keeps the pointer from
  // the accept and reject buttons underneath.
  quit.SetActive(false);
}

}  // namespace

void RegisterPrivacyTemplates() {
  engine::Resources::Register(MyPrivacy::kPrivacyCNUI, [](engine::Object& root) {
    BuildDialog(root, {1280.f, 720.f});
  });
  engine::Resources::Register(MyPrivacy::kPrivacyCNUI_SP, [](engine::Object& root) {
    BuildDialog(root, {720.f, 1280.f});
  });
}

// A dialog without one of the buttons still works: each handle is tested before its handler is
// connected.
void PrivacyDialog::OnCreate() {
  if (auto* b = acceptBtn.get()) b->onClick.Add<&PrivacyDialog::OnClickAcceptBtn>(*this);
  if (auto* b = rejectBtn.get()) b->onClick.Add<&PrivacyDialog::OnClickRejectBtn>(*this);
  if (auto* b = quitGameBtn.get()) b->onClick.Add<&PrivacyDialog::OnClickQuitGameBtn>(*this);
  if (auto* b = backGameBtn.get()) b->onClick.Add<&PrivacyDialog::OnClickBackGameBtn>(*this);
  const bool ownBrand = MyGameConfig::IsOrvaGames();
  Show(orvaGamesTextContent, ownBrand);
  Show(velmoraStudioTextContent, !ownBrand);
}

// Mirrors OnCreate handler by handler; a button added there needs its Remove here. The handles are
// tested again because a button may already be gone.
void PrivacyDialog::OnDestroy() {
  if (auto* b = acceptBtn.get()) b->onClick.Remove<&PrivacyDialog::OnClickAcceptBtn>(*this);
  if (auto* b = rejectBtn.get()) b->onClick.Remove<&PrivacyDialog::OnClickRejectBtn>(*this);
  if (auto* b = quitGameBtn.get()) b->onClick.Remove<&PrivacyDialog::OnClickQuitGameBtn>(*this);
  if (auto* b = backGameBtn.get()) b->onClick.Remove<&PrivacyDialog::OnClickBackGameBtn>(*this);
}

void PrivacyDialog::OnEnable() {
  // Nothing shows over the dialog's buttons while it waits for an answer.
  if (Ads* ads = HubAds()) ads->HideBannerAd();
}

// Order matters at the end: the dialog's own object is destroyed last, after the hub has stored
// the consent and the banner has been asked for.
void PrivacyDialog::OnClickAcceptBtn() {
  // AcceptPrivacy sets the time scale too, but only a live hub can do that; set here, time also
  // runs when there is none.
  engine::Time::SetTimeScale(1);
  MySound::PlayBtnSound();
  if (Orva* hub = Orva::Instance.get()) {
    hub->AcceptPrivacy();
    // While the loading screen runs it shows the banner itself when it finishes.
    if (!hub->isLoading) {
      if (Ads* ads = hub->ads()) ads->ShowBannerAd();
    }
  }
  world().Destroy(object());
}

// Stores nothing and leaves the time scale alone, so the terms still count as not accepted while
// the player decides.
void PrivacyDialog::OnClickRejectBtn() {
  MySound::PlayBtnSound();
  Show(quitGameUI, true);
}

// Quits without storing consent, so a China build whose terms were never accepted opens the dialog
// again at its next start.
void PrivacyDialog::OnClickQuitGameBtn() {
  MySound::PlayBtnSound();
  engine::Application::Quit();
}

// Back to the question itself: the dialog stays open and still waits for accept or reject.
void PrivacyDialog::OnClickBackGameBtn() {
  MySound::PlayBtnSound();
  Show(quitGameUI, false);
}

}  // namespace game
