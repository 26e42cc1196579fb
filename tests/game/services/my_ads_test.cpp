// The cross-promotion store: reading the configuration files, the download chain's order, its
// failures and the cache folder, and the choice of icons and trailers.
#include "game/services/my_ads.h"

#include <fstream>

#include "tests/game/services/promo_fixture.h"
#include "tests/support/raw_tcp_server.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Adds icon helpers to the promotion fixture. Building a line also publishes its picture, so a
// test that lists an icon can download it.
class MyAdsTest : public PromoTest {
 protected:
  // Publishes an icon for `name` at /<name>.png and answers its line.
  std::string Icon(std::string_view name, int priority, std::string_view identifier = {}) {
    const std::string path = "/" + std::string(name) + ".png";
    // The picture takes a single byte, so a priority of 999 wraps to 231 there, while the
    // configuration line carries the full number.
    Publish(path, PngIcon(std::uint8_t(priority)));
    return IconLine(name, identifier.empty() ? "com.maker." + std::string(name) : identifier, priority,
                    Url(path), "https://store.example/" + std::string(name));
  }
  std::vector<std::string> IconRequests() {
    std::vector<std::string> icons;
    // Keeps the order of arrival and drops requests for other files, such as the configuration.
    // The record spans runs within a test, so counts add up.
    for (const auto& path : Requested())
      if (path.ends_with(".png")) icons.push_back(path);
    return icons;
  }
};

// The name must be the same in every run, because a later run finds a cached file by it. For "a",
// 0xe40c292c is 3826002220, and less 4294967296 that is -468965076. Trailers use the same number
// with .mp4 added.
TEST(PromoCache, FileNamesAreTheSignedFnv1aOfTheAddressInEveryRun) {
  // FNV-1a test vectors: "" is 0x811c9dc5 and "a" is 0xe40c292c, both negative as 32-bit numbers.
  EXPECT_EQ(PromoCache::IconFileName(""), "-2128831035");
  EXPECT_EQ(PromoCache::IconFileName("a"), "-468965076");
  EXPECT_EQ(PromoCache::VideoFileName("a"), "-468965076.mp4");
  EXPECT_NE(PromoCache::IconFileName("https://a.example/1.png"),
            PromoCache::IconFileName("https://a.example/2.png"));
}

TEST_F(MyAdsTest, DownloadsOneAtATimeByPriorityEarlierLineFirstOwnGameSkipped) {
  // The file ends with a line break, as most editors save it: every advert is still read.
  DownloadIcons({Icon("A", 50), Icon("Own", 999, kOwnIdentifier), Icon("B", 150), Icon("C", 120),
                 Icon("D", 50), Icon("E", 0)});

  EXPECT_THAT(IconRequests(), ElementsAre("/B.png", "/C.png", "/A.png", "/D.png"));
  EXPECT_EQ(mostAtOnce, 1);
  // Ids are line numbers: A 1, Own 2, B 3, C 4, D 5, E 6.
  EXPECT_THAT(ads().IconAdIdsList, ElementsAre(1, 3, 4, 5));
  EXPECT_THAT(ads().NeedFirstShowIconAdIdsList, ElementsAre(3, 4));
  EXPECT_THAT(ads().HasDownloadedIconAdIdsList, ElementsAre(3, 4, 1, 5));
  EXPECT_EQ(CacheFiles().size(), 4u);
  for (const int id : {1, 3, 4, 5}) EXPECT_TRUE(std::filesystem::exists(ads().IconCachePath(id))) << id;
}

TEST_F(MyAdsTest, FirstShowIconsComeOnceInPriorityOrderThenIconsRotate) {
  DownloadIcons({Icon("A", 50), Icon("B", 120), Icon("C", 150), Icon("D", 60)});

  std::vector<std::string> shown;
  // C and B take the first two picks, which leaves 38 for four icons, enough that one of them is
  // very unlikely never to come up.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(ads().GetCurIconSprite().has_value());
    shown.push_back(ads().curIconAdName);
  }
  EXPECT_EQ(shown[0], "C");
  EXPECT_EQ(ads().NeedFirstShowIconAdIdsList.size(), 0u);
  EXPECT_EQ(shown[1], "B");
  EXPECT_EQ(ads().curIconAdStoreURL.substr(0, 22), "https://store.example/");
  // After the first two, all four rotate at random.
  const std::set<std::string> rotated(shown.begin() + 2, shown.end());
  EXPECT_THAT(rotated, UnorderedElementsAre("A", "B", "C", "D"));
}

// With a single icon, both picks have to return the same advert, so comparing their images shows
// whether it was decoded again.
TEST_F(MyAdsTest, AnIconIsDecodedOnceAndKeptForTheRun) {
  DownloadIcons({Icon("A", 50)});
  const std::optional<PromoSprite> first = ads().GetCurIconSprite();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), glm::vec2(4.f, 4.f));
  EXPECT_EQ(first->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(ads().SpriteImage(first->name), first->image);

  // Even with its file gone, the icon is not read again: the kept image serves.
  std::filesystem::remove(ads().IconCachePath(1));
  const std::optional<PromoSprite> again = ads().GetCurIconSprite();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->image, first->image);
}

TEST_F(MyAdsTest, CachedIconsCountAsDownloadedInTheNextRunUntilTheCacheIsDeleted) {
  const std::vector<std::string> lines = {Icon("A", 50), Icon("B", 20)};
  DownloadIcons(lines);
  // Request counts are totals for the test: 2 after the first run, still 2 after the second, and 4
  // once the cache is gone.
  ASSERT_EQ(IconRequests().size(), 2u);

  // A new run starts with fresh lists but leaves the cache folder on disk, as restarting the game
  // would.
  NewRun();
  DownloadIcons(lines);
  EXPECT_EQ(IconRequests().size(), 2u) << "cached icons are not fetched again";
  EXPECT_THAT(ads().HasDownloadedIconAdIdsList, ElementsAre(1, 2));
  // The icon cached in the earlier run is decoded from its PNG file.
  EXPECT_TRUE(ads().GetCurIconSprite().has_value());

  NewRun();
  std::filesystem::remove_all(Cache());
  DownloadIcons(lines);
  EXPECT_EQ(IconRequests().size(), 4u) << "a deleted cache makes every icon count as not downloaded";
}

TEST_F(MyAdsTest, TheCacheKeepsOnlyListedFilesAndNoPiecesOfInterruptedDownloads) {
  DownloadIcons({Icon("A", 50), Icon("B", 40)});
  // Taken before the new run, because ids are line numbers: B is id 2 here and id 1 in the shorter
  // file below.
  const std::string keptB = std::filesystem::path(ads().IconCachePath(2)).filename().string();
  // A piece left by an interrupted run, and a trailer, which the icon file does not list.
  folder.Write("ADCache/123.part", "half");
  std::ofstream(Cache() / "55.mp4") << "trailer";

  NewRun();
  DownloadIcons({Icon("B", 40)});
  // A's icon goes because the new file no longer lists it, and the .part file goes as a leftover.
  // The trailer stays, as the icon file says nothing about trailers.
  EXPECT_THAT(CacheFiles(), UnorderedElementsAre(keptB, "55.mp4"));
  EXPECT_THAT(ads().HasDownloadedIconAdIdsList, ElementsAre(1));
}

TEST_F(MyAdsTest, TheCacheStopsGrowingAtItsCap) {
  const std::string a = Icon("A", 50);
  DownloadIcons({a});
  // Set to exactly what A occupies, so not one further byte fits. The cap is static and has to
  // last through the new run below.
  MyAds::cacheByteCap = PromoCache::UsedBytes();  // full with A

  NewRun();
  DownloadIcons({a, Icon("B", 40)});
  // The one request for A dates from the first run. In the second A is found in the full cache,
  // and B is turned away with a warning before any request is made.
  EXPECT_THAT(IconRequests(), ElementsAre("/A.png")) << "B waits for room";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "its cap is"), 1);
}

TEST_F(MyAdsTest, AFailingIconIsSkippedForTheRunAndTheNextOneStillDownloads) {
  testsupport::RawTcpServer truncating([](testsupport::RawTcpServer::Connection& connection) {
    // Announces 1000 bytes but sends at most 40 of the body, so the download ends short of its
    // declared length.
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                    PngIcon(1).substr(0, 40));
  });
  int unreachablePort = 0;
  {
    // The server lives only to the end of this block. Its port is then closed, and connecting to
    // it fails.
    testsupport::RawTcpServer closed([](testsupport::RawTcpServer::Connection&) {});
    unreachablePort = closed.Port();
  }
  // Lies below the 5000 bytes of the big file, yet must stay large enough for the genuine icon to
  // pass.
  MyAds::iconRequestLimits.maxBodyBytes = 2000;
  Publish("/big.png", std::string(5000, 'x'));
  Publish("/garbage.png", "this is not an image");
  Publish("/gone.png", "missing", 404);

  struct Case {
    std::string name;
    std::string address;
  };
  // Each address fails at a different stage: incomplete body, size limit, status, connection,
  // decoding, and the check of the address itself.
  const std::vector<Case> cases = {
      {"truncated", truncating.Url("/cut.png")},
      {"oversized", Url("/big.png")},
      {"not found", Url("/gone.png")},
      {"unreachable", "http://127.0.0.1:" + std::to_string(unreachablePort) + "/icon.png"},
      {"corrupt", Url("/garbage.png")},
      {"not a web address", "file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    // Without this, Good would be served from the previous case's cache and the expected new
    // request would not happen.
    std::filesystem::remove_all(Cache());
    const int before = RequestsFor("/Good.png");
    DownloadIcons(
        {IconLine("Bad", "com.maker.bad", 150, c.address, "https://store.example/bad"), Icon("Good", 10)});
    EXPECT_THAT(ads().HasDownloadedIconAdIdsList, ElementsAre(2));
    EXPECT_THAT(ads().NeedFirstShowIconAdIdsList, IsEmpty())
        << "a failed first-show icon does not block the rest";
    EXPECT_THAT(CacheFiles(), ElementsAre(std::filesystem::path(ads().IconCachePath(2)).filename().string()))
        << "nothing of the failed download stays";
    EXPECT_EQ(RequestsFor("/Good.png"), before + 1) << "the chain goes on after the failure";
    ASSERT_TRUE(ads().GetCurIconSprite().has_value());
    EXPECT_EQ(ads().curIconAdName, "Good");
  }
}

TEST_F(MyAdsTest, AnIconThatCannotBeWrittenIsNotFetchedAgainAndAgain) {
  const std::string line = Icon("A", 50);
  // A folder in the way of the file: the rename fails, whoever runs the test.
  const std::string name = PromoCache::IconFileName(Url("/A.png"));
  folder.Write(std::filesystem::path("ADCache") / name / "blocker", "x");
  DownloadIcons({line, Icon("B", 40)});

  // A was fetched once and its write failed. It then counts as done for this run without being
  // listed as downloaded, so the chain moves on to B.
  EXPECT_EQ(RequestsFor("/A.png"), 1);
  EXPECT_EQ(RequestsFor("/B.png"), 1);
  EXPECT_THAT(ads().HasDownloadedIconAdIdsList, ElementsAre(2));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not cached"), 1);
}

TEST_F(MyAdsTest, AMalformedLineStopsTheReadingThere) {
  struct Case {
    std::string line;
    std::string logged;
  };
  // The first line has too few fields. The second has all seven, so its priority "+-5" is the only
  // thing wrong with it.
  const std::vector<Case> cases = {
      {"broken\tline", "line 2: 2 fields, 7 needed"},
      {fmt::format("X\tX\tcom.maker.x\t+-5\t{}\thttps://store.example/x\t-", Url("/x.png")),
       "line 2: the priority is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NewRun();
    log.Clear();
    DownloadIcons({Icon("A", 50), c.line, Icon("B", 40)});
    EXPECT_THAT(ads().IconAdIdsList, ElementsAre(1));
    EXPECT_THAT(IconRequests(), IsEmpty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.logged), 1);
  }
}

TEST_F(MyAdsTest, ConfigurationFailuresDownloadNothing) {
  struct Case {
    std::string name;
    std::string address;
    std::string logged;
  };
  int unreachablePort = 0;
  {
    testsupport::RawTcpServer closed([](testsupport::RawTcpServer::Connection&) {});
    unreachablePort = closed.Port();
  }
  const std::vector<Case> cases = {
      {"missing file", Url("/none.txt"), "download failed"},
      {"unreachable server", "http://127.0.0.1:" + std::to_string(unreachablePort) + "/icons.txt",
       "could not connect"},
      {"not a web address", "ftp://example.com/icons.txt", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    // Icons are switched on, so the address is the only reason that nothing arrives.
    ads().showIconAd = true;
    ads().iconAdConfigURL = c.address;
    ads().DownloadIconAdConfigTxt();
    FinishDownloads();
    EXPECT_THAT(ads().IconAdIdsList, IsEmpty());
    EXPECT_FALSE(ads().HasIconAd());
    EXPECT_GE(log.Count(engine::LogLevel::Warning, c.logged), 1);
  }
  // An empty address starts nothing at all.
  NewRun();
  // Earlier cases have already made requests, so the total is compared with this starting point
  // instead of zero.
  const int before = int(Requested().size());
  ads().iconAdConfigURL.clear();
  ads().DownloadIconAdConfigTxt();
  EXPECT_FALSE(ads().IconDownloadsRunning());
  EXPECT_EQ(int(Requested().size()), before);
}

TEST_F(MyAdsTest, EachTrailerIsChosenOnceFirstShowsFirst) {
  Publish("/a.mp4", Trailer(10));
  Publish("/b.mp4", Trailer(10));
  Publish("/c.mp4", Trailer(10));
  DownloadVideos({VideoLine("A", 20, Url("/a.mp4"), true, "Title A"),
                  VideoLine("B", 130, Url("/b.mp4"), false, "Title B"),
                  VideoLine("C", 30, Url("/c.mp4"), true, "Title C")});
  // Downloads follow priority: B with 130, C with 30, A with 20, hence ids 2, 3, 1.
  ASSERT_THAT(ads().HasDownloadedVideoAdIdsList, ElementsAre(2, 3, 1));

  std::vector<std::string> chosen;
  // HasVideoAd does more than answer: each true result also picks the next trailer and fills the
  // curVideo fields, so calling it twice per round would skip one. The limit of ten ends the loop
  // if the store never runs out.
  while (chosen.size() < 10 && ads().HasVideoAd()) {
    chosen.push_back(ads().curVideoAdName);
    // Only the first choice is fixed, since B alone has first-show priority. The player address
    // must be the cached file, not the address it was downloaded from.
    if (chosen.size() == 1) {
      EXPECT_FALSE(ads().isHPAd);
      EXPECT_EQ(ads().curVideoAdTitle, "Title B");
      EXPECT_EQ(ads().curVideoPlayerURL, ads().VideoCachePath(2));
    }
  }
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0], "B");
  // A and C may follow in either order, so only the set is checked. Three entries and three names
  // together rule out a repeat.
  EXPECT_THAT(chosen, UnorderedElementsAre("A", "B", "C"));
}

}  // namespace
}  // namespace game::test
