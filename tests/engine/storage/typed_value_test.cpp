// Typed values written into a store file by someone else: whatever the row holds, each getter gives
// a value of its type or the caller's fallback.
#include "engine/storage/kv_database.h"
#include "engine/storage/typed_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

using std::chrono::microseconds;

// Each case puts a raw count under the same key through KvDatabase, which bypasses SetDateTime,
// then reads it through a TypedStore on the same file.
TEST(TypedValues, DateTimesBeyondTheClocksRangeReadAsTheFallback) {
  test::TempFolder folder;
  const auto file = folder.Path() / "savefile.db";
  const DateTime fallback{microseconds{42}};
  // As 64-bit nanoseconds the year 1 would be about -6.2e19, beyond the limit of about 9.2e18
  // either way, while the year 2200 is about 7.3e18 and fits.
  constexpr std::int64_t kYear1 = -62135596800000000;  // 0001-01-01, microseconds from 1970
  constexpr std::int64_t kYear2200 = 7258118400000000;
  struct Case {
    const char* name;
    std::int64_t stored;
    bool readable;
  };
  const Case cases[] = {
      {"the year 2200", kYear2200, true},
      {"before 1970", -86'400'000'000, true},
      {"the year 1", kYear1, false},
      {"the largest integer", std::numeric_limits<std::int64_t>::max(), false},
      {"the smallest integer", std::numeric_limits<std::int64_t>::min(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      KvDatabaseDef def;
      def.file = file;
      // Closed at the end of this scope, before the typed store opens the file.
      KvDatabase database(def);
      ASSERT_TRUE(database.Put("when", KvRecord{KvType::DateTime, c.stored, {}}));
    }
    TypedStoreDef def;
    def.file = file;
    TypedStore store(def);
    const DateTime read = store.GetDateTime("when", fallback);
    if (c.readable) {
      EXPECT_EQ(std::chrono::duration_cast<microseconds>(read.time_since_epoch()).count(), c.stored);
    } else {
      // An unreadable count gives the caller's fallback, not a wrapped or clamped date.
      EXPECT_EQ(read, fallback);
    }
    // The type check comes out the same whether or not the count is in range.
    EXPECT_EQ(store.GetTimeSpan("when", TimeSpan{7}), TimeSpan{7}) << "a date-time is no time span";
  }
}

}  // namespace
}  // namespace engine
