/*
 * Owns the one installed sheet in a function-local static, made on first use.
 */
#include "sdk/share/share_sheet.h"

#include "engine/core/log.h"

namespace sdk::share {
namespace {
std::unique_ptr<ShareSheet>& Installed() {
  static std::unique_ptr<ShareSheet> installed = std::make_unique<LoggingShareSheet>();
  return installed;
}
}  // namespace

void LoggingShareSheet::Share(std::string_view subject) {
  engine::Log::Infof("share sheet: no share sheet on this platform; it would offer {}",
                     engine::LogValue(subject));
}

ShareSheet& Get() {
  return *Installed();
}

void Install(std::unique_ptr<ShareSheet> sheet) {
  // Null is never stored, so Get can dereference; the previous sheet is destroyed here, ending any
  // reference Get returned earlier.
  Installed() = sheet ? std::move(sheet) : std::make_unique<LoggingShareSheet>();
}

}  // namespace sdk::share
