#include "engine/storage/kv_database.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 1000;  // another process of the game holding the file briefly

bool IsCorruption(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string ErrorText(sqlite3* db, int code) {
  if (db) return sqlite3_errmsg(db);
  return sqlite3_errstr(code);
}

// "20261223T090353Z": the moment a damaged file was moved aside, in UTC.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  auto path = file;
  path += suffix;
  return path;
}

// Anything at all under that name, a dangling link included; a name that cannot be inspected counts
// as taken, so it is never picked.
bool NameTaken(const std::filesystem::path& path) {
  std::error_code error;
  auto status = std::filesystem::symlink_status(path, error);
  return status.type() != std::filesystem::file_type::not_found;
}

// A free name "<file>.corrupt-<stamp>", numbered when an earlier one from the same second exists.
std::filesystem::path AsideName(const std::filesystem::path& file) {
  auto base = WithSuffix(file, fmt::format(".corrupt-{}", UtcStamp()));
  auto candidate = base;
  for (int n = 2; NameTaken(candidate) || NameTaken(WithSuffix(candidate, "-wal")); ++n) {
    candidate = WithSuffix(base, fmt::format("-{}", n));
  }
  return candidate;
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Moves the file and its log and shared-memory index aside. Returns where it went, or empty
// (with `error` set) when the main file could not be moved. Side files that are not plain files
// are not the store's and stay where they are.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error) {
  auto aside = AsideName(file);
  std::filesystem::rename(file, aside, error);
  if (error) return {};
  for (std::string_view companion : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (IsRegularFile(WithSuffix(file, companion))) {
      std::filesystem::rename(WithSuffix(file, companion), WithSuffix(aside, companion), ignored);
    }
  }
  return aside;
}

// What stands where the database should be.
enum class PathKind { Missing, File, NotAFile, Unreachable };

PathKind InspectPath(const std::filesystem::path& file, std::error_code& error) {
  auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    error.clear();
    return PathKind::Missing;
  }
  if (error) return PathKind::Unreachable;  // a name too long, a loop of links, no search permission
  return status.type() == std::filesystem::file_type::regular ? PathKind::File : PathKind::NotAFile;
}

// "file:" address of the file for sqlite3_open_v2 with SQLITE_OPEN_URI, with `query` appended.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += fmt::format("%{:02X}", c);
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

int BindKey(sqlite3_stmt* statement, int index, std::string_view key) {
  // An empty view may carry no pointer, which SQLite would store as NULL.
  const char* text = key.empty() ? "" : key.data();
  return sqlite3_bind_text(statement, index, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

int BindBlob(sqlite3_stmt* statement, int index, const KvBlob& blob) {
  if (blob.empty()) return sqlite3_bind_zeroblob(statement, index, 0);
  return sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
}

int BindValue(sqlite3_stmt* statement, int index, const KvValue& value) {
  struct Binder {
    sqlite3_stmt* statement;
    int index;
    int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
    int operator()(std::int64_t v) const { return sqlite3_bind_int64(statement, index, v); }
    int operator()(double v) const { return sqlite3_bind_double(statement, index, v); }
    int operator()(const std::string& v) const {
      return sqlite3_bind_text(statement, index, v.c_str(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    int operator()(const KvBlob& v) const { return BindBlob(statement, index, v); }
  };
  return std::visit(Binder{statement, index}, value);
}

KvBlob ColumnBlob(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  return bytes ? KvBlob(bytes, bytes + size) : KvBlob();
}

KvValue ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return std::int64_t{sqlite3_column_int64(statement, column)};
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB:
      return ColumnBlob(statement, column);
    default:
      return std::monostate{};
  }
}

// Reads the row the statement stands on: (type, value, tag) starting at `first`.
KvRecord ColumnRecord(sqlite3_stmt* statement, int first) {
  KvRecord record;
  record.type = static_cast<KvType>(sqlite3_column_int(statement, first));
  record.value = ColumnValue(statement, first + 1);
  record.tag = ColumnBlob(statement, first + 2);
  return record;
}

// Steps a statement to its end and makes it ready for the next use.
int StepOnce(sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return code;
}

// The first column of the first row of `sql`, or empty; `code` receives the outcome.
std::string QueryText(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  if (code != SQLITE_OK) return {};
  std::string text;
  code = sqlite3_step(raw);
  if (code == SQLITE_ROW) {
    if (const unsigned char* column = sqlite3_column_text(raw, 0))
      text = reinterpret_cast<const char*>(column);
    code = SQLITE_OK;
  } else if (code == SQLITE_DONE) {
    code = SQLITE_OK;
  }
  sqlite3_finalize(raw);
  return text;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, tag BLOB) "
    "WITHOUT ROWID";
constexpr const char* kPutSql = "INSERT OR REPLACE INTO kv(key, type, value, tag) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kGetSql = "SELECT type, value, tag FROM kv WHERE key = ?1";
constexpr const char* kEraseSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kEraseAllSql = "DELETE FROM kv";
constexpr const char* kAllSql = "SELECT key, type, value, tag FROM kv ORDER BY key";

}  // namespace

void KvDatabase::ConnectionCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void KvDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

KvDatabase::KvDatabase(KvDatabaseDef def) : def_(std::move(def)) {
  Open();
}

KvDatabase::~KvDatabase() {
  StopCheckpointer();
  CloseConnection();
}

void KvDatabase::Open() {
  if (def_.file.empty()) {
    OpenInMemory();
    return;
  }
  std::error_code error;
  if (def_.file.has_parent_path()) std::filesystem::create_directories(def_.file.parent_path(), error);
  switch (InspectPath(def_.file, error)) {
    case PathKind::Unreachable:
      OpenInMemory();
      Log::Errorf("{} {}: cannot be reached ({}); keeping values in memory only for this run", def_.label,
                  LogValue(def_.file), error.message());
      return;
    case PathKind::NotAFile:
      ReplaceFile("is not a file");
      return;
    case PathKind::Missing:
    case PathKind::File:
      break;
  }
  auto problem = TryOpenFile(Access::Write);
  if (problem.reason.empty()) {
    StartCheckpointer();
    return;
  }
  if (IsBusy(problem.code)) {
    // The file is fine but held by another process: leave it alone.
    CloseConnection();
    OpenInMemory();
    Log::Errorf(
        "{} {}: {} (another copy of the game may be running); keeping values in memory only for this run",
        def_.label, LogValue(def_.file), problem.reason);
    return;
  }
  if (problem.damaged) {
    ReplaceFile(problem.reason);
    return;
  }
  // Refused writing, a side file that cannot be made, an I/O error: nothing says the content is bad.
  OpenForReading(problem.reason);
}

KvDatabase::OpenProblem KvDatabase::TryOpenFile(Access access, const std::filesystem::path& other) {
  const auto& file = other.empty() ? def_.file : other;
  CloseConnection();
  inMemory_ = false;
  readOnly_ = access != Access::Write;
  sqlite3* raw = nullptr;
  int code = SQLITE_OK;
  if (access == Access::Write) {
    code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  } else {
    auto uri = FileUri(file, access == Access::Immutable ? "immutable=1" : "mode=ro");
    code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  db_.reset(raw);
  if (code != SQLITE_OK) return {"cannot be opened (" + ErrorText(raw, code) + ")", code};
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // SQLite quietly opens a file it may not write read-only; every later write would then fail.
  if (access == Access::Write && sqlite3_db_readonly(raw, "main") == 1) {
    return {"cannot be written (opened read-only)", SQLITE_READONLY};
  }
  if (auto problem = Configure(access); !problem.reason.empty()) return problem;
  return PrepareStatements(access);
}

KvDatabase::OpenProblem KvDatabase::Configure(Access access) {
  sqlite3* raw = db_.get();
  int code = SQLITE_OK;
  if (access == Access::Write) {
    auto mode = QueryText(raw, "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK) {
      return {"cannot be opened with its write-ahead log (" + ErrorText(raw, code) + ")", code,
              IsCorruption(code)};
    }
    if (mode != "wal") {
      Log::Warningf(
          "{} {}: the write-ahead log is not available (journal mode \"{}\"); writes stay durable but slower",
          def_.label, LogValue(def_.file), mode);
    }
    // NORMAL with a write-ahead log: a commit survives a crash of the process; only a power loss can
    // drop the last commits. Checkpoints are the background thread's job, never the writer's.
    QueryText(raw, "PRAGMA synchronous=NORMAL", code);
    if (code == SQLITE_OK) QueryText(raw, "PRAGMA wal_autocheckpoint=0", code);
    if (code != SQLITE_OK) return {"cannot be configured (" + ErrorText(raw, code) + ")", code};
  }
  // A page the check could not read is reported like a damaged one; a second check tells a passing
  // read error from damage that stays.
  std::string check;
  for (int attempt = 0; attempt < 2 && check != "ok"; ++attempt) {
    check = QueryText(raw, "PRAGMA quick_check", code);
    if (code != SQLITE_OK) {
      return {"cannot be checked (" + ErrorText(raw, code) + ")", code, IsCorruption(code)};
    }
  }
  if (check != "ok") return {"is damaged (integrity check: " + check + ")", SQLITE_CORRUPT, true};
  return {};
}

KvDatabase::OpenProblem KvDatabase::PrepareStatements(Access access) {
  sqlite3* raw = db_.get();
  if (access == Access::Write) {
    if (int code = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr); code != SQLITE_OK) {
      code = sqlite3_extended_errcode(raw);
      return {std::string("cannot hold the key-value table (") + sqlite3_errmsg(raw) + ")", code,
              IsCorruption(code)};
    }
  } else {
    int code = SQLITE_OK;
    auto tables = QueryText(raw, "SELECT count(*) FROM sqlite_schema WHERE name = 'kv'", code);
    if (code != SQLITE_OK) {
      return {"cannot be read (" + ErrorText(raw, code) + ")", code, IsCorruption(code)};
    }
    if (tables == "0") return {};  // a file that never held a value: nothing to read, nothing to write
  }
  struct Entry {
    Statement* statement;
    const char* sql;
  };
  for (auto [statement, sql] : {Entry{&put_, kPutSql}, Entry{&get_, kGetSql}, Entry{&erase_, kEraseSql},
                                Entry{&eraseAll_, kEraseAllSql}, Entry{&all_, kAllSql}}) {
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (code != SQLITE_OK) {
      code = sqlite3_extended_errcode(raw);
      // Anything but an I/O failure here means the table is there but is not ours.
      bool io = (code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_NOMEM || IsBusy(code) ||
                (code & 0xff) == SQLITE_CANTOPEN;
      return {std::string("has a key-value table of another shape (") + sqlite3_errmsg(raw) + ")", code, !io};
    }
    statement->reset(prepared);
  }
  return {};
}

KvDatabase::OpenProblem KvDatabase::TryOpenCopy() {
  std::error_code error;
  auto temporary = std::filesystem::temp_directory_path(error);
  if (error) return {"no temporary folder (" + error.message() + ")", SQLITE_CANTOPEN};
  std::string pattern = (temporary / "ossuary-store-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    return {"no temporary folder (" + std::string(std::strerror(errno)) + ")", SQLITE_CANTOPEN};
  std::filesystem::path folder = pattern;
  auto copy = folder / def_.file.filename();
  OpenProblem problem;
  for (std::string_view suffix : {"", "-wal"}) {
    std::filesystem::copy_file(WithSuffix(def_.file, suffix), WithSuffix(copy, suffix), error);
    if (error) problem = {"cannot be copied (" + error.message() + ")", SQLITE_CANTOPEN};
  }
  if (problem.reason.empty()) problem = TryOpenFile(Access::Read, copy);
  // Opening closes the previous connection and with it any earlier copy; this one lasts until close.
  readCopyFolder_ = folder;
  if (!problem.reason.empty()) CloseConnection();
  return problem;
}

void KvDatabase::OpenForReading(std::string_view reason) {
  auto problem = TryOpenFile(Access::Read);
  std::error_code error;
  bool logLeft = std::filesystem::file_size(WithSuffix(def_.file, "-wal"), error) > 0 && !error;
  if (!problem.reason.empty() && !problem.damaged && logLeft) problem = TryOpenCopy();
  if (!problem.reason.empty() && !problem.damaged) problem = TryOpenFile(Access::Immutable);
  if (problem.reason.empty()) {
    Log::Errorf("{} {}: {}; its values are read, but changes made this run are not kept", def_.label,
                LogValue(def_.file), reason);
    return;
  }
  if (problem.damaged) {
    ReplaceFile(problem.reason);
    return;
  }
  OpenInMemory();
  Log::Errorf("{} {}: {}, and it cannot be read either ({}); keeping values in memory only for this run",
              def_.label, LogValue(def_.file), reason, problem.reason);
}

void KvDatabase::RefuseWrites(std::string_view reason) {
  if (readOnly_ || inMemory_) return;
  StopCheckpointer();
  readOnly_ = true;
  Log::Errorf("{} {}: {}; changes made this run are not kept, so nothing stored is overwritten", def_.label,
              LogValue(def_.file), reason);
}

void KvDatabase::OpenInMemory() {
  CloseConnection();
  inMemory_ = true;
  readOnly_ = false;
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);
  if (code == SQLITE_OK) {
    sqlite3_extended_result_codes(raw, 1);
    if (PrepareStatements(Access::Write).reason.empty()) return;
  }
  // Out of memory at start-up: every call now fails quietly and reads give defaults.
  Log::Errorf("{}: even an in-memory database cannot be made ({}); values will not be kept", def_.label,
              ErrorText(raw, code));
  CloseConnection();
}

void KvDatabase::CloseConnection() {
  for (auto* statement : {&put_, &get_, &erase_, &eraseAll_, &all_}) statement->reset();
  db_.reset();
  if (!readCopyFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(readCopyFolder_, ignored);
    readCopyFolder_.clear();
  }
}

void KvDatabase::ReplaceFile(std::string_view reason) {
  StopCheckpointer();
  CloseConnection();
  auto file = def_.file.string();
  std::error_code moveError;
  std::filesystem::path aside;
  bool existed = NameTaken(def_.file);
  if (existed) aside = MoveAside(def_.file, moveError);

  OpenProblem problem;
  if (existed && aside.empty()) {
    problem.reason = "cannot be moved aside (" + moveError.message() + ")";
  } else {
    problem = TryOpenFile(Access::Write);
  }
  if (problem.reason.empty()) {
    ++resets_;
    StartCheckpointer();
    if (existed) {
      Log::Warningf("{} {}: {}; moved aside to {}; starting with an empty store", def_.label,
                    LogValue(def_.file), reason, LogValue(aside));
    } else {
      Log::Warningf("{} {}: {}; starting with an empty store", def_.label, LogValue(def_.file), reason);
    }
    return;
  }
  OpenInMemory();
  Log::Errorf(
      "{} {}: {}; no fresh file can be made there either ({}); keeping values in memory only for this run",
      def_.label, LogValue(def_.file), reason, problem.reason);
}

void KvDatabase::StartCheckpointer() {
  if (inMemory_ || readOnly_ || checkpointer_.joinable()) return;
  {
    std::lock_guard lock(checkpointMutex_);
    stopCheckpointer_ = false;
  }
  writesSinceCheckpoint_ = 0;
  checkpointer_ = std::thread([this, file = def_.file] { CheckpointLoop(file); });
}

void KvDatabase::StopCheckpointer() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard lock(checkpointMutex_);
    stopCheckpointer_ = true;
  }
  checkpointWake_.notify_one();
  checkpointer_.join();
}

void KvDatabase::CheckpointLoop(std::filesystem::path file) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Connection db(raw);
  if (code != SQLITE_OK) {
    Log::Warningf(
        "{} {}: the checkpoint connection cannot be opened ({}); the write-ahead log will grow until exit",
        def_.label, LogValue(def_.file), ErrorText(raw, code));
    return;
  }
  // A checkpoint needs the connection to have opened the log; a first read does that.
  sqlite3_exec(db.get(), "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
  bool warned = false;
  bool behind = false;  // the last checkpoint left frames in the log (the writer went on meanwhile)
  std::unique_lock lock(checkpointMutex_);
  while (!stopCheckpointer_) {
    checkpointWake_.wait_for(lock, behind ? def_.checkpointRetry : def_.checkpointInterval, [this] {
      return stopCheckpointer_ || writesSinceCheckpoint_.load() >= def_.checkpointAfterWrites;
    });
    if (stopCheckpointer_) break;
    if (writesSinceCheckpoint_.exchange(0) == 0 && !behind) continue;
    lock.unlock();
    // PASSIVE copies what it can without waiting for, or blocking, the writer. Once everything is
    // copied, the writer's next commit starts the log over from its beginning.
    int logFrames = 0;
    int copiedFrames = 0;
    code = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    // Frames the writer added while the checkpoint ran are not in its count: those writes say so.
    behind = code != SQLITE_OK || copiedFrames < logFrames || writesSinceCheckpoint_.load() > 0;
    if (!behind) ++completeCheckpoints_;
    if (code != SQLITE_OK && !IsBusy(code) && !warned) {
      warned = true;
      Log::Warningf("{} {}: checkpoint failed ({}); will keep trying", def_.label, LogValue(def_.file),
                    ErrorText(db.get(), code));
    }
    lock.lock();
  }
}

bool KvDatabase::Recover(std::string_view what, std::string_view key, int code) {
  // A read-only file stays where it is: its values are already held, and no write can land anyway.
  if (!IsCorruption(code) || replacing_ || inMemory_ || readOnly_) return false;
  replacing_ = true;
  ReplaceFile(fmt::format("found damaged during {} of key \"{}\" ({})", what, key, sqlite3_errstr(code)));
  if (def_.onReset) def_.onReset();
  replacing_ = false;
  return true;
}

bool KvDatabase::Finish(std::string_view what, std::string_view key, int code) {
  int primary = code & 0xff;
  if (primary == SQLITE_DONE || primary == SQLITE_ROW || primary == SQLITE_OK) {
    failing_ = false;
    return true;
  }
  if (!failing_) {
    failing_ = true;
    std::string cause = readOnly_ ? std::string("the store is read-only this run")
                        : db_     ? std::string(sqlite3_errmsg(db_.get()))
                                  : std::string(sqlite3_errstr(code));
    Log::Errorf("{} {}: {} of key \"{}\" failed ({}); the value is not kept on disk", def_.label,
                inMemory_ ? std::string("(memory)") : LogValue(def_.file), what, key, cause);
  }
  return false;
}

int KvDatabase::ExecPut(std::string_view key, const KvRecord& record) {
  if (readOnly_) return SQLITE_READONLY;
  if (!put_) return SQLITE_CANTOPEN;
  auto* statement = put_.get();
  BindKey(statement, 1, key);
  sqlite3_bind_int(statement, 2, static_cast<int>(record.type));
  BindValue(statement, 3, record.value);
  if (record.tag.empty()) {
    sqlite3_bind_null(statement, 4);
  } else {
    BindBlob(statement, 4, record.tag);
  }
  return StepOnce(statement);
}

int KvDatabase::ExecErase(sqlite3_stmt* statement, std::string_view key) {
  if (readOnly_) return SQLITE_READONLY;
  if (!statement) return SQLITE_CANTOPEN;
  if (statement == erase_.get()) BindKey(statement, 1, key);
  return StepOnce(statement);
}

void KvDatabase::CountWrite() {
  if (inMemory_) return;
  if (writesSinceCheckpoint_.fetch_add(1) + 1 == def_.checkpointAfterWrites) {
    { std::lock_guard lock(checkpointMutex_); }  // a checkpointer about to wait sees the count
    checkpointWake_.notify_one();
  }
}

bool KvDatabase::Put(std::string_view key, const KvRecord& record) {
  int code = ExecPut(key, record);
  if (Recover("a write", key, code)) code = ExecPut(key, record);
  bool ok = Finish("write", key, code);
  if (ok) CountWrite();
  return ok;
}

bool KvDatabase::Erase(std::string_view key) {
  int code = ExecErase(erase_.get(), key);
  if (Recover("a delete", key, code)) code = ExecErase(erase_.get(), key);
  bool ok = Finish("delete", key, code);
  if (ok) CountWrite();
  return ok;
}

bool KvDatabase::EraseAll() {
  int code = ExecErase(eraseAll_.get(), {});
  if (Recover("deleting all", "*", code)) code = ExecErase(eraseAll_.get(), {});
  bool ok = Finish("delete", "*", code);
  if (ok) CountWrite();
  return ok;
}

int KvDatabase::ExecReplaceAll(const std::vector<std::pair<std::string, KvRecord>>& rows) {
  if (readOnly_) return SQLITE_READONLY;
  if (!put_ || !eraseAll_) return SQLITE_CANTOPEN;
  int code = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return sqlite3_extended_errcode(db_.get());
  code = StepOnce(eraseAll_.get());
  for (std::size_t i = 0; i < rows.size() && code == SQLITE_DONE; ++i)
    code = ExecPut(rows[i].first, rows[i].second);
  if (code == SQLITE_DONE) {
    code = sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return SQLITE_DONE;
    code = sqlite3_extended_errcode(db_.get());
  }
  // The failure's own code is what the caller hears; the rollback only cleans up.
  if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

bool KvDatabase::ReplaceAll(const std::vector<std::pair<std::string, KvRecord>>& rows) {
  int code = ExecReplaceAll(rows);
  if (Recover("replacing all", "*", code)) code = ExecReplaceAll(rows);
  bool ok = Finish("replacing all", "*", code);
  if (ok) CountWrite();
  return ok;
}

std::optional<KvRecord> KvDatabase::Get(std::string_view key) {
  for (int attempt = 0; attempt < 2 && get_; ++attempt) {
    auto* statement = get_.get();
    BindKey(statement, 1, key);
    int code = sqlite3_step(statement);
    std::optional<KvRecord> found;
    if (code == SQLITE_ROW) found = ColumnRecord(statement, 0);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code == SQLITE_ROW || code == SQLITE_DONE) return found;
    if (!Recover("a read", key, code)) {
      Finish("read", key, code);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool KvDatabase::ForEach(const std::function<void(std::string_view key, KvRecord record)>& visit) {
  if (!all_) return db_ != nullptr;  // an open file without the table holds nothing
  // Rows are read completely before the first visit, so a visitor may write to the store.
  std::vector<std::pair<std::string, KvRecord>> rows;
  auto* statement = all_.get();
  int code = SQLITE_OK;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
    rows.emplace_back(key ? std::string(key, size) : std::string(), ColumnRecord(statement, 1));
  }
  sqlite3_reset(statement);
  if (code != SQLITE_DONE) {
    // A damaged file is replaced by an empty one: nothing of it is trusted.
    if (Recover("reading all", "*", code)) return true;
    Finish("read", "*", code);
  }
  for (auto& [key, record] : rows) visit(key, std::move(record));
  return code == SQLITE_DONE;
}

std::string KvDatabase::Pragma(std::string_view name) {
  if (!db_) return {};
  for (char c : name) {
    if (!(c == '_' || (c >= 'a' && c <= 'z'))) return {};
  }
  int code = SQLITE_OK;
  auto sql = "PRAGMA " + std::string(name);
  return QueryText(db_.get(), sql.c_str(), code);
}

}  // namespace engine
