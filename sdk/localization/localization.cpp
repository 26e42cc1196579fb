/*
 * Holds the process-wide service, created on first use as a CsvLocalization with no table, and
 * builds formatted texts by passing the result of the virtual Get to FormatText.
 */
#include "sdk/localization/localization.h"

#include "sdk/localization/csv_localization.h"
#include "sdk/localization/text_format.h"

namespace sdk::localization {
namespace {
std::unique_ptr<Localization>& Installed() {
  static std::unique_ptr<Localization> installed = std::make_unique<CsvLocalization>();
  return installed;
}
}  // namespace

std::string Localization::Format(std::string_view key, const std::vector<std::string>& arguments) const {
  return FormatText(Get(key), arguments);
}

Localization& Get() {
  return *Installed();
}

void Install(std::unique_ptr<Localization> localization) {
  // The previous service is destroyed here, so plain references from an earlier Get end with it.
  Installed() = localization ? std::move(localization) : std::make_unique<CsvLocalization>();
}

}  // namespace sdk::localization
