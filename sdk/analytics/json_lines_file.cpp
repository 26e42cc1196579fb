/*
 * Passes lines from any thread to one writer thread, which appends them to a file and rotates it.
 * Append puts lines in queue_ under mutex_; Run swaps the whole queue out, unlocks, and calls
 * Write for each line, so disk work happens without the lock. The queue, the counters and
 * stopping_ belong to mutex_, while fd_, fileBytes_ and failing_ belong to the writer and need no
 * lock. Flush compares appended_ with finished_ to learn when its lines are through.
 */
#include "sdk/analytics/json_lines_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sdk::analytics {
namespace {

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// Writes all of `data`, resuming after interruptions and short writes. The errno of a failure, or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Moves past what was taken: if 600 of 1000 bytes went out, the next write starts at byte 600
    // with 400 left.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

JsonLinesFile::JsonLinesFile(JsonLinesFileDef def) : def_(std::move(def)), thread_([this] { Run(); }) {}

JsonLinesFile::~JsonLinesFile() {
  {
    // Set under the lock so that the writer cannot miss it between testing its condition and going
    // to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Only after the join, since the descriptor belongs to the writer until then.
  CloseFile();
}

void JsonLinesFile::Append(std::string line) {
  {
    std::lock_guard lock(mutex_);
    // Counts lines still in the queue, not the batch being written, because Run resets
    // queuedBytes_ when it takes a batch.
    if (queuedBytes_ + line.size() > def_.maxQueuedBytes) {
      // The disk is far behind (or gone); keeping more would only grow memory.
      if (dropped_++ == 0) {
        engine::Log::Warningf(
            "{} {}: more than {} bytes wait for the disk; new lines are dropped until it catches up",
            def_.label, def_.file.string(), def_.maxQueuedBytes);
      }
      return;
    }
    line.push_back('\n');
    queuedBytes_ += line.size();
    queue_.push_back(std::move(line));
    ++appended_;
  }
  wake_.notify_one();
}

void JsonLinesFile::Flush() {
  std::unique_lock lock(mutex_);
  // Fixed at the time of the call, so lines appended later by other threads do not move the goal.
  std::uint64_t target = appended_;
  written_.wait(lock, [&] { return finished_ >= target; });
}

std::uint64_t JsonLinesFile::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::filesystem::path JsonLinesFile::RotatedName(const std::filesystem::path& file, int index) {
  auto name = file.stem().string() + "." + std::to_string(index) + file.extension().string();
  return file.parent_path() / name;
}

void JsonLinesFile::Run() {
  std::vector<std::string> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // The wait also ends on stopping_, but a queue that still holds lines is written first; the
    // thread leaves once it is empty.
    if (queue_.empty()) return;  // stopping with everything written
    batch.swap(queue_);
    queuedBytes_ = 0;
    // Write takes mutex_ itself to count a dropped line, so holding it here would deadlock.
    lock.unlock();
    for (const auto& line : batch) Write(line);
    lock.lock();
    // Dropped lines count as finished too, otherwise Flush would wait forever after a failed
    // write.
    finished_ += batch.size();
    batch.clear();
    written_.notify_all();
  }
}

void JsonLinesFile::Write(const std::string& line) {
  // With a cap of 1048576, a file of 1048500 bytes and a line of 100 rotates first. An empty file
  // is exempt, so a line longer than the cap is still written, in a file of its own.
  if (fd_ >= 0 && fileBytes_ > 0 && fileBytes_ + line.size() > def_.maxFileBytes) Rotate();
  if (!EnsureOpen()) {
    std::lock_guard lock(mutex_);
    ++dropped_;
    return;
  }
  if (int error = WriteAll(fd_, line.data(), line.size()); error != 0) {
    ReportFailure("cannot be written", error);
    CloseFile();  // reopened for the next line, which may find the disk usable again
    std::lock_guard lock(mutex_);
    ++dropped_;
    return;
  }
  fileBytes_ += line.size();
  if (failing_) {
    engine::Log::Infof("{} {}: writes again", def_.label, def_.file.string());
    failing_ = false;
  }
}

bool JsonLinesFile::EnsureOpen() {
  if (fd_ >= 0) return true;
  std::error_code folderError;
  std::filesystem::create_directories(def_.file.parent_path(), folderError);
  fd_ = ::open(def_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    ReportFailure("cannot be opened", errno);
    return false;
  }
  struct stat info {};
  // Starts from the size on disk, so the cap also counts what earlier runs wrote.
  fileBytes_ = fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
  if (fileBytes_ > 0 && fileBytes_ >= def_.maxFileBytes) {
    Rotate();  // left full by an earlier run
    return EnsureOpen();
  }
  return true;
}

void JsonLinesFile::Rotate() {
  // Closed before renaming, as an open descriptor would follow the file to its new name and later
  // lines would land in the copy.
  CloseFile();
  std::error_code ignored;  // a missing older copy is the usual case
  std::filesystem::remove(RotatedName(def_.file, def_.keptFiles), ignored);
  // Runs from the oldest down so that no copy overwrites one not yet moved. With three kept: .3 is
  // removed, .2 becomes .3, .1 becomes .2, then the live file becomes .1.
  for (int index = def_.keptFiles - 1; index >= 1; --index) {
    std::filesystem::rename(RotatedName(def_.file, index), RotatedName(def_.file, index + 1), ignored);
  }
  if (def_.keptFiles >= 1) {
    std::filesystem::rename(def_.file, RotatedName(def_.file, 1), ignored);
  } else {
    // With no copies kept, rotating simply discards the full file.
    std::filesystem::remove(def_.file, ignored);
  }
  if (std::filesystem::exists(def_.file, ignored)) {
    // Could not be moved aside: start it again rather than grow past the cap.
    if (::truncate(def_.file.c_str(), 0) != 0) ReportFailure("cannot be rotated or emptied", errno);
  }
}

void JsonLinesFile::CloseFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  fileBytes_ = 0;
}

void JsonLinesFile::ReportFailure(const std::string& what, int error) {
  // One log line covers a whole run of failures; Write clears the flag after its next success, so
  // a later failure is reported again.
  if (failing_) return;
  failing_ = true;
  engine::Log::Errorf("{} {}: {} ({}); the line is dropped, and so are later ones until a write succeeds",
                      def_.label, def_.file.string(), what, ErrorText(error));
}

}  // namespace sdk::analytics
