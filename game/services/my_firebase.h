#pragma once
// MyFirebase: brings up analytics and remote configuration once per run, on the hub object. It runs
// the usability check, turns analytics on (30-minute sessions), registers the remote defaults,
// fetches the server's values once, and copies them into the advert controller and the
// cross-promotion store, which then starts its downloads. Once analytics is on, the ad adapters'
// reports (impressions, rewards) become MyEvents.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "game/services/firebase_services.h"
#include "sdk/analytics/remote_config.h"

namespace game {

class Ads;
class MyAds;

class MyFirebase : public engine::Component {
 public:
  // Set before the component is created (the hub builds it in a build scope); null services without.
  FirebaseServices services;

  sdk::analytics::DependencyStatus dependencyStatus = sdk::analytics::DependencyStatus::UnavailableOther;
  bool isFirebaseInitialized = false;

  // The remote configuration's keys and their local defaults.
  static sdk::analytics::ConfigDefaults RemoteDefaults();

  // Starts the check; the rest follows when it answers available. Ads.InitServices() calls this once.
  void InitFirebase();
  // One fetch, always from the server; FetchComplete follows on the main thread.
  void FetchDataAsync();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void StartInitializeFirebase();
  void FetchComplete(sdk::analytics::FetchOutcome outcome);
  // Copies the activated values into Ads and MyAds, then starts the cross-promotion downloads.
  void SetFetchDate();
  void ApplyInt(std::string_view key, int& field, int least);
  void ApplyBool(std::string_view key, bool& field);
  void ApplyString(std::string_view key, std::string& field);

  bool analyticsOn_ = false;  // this component installed the ad reports' sink and the events' service
};

}  // namespace game
