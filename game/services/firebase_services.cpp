/*
 * Builds complete bundles with no null member, so the holder can call all three services without
 * testing which kind it was given. Each call makes new objects; copies of one bundle share them.
 */
#include "game/services/firebase_services.h"

#include "sdk/analytics/file_analytics.h"
#include "sdk/analytics/http_remote_config.h"

namespace game {

FirebaseServices FirebaseServices::None() {
  return {std::make_shared<sdk::analytics::NullDependencyChecker>(),
          std::make_shared<sdk::analytics::NullAnalytics>(),
          std::make_shared<sdk::analytics::NullRemoteConfig>()};
}

FirebaseServices FirebaseServices::Desktop(const std::filesystem::path& dataFolder) {
  sdk::analytics::FileAnalyticsDef analytics;
  // Only the path is formed here; the dependency checker gets the parent data folder.
  analytics.folder = dataFolder / "analytics";
  return {std::make_shared<sdk::analytics::FolderDependencyChecker>(dataFolder),
          std::make_shared<sdk::analytics::FileAnalytics>(std::move(analytics)),
          std::make_shared<sdk::analytics::HttpRemoteConfig>()};
}

}  // namespace game
