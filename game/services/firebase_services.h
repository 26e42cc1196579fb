#pragma once
// FirebaseServices: the three services behind MyFirebase (the usability check, analytics, remote
// configuration), chosen by whoever builds the hub: the desktop build's file and HTTP services, or
// the null ones that tests and builds without them use.
#include <filesystem>
#include <memory>

#include "sdk/analytics/analytics.h"
#include "sdk/analytics/dependency_check.h"
#include "sdk/analytics/remote_config.h"

namespace game {

struct FirebaseServices {
  std::shared_ptr<sdk::analytics::DependencyChecker> dependencies;
  std::shared_ptr<sdk::analytics::Analytics> analytics;
  std::shared_ptr<sdk::analytics::RemoteConfig> remoteConfig;

  // The check answers "disabled": analytics and remote configuration stay off for the run.
  static FirebaseServices None();
  // The desktop build's: the data folder check, JSON-lines analytics in <data>/analytics, and the
  // remote configuration document at the address of the setting "Services.RemoteConfigURL".
  static FirebaseServices Desktop(const std::filesystem::path& dataFolder);
};

}  // namespace game
