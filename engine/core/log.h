#pragma once
// The engine log: information, warning and error lines, written to the installed sinks (stderr by
// default, a file in headless runs) and capturable in tests. Thread-safe; formatting is the caller's,
// and LogValue makes a value that came from outside safe to put in a line. Process-wide: one log for
// every world.
#include <fmt/format.h>

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
inline void Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
inline void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

// fmt-style convenience: Log::Infof("arena {}: {} cover points", name, count).
template <typename... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) {
  Info(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) {
  Warning(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) {
  Error(fmt::format(f, std::forward<Args>(args)...));
}

// A sink receives every line. Returns an id for RemoveSink. The default stderr sink is on until
// SetStderr(false).
using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);
void SetStderr(bool on);
}  // namespace Log

// A value from outside the program (an address, a header, a file name or its contents, a settings
// or JSON value) as it may appear inside a log line: control characters, line and paragraph
// separators, bidirectional overrides, invalid UTF-8 and backslashes are escaped ("\r", "\x1b",
// "\u{202e}", "\\"), so a value cannot end the line, forge another or hide text; and it is cut
// after kLogValueMaxBytes bytes (at a character boundary) with a note of how much was left out.
inline constexpr std::size_t kLogValueMaxBytes = 200;
std::string LogValue(std::string_view value, std::size_t maxBytes = kLogValueMaxBytes);
// A path as its native text (exactly a path: strings take the overload above). Paths get a longer
// cut than other values: the part that tells which file it is comes last.
inline constexpr std::size_t kLogPathMaxBytes = 1024;
template <typename Path>
requires std::same_as<Path, std::filesystem::path> std::string LogValue(
    const Path& path, std::size_t maxBytes = kLogPathMaxBytes) {
  return LogValue(std::string_view(path.native()), maxBytes);
}

// Records every line written while it lives (tests assert on it). Lines still reach other sinks.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Number of lines of that level whose text contains `needle`.
  int Count(LogLevel level, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int sink_ = 0;
};

}  // namespace engine
