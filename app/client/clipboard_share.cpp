/*
 * Puts shared text on SDL's clipboard, and goes on to the in-game notice only once SDL has
 * accepted it.
 */
#include "app/client/clipboard_share.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/frontend/text_keys.h"
#include "game/services/my_tips.h"
#include "game/services/orva.h"
#include "sdk/localization/localization.h"

namespace app::client {

void ClipboardShareSheet::Share(std::string_view subject) {
  const std::string text(subject);  // SDL wants a terminated string
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    engine::Log::Warningf("share sheet: the clipboard refused the text ({}); nothing was shared",
                          engine::LogValue(SDL_GetError()));
    return;
  }
  engine::Log::Infof("share sheet: {} is on the clipboard", engine::LogValue(subject));
  // The copy already stands here, so with no hub or no tips the player merely misses the notice.
  game::Orva* hub = game::Orva::Instance.get();
  if (game::MyTips* tips = hub ? hub->myTips() : nullptr)
    tips->ShowCustomTips(sdk::localization::Get().Get(game::TextKeys::kCopiedToClipboard));
}

ClipboardShareScope::ClipboardShareScope() {
  sdk::share::Install(std::make_unique<ClipboardShareSheet>());
}

// Null replaces whatever sheet is installed, so scopes must not overlap: the first to end would
// remove the other's.
ClipboardShareScope::~ClipboardShareScope() {
  sdk::share::Install(nullptr);
}

}  // namespace app::client
