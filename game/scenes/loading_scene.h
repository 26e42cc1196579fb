#pragma once
// The "Loading" scene, the run's first scene when no arena is asked for: it builds the hub's side
// of the run (the service hub with its language, the persistent sound players and pools) and shows
// the loading screen; once the screen has closed itself the "Home" scene loads. The loading screen
// itself is built here for the home screen's first-launch panel too.
#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class MyLoading;

inline constexpr std::string_view kLoadingScene = "Loading";

// Builds the loading screen under `canvas`: "LoadingUI" with its title, bar, age-rating button and
// the hidden age-rating notice. The screen starts inactive: enabling it runs it.
MyLoading& BuildLoadingScreen(engine::Object& canvas);

// The sound players and pools every scene shares (persistent singletons: a later scene's copies
// remove themselves). Nothing without the game's sound library.
void BuildSharedSoundPlayers(engine::World& world);

// Registers "Loading". `buildHub` makes the run's service hub in the world the scene is built in
// (the session knows the channel, the advert simulation and the stores).
void RegisterLoadingScene(std::function<void(engine::World&)> buildHub);

}  // namespace game
