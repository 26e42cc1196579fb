/*
 * Lists the crash reports in a folder and marks them as seen. Listing picks files by name, parses
 * the text of each into a report and sorts the result oldest first. The seen state is kept only in
 * the file name, so marking is a rename that the next listing picks up.
 */
#include "sdk/analytics/crash_reports.h"

#include "engine/core/log.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace sdk::analytics {
namespace {

constexpr std::string_view kPrefix = "crash-";
constexpr std::string_view kSeenSuffix = ".seen.txt";
constexpr std::string_view kSuffix = ".txt";

// Reads the leading number and ignores what follows, so "11 SIGSEGV" gives 11. Text without a
// number, or with one out of range, gives 0.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The value after "name: " on the first line that starts so, or empty.
std::string_view Field(std::string_view text, std::string_view name) {
  // The leading newline ties the key to the start of a line, which also means the very first line
  // of the text is never matched.
  std::string key = "\n" + std::string(name) + ": ";
  auto at = text.find(key);
  if (at == std::string_view::npos) return {};
  auto start = at + key.size();
  auto end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

CrashReport Read(const std::filesystem::path& file, bool seen) {
  CrashReport report;
  report.file = file;
  report.seen = seen;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  report.text = text.str();

  // Field returns views into report.text, so the text must be in place first and stay unchanged
  // while they are used.
  auto signal = Field(report.text, "signal");
  report.signal = static_cast<int>(Number(signal));
  if (auto space = signal.find(' '); space != std::string_view::npos)
    report.signalName = signal.substr(space + 1);
  report.unixSeconds = Number(Field(report.text, "time"));
  if (report.unixSeconds == 0) {
    // A damaged report still has the time in its name: crash-<seconds>-<pid>.
    report.unixSeconds = Number(file.filename().string().substr(kPrefix.size()));
  }
  return report;
}

}  // namespace

std::vector<CrashReport> ListCrashReports(const std::filesystem::path& folder, bool includeSeen) {
  std::vector<CrashReport> reports;
  std::error_code error;
  // A folder that cannot be opened gives an empty list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    auto name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    // A seen name also ends in ".txt", so it has passed the filter above and is told apart here.
    bool seen = name.ends_with(kSeenSuffix);
    if (seen && !includeSeen) continue;
    reports.push_back(Read(entry.path(), seen));
  }
  // Equal times fall back to the path, which keeps the order the same from one call to the next.
  std::sort(reports.begin(), reports.end(), [](const CrashReport& a, const CrashReport& b) {
    return a.unixSeconds != b.unixSeconds ? a.unixSeconds < b.unixSeconds : a.file < b.file;
  });
  return reports;
}

// The report passed in is not updated: after a successful rename its file member still holds the
// old path.
bool MarkCrashReportSeen(const CrashReport& report) {
  if (report.seen) return true;
  auto name = report.file.filename().string();
  if (!name.ends_with(kSuffix)) return false;
  // "crash-1700-42.txt" becomes "crash-1700-42.seen.txt".
  auto seenName = name.substr(0, name.size() - kSuffix.size()) + std::string(kSeenSuffix);
  std::error_code error;
  std::filesystem::rename(report.file, report.file.parent_path() / seenName, error);
  if (error) {
    engine::Log::Warningf("crash reports: {} cannot be marked seen ({}); it will be listed again",
                          report.file.string(), error.message());
    return false;
  }
  return true;
}

}  // namespace sdk::analytics
