#include "app/session.h"

#include "engine/audio/sound_library.h"

#include <cstdio>
#include <iostream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "game/frontend/my_language.h"
#include "game/scenes/game_resources.h"
#include "game/services/ads.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/state/xm_data.h"
#include "game/widgets/show_fps.h"
#include "sdk/ads/ad_sim_def.h"
#include "sdk/games/simulated_games_service.h"

namespace app {

LogRedirect::LogRedirect(const std::string& file)
    : out_(file.empty() ? OutputFile::StandardError("log") : OutputFile::Open(file, "log file")) {
  if (!out_.ok()) {
    closed_ = true;  // nothing to close; the caller reports error()
    return;
  }
  engine::Log::SetStderr(false);
  sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    out_.Write(fmt::format("[{}] {}\n", engine::LogLevelName(level), text));
  });
}

LogRedirect::~LogRedirect() {
  if (closed_) return;
  if (!Close()) std::fprintf(stderr, "ossuary: %s; the log is incomplete\n", error().c_str());
}

bool LogRedirect::Close() {
  if (closed_) return out_.ok();
  closed_ = true;
  if (sink_) engine::Log::RemoveSink(sink_);
  engine::Log::SetStderr(true);
  return out_.Close();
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
                    sdk::ads::LoadAdSimDef(engine::Application::PersistentDataPath() / "ads-sim.json"),
                    sdk::games::GamesStoreFile(),
                    game::FirebaseServices::Desktop(engine::Application::PersistentDataPath())});
  if (game::Orva* hub = game::Orva::Instance.get()) {
    // The system language's choice is in force before any screen shows a text.
    hub->object().AddComponent<game::MyLanguage>();
    hub->ads()->InitServices();
  }
}

Session::~Session() {
  world_.reset();  // before the clips its sources play
  game::SetGameSoundLibrary(nullptr);
}

bool Session::LoadArena(const std::string& arena) {
  // As the home screen's arena buttons do: the choice is recorded before the scene loads.
  game::XM_Data.CurrentSelectedMap = game::MyMapOfScene(arena);
  if (!world_->LoadSceneNow(arena)) return false;
  if (options_.showFps) world_->CreateObject("ShowFPS").AddComponent<game::ShowFPS>();
  return true;
}

}  // namespace app
