#pragma once
// A game session's setup, shared by the headless runner and the desktop client: the log's
// destination, the data folder and its three stores (settings, save file, protected), the game's
// resources, the world with its seeded random generator, the service hub with its advert services,
// and the first scene: the loading screen, or the arena the options name.
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/output_file.h"
#include "engine/core/world.h"

namespace engine {
class SoundLibrary;
}

namespace app {

// Sends every engine log line to a file, or to standard error when the name is empty, while alive.
// Every line's write is checked (see OutputFile).
class LogRedirect {
 public:
  explicit LogRedirect(const std::string& file);
  // Stops the redirect; a write failure that Close did not report is told on standard error.
  ~LogRedirect();
  LogRedirect(const LogRedirect&) = delete;
  LogRedirect& operator=(const LogRedirect&) = delete;
  // False when the file could not be opened; error() says why.
  bool ok() const { return out_.ok(); }
  // Stops the redirect and closes the file. False when a line could not be written; error() says why.
  bool Close();
  const std::string& error() const { return out_.error(); }

 private:
  OutputFile out_;
  int sink_ = 0;
  bool closed_ = false;
};

// Everything a run needs before its arena loads. The stores close after the world is gone.
class Session {
 public:
  // Opens the data folder's stores, registers the game's resources (the loading scene among them),
  // creates the world and seeds the random generator. A run that starts in an arena gets its service
  // hub and advert services here; otherwise the loading scene builds the hub and starts them.
  explicit Session(const RunOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::World& world() { return *world_; }
  // Builds the first scene at once: "Loading" without an arena in the options, else LoadArena().
  // False when it cannot be built (the error is logged).
  bool Start();
  // Records the options' arena as the selected map (XM_Data.CurrentSelectedMap) and builds it at once;
  // false when it cannot be built (the error is logged).
  bool LoadArena() { return LoadArena(options_.arena); }
  bool LoadArena(const std::string& arena);

 private:
  // Opens the settings, then the save file and the protected store (which may take its key over
  // from the settings); closes them in the reverse order.
  struct StoresGuard {
    explicit StoresGuard(const std::filesystem::path& dataDir);
    ~StoresGuard();
    StoresGuard(const StoresGuard&) = delete;
    StoresGuard& operator=(const StoresGuard&) = delete;
  };
  static std::filesystem::path DataDir(const RunOptions& options);
  // The run's service hub with its language, in the world the first scene is built in.
  static void BuildHub(engine::World& world, game::Channel channel);
  void AddFpsOverlay();

  RunOptions options_;
  StoresGuard stores_;
  std::unique_ptr<engine::SoundLibrary> sounds_;  // the synthesised clips, unless --no-audio
  std::unique_ptr<engine::World> world_;
};

}  // namespace app
