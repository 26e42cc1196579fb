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
#include "game/options/volume_options.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/loading_scene.h"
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
  engine::Application::ClearQuitRequest();
  // The service hub comes with the first scene and survives every later load: the loading scene
  // builds it, or the session itself when the run starts in an arena.
  game::RegisterLoadingScene([channel = options.channel](engine::World& world) { BuildHub(world, channel); });
  if (options.arena.empty()) return;
  BuildHub(*world_, options.channel);
  // Without the loading screen, the advert services start here.
  if (game::Orva* hub = game::Orva::Instance.get()) hub->ads()->InitServices();
}

void Session::BuildHub(engine::World& world, game::Channel channel) {
  engine::Object& hub = game::BuildServiceHub(
      world, game::OrvaDef{channel,
                           sdk::ads::LoadAdSimDef(engine::Application::PersistentDataPath() / "ads-sim.json"),
                           sdk::games::GamesStoreFile(),
                           game::FirebaseServices::Desktop(engine::Application::PersistentDataPath())});
  // The system language's choice is in force before any screen shows a text. Inside a scene's build
  // the hub's creation has not run yet, so the component goes on the object just built.
  hub.AddComponent<game::MyLanguage>();
}

Session::~Session() {
  world_.reset();  // before the clips its sources play
  game::SetGameSoundLibrary(nullptr);
}

bool Session::Start() {
  // The player's volumes hold from the first sound on, in the window and headless alike.
  if (options_.audio) game::ApplyStoredVolumes(*world_);
  const bool started = options_.arena.empty() ? world_->LoadSceneNow(game::kLoadingScene) : LoadArena();
  if (started) AddFpsOverlay();
  return started;
}

bool Session::LoadArena(const std::string& arena) {
  // As the home screen's arena buttons do: the choice is recorded before the scene loads.
  game::XM_Data.CurrentSelectedMap = game::MyMapOfScene(arena);
  if (!world_->LoadSceneNow(arena)) return false;
  return true;
}

void Session::AddFpsOverlay() {
  if (!options_.showFps) return;
  // It stays over every scene the run goes through.
  engine::Object& overlay = world_->CreateObject("ShowFPS");
  overlay.AddComponent<game::ShowFPS>();
  world_->DontDestroyOnLoad(overlay);
}

}  // namespace app
