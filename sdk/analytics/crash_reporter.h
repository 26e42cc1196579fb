#pragma once
// The crash reporter: once installed, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// writes a report — signal, time, process, a backtrace — into the crash folder, then the signal
// goes on to the handler that was there before (the default one, or a sanitizer's), so the process
// dies as it would have. Owns the signal handlers and the report file opened in advance; reading the
// reports back is crash_reports.h.
//
// Threading: Install and Uninstall on the main thread, before and after other threads run. A crash
// on any thread is reported; the alternate signal stack (for stack overflows) is the main thread's.
// Lifetime: installed until Uninstall or the end of the process; one reporter per process.
//
// Inside the handler only async-signal-safe calls run: write, fsync, rename, clock_gettime,
// backtrace_symbols_fd (backtrace itself is warmed up at Install, so it does not load its library
// while handling the signal).
#include <filesystem>
#include <string>

namespace sdk::analytics {

struct CrashReporterDef {
  std::filesystem::path folder;         // <data folder>/crashes; created when missing
  std::string application = "ossuary";  // first line of every report
};

namespace CrashReporter {
// Installs the handlers and opens the file the next report goes to (<folder>/.pending-<pid>.txt).
// What a process that no longer runs left in such a file becomes a report if it holds anything (it
// died while writing one) and is removed if empty (it ended without Uninstall). False, with a log
// line, when already installed or when the folder or the file cannot be used (nothing is installed).
bool Install(const CrashReporterDef& def);
// Puts back the handlers found at Install and removes the unused report file.
void Uninstall();
bool Installed();
}  // namespace CrashReporter

}  // namespace sdk::analytics
