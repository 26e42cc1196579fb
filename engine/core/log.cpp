/*
 * Sends each line to stderr, if that is on, and then to the sinks in the order they were added,
 * all under one process-wide lock. LogValue prepares outside text before it goes into a line: it
 * walks the input one UTF-8 character at a time, copying or escaping each until the limit.
 * LogCapture is itself a sink that stores lines under its own lock, which is taken inside the
 * log's lock when a line arrives.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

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
  // Sinks run with the lock held, so a sink must not log or add or remove sinks: the mutex is not
  // recursive.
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

namespace {

// One UTF-8 sequence at the start of `text`: its code point and length, or nothing when the bytes
// there are not a well-formed sequence (overlong forms and surrogates included).
struct Utf8Char {
  char32_t codePoint;
  std::size_t length;
};
// Needs a non-empty text. The bytes E2 80 AE, for example, have length 3 and start from 2; the
// next two bytes make it 0x80 and then 0x202E.
std::optional<Utf8Char> DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return Utf8Char{lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  // The lowest code point that needs this length; a smaller result is an overlong form, as with C0
  // 80, which decodes to 0.
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  return Utf8Char{codePoint, length};
}

// Characters that move or hide text on a terminal or in a log viewer: C1 controls, line and
// paragraph separators, bidirectional embeddings, overrides and isolates, the byte-order mark.
bool IsInvisibleControl(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF;
}

void AppendEscapedAscii(std::string& out, char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    // Escaped too, so that a backslash followed by n in the input cannot be mistaken for an
    // escaped newline.
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte < 0x20 || byte == 0x7F) {
    out += fmt::format("\\x{:02x}", byte);
    return;
  }
  out += c;
}

}  // namespace

std::string LogValue(std::string_view value, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(value.size(), maxBytes) + 8);
  std::size_t at = 0;
  while (at < value.size()) {
    const auto decoded = DecodeUtf8(value.substr(at));
    // A malformed sequence gives up one byte only, so decoding can pick up again at the next.
    const std::size_t length = decoded ? decoded->length : 1;
    // The limit counts input bytes, not the longer escaped output. With a limit of 4, "abc"
    // followed by a two-byte character stops at 3 and reports 2 more bytes.
    if (at + length > maxBytes) break;
    if (!decoded) {
      out += fmt::format("\\x{:02x}", static_cast<std::uint8_t>(value[at]));
    } else if (decoded->length == 1) {
      AppendEscapedAscii(out, value[at]);
    } else if (IsInvisibleControl(decoded->codePoint)) {
      out += fmt::format("\\u{{{:04x}}}", static_cast<std::uint32_t>(decoded->codePoint));
    } else {
      out.append(value.substr(at, length));
    }
    at += length;
  }
  if (at < value.size()) out += fmt::format("...({} more bytes)", value.size() - at);
  return out;
}

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // Once this returns, no call into this object is running or can follow, since Write holds the
  // same lock while it calls sinks; only then may the members go.
  Log::RemoveSink(sink_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// The default empty needle is found in every text, so it counts all lines of the level.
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
