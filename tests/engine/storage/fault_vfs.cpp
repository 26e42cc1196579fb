/*
 * Sits between SQLite and its default file system and makes one chosen call return an I/O error.
 * Constructing FaultVfs registers a table of forwarders as the default; a file opened through it
 * gets a method table that leads back to the forwarders here. Those that can fail ask Strike
 * before forwarding, and on true return an error code without reaching the real file. The fault
 * and its countdown live in one static FaultState, shared by the C callbacks and the FaultVfs
 * methods.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine::test {
namespace {

// The mutex guards the fields from armed down. The three above it are filled in by the FaultVfs
// constructor without the lock, so no file may be opened through this file system until that has
// finished.
struct FaultState {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  sqlite3_io_methods methods{};
  std::mutex mutex;
  bool armed = false;
  FaultKind kind = FaultKind::Open;
  int remaining = 0;  // calls of `kind` until the fault
  // Latches once the fault has struck, so later calls of the same kind go through. Disarm leaves
  // it set; Arm clears it.
  bool fired = false;
  std::thread::id thread;
};

FaultState& State() {
  static FaultState state;
  return state;
}

// True when this call is the one to fail.
bool Strike(FaultKind kind) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Calls from other threads neither fail nor use up the countdown, so background work cannot
  // shift which call is hit.
  if (!state.armed || state.fired || kind != state.kind || std::this_thread::get_id() != state.thread) {
    return false;
  }
  // Counts down before comparing: armed with 3, the first two matching calls leave 2 and 1 and
  // pass, and the third reaches 0 and fails. Armed with 1, the next matching call fails.
  if (--state.remaining > 0) return false;
  state.fired = true;
  return true;
}

// Our file wraps the real one, which lives right behind it in the memory SQLite gives us.
struct FaultFile {
  // Must stay the first member: SQLite knows the file as a sqlite3_file pointer, and the casts in
  // Real and Open rely on both having the same address.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<FaultFile*>(file)->real;
}

// Closes the wrapped file but frees nothing, because SQLite owns the memory that holds both files.
int Close(sqlite3_file* file) {
  return Real(file)->pMethods->xClose(Real(file));
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (Strike(FaultKind::Read)) return SQLITE_IOERR_READ;
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // A failed write stores none of its bytes, so this models a refused write and not a torn one.
  if (Strike(FaultKind::Write)) return SQLITE_IOERR_WRITE;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (Strike(FaultKind::Truncate)) return SQLITE_IOERR_TRUNCATE;
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  if (Strike(FaultKind::Sync)) return SQLITE_IOERR_FSYNC;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  if (Strike(FaultKind::Lock)) return SQLITE_IOERR_LOCK;
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  if (Strike(FaultKind::ShmMap)) return SQLITE_IOERR_SHMMAP;
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
  // Only taking a lock can fail: a release that failed would leave the lock held for good, which
  // no file system does.
  if ((flags & SQLITE_SHM_LOCK) && Strike(FaultKind::ShmLock)) return SQLITE_IOERR_SHMLOCK;
  return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto& state = State();
  auto* ours = reinterpret_cast<FaultFile*>(file);
  // SQLite calls xClose after a failed open if pMethods is set. Clearing it first means that an
  // injected failure, which returns before the real file exists, is not followed by a close
  // through an unset pointer.
  ours->base.pMethods = nullptr;
  if (Strike(FaultKind::Open)) return SQLITE_CANTOPEN;
  // Adding 1 steps over one whole FaultFile, to the extra room that szOsFile asks for in the
  // constructor.
  ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
  int code = state.real->xOpen(state.real, name, ours->real, flags, outFlags);
  // Tests the real file's method table and not the result code: a failed open may still leave a
  // file that needs closing, and then our xClose has to be reachable to pass the close on.
  if (ours->real->pMethods) ours->base.pMethods = &state.methods;
  return code;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // The file stays on disk when this fault strikes, as the real delete is not attempted.
  if (Strike(FaultKind::Delete)) return SQLITE_IOERR_DELETE;
  return State().real->xDelete(State().real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return State().real->xAccess(State().real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return State().real->xFullPathname(State().real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
  return State().real->xDlOpen(State().real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
  State().real->xDlError(State().real, size, out);
}
// Declares a function that returns a pointer to a function taking no arguments, which is the form
// SQLite requires for xDlSym.
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return State().real->xDlSym(State().real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
  State().real->xDlClose(State().real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
  return State().real->xRandomness(State().real, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
  return State().real->xSleep(State().real, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return State().real->xCurrentTime(State().real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return State().real->xGetLastError(State().real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return State().real->xCurrentTimeInt64(State().real, out);
}

}  // namespace

std::string_view FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::Open:
      return "open";
    case FaultKind::Read:
      return "read";
    case FaultKind::Write:
      return "write";
    case FaultKind::Sync:
      return "sync";
    case FaultKind::Truncate:
      return "truncate";
    case FaultKind::Delete:
      return "delete";
    case FaultKind::Lock:
      return "lock";
    case FaultKind::ShmMap:
      return "shared-memory map";
    case FaultKind::ShmLock:
      return "shared-memory lock";
  }
  // Reached only by a value outside the enumerators; a new kind needs its own case above.
  return "?";
}

FaultVfs::FaultVfs() {
  auto& state = State();
  // Has to run before ours is registered. Looked up afterwards, the default would be this file
  // system itself and each forwarder would call itself without end; a second FaultVfs alive at the
  // same time would cause just that.
  state.real = sqlite3_vfs_find(nullptr);
  sqlite3_io_methods methods{};
  // Version 3 tells SQLite that the shared-memory methods and xFetch and xUnfetch are present. The
  // forwarders use the same slots of the real file without checking its version, so the default
  // file system has to provide them.
  methods.iVersion = 3;
  methods.xClose = Close;
  methods.xRead = Read;
  methods.xWrite = Write;
  methods.xTruncate = Truncate;
  methods.xSync = Sync;
  methods.xFileSize = FileSize;
  methods.xLock = Lock;
  methods.xUnlock = Unlock;
  methods.xCheckReservedLock = CheckReservedLock;
  methods.xFileControl = FileControl;
  methods.xSectorSize = SectorSize;
  methods.xDeviceCharacteristics = DeviceCharacteristics;
  methods.xShmMap = ShmMap;
  methods.xShmLock = ShmLock;
  methods.xShmBarrier = ShmBarrier;
  methods.xShmUnmap = ShmUnmap;
  methods.xFetch = Fetch;
  methods.xUnfetch = Unfetch;
  state.methods = methods;

  sqlite3_vfs vfs{};
  // Version 2 makes SQLite use xCurrentTimeInt64. The system-call members belong to version 3 and
  // stay null.
  vfs.iVersion = 2;
  // SQLite allocates this many bytes per file: with 8-byte pointers, 16 for the wrapper and then
  // whatever the real file needs.
  vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + state.real->szOsFile;
  vfs.mxPathname = state.real->mxPathname;
  vfs.zName = "ossuary-fault";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  state.vfs = vfs;
  // SQLite keeps the pointer, so it must be to the static copy and not to the local one. The 1
  // makes it the default, which routes code that names no file system through it.
  sqlite3_vfs_register(&state.vfs, 1);
}

FaultVfs::~FaultVfs() {
  Disarm();
  sqlite3_vfs_unregister(&State().vfs);
  // Registering a file system that is already known is allowed and makes it the default again.
  sqlite3_vfs_register(State().real, 1);
}

// Binds the fault to the calling thread and forgets the previous outcome, so ask Fired before
// arming again.
void FaultVfs::Arm(FaultKind kind, int nth) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.armed = true;
  state.kind = kind;
  state.remaining = nth;
  state.fired = false;
  state.thread = std::this_thread::get_id();
}

void FaultVfs::Disarm() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.armed = false;
}

bool FaultVfs::Fired() const {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.fired;
}

}  // namespace engine::test
