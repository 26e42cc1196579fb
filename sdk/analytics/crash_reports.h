#pragma once
// The crash reports found in the crash folder at start: listing them (oldest first) and marking
// them seen, so the next start lists only new ones. Reads what crash_reporter.h writes:
// crash-<unix seconds>-<pid>.txt, renamed crash-<unix seconds>-<pid>.seen.txt once seen.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdk::analytics {

struct CrashReport {
  std::filesystem::path file;
  int signal = 0;          // 0 when the report is too damaged to tell
  std::string signalName;  // "SIGSEGV"
  std::int64_t unixSeconds = 0;
  bool seen = false;
  std::string text;  // the whole report
};

// The reports in `folder`, oldest first; seen ones only when asked. A missing folder has none.
std::vector<CrashReport> ListCrashReports(const std::filesystem::path& folder, bool includeSeen = false);
// Renames the report's file to its seen name. False, with a log line, when that fails.
bool MarkCrashReportSeen(const CrashReport& report);

}  // namespace sdk::analytics
