#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

namespace {
struct SinkEntry {
  int id;
  Log::Sink sink;
};
struct LogState {
  std::mutex mutex;
  std::vector<SinkEntry> sinks;
  int nextId = 1;
  bool toStderr = true;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.toStderr)
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), int(text.size()), text.data());
  for (auto& entry : s.sinks) entry.sink(level, text);
}

int AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back({s.nextId, std::move(sink)});
  return s.nextId++;
}

void RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void SetStderr(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}
}  // namespace Log

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
  std::lock_guard lock(mutex_);
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(needle) != std::string::npos;
  }));
}

bool LogCapture::Contains(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
