/*
 * Tests whether a folder can take the services' files and hands the result to a callback on the
 * main thread. FolderDependencyChecker starts a worker that runs Check and passes the status to
 * Deliver; the null checker calls Deliver directly with a fixed status. Both answers go through
 * the main thread queue and look at a weak reference to alive_ before the callback runs.
 */
#include "sdk/analytics/dependency_check.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace sdk::analytics {
namespace {

// Hands the answer to the main thread unless the checker is gone by then.
void Deliver(std::weak_ptr<bool> alive, DependencyCallback onResult, DependencyStatus status) {
  engine::MainThreadQueue::Post([alive = std::move(alive), onResult = std::move(onResult), status] {
    // Tested when the posted call runs, not when it is posted, because the checker can be
    // destroyed in between. An empty callback is skipped, since calling an empty std::function
    // throws.
    if (alive.expired() || !onResult) return;
    onResult(status);
  });
}

DependencyStatus StatusForErrno(int error) {
  // A read-only file system counts as a permission problem; a full disk (ENOSPC), for example,
  // falls through to UnavailableOther.
  if (error == EACCES || error == EPERM || error == EROFS) return DependencyStatus::UnavailablePermission;
  return DependencyStatus::UnavailableOther;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissingFolder:
      return "UnavailableMissingFolder";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "?";
}

void NullDependencyChecker::CheckAndFix(DependencyCallback onResult) {
  Deliver(alive_, std::move(onResult), DependencyStatus::UnavailableDisabled);
}

FolderDependencyChecker::FolderDependencyChecker(std::filesystem::path folder) : folder_(std::move(folder)) {}

FolderDependencyChecker::~FolderDependencyChecker() {
  // alive_ is the one strong reference, so answers already queued, and one the worker posts during
  // the join, find it expired and do nothing.
  alive_.reset();
  if (worker_.joinable()) worker_.join();
}

void FolderDependencyChecker::CheckAndFix(DependencyCallback onResult) {
  if (worker_.joinable()) worker_.join();  // a check takes a few system calls; never two threads at once
  // The worker gets its own copy of the folder and a weak reference, so it reads no member of the
  // checker.
  worker_ = std::jthread(
      [folder = folder_, alive = std::weak_ptr<bool>(alive_), onResult = std::move(onResult)]() mutable {
        Deliver(std::move(alive), std::move(onResult), Check(folder));
      });
}

DependencyStatus FolderDependencyChecker::Check(const std::filesystem::path& folder) {
  if (folder.empty()) {
    engine::Log::Error("analytics dependency check: no data folder was given; the services stay off");
    return DependencyStatus::UnavailableInvalid;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // When creation failed, the || stops before is_directory can overwrite error, so the log line
  // names the original cause.
  if (error || !std::filesystem::is_directory(folder, error)) {
    engine::Log::Errorf("analytics dependency check: folder {} cannot be created ({}); the services stay off",
                        folder.string(), error ? error.message() : "a file is in the way");
    return DependencyStatus::UnavailableMissingFolder;
  }
  // Writable is what matters, and only trying tells (permissions, read-only mounts, quotas).
  std::string probe = (folder / (".probe-" + std::to_string(getpid()))).string();
  // The process id in the name keeps two running games off each other's probe, and O_TRUNC accepts
  // one left behind by a crash.
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved first, because formatting and logging may change errno.
    int cause = errno;
    engine::Log::Errorf("analytics dependency check: folder {} cannot be written ({}); the services stay off",
                        folder.string(), std::generic_category().message(cause));
    return StatusForErrno(cause);
  }
  close(fd);
  unlink(probe.c_str());
  return DependencyStatus::Available;
}

}  // namespace sdk::analytics
