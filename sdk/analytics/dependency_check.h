#pragma once
// The check the game runs before it uses analytics and remote configuration: are the services usable
// on this machine? Answers available or the reason they are not. Owns only the check itself.
//
// Threading: call on the main thread. The check runs on a worker thread and its answer arrives on the
// main thread from engine::MainThreadQueue::Drain(), never from inside CheckAndFix.
// Lifetime: destroying the checker waits for a check in progress and drops an answer not yet run.
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace sdk::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,       // this build has no such services (the null checker)
  UnavailableInvalid,        // the services were set up wrongly (no data folder named)
  UnavailableMissingFolder,  // the data folder does not exist and cannot be created
  UnavailablePermission,     // the data folder exists but cannot be written
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

using DependencyCallback = std::function<void(DependencyStatus)>;

class DependencyChecker {
 public:
  virtual ~DependencyChecker() = default;
  // Starts a check; `onResult` runs once on the main thread. Every call gets its own answer.
  virtual void CheckAndFix(DependencyCallback onResult) = 0;
};

// Answers UnavailableDisabled: for builds without analytics.
class NullDependencyChecker final : public DependencyChecker {
 public:
  void CheckAndFix(DependencyCallback onResult) override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers hold it weakly
};

// The check behind the file-backed services: the folder they write to must exist (it is created
// when missing, which is the "fix") and accept a new file.
class FolderDependencyChecker final : public DependencyChecker {
 public:
  // `folder`: where the services keep their files, normally the data folder.
  explicit FolderDependencyChecker(std::filesystem::path folder);
  ~FolderDependencyChecker() override;
  FolderDependencyChecker(const FolderDependencyChecker&) = delete;
  FolderDependencyChecker& operator=(const FolderDependencyChecker&) = delete;

  // A call while a check still runs first waits for it (a check is a few file system calls).
  void CheckAndFix(DependencyCallback onResult) override;

  // The check itself, on the calling thread (the worker runs this).
  static DependencyStatus Check(const std::filesystem::path& folder);

 private:
  std::filesystem::path folder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers hold it weakly
  std::jthread worker_;
};

}  // namespace sdk::analytics
