#pragma once
// Analytics kept on this machine: every event and user property becomes one JSON line in
// <folder>/events.jsonl, rotated at a size cap (see JsonLinesFile). This is the desktop build's
// analytics service; a later upload, if any, reads those files.
//
// Threading: main thread only; lines are written by the file's own thread, so no call waits for a disk.
// Lifetime: the destructor writes what was logged before it.
//
// A line: {"time":"2025-12-25T14:12:00.123Z","session":1766671920123,"event":"level_start",
// "params":{"my_level_name":"MazeWall-1"}} or {"time":…,"session":…,"userProperty":"sign_up_method",
// "value":"Google"} ("value":null clears it). "session" is the start time of the session, in
// milliseconds since 1970 (UTC).
#include "sdk/analytics/analytics.h"
#include "sdk/analytics/json_lines_file.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace sdk::analytics {

struct FileAnalyticsDef {
  std::filesystem::path folder;         // <data folder>/analytics; created when missing
  std::size_t maxFileBytes = 1u << 20;  // the events file rotates before it grows past this
  int keptFiles = 3;                    // rotated files kept beside it
  std::chrono::seconds sessionTimeout = std::chrono::minutes(30);
  // The wall clock the lines are stamped with; empty means the system clock. Tests set a fake one.
  std::function<std::chrono::system_clock::time_point()> clock;
};

class FileAnalytics final : public Analytics {
 public:
  explicit FileAnalytics(FileAnalyticsDef def);

  void SetCollectionEnabled(bool enabled) override { collecting_ = enabled; }
  void SetSessionTimeout(std::chrono::seconds timeout) override { def_.sessionTimeout = timeout; }
  void LogEvent(std::string_view name, std::vector<Parameter> parameters = {}) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;

  // Waits until everything logged so far is on disk (tests, shutdown).
  void Flush() { file_->Flush(); }
  // Lines that could not be written.
  std::uint64_t Dropped() const { return file_->Dropped(); }
  const std::filesystem::path& File() const { return path_; }

 private:
  std::chrono::system_clock::time_point Now() const;
  // The session the moment `now` belongs to, starting a new one after a long enough gap.
  std::int64_t SessionAt(std::chrono::system_clock::time_point now);
  // Logs a refused name once per name, so a loop cannot flood the log.
  void WarnOnce(std::string_view what, std::string_view name, const std::string& problem);

  FileAnalyticsDef def_;
  std::filesystem::path path_;
  std::unique_ptr<JsonLinesFile> file_;
  bool collecting_ = true;
  std::int64_t sessionStartMs_ = 0;
  std::chrono::system_clock::time_point lastActivity_{};
  std::set<std::string, std::less<>> warned_;
};

}  // namespace sdk::analytics
