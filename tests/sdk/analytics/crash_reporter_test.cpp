/*
 * Checks that a fatal signal leaves a readable report on disk, and that reports can be listed,
 * marked as seen and recovered from a dead process. Install takes over the signal handlers and
 * creates a pending file at once; a crash turns it into a report, and Uninstall removes it and
 * restores the handlers. This state belongs to the whole process, so real crashes happen in forked
 * children, and a test that installs the reporter in its own process must uninstall it before it
 * ends.
 */
#include "sdk/analytics/crash_reporter.h"

#include "engine/core/log.h"
#include "sdk/analytics/crash_reports.h"
#include "temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace sdk::analytics {
namespace {

using sdk::testing::TempFolder;
using ::testing::HasSubstr;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Differs from 0, which a child returns when its crash function comes back, so neither outcome
// passes for a crash.
constexpr int kInstallFailed = 3;  // exit status of a child whose Install failed

void WriteToAnUnmappedPage() {
  // The page is mapped without any access rights, so the write below faults at a valid address.
  // The volatile pointer stops the compiler from dropping a store whose result is never read.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

void ExecuteAnIllegalInstruction() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_trap();  // ud2: a fault raised by the processor, not a sent signal
#else
  raise(SIGILL);
#endif
}

// Whole seconds, rounded down like the time in a report, so that a crash within the same second
// still satisfies the comparison with the time taken before it.
std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A child that ended by anything but a clean exit or a failed Install.
bool DiedUncleanly(int status) {
  // A death by signal makes WIFEXITED false and passes at once. An exit with status 1, for
  // example, passes the second half, while 0 and 3 fail it.
  return !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kInstallFailed);
}

struct CrashCase {
  const char* what;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  void (*crash)();
  int signal;
  const char* signalName;
  // AddressSanitizer handles these signals itself (handle_segv, handle_sigfpe): after our report the
  // signal goes on to its handler, which prints its own report and ends the process its own way.
  bool sanitizerTakesOver;
};

// Each case crashes a forked child (a death test) with the reporter installed, then reads the report
// it left. Without a sanitizer in the way the child must die by that very signal: the reporter hands
// it on instead of swallowing it.
TEST(CrashReporterDeathTest, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
  // The fast style forks straight from this point. The threadsafe style would run the test again
  // from its start in the child, which would then make a folder of its own.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
  const CrashCase cases[] = {
      {.what = "abort",
       .crash = [] { std::abort(); },
       .signal = SIGABRT,
       .signalName = "SIGABRT",
       .sanitizerTakesOver = false},
      {.what = "illegal instruction",
       .crash = ExecuteAnIllegalInstruction,
       .signal = SIGILL,
       .signalName = "SIGILL",
       .sanitizerTakesOver = false},
      {.what = "bad memory access",
       .crash = WriteToAnUnmappedPage,
       .signal = SIGSEGV,
       .signalName = "SIGSEGV",
       .sanitizerTakesOver = true},
      {.what = "sent SIGFPE",
       .crash = [] { raise(SIGFPE); },
       .signal = SIGFPE,
       .signalName = "SIGFPE",
       .sanitizerTakesOver = true},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that exactly one report is expected every time.
    TempFolder temp;
    auto folder = temp / "crashes";
    std::int64_t before = UnixNow();
    auto crashAfterInstalling = [&] {
      engine::Log::SetStderr(false);
      // Both exits use _Exit, so the child doesn't run the exit handlers and static destructors it
      // inherited from the test process.
      if (!CrashReporter::Install({.folder = folder})) std::_Exit(kInstallFailed);
      c.crash();
      std::_Exit(0);
    };
    if (kAddressSanitizer && c.sanitizerTakesOver) {
      EXPECT_EXIT(crashAfterInstalling(), DiedUncleanly, "") << c.what;
    } else {
      // The empty pattern accepts whatever the child prints; only the way it ended is judged.
      EXPECT_EXIT(crashAfterInstalling(), ::testing::KilledBySignal(c.signal), "") << c.what;
    }

    auto reports = ListCrashReports(folder);
    ASSERT_EQ(reports.size(), 1u) << c.what;
    const auto& report = reports[0];
    EXPECT_EQ(report.signal, c.signal) << c.what;
    EXPECT_EQ(report.signalName, c.signalName) << c.what;
    EXPECT_GE(report.unixSeconds, before) << c.what;
    EXPECT_LE(report.unixSeconds, UnixNow()) << c.what;
    EXPECT_FALSE(report.seen);
    EXPECT_THAT(report.text, HasSubstr("ossuary crash report\n")) << c.what;
    auto frames = report.text.find("backtrace:\n");
    ASSERT_NE(frames, std::string::npos) << c.what;
    // The heading takes 11 characters, so this asks for at least two more after it, which a lone
    // line break wouldn't satisfy.
    EXPECT_GT(report.text.size(), frames + 12) << c.what << ": the backtrace has no frames";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << c.what << ": pending file left";
  }
}

TEST(CrashReporter, InstallsOnceAndUninstallPutsBackTheHandlers) {
  TempFolder temp;
  struct sigaction before {};
  // A null second argument only reads the current handler. The struct keyword is needed in these
  // declarations because a function has the same name.
  sigaction(SIGSEGV, nullptr, &before);

  ASSERT_TRUE(CrashReporter::Install({.folder = temp / "crashes"}));
  EXPECT_TRUE(CrashReporter::Installed());
  struct sigaction during {};
  sigaction(SIGSEGV, nullptr, &during);
  // On Linux this field shares its storage with sa_handler, so the comparison also works if the
  // earlier handler was a plain or default one.
  EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
  {
    engine::LogCapture log;
    // A second Install is refused even for another folder, and the first one stays in force.
    EXPECT_FALSE(CrashReporter::Install({.folder = temp / "other"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "already installed"), 1);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "crashes"), {}), 1)
      << "the pending file";

  CrashReporter::Uninstall();
  EXPECT_FALSE(CrashReporter::Installed());
  struct sigaction after {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);  // the C library may add SA_RESTORER
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "crashes"), {}), 0);
  EXPECT_TRUE(ListCrashReports(temp / "crashes").empty());
}

TEST(CrashReporter, AFolderThatCannotHoldReportsInstallsNothing) {
  TempFolder temp;
  sdk::testing::WriteText(temp / "file", "in the way");
  engine::LogCapture log;
  // A regular file stands where a parent folder is needed, so the folder can't be created.
  EXPECT_FALSE(CrashReporter::Install({.folder = temp / "file/crashes"}));
  EXPECT_FALSE(CrashReporter::Installed());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "crashes will not be reported"), 1);
}

// Builds a report in the layout the reader expects. The signal and time vary; the other lines are
// fixed.
std::string Report(int signal, const char* name, std::int64_t seconds) {
  return "ossuary crash report\nsignal: " + std::to_string(signal) + " " + name +
         "\ncode: 0\ntime: " + std::to_string(seconds) + "\npid: 7\nbacktrace:\n./ossuary(+0x1234)[0x5555]\n";
}

TEST(CrashReports, ListsOldestFirstAndForgetsSeenOnes) {
  TempFolder temp;
  auto folder = temp.Path();
  // Written out of time order, so the sorting has work to do. The first number in each name is the
  // time.
  sdk::testing::WriteText(folder / "crash-200-7.txt", Report(SIGSEGV, "SIGSEGV", 200));
  sdk::testing::WriteText(folder / "crash-100-8.txt", Report(SIGABRT, "SIGABRT", 100));
  sdk::testing::WriteText(folder / "crash-50-9.seen.txt", Report(SIGILL, "SIGILL", 50));
  sdk::testing::WriteText(folder / "crash-300-10.txt", "garbage \xFF");  // damaged: the name still dates it
  sdk::testing::WriteText(folder / "notes.txt", "not a report");

  auto reports = ListCrashReports(folder);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].signalName, "SIGABRT");
  EXPECT_EQ(reports[0].unixSeconds, 100);
  EXPECT_EQ(reports[1].signal, SIGSEGV);
  // The damaged report has no signal line to read, so its signal is 0, while its time of 300 comes
  // from the file name.
  EXPECT_EQ(reports[2].signal, 0);
  EXPECT_EQ(reports[2].unixSeconds, 300);

  // Marking renames the file, from crash-100-8.txt to crash-100-8.seen.txt, so the mark lasts as
  // long as the file does.
  ASSERT_TRUE(MarkCrashReportSeen(reports[0]));
  auto unseen = ListCrashReports(folder);
  ASSERT_EQ(unseen.size(), 2u);
  EXPECT_EQ(unseen[0].unixSeconds, 200);
  auto all = ListCrashReports(folder, /*includeSeen=*/true);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_TRUE(all[0].seen);  // 50
  EXPECT_TRUE(all[1].seen);  // 100, just marked
  EXPECT_TRUE(std::filesystem::exists(folder / "crash-100-8.seen.txt"));
  // A missing folder counts as having no reports and raises no error.
  EXPECT_TRUE(ListCrashReports(temp / "missing").empty());
}

// The first 40 characters of the report hold the heading and the full signal line and break off
// inside the line after it, so the signal can still be recovered.
TEST(CrashReports, InstallAdoptsWhatADeadProcessLeftHalfWritten) {
  TempFolder temp;
  auto folder = temp / "crashes";
  std::filesystem::create_directories(folder);
  // Process ids above the kernel's limit (2^22) never run.
  sdk::testing::WriteText(folder / ".pending-5000001.txt", Report(SIGBUS, "SIGBUS", 0).substr(0, 40));
  // An empty pending file means that process never crashed: it is removed without a warning and
  // gives no report.
  sdk::testing::WriteText(folder / ".pending-5000002.txt", "");
  {
    engine::LogCapture log;
    ASSERT_TRUE(CrashReporter::Install({.folder = folder}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "process 5000001 left a report"), 1);
  }
  // Removes this process's own pending file, which would otherwise count as a second file in the
  // folder at the end.
  CrashReporter::Uninstall();
  auto reports = ListCrashReports(folder);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].signal, SIGBUS);
  EXPECT_THAT(reports[0].file.filename().string(), ::testing::EndsWith("-5000001.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
}  // namespace sdk::analytics
