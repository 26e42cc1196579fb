#include "app/session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"

namespace app {
namespace {

using namespace std::chrono_literals;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ossuary-session-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    engine::Application::SetPersistentDataPath({});
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The headless runner and the client both start through a session: what one session stores in any
// of the three stores, the next one reads.
TEST(Session, ValuesOfEveryStoreWrittenInOneSessionReadBackInTheNext) {
  ScratchFolder data;
  RunOptions options;
  options.headless = true;
  options.audio = false;
  options.dataDir = data.Path().string();
  {
    Session session(options);
    ASSERT_TRUE(engine::Settings::SetInt("PassLevelTime", 7));
    ASSERT_TRUE(engine::SaveFileStore::SetTimeSpan("DateTimeOffset", -90s));
    ASSERT_TRUE(engine::ProtectedStore::SetInt("RemoveAdsLevel", 3));
    ASSERT_TRUE(engine::ProtectedStore::SetBool("VideoRemovedAds", true));
  }
  EXPECT_FALSE(engine::ProtectedStore::HasKey("RemoveAdsLevel")) << "the stores close with the session";
  for (const char* file : {"settings.db", "savefile.db", "protected.db", "protected.key"}) {
    EXPECT_TRUE(std::filesystem::exists(data.Path() / file)) << file;
  }
  Session next(options);
  EXPECT_EQ(engine::Settings::GetInt("PassLevelTime"), 7);
  EXPECT_EQ(engine::SaveFileStore::GetTimeSpan("DateTimeOffset"), -90s);
  EXPECT_EQ(engine::ProtectedStore::GetInt("RemoveAdsLevel", 1), 3);
  EXPECT_TRUE(engine::ProtectedStore::GetBool("VideoRemovedAds", false));
}

}  // namespace
}  // namespace app
