#include "engine/storage/typed_store.h"

#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

StoreSecret TestSecret() {
  StoreSecret secret{};
  for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<std::uint8_t>(i * 37 + 1);
  return secret;
}

TypedStoreDef Def(const std::filesystem::path& file, bool authenticated) {
  TypedStoreDef def;
  def.file = file;
  def.label = authenticated ? "protected store" : "save-file store";
  if (authenticated) def.secret = TestSecret();
  return def;
}

const DateTime kMoment = DateTime(std::chrono::microseconds(1'766'480'633'123'456));  // 2025-12-23
const DateTime kBefore1970 = DateTime(-86'400'000'001us);

void WriteOneOfEach(TypedStore& store) {
  store.SetBool("bool true", true);
  store.SetBool("bool false", false);
  store.SetInt("int", -123456);
  store.SetString("string", "2025-12-23T09:03:53.1234567Z");
  store.SetString("string empty", "");
  store.SetDateTime("date-time", kMoment);
  store.SetDateTime("date-time before 1970", kBefore1970);
  store.SetTimeSpan("time span", -90min - 250us);
}

// Every key read through every getter: its own type gives the value, the others their fallback.
void ExpectOneOfEach(const TypedStore& store) {
  const DateTime otherMoment = DateTime(1s);
  struct Expect {
    const char* key;
    KvType type;
  };
  const Expect keys[] = {{"bool true", KvType::Bool},
                         {"bool false", KvType::Bool},
                         {"int", KvType::Int},
                         {"string", KvType::Text},
                         {"string empty", KvType::Text},
                         {"date-time", KvType::DateTime},
                         {"date-time before 1970", KvType::DateTime},
                         {"time span", KvType::TimeSpan}};
  for (const auto& [key, type] : keys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store.HasKey(key));
    EXPECT_EQ(store.HasBool(key), type == KvType::Bool);
    EXPECT_EQ(store.HasInt(key), type == KvType::Int);
    EXPECT_EQ(store.HasString(key), type == KvType::Text);
    EXPECT_EQ(store.HasDateTime(key), type == KvType::DateTime);
    EXPECT_EQ(store.HasTimeSpan(key), type == KvType::TimeSpan);
    if (type != KvType::Int) {
      EXPECT_EQ(store.GetInt(key, 99), 99);
    }
    if (type != KvType::Text) {
      EXPECT_EQ(store.GetString(key, "fallback"), "fallback");
    }
    if (type != KvType::DateTime) {
      EXPECT_EQ(store.GetDateTime(key, otherMoment), otherMoment);
    }
    if (type != KvType::TimeSpan) {
      EXPECT_EQ(store.GetTimeSpan(key, 5s), 5s);
    }
  }
  EXPECT_TRUE(store.GetBool("bool true", false));
  EXPECT_FALSE(store.GetBool("bool false", true));
  EXPECT_TRUE(store.GetBool("int", true));  // an int is not a bool
  EXPECT_EQ(store.GetInt("int"), -123456);
  EXPECT_EQ(store.GetString("string"), "2025-12-23T09:03:53.1234567Z");
  EXPECT_EQ(store.GetString("string empty", "fallback"), "");
  EXPECT_EQ(store.GetDateTime("date-time"), kMoment);
  EXPECT_EQ(store.GetDateTime("date-time before 1970"), kBefore1970);
  EXPECT_EQ(store.GetTimeSpan("time span"), -90min - 250us);
}

TEST(TypedStore, EveryTypeRoundTripsAndSurvivesReopen) {
  for (bool authenticated : {false, true}) {
    SCOPED_TRACE(authenticated ? "authenticated" : "plain");
    TempFolder temp;
    auto file = temp.Path() / "store.db";
    LogCapture log;
    {
      TypedStore store(Def(file, authenticated));
      WriteOneOfEach(store);
      ExpectOneOfEach(store);
    }
    TypedStore reopened(Def(file, authenticated));
    ExpectOneOfEach(reopened);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(TypedStore, MissingKeysReadTheFallbackAndDeletesLast) {
  TempFolder temp;
  auto file = temp.Path() / "store.db";
  {
    TypedStore store(Def(file, false));
    EXPECT_FALSE(store.HasKey("FirstLogin"));
    EXPECT_TRUE(store.GetBool("FirstLogin", true));
    EXPECT_EQ(store.GetInt("RemoveAdsLevel", 1), 1);
    EXPECT_EQ(store.GetDateTime("LoseFocusTime", kMoment), kMoment);
    EXPECT_EQ(store.GetTimeSpan("DateTimeOffset"), 0us);
    store.SetBool("FirstLogin", true);
    store.SetTimeSpan("DateTimeOffset", 3s);
    store.SetInt("RemoveAdsLevel", 2);
    store.DeleteKey("FirstLogin");
  }
  {
    TypedStore store(Def(file, false));
    EXPECT_FALSE(store.HasKey("FirstLogin"));
    EXPECT_EQ(store.GetTimeSpan("DateTimeOffset"), 3s);
    store.DeleteAll();
  }
  TypedStore store(Def(file, false));
  EXPECT_FALSE(store.HasKey("DateTimeOffset"));
  EXPECT_FALSE(store.HasKey("RemoveAdsLevel"));
}

TEST(TypedStore, DateTimeIsKeptToTheMicrosecond) {
  TypedStore store(Def({}, false));
  store.SetDateTime("t", kMoment + 999ns);
  EXPECT_EQ(store.GetDateTime("t"), kMoment);
  store.SetDateTime("t", kBefore1970 - 1ns);  // floored, not truncated towards 1970
  EXPECT_EQ(store.GetDateTime("t"), kBefore1970 - 1us);
}

TEST(TypedStore, ValuesEditedOutsideTheGameReadAsAbsentWithOneWarning) {
  struct Edit {
    const char* what;
    const char* sql;
  };
  const Edit edits[] = {
      {"value changed", "UPDATE kv SET value = 1 WHERE key = 'AdsRemoved'"},
      {"declared type changed", "UPDATE kv SET type = 1 WHERE key = 'AdsRemoved'"},
      {"tag removed", "UPDATE kv SET tag = NULL WHERE key = 'AdsRemoved'"},
      {"tag cut short", "UPDATE kv SET tag = substr(tag, 1, 16) WHERE key = 'AdsRemoved'"},
      {"value and tag copied from another key",
       "UPDATE kv SET value = (SELECT value FROM kv WHERE key = 'VideoRemovedAds'),"
       " tag = (SELECT tag FROM kv WHERE key = 'VideoRemovedAds') WHERE key = 'AdsRemoved'"},
      {"row written without a tag",
       "DELETE FROM kv WHERE key = 'AdsRemoved'; INSERT INTO kv VALUES('AdsRemoved', 5, 1, NULL)"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    TempFolder temp;
    auto file = temp.Path() / "protected.db";
    {
      TypedStore store(Def(file, true));
      store.SetBool("AdsRemoved", false);
      store.SetBool("VideoRemovedAds", true);
      store.SetInt("RemoveAdsLevel", 3);
    }
    ASSERT_EQ(test::ExecSql(file, edit.sql), SQLITE_OK);
    LogCapture log;
    TypedStore store(Def(file, true));
    EXPECT_FALSE(store.HasKey("AdsRemoved"));
    EXPECT_FALSE(store.GetBool("AdsRemoved", false));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"AdsRemoved\""), 1);
    EXPECT_TRUE(store.GetBool("VideoRemovedAds", false));
    EXPECT_EQ(store.GetInt("RemoveAdsLevel"), 3);
  }
}

TEST(TypedStore, AnotherSecretVerifiesNothing) {
  TempFolder temp;
  auto file = temp.Path() / "protected.db";
  {
    TypedStore store(Def(file, true));
    store.SetInt("RemoveAdsLevel", 4);
  }
  auto def = Def(file, true);
  (*def.secret)[0] ^= 1;
  LogCapture log;
  TypedStore store(def);
  EXPECT_FALSE(store.HasKey("RemoveAdsLevel"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"RemoveAdsLevel\""), 1);
}

class StoresTest : public ::testing::Test {
 protected:
  void OpenAll(const std::filesystem::path& folder) {
    Settings::Open(folder);
    SaveFileStore::Open(folder);
    ProtectedStore::Open(folder);
  }
  void CloseAll() {
    ProtectedStore::Close();
    SaveFileStore::Close();
    Settings::Close();
  }
  void TearDown() override { CloseAll(); }
};

bool IsHex64(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

TEST_F(StoresTest, ProtectedSecretIsMadeOnceKeptInTheSettingsAndDiffersPerFolder) {
  TempFolder first, second;
  OpenAll(first.Path());
  auto secret = Settings::GetString(ProtectedStore::kSecretKey);
  EXPECT_TRUE(IsHex64(secret)) << secret;
  ProtectedStore::SetBool("AdsRemoved", true);
  SaveFileStore::SetDateTime("LoseFocusTime", kMoment);
  CloseAll();

  LogCapture log;
  OpenAll(first.Path());
  EXPECT_EQ(Settings::GetString(ProtectedStore::kSecretKey), secret);
  EXPECT_TRUE(ProtectedStore::GetBool("AdsRemoved", false));
  EXPECT_EQ(SaveFileStore::GetDateTime("LoseFocusTime"), kMoment);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(std::filesystem::exists(first.Path() / "protected.db"));
  EXPECT_TRUE(std::filesystem::exists(first.Path() / "savefile.db"));
  CloseAll();

  OpenAll(second.Path());
  EXPECT_NE(Settings::GetString(ProtectedStore::kSecretKey), secret);
  EXPECT_FALSE(ProtectedStore::HasKey("AdsRemoved"));
}

TEST_F(StoresTest, UnreadableSecretIsReplacedAndOldValuesReadAsAbsent) {
  TempFolder temp;
  OpenAll(temp.Path());
  ProtectedStore::SetInt("RemoveAdsLevel", 2);
  Settings::SetString(ProtectedStore::kSecretKey, "not-hex");
  CloseAll();
  LogCapture log;
  OpenAll(temp.Path());
  EXPECT_EQ(log.Count(LogLevel::Warning, std::string(ProtectedStore::kSecretKey)), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"RemoveAdsLevel\""), 1);
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel", 1), 1);
  EXPECT_TRUE(IsHex64(Settings::GetString(ProtectedStore::kSecretKey)));
}

TEST_F(StoresTest, ProtectedStoreWarnsWhenItsSecretCannotLast) {
  TempFolder temp;
  Settings::Close();
  LogCapture log;
  ProtectedStore::Open(temp.Path());
  EXPECT_EQ(log.Count(LogLevel::Warning, "secret lasts this run only"), 1);
  ProtectedStore::SetBool("AdsRemoved", true);
  EXPECT_TRUE(ProtectedStore::GetBool("AdsRemoved"));
}

}  // namespace
}  // namespace engine
