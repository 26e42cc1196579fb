/*
 * Logs a named event, then hands it to one replaceable recorder; an empty name reaches neither.
 */
#include "engine/platform/analytics_events.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

AnalyticsEvents::Recorder& InstalledRecorder() {
  // Built on first use, so a recorder can be installed even during static initialisation.
  static AnalyticsEvents::Recorder recorder;
  return recorder;
}

}  // namespace

void AnalyticsEvents::CustomEvent(std::string_view name) {
  if (name.empty()) {
    Log::Warning("analytics: a custom event without a name is not sent");
    return;
  }
  Log::Infof("analytics custom event: {}", LogValue(name));
  if (const Recorder& recorder = InstalledRecorder()) recorder(name);
}

void AnalyticsEvents::SetRecorder(Recorder recorder) {
  InstalledRecorder() = std::move(recorder);
}

}  // namespace engine
