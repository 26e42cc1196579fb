#pragma once
// MyAds: the cross-promotion store on the hub. Downloads the two tab-separated configuration files
// (icons, trailers), then their icons and trailers one at a time in priority order into the cache
// folder (PromoCache), and picks the icon or trailer to show next. Keeps each decoded icon for the
// run. Drawing them is MyIconAD's and MyVideoAD's business.
//
// Threading: main thread only; downloads are web requests awaited by routines of this component,
// so they end with the hub object.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/net/http.h"
#include "engine/net/image.h"

namespace game {

// A decoded icon: its sprite name (for engine::ui::Image::sprite), its pixels and its pivot.
struct PromoSprite {
  std::string name;
  std::shared_ptr<const engine::Image> image;
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 size() const {
    return image ? glm::vec2(float(image->width), float(image->height)) : glm::vec2(0);
  }
};

// One configuration file, read line by line: the first line is a header, a blank line holds no
// advert, and a line with too few tab-separated fields or a priority that is not a whole number ends
// the reading there. An advert's id is its line number.
struct PromoConfigLine {
  int id = 0;
  std::vector<std::string> fields;
  int priority = 0;
};
struct PromoConfigFile {
  std::vector<std::string> lines;        // the text split at its line breaks, as it came
  std::vector<PromoConfigLine> adverts;  // the readable lines before the first unreadable one
  int problemLine = 0;                   // the unreadable line's number, 0 when every line was read
  std::string problem;                   // why it could not be read ("2 fields, 7 needed")
};
// `neededFields` is MyAds::kIconFieldCount or kVideoFieldCount (at least the four up to the priority).
PromoConfigFile ParsePromoConfig(std::string_view text, std::size_t neededFields);

class MyAds : public engine::Component {
 public:
  // An icon line has at least 7 fields, a video line at least 9.
  static constexpr std::size_t kIconFieldCount = 7;
  static constexpr std::size_t kVideoFieldCount = 9;
  static constexpr int kFirstShowPriority = 100;  // above it: shown first, highest first
  static constexpr int kRandomDraws = 19;

  // Time limits and caps of the three kinds of download. Tests shorten them.
  static engine::HttpRequestDef configRequestLimits;  // connect 5 s, total 15 s, 256 KiB
  static engine::HttpRequestDef iconRequestLimits;    // connect 5 s, total 30 s, 4 MiB
  static engine::HttpRequestDef videoRequestLimits;   // connect 5 s, total 180 s, 64 MiB
  static std::uintmax_t cacheByteCap;                 // PromoCache::kDefaultByteCap

  // Remote switches and addresses (set by the remote configuration).
  bool showIconAd = false;
  bool showVideoAd = false;
  std::string iconAdConfigURL;
  std::string videoAdConfigURL;

  std::vector<int> IconAdIdsList;               // priority above 0
  std::vector<int> NeedFirstShowIconAdIdsList;  // priority above 100, not yet shown
  std::vector<int> HasDownloadedIconAdIdsList;  // cache file there
  std::vector<int> VideoAdIdsList;
  std::vector<int> NeedShowVideoAdIdsList;
  std::vector<int> NeedFirstShowVideoAdIdsList;
  std::vector<int> HasDownloadedVideoAdIdsList;

  std::string curIconAdName;
  std::string curIconAdStoreURL;
  std::string curVideoAdName;
  std::string curVideoAdTitle;
  std::string curVideoAdStoreURL;
  std::string curVideoPlayerURL;  // the trailer's cache path
  bool isHPAd = true;             // the chosen trailer is a landscape video

  // The last downloaded files: text, lines, fields (an advert's id is its line number).
  std::string _iconAdTxtData;
  std::vector<std::string> _iconAds;
  std::vector<std::vector<std::string>> _iconAdss;
  std::string _videoAdTxtData;
  std::vector<std::string> _videoAds;
  std::vector<std::vector<std::string>> _videoAdss;

  // The MyAds of the live hub's object; null without a hub or without one on it.
  static MyAds* OfHub();

  // Start downloading the file (when its address is not empty) and, once it is read, its media.
  // Ignored while the previous download of that kind still runs.
  void DownloadIconAdConfigTxt();
  void DownloadVideoAdConfigTxt();

  bool HasIconAd() const { return !HasDownloadedIconAdIdsList.empty(); }
  // The next icon to show; sets curIconAdName and curIconAdStoreURL. Nothing (and the icon leaves
  // the downloaded list) when its cached file cannot be read as an image.
  std::optional<PromoSprite> GetCurIconSprite();
  // Chooses the next trailer; true (with the cur* fields set) when one is usable. Consumes it.
  bool HasVideoAd();

  // A trailer that turned out unplayable: its file goes and it is not downloaded again this run.
  void DiscardVideo(std::string_view playerURL);

  // The pixels behind a sprite name returned by GetCurIconSprite, for the client that draws it.
  std::shared_ptr<const engine::Image> SpriteImage(std::string_view name) const;

  // The reading of a configuration file, as DownloadXxxConfigTxt does it after the download.
  void ReadIconAdConfig(std::string text);
  void ReadVideoAdConfig(std::string text);

  // Whether a configuration download or a media download chain of that kind is in progress.
  bool IconDownloadsRunning() const;
  bool VideoDownloadsRunning() const;

  // Cache paths of an advert (by the address in its line).
  std::string IconCachePath(int id) const;
  std::string VideoCachePath(int id) const;

 private:
  engine::Routine DownloadConfig(bool video, std::string url);
  engine::Routine DownloadChain(bool video);
  int NextDownload(bool video) const;
  bool StoreIcon(int id, const std::string& body);
  bool StoreTrailer(int id, const std::string& body);
  void ReadConfig(bool video, std::string text);
  int Priority(bool video, int id) const;
  int HighestPriority(bool video, const std::vector<int>& ids) const;
  int RandomDownloaded(const std::vector<int>& ids, const std::vector<int>& downloaded) const;

  // Adverts that failed this run (unreachable, refused, too large, undecodable, unwritable): not
  // tried again until the file is read again in a later run.
  std::set<int> failedIconIds_;
  std::set<int> failedVideoIds_;
  std::map<std::string, std::shared_ptr<const engine::Image>, std::less<>> decodedIcons_;  // by path
};

}  // namespace game
