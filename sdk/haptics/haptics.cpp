/*
 * Keeps one process-wide haptics object in a function-local static, created as a NullHaptics on
 * first use; Install swaps it and Get hands out a reference to it.
 */
#include "sdk/haptics/haptics.h"

namespace sdk::haptics {
namespace {
std::unique_ptr<Haptics>& Installed() {
  static std::unique_ptr<Haptics> installed = std::make_unique<NullHaptics>();
  return installed;
}
}  // namespace

std::string_view HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return "Selection";
    case HapticKind::Success:
      return "Success";
    case HapticKind::Warning:
      return "Warning";
    case HapticKind::Failure:
      return "Failure";
    case HapticKind::LightImpact:
      return "LightImpact";
    case HapticKind::MediumImpact:
      return "MediumImpact";
    case HapticKind::HeavyImpact:
      return "HeavyImpact";
  }
  return "?";
}

Haptics& Get() {
  return *Installed();
}

// Assigning the new object destroys the old one, so a reference kept from an earlier Get is no
// longer valid.
void Install(std::unique_ptr<Haptics> haptics) {
  Installed() = haptics ? std::move(haptics) : std::make_unique<NullHaptics>();
}

}  // namespace sdk::haptics
