/*
 * Appends a fixed subfolder name to the per-user data path, which is asked for on every call.
 */
#include "sdk/analytics/service_folders.h"

#include "engine/platform/application.h"

namespace sdk::analytics {

std::filesystem::path AnalyticsFolder() {
  return engine::Application::PersistentDataPath() / "analytics";
}

std::filesystem::path CrashFolder() {
  return engine::Application::PersistentDataPath() / "crashes";
}

}  // namespace sdk::analytics
