/*
 * Covers log capture, the escaping and shortening of values before they are logged, and the queue
 * that carries work to the main thread. Escaping is tested as a table of raw and expected text,
 * run once as a string and once as a path. The queue test posts from a worker and drains on the
 * test's own thread.
 */
#include "engine/core/log.h"
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace engine {
namespace {

TEST(Log, CaptureRecordsLevelsAndTexts) {
  LogCapture capture;
  Log::Info("arena loaded");
  Log::Warningf("cover point {} is off the mesh", 12);
  Log::Error("store unreadable");
  EXPECT_EQ(capture.Count(LogLevel::Info, "arena"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "cover point 12"), 1);
  // Without a text, the count covers every captured entry of that level.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FALSE(capture.Contains("nothing like this"));
}

TEST(LogValue, EscapesWhatCouldForgeOrHideALineAndKeepsTheRest) {
  struct Case {
    std::string value;
    std::string logged;
  };
  // Backslashes are doubled so that an escaped line break cannot be mistaken for a value that held
  // those two characters. The NUL case passes its length, 8, because a plain literal would stop at
  // the zero byte, and "\xa8" is split from "b" because a hex escape would swallow that letter.
  const Case cases[] = {
      {"https://store.example/app?id=7", "https://store.example/app?id=7"},
      {"Grüße, 你好, مرحبا", "Grüße, 你好, مرحبا"},
      {"x\r\n[error] forged line", "x\\r\\n[error] forged line"},
      {"tab\there", "tab\\there"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"say \"hi\" \\ bye", "say \"hi\" \\\\ bye"},
      {"next\xc2\x85line", "next\\u{0085}line"},  // C1 control NEL
      {"a\xe2\x80\xa8"
       "b",
       "a\\u{2028}b"},  // line separator
      {"file\xe2\x80\xae"
       "gpj.exe",
       "file\\u{202e}gpj.exe"},                    // right-to-left override
      {"bad\xff\xfe", "bad\\xff\\xfe"},            // not UTF-8
      {"over\xc0\xaflong", "over\\xc0\\xaflong"},  // overlong '/'
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},   // a UTF-16 surrogate
      {"cut\xe4\xbd", "cut\\xe4\\xbd"},            // a sequence cut short
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogValue(c.value), c.logged) << c.value;
    EXPECT_EQ(LogValue(std::filesystem::path(c.value)), c.logged);
  }
}

TEST(LogValue, LongValuesAreCutAtACharacterBoundaryWithTheRestCounted) {
  EXPECT_EQ(LogValue(std::string(kLogValueMaxBytes, 'a')), std::string(kLogValueMaxBytes, 'a'));
  // The limit is 200 bytes, so 5000 - 200 = 4800 are reported as left out.
  EXPECT_EQ(LogValue(std::string(5000, 'a')), std::string(kLogValueMaxBytes, 'a') + "...(4800 more bytes)");
  // "ü" is two bytes: it does not fit after 199 bytes and is left out whole.
  EXPECT_EQ(LogValue(std::string(kLogValueMaxBytes - 1, 'a') + "ü"),
            std::string(kLogValueMaxBytes - 1, 'a') + "...(2 more bytes)");
  EXPECT_EQ(LogValue("abcdef", 3), "abc...(3 more bytes)");
}

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnDrainInOrder) {
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&order, i] { order.push_back(i); });
  });
  // Joining first makes sure all three posts are queued, so the empty list shows that posting
  // alone runs nothing.
  worker.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(MainThreadQueue::Drain(), 3);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // Draining empties the queue, so a second call finds nothing to run.
  EXPECT_EQ(MainThreadQueue::Drain(), 0);
}

}  // namespace
}  // namespace engine
