#include "sdk/analytics/crash_reporter.h"

#include "engine/core/log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace sdk::analytics {
namespace {

constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kAltStackBytes = 64 * 1024;
constexpr int kMaxFrames = 64;
constexpr std::string_view kPendingPrefix = ".pending-";

// Everything the handler reads is prepared here at Install, in fixed storage.
struct ReporterState {
  bool installed = false;
  int fd = -1;  // the pending report, opened in advance
  std::array<char, kPathBytes> folder{};
  std::array<char, kPathBytes> pendingFile{};
  std::array<char, 128> application{};
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  bool ownAltStack = false;  // the main thread had none, so it runs on g_altStack
};

ReporterState g_state;
// Static storage, so it outlives everything that might still crash at exit.
alignas(16) std::array<char, kAltStackBytes> g_altStack;
std::atomic<bool> g_reporting{false};  // set by the first fatal signal: one report per crash

// A fixed-size text built without allocating, for use inside the handler.
class SignalSafeText {
 public:
  SignalSafeText& operator<<(const char* text) {
    while (*text != '\0' && length_ < buffer_.size()) buffer_[length_++] = *text++;
    return *this;
  }
  SignalSafeText& operator<<(std::int64_t number) {
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc()) {
      *end = '\0';
      *this << digits.data();
    }
    return *this;
  }
  SignalSafeText& Hex(std::uintptr_t number) {
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (error == std::errc()) {
      *end = '\0';
      *this << "0x" << digits.data();
    }
    return *this;
  }
  // Null-terminated (the last byte is kept free for it).
  const char* CString() {
    buffer_[length_ < buffer_.size() ? length_ : buffer_.size() - 1] = '\0';
    return buffer_.data();
  }
  std::size_t Length() const { return length_; }
  const char* Data() const { return buffer_.data(); }

 private:
  std::array<char, kPathBytes + 256> buffer_{};
  std::size_t length_ = 0;
};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe from here to the end of OnFatalSignal.
void WriteReport(int signal, const siginfo_t* info) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::int64_t seconds = now.tv_sec;
  std::int64_t pid = getpid();

  SignalSafeText header;
  header << g_state.application.data() << " crash report\n";
  header << "signal: " << std::int64_t{signal} << " " << SignalName(signal) << "\n";
  header << "code: " << std::int64_t{info ? info->si_code : 0} << "\n";
  header << "address: ";
  header.Hex(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0) << "\n";
  header << "time: " << seconds << "\n";
  header << "pid: " << pid << "\n";
  header << "backtrace:\n";
  WriteAll(g_state.fd, header.Data(), header.Length());

  std::array<void*, kMaxFrames> frames{};
  int count = backtrace(frames.data(), kMaxFrames);
  backtrace_symbols_fd(frames.data(), count, g_state.fd);
  fsync(g_state.fd);

  SignalSafeText name;
  name << g_state.folder.data() << "/crash-" << seconds << "-" << pid << ".txt";
  rename(g_state.pendingFile.data(), name.CString());
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  int interruptedErrno = errno;  // a fault returns into the interrupted code (or to the next handler)
  if (!g_reporting.exchange(true) && g_state.fd >= 0) WriteReport(signal, info);
  // Hand the signal on to whoever handled it before us (a sanitizer, or the default: die).
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] != signal) continue;
    struct sigaction next = g_state.previous[i];
    if (!(next.sa_flags & SA_SIGINFO) && next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;  // would loop
    sigaction(signal, &next, nullptr);
  }
  // A fault happens again when the handler returns; a sent signal (kill, raise, abort) must be resent.
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = interruptedErrno;
}

bool CopyInto(std::array<char, kPathBytes>& target, const std::string& text) {
  if (text.size() >= target.size()) return false;
  std::memcpy(target.data(), text.c_str(), text.size() + 1);
  return true;
}

bool ProcessAlive(long pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A process that died while its report was half written (or was killed outright) leaves its
// pending file: a non-empty one becomes a report, an empty one goes.
void AdoptLeftoverReports(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    auto name = entry.path().filename().string();
    if (!name.starts_with(kPendingPrefix)) continue;
    long pid = std::atol(name.c_str() + kPendingPrefix.size());
    if (pid <= 0 || pid == getpid() || ProcessAlive(pid)) continue;
    std::error_code fileError;
    if (entry.file_size(fileError) == 0) {
      std::filesystem::remove(entry.path(), fileError);
      continue;
    }
    struct stat info {};
    std::int64_t seconds = ::stat(entry.path().c_str(), &info) == 0 ? info.st_mtime : 0;
    auto report = folder / ("crash-" + std::to_string(seconds) + "-" + std::to_string(pid) + ".txt");
    std::filesystem::rename(entry.path(), report, fileError);
    engine::Log::Warningf("crash reporter: process {} left a report it could not finish; kept as {}", pid,
                          report.string());
  }
}

void InstallAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
    return;  // a sanitizer's serves
  stack_t ours{};
  ours.ss_sp = g_altStack.data();
  ours.ss_size = g_altStack.size();
  g_state.ownAltStack = sigaltstack(&ours, nullptr) == 0;
}

void RemoveAltStack() {
  if (!g_state.ownAltStack) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  g_state.ownAltStack = false;
}

}  // namespace

bool CrashReporter::Install(const CrashReporterDef& def) {
  if (g_state.installed) {
    engine::Log::Warning("crash reporter: already installed; the second Install is ignored");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(def.folder, error);
  auto folder = std::filesystem::absolute(def.folder, error).lexically_normal().string();
  if (!folder.empty() && folder.size() > 1 && folder.back() == '/') folder.pop_back();
  auto pending = folder + "/" + std::string(kPendingPrefix) + std::to_string(getpid()) + ".txt";
  if (def.folder.empty() || !CopyInto(g_state.folder, folder) || !CopyInto(g_state.pendingFile, pending)) {
    engine::Log::Errorf("crash reporter: folder \"{}\" cannot hold reports; crashes will not be reported",
                        def.folder.string());
    return false;
  }
  AdoptLeftoverReports(folder);
  g_state.fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (g_state.fd < 0) {
    engine::Log::Errorf("crash reporter: {} cannot be opened ({}); crashes will not be reported", pending,
                        std::generic_category().message(errno));
    return false;
  }
  g_state.application.fill('\0');
  def.application.copy(g_state.application.data(), g_state.application.size() - 1);

  // The first backtrace loads the unwinder library, which allocates: do it now, not in the handler.
  std::array<void*, 4> warmUp{};
  backtrace(warmUp.data(), static_cast<int>(warmUp.size()));

  InstallAltStack();
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &action, &g_state.previous[i]);
  g_reporting = false;
  g_state.installed = true;
  engine::Log::Infof("crash reporter: installed; reports go to {}", folder);
  return true;
}

void CrashReporter::Uninstall() {
  if (!g_state.installed) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &g_state.previous[i], nullptr);
  RemoveAltStack();
  ::close(g_state.fd);
  g_state.fd = -1;
  ::unlink(g_state.pendingFile.data());
  g_state.installed = false;
}

bool CrashReporter::Installed() {
  return g_state.installed;
}

}  // namespace sdk::analytics
