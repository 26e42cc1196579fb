#pragma once
// A game session's setup, shared by the headless runner and the desktop client: the log's
// destination, the data folder and its three stores (settings, save file, protected), the game's
// resources, the world with its seeded random generator, the service hub with its advert services,
// and the arena scene.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "engine/core/world.h"

namespace engine {
class SoundLibrary;
}

namespace app {

// Sends every engine log line to a file, or to standard output when the name is empty, while alive.
class LogRedirect {
 public:
  explicit LogRedirect(const std::string& file);
  ~LogRedirect();
  LogRedirect(const LogRedirect&) = delete;
  LogRedirect& operator=(const LogRedirect&) = delete;
  // False when the file could not be opened (a message went to standard error).
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<std::ofstream> out_;
  int sink_ = 0;
  bool ok_ = true;
};

// Everything a run needs before its arena loads. The stores close after the world is gone.
class Session {
 public:
  // Opens the data folder's stores, registers the game's resources, creates the world, seeds the
  // random generator and starts the service hub and its advert services.
  explicit Session(const RunOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::World& world() { return *world_; }
  // Builds the options' arena at once; false when it cannot be built (the error is logged).
  bool LoadArena();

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

  RunOptions options_;
  StoresGuard stores_;
  std::unique_ptr<engine::SoundLibrary> sounds_;  // the synthesised clips, unless --no-audio
  std::unique_ptr<engine::World> world_;
};

}  // namespace app
