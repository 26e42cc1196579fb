#pragma once
// An append-only file of text lines written by a thread of its own, rotated at a size cap with a few
// older files kept. Callers never wait for the disk; a failed write is logged once and the line
// dropped. Owns the file and its rotated copies; knows nothing of what the lines say.
//
// Threading: Append, Flush and Dropped may be called from any thread.
// Lifetime: the destructor writes every line appended before it, then joins the thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk::analytics {

struct JsonLinesFileDef {
  std::filesystem::path file;             // e.g. <data>/analytics/events.jsonl; its folder is created
  std::string label = "analytics log";    // names the file in log lines
  std::size_t maxFileBytes = 1u << 20;    // a line that would grow the file past this rotates it first
  int keptFiles = 3;                      // rotated copies kept: events.1.jsonl (newest) … events.3.jsonl
  std::size_t maxQueuedBytes = 4u << 20;  // lines beyond this, waiting for the disk, are dropped
};

class JsonLinesFile {
 public:
  explicit JsonLinesFile(JsonLinesFileDef def);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Queues one line, which must not hold a newline of its own (one is added; JSON text from a
  // serializer escapes them). Returns at once.
  void Append(std::string line);
  // Waits until every line appended before the call is written or dropped. For tests and shutdown.
  void Flush();
  // Lines dropped so far: the queue was full or the write failed.
  std::uint64_t Dropped() const;

  // The name of rotated copy `index` (1 = newest) of `file`: events.jsonl → events.1.jsonl.
  static std::filesystem::path RotatedName(const std::filesystem::path& file, int index);

 private:
  void Run();
  void Write(const std::string& line);
  bool EnsureOpen();
  void Rotate();
  void CloseFile();
  void ReportFailure(const std::string& what, int error);

  JsonLinesFileDef def_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<std::string> queue_;
  std::size_t queuedBytes_ = 0;
  std::uint64_t appended_ = 0;  // lines accepted into the queue
  std::uint64_t finished_ = 0;  // of those, written or dropped by the writer
  std::uint64_t dropped_ = 0;
  bool stopping_ = false;

  // Writer thread only.
  int fd_ = -1;
  std::size_t fileBytes_ = 0;
  bool failing_ = false;  // a failure was logged; quiet until a write succeeds again

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace sdk::analytics
