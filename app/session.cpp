#include "app/session.h"

#include "engine/audio/sound_library.h"

#include <cstdio>
#include <iostream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "game/scenes/game_resources.h"
#include "game/services/ads.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/state/xm_data.h"
#include "sdk/ads/ad_sim_def.h"

namespace app {

LogRedirect::LogRedirect(const std::string& file) {
  engine::Log::SetStderr(false);
  if (!file.empty()) {
    out_ = std::make_unique<std::ofstream>(file, std::ios::trunc);
    if (!*out_) {
      std::fprintf(stderr, "ossuary: cannot write the log file '%s'\n", file.c_str());
      ok_ = false;
      return;
    }
  }
  std::ostream* target = out_ ? out_.get() : &std::cout;
  sink_ = engine::Log::AddSink([target](engine::LogLevel level, std::string_view text) {
    *target << '[' << engine::LogLevelName(level) << "] " << text << '\n';
  });
}

LogRedirect::~LogRedirect() {
  if (sink_) engine::Log::RemoveSink(sink_);
  engine::Log::SetStderr(true);
}

Session::StoresGuard::StoresGuard(const std::filesystem::path& dataDir) {
  engine::Settings::Open(dataDir);
  engine::SaveFileStore::Open(dataDir);
  engine::ProtectedStore::Open(dataDir);
}

Session::StoresGuard::~StoresGuard() {
  engine::ProtectedStore::Close();
  engine::SaveFileStore::Close();
  engine::Settings::Close();
}

std::filesystem::path Session::DataDir(const RunOptions& options) {
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  return engine::Application::PersistentDataPath();
}

Session::Session(const RunOptions& options) : options_(options), stores_(DataDir(options)) {
  game::RegisterGameResources();
  game::RegisterServiceResources();
  if (options.audio) {
    sounds_ = std::make_unique<engine::SoundLibrary>();
    sounds_->Load(engine::Application::ContentPath());
    game::SetGameSoundLibrary(sounds_.get());
  }
  world_ = std::make_unique<engine::World>();
  engine::Random::InitState(options.seed);
  // The service hub comes with the first scene and survives every later load; the loading screen
  // starts the advert services.
  game::BuildServiceHub(
      *world_,
      game::OrvaDef{game::Channel::GooglePlay,
                    sdk::ads::LoadAdSimDef(engine::Application::PersistentDataPath() / "ads-sim.json")});
  if (game::Orva* hub = game::Orva::Instance.get()) hub->ads()->InitServices();
  game::XM_Data.CurrentSelectedMap = game::MyMap::MazeWall;
}

Session::~Session() {
  world_.reset();  // before the clips its sources play
  game::SetGameSoundLibrary(nullptr);
}

bool Session::LoadArena() {
  return world_->LoadSceneNow(options_.arena);
}

}  // namespace app
