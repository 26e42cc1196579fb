#pragma once
// The desktop client's share sheet: a desktop has no sheet of sharing apps, so the text to share goes
// on the system clipboard and a notice tells the player it is there to paste.
#include <string_view>

#include "sdk/share/share_sheet.h"

namespace app::client {

class ClipboardShareSheet final : public sdk::share::ShareSheet {
 public:
  void Share(std::string_view subject) override;
};

// Installs the clipboard sheet for its lifetime, then the logging one again.
class ClipboardShareScope {
 public:
  ClipboardShareScope();
  ~ClipboardShareScope();
  ClipboardShareScope(const ClipboardShareScope&) = delete;
  ClipboardShareScope& operator=(const ClipboardShareScope&) = delete;
};

}  // namespace app::client
