#pragma once
// One SQLite file holding a key-value table with a declared type per row: every write is committed
// before the call returns, the log is checkpointed by a background thread, and a damaged file is moved
// aside and replaced. A file that can be read but not written is served read-only; one that cannot be
// reached at all gives an in-memory store. Meaning of the types is the caller's.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The declared type of a row, kept in its own column so a reader can tell an int from a bool.
enum class KvType : std::int32_t {
  Null = 0,
  Int = 1,
  Float = 2,
  Text = 3,
  Blob = 4,
  Bool = 5,
  DateTime = 6,  // microseconds since 1970-01-01 UTC, as an integer
  TimeSpan = 7,  // microseconds, as an integer
};

using KvBlob = std::vector<std::uint8_t>;
using KvValue = std::variant<std::monostate, std::int64_t, double, std::string, KvBlob>;

struct KvRecord {
  KvType type = KvType::Null;
  KvValue value;
  KvBlob tag;  // authentication tag of signed stores; empty otherwise

  bool operator==(const KvRecord&) const = default;
};

struct KvDatabaseDef {
  std::filesystem::path file;                          // the database file; empty keeps everything in memory
  std::string label = "store";                         // names the store in log lines, e.g. "settings store"
  std::chrono::milliseconds checkpointInterval{2000};  // longest time a grown log waits to be copied back
  int checkpointAfterWrites = 256;                     // writes after which the checkpointer is woken early
  std::chrono::milliseconds checkpointRetry{100};      // wait before finishing a checkpoint the writer outran
  // Called after the file had to be replaced while in use (it was found corrupt), before the failed
  // write is tried again, so the owner can write back the values it still holds.
  std::function<void()> onReset;
};

// Not thread-safe: one thread at a time calls it (the checkpointer has its own connection).
// Never throws; failures are logged and reported through return values.
class KvDatabase {
 public:
  explicit KvDatabase(KvDatabaseDef def);
  ~KvDatabase();
  KvDatabase(const KvDatabase&) = delete;
  KvDatabase& operator=(const KvDatabase&) = delete;

  // Inserts or replaces the row; true once it is committed.
  bool Put(std::string_view key, const KvRecord& record);
  std::optional<KvRecord> Get(std::string_view key);
  bool Erase(std::string_view key);
  bool EraseAll();
  // Makes `rows` the whole content of the store in one transaction: all of it lands, or none.
  bool ReplaceAll(const std::vector<std::pair<std::string, KvRecord>>& rows);
  // Visits every row in key order; false when the rows could not all be read (the visitor then saw
  // only some of them, or none).
  bool ForEach(const std::function<void(std::string_view key, KvRecord record)>& visit);

  // True when no file backs the store (asked for, or the fallback after a file could not be used).
  bool InMemory() const { return inMemory_; }
  // True when the file is read but every change is refused (it cannot be written, or its values could
  // not all be read, so a write could overwrite what was never seen).
  bool ReadOnly() const { return readOnly_; }
  // Refuses every later change, logging `reason` once (the owner found the file cannot be trusted
  // with writes).
  void RefuseWrites(std::string_view reason);
  const std::filesystem::path& File() const { return def_.file; }
  // Times the file was moved aside and replaced by a fresh one.
  int Resets() const { return resets_; }
  // Checkpoints that copied the whole log back into the file (any thread; diagnostics, tests).
  int CompleteCheckpoints() const { return completeCheckpoints_.load(); }
  // The value of a PRAGMA on the writing connection ("journal_mode", "synchronous"), for diagnostics.
  std::string Pragma(std::string_view name);

 private:
  struct ConnectionCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  // How a file is opened: for writing, for reading only, or as a file nothing else may change (the
  // last resort when not even its side files can be made; the log beside it is then not read).
  enum class Access { Write, Read, Immutable };
  struct OpenProblem {
    std::string reason;    // empty when the file is open and usable
    int code = 0;          // the SQLite result behind it
    bool damaged = false;  // the content itself is bad: not a database, corrupt or of another shape
  };

  void Open();
  // Opens, configures and checks the file (or `other`, a copy of it).
  OpenProblem TryOpenFile(Access access, const std::filesystem::path& other = {});
  // Reads a copy of the file and its log made in a private temporary folder: the way to see the
  // last writes of a killed run when the store's own folder cannot take the shared-memory index.
  OpenProblem TryOpenCopy();
  OpenProblem Configure(Access access);
  OpenProblem PrepareStatements(Access access);
  // After a failure that says nothing against the content: serves the file read-only if it can be
  // read at all, else memory.
  void OpenForReading(std::string_view reason);
  void OpenInMemory();
  void CloseConnection();
  // Moves the file aside and opens a fresh one there (memory when that fails too), logging one line.
  void ReplaceFile(std::string_view reason);
  // On a corruption code: replaces the file, lets the owner write back, and says to retry.
  bool Recover(std::string_view what, std::string_view key, int code);
  // True on success; logs the first of a run of failures.
  bool Finish(std::string_view what, std::string_view key, int code);
  int ExecPut(std::string_view key, const KvRecord& record);
  int ExecErase(sqlite3_stmt* statement, std::string_view key);
  int ExecReplaceAll(const std::vector<std::pair<std::string, KvRecord>>& rows);
  void CountWrite();

  void StartCheckpointer();
  void StopCheckpointer();
  void CheckpointLoop(std::filesystem::path file);

  KvDatabaseDef def_;
  Connection db_;
  Statement put_, get_, erase_, eraseAll_, all_;
  std::filesystem::path readCopyFolder_;  // the temporary folder of TryOpenCopy, removed at close
  bool inMemory_ = false;
  bool readOnly_ = false;
  bool replacing_ = false;
  bool failing_ = false;  // a failure was logged; quiet until a call succeeds again
  int resets_ = 0;

  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopCheckpointer_ = false;
  std::atomic<int> writesSinceCheckpoint_{0};
  std::atomic<int> completeCheckpoints_{0};
};

}  // namespace engine
