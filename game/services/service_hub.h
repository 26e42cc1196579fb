#pragma once
// The service hub object as the first scene builds it: one "Orva" object carrying Orva, the ad
// networks, Ads, both ad adapters, MyRemoveAds, MyShake, MyAds, MyReview, MyPrivacy, MyTips and
// MyFirebase, in that order, beside the persistent "MySocial" account; and the service layer's
// screen templates (remove-ads, notices, consent dialogs) registered with the game's resources.
#include <filesystem>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/services/channel.h"
#include "game/services/firebase_services.h"
#include "sdk/ads/ad_sim_def.h"

namespace game {

struct OrvaDef {
  Channel curChannel = Channel::GooglePlay;
  // The simulated networks' behaviour (e.g. sdk::ads::LoadAdSimDef(<data dir>/ads-sim.json)); without
  // one the hub serves networks that never fill.
  std::optional<sdk::ads::AdSimDef> adSimulation = sdk::ads::AdSimDef{};
  // Where the simulated games service keeps the player's achievements (sdk::games::GamesStoreFile() in
  // a build); empty keeps them in memory.
  std::filesystem::path gamesStore = {};
  // Analytics and remote configuration behind MyFirebase; the null services without.
  FirebaseServices firebase = FirebaseServices::None();
};

inline constexpr std::string_view kVideoNotReadyUI = "VideoNotReadyUI";

// Registers the service layer's templates. Call once at start-up (again is harmless).
void RegisterServiceResources();

// Builds a hub object in `world`. A second hub removes itself (Orva keeps the first).
engine::Object& BuildServiceHub(engine::World& world, const OrvaDef& def = {});

}  // namespace game
