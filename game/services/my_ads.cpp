/*
 * Fetches two tab-separated lists of cross-promotion adverts, one for icons and one for trailers,
 * downloads their media into PromoCache and chooses what to show next. DownloadConfig passes the
 * text to ReadConfig, which rebuilds the lists and starts DownloadChain; that loads one file at a
 * time, highest priority first. An advert's id is its line number in the list, and all id lists
 * and field tables use it. GetCurIconSprite and HasVideoAd then pick from the adverts marked as
 * downloaded. Failed ids are kept when a list is read again, so they are not retried.
 */
#include "game/services/my_ads.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/net/web_address.h"
#include "engine/platform/application.h"
#include "game/services/orva.h"
#include "game/services/promo_cache.h"

// PNG encoding of downloaded icons; static keeps the symbols private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace game {
namespace {

// Field positions shared by both files.
constexpr std::size_t kNameField = 1;
constexpr std::size_t kIdentifierField = 2;
constexpr std::size_t kPriorityField = 3;
// The address of the icon or trailer. The cache file name is derived from it too.
constexpr std::size_t kMediaField = 4;
constexpr std::size_t kStoreField = 5;
// This field and the title are read for trailers only.
constexpr std::size_t kLandscapeField = 6;
constexpr std::size_t kTitleField = 7;

// Each kind has one routine name for fetching its list and one for its downloads, so icons and
// trailers run, are checked and are stopped independently.
constexpr std::string_view kIconConfigRoutine = "IconAdConfigDownload";
constexpr std::string_view kVideoConfigRoutine = "VideoAdConfigDownload";
constexpr std::string_view kIconChainRoutine = "IconAdDownloads";
constexpr std::string_view kVideoChainRoutine = "VideoAdDownloads";

const char* KindName(bool video) {
  return video ? "cross-promotion video" : "cross-promotion icon";
}

// Keeps empty parts so that field positions hold: "a", tab, tab, "b" gives "a", "" and "b". An
// empty text gives one empty part, so the result is never empty.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A decimal integer, optionally signed and surrounded by spaces; nothing for anything else.
std::optional<int> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // One sign at most: "+-5" is no number.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  // from_chars accepts a minus sign but no plus, which is why a leading plus is removed above.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "12x" yields 12 but stops before the x. A number too
  // large for int sets the error instead.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
// Keeps the id lists free of duplicates, so a single match per id is enough wherever they are
// searched.
void AddOnce(std::vector<int>& ids, int id) {
  if (!Contains(ids, id)) ids.push_back(id);
}
void EraseId(std::vector<int>& ids, int id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// A negative id, an unknown line or a missing field all give the static empty string, so callers
// need no range checks. Otherwise the reference points into the table and lasts only until that
// row changes.
const std::string& Field(const std::vector<std::vector<std::string>>& lines, int id, std::size_t field) {
  static const std::string kNone;
  if (id < 0 || std::size_t(id) >= lines.size() || field >= lines[std::size_t(id)].size()) return kNone;
  return lines[std::size_t(id)][field];
}

// An empty file gives an empty string; only a file that cannot be opened or read gives nothing.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The writer delivers the PNG in pieces, which the callback appends to the string. The image must
// hold four bytes per pixel with no padding, as the row length of width * 4 says. An empty result
// means failure, and StoreIcon treats it so.
std::string EncodePng(const engine::Image& image) {
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    png.clear();
  return png;
}

}  // namespace

PromoConfigFile ParsePromoConfig(std::string_view text, std::size_t neededFields) {
  // At least four fields are needed whatever the caller asks for, because the priority at index 3
  // is read from every row.
  const std::size_t needed = std::max(neededFields, kPriorityField + 1);
  PromoConfigFile file;
  file.lines = Split(text, '\n');
  for (std::size_t line = 1; line < file.lines.size(); ++line) {
    std::string_view row = file.lines[line];
    if (row.ends_with('\r')) row.remove_suffix(1);  // a file saved with Windows line ends
    // A blank line (the one after a final line break) holds no advert; the ones after it still count.
    if (row.empty()) continue;
    std::vector<std::string> parts = Split(row, '\t');
    const std::optional<int> priority =
        parts.size() >= needed ? ParseInteger(parts[kPriorityField]) : std::nullopt;
    if (!priority) {
      file.problemLine = int(line);
      file.problem = parts.size() < needed ? fmt::format("{} fields, {} needed", parts.size(), needed)
                                           : "the priority is not a whole number";
      return file;
    }
    file.adverts.push_back({.id = int(line), .fields = std::move(parts), .priority = *priority});
  }
  return file;
}

namespace {
// Time limits (seconds) and a body cap (bytes) for one kind of download.
engine::HttpRequestDef Limits(double connectSeconds, double totalSeconds, std::size_t maxBodyBytes) {
  engine::HttpRequestDef limits;
  limits.connectTimeoutSeconds = connectSeconds;
  limits.totalTimeoutSeconds = totalSeconds;
  limits.maxBodyBytes = maxBodyBytes;
  return limits;
}
}  // namespace

// The body caps are 256 KiB for a list, 4 MiB for an icon and 64 MiB for a trailer. DownloadChain
// lowers the last two to the room left in the cache.
engine::HttpRequestDef MyAds::configRequestLimits = Limits(5, 15, 256u << 10);
engine::HttpRequestDef MyAds::iconRequestLimits = Limits(5, 30, 4u << 20);
engine::HttpRequestDef MyAds::videoRequestLimits = Limits(5, 180, 64u << 20);
std::uintmax_t MyAds::cacheByteCap = PromoCache::kDefaultByteCap;

MyAds* MyAds::OfHub() {
  return Orva::Instance ? Orva::Instance->myAds() : nullptr;
}

// Both stages count as one download. ReadConfig starts the chain while the list routine is still
// running, so there is no gap between them in which a second request could slip in.
bool MyAds::IconDownloadsRunning() const {
  return RunningRoutines(kIconConfigRoutine) + RunningRoutines(kIconChainRoutine) > 0;
}
bool MyAds::VideoDownloadsRunning() const {
  return RunningRoutines(kVideoConfigRoutine) + RunningRoutines(kVideoChainRoutine) > 0;
}

// --- Configuration files ---------------------------------------------------------------------------

void MyAds::DownloadIconAdConfigTxt() {
  // An empty address means there is no list to fetch, and the call ends silently.
  if (iconAdConfigURL.empty()) return;
  if (IconDownloadsRunning()) {
    engine::Log::Info("cross-promotion icons: a download is already running; this request is ignored");
    return;
  }
  StartRoutine(kIconConfigRoutine, DownloadConfig(false, iconAdConfigURL));
}

void MyAds::DownloadVideoAdConfigTxt() {
  if (videoAdConfigURL.empty()) return;
  if (VideoDownloadsRunning()) {
    engine::Log::Info("cross-promotion videos: a download is already running; this request is ignored");
    return;
  }
  StartRoutine(kVideoConfigRoutine, DownloadConfig(true, videoAdConfigURL));
}

// The address is taken by value because the routine goes on after the starting call has returned.
engine::Routine MyAds::DownloadConfig(bool video, std::string url) {
  if (const std::string refusal = engine::WebAddressRefusal(url); !refusal.empty()) {
    engine::Log::Warningf("{} configuration {}: refused, {}; nothing is downloaded", KindName(video),
                          engine::LogValue(url), refusal);
    co_return;
  }
  if (!PromoCache::EnsureFolder()) co_return;
  engine::HttpRequestDef def = configRequestLimits;
  def.url = url;
  // The callback shares ownership of the answer, so it can store the response even if this
  // routine's own copy of the pointer is gone.
  auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
  {
    engine::ScopedHttpRequest request(
        engine::Http::Get(std::move(def), [answer](const engine::HttpResponse& r) { *answer = r; }));
    co_await engine::WaitUntil([answered = answer.get()] { return answered->has_value(); });
  }
  const engine::HttpResponse& response = **answer;
  if (response.result != engine::HttpResult::Success) {
    engine::Log::Warningf("{} configuration {}: download failed ({}); nothing is downloaded this run",
                          KindName(video), engine::LogValue(url), response.error);
    co_return;
  }
  ReadConfig(video, response.body);
}

void MyAds::ReadIconAdConfig(std::string text) {
  ReadConfig(false, std::move(text));
}
void MyAds::ReadVideoAdConfig(std::string text) {
  ReadConfig(true, std::move(text));
}

void MyAds::ReadConfig(bool video, std::string text) {
  std::vector<int>& ids = video ? VideoAdIdsList : IconAdIdsList;
  std::vector<int>& firstShow = video ? NeedFirstShowVideoAdIdsList : NeedFirstShowIconAdIdsList;
  std::vector<int>& downloaded = video ? HasDownloadedVideoAdIdsList : HasDownloadedIconAdIdsList;
  auto& lines = video ? _videoAds : _iconAds;
  auto& fields = video ? _videoAdss : _iconAdss;
  // Everything from the previous reading goes, so lines that moved or vanished leave no stale ids.
  // The failed ids and the decoded icons are kept on purpose outside this reset.
  ids.clear(), firstShow.clear(), downloaded.clear(), fields.clear();
  if (video) NeedShowVideoAdIdsList.clear();
  (video ? _videoAdTxtData : _iconAdTxtData) = std::move(text);
  PromoConfigFile file =
      ParsePromoConfig(video ? _videoAdTxtData : _iconAdTxtData, video ? kVideoFieldCount : kIconFieldCount);
  lines = std::move(file.lines);
  // With no more than the heading line there is nothing to list. Returning here also skips the
  // pruning, so files already cached stay.
  if (lines.size() < 2) return;

  const std::string ownIdentifier = engine::Application::Identifier();
  std::set<std::string> listedFiles;
  // One row per line lets an id index the table directly. Blank lines and this game's own advert
  // keep an empty row, for which Field answers "".
  fields.resize(lines.size());
  for (PromoConfigLine& advert : file.adverts) {
    if (advert.fields[kIdentifierField] == ownIdentifier) continue;  // this game is never promoted in itself
    const int id = advert.id;
    // Must come before the path is built, because the cache path functions read the media address
    // from this table.
    fields[std::size_t(id)] = std::move(advert.fields);
    const std::string path = video ? VideoCachePath(id) : IconCachePath(id);
    listedFiles.insert(std::filesystem::path(path).filename().string());
    // An advert that failed earlier in this run is still listed but waited for by no show list.
    const bool failed = (video ? failedVideoIds_ : failedIconIds_).contains(id);
    // An advert with priority 0 or less is neither downloaded nor offered by HasVideoAd, but its
    // file was listed above and so survives the pruning.
    if (advert.priority > 0) {
      AddOnce(ids, id);
      if (video && !failed) AddOnce(NeedShowVideoAdIdsList, id);
    }
    if (advert.priority > kFirstShowPriority && !failed) AddOnce(firstShow, id);
    // A file cached by an earlier run counts at once and is not downloaded again.
    if (PromoCache::IsComplete(path)) AddOnce(downloaded, id);
  }
  // Returning before the pruning matters: listedFiles ends at the bad line, so the files of the
  // adverts after it would be deleted as unlisted. Adverts read before it can still be shown from
  // the cache.
  if (file.problemLine > 0) {
    engine::Log::Warningf("{} configuration line {}: {}; reading stops here and nothing is downloaded",
                          KindName(video), file.problemLine, file.problem);
    return;
  }
  // Files of adverts no longer listed, and pieces of interrupted downloads, leave the cache.
  if (const int removed = PromoCache::Prune(listedFiles, video); removed > 0)
    engine::Log::Infof("{}s: {} cached files no longer listed were removed", KindName(video), removed);

  const std::string_view chain = video ? kVideoChainRoutine : kIconChainRoutine;
  // A chain from an earlier reading must not go on beside the new one, since both would work on
  // the same lists.
  StopRoutine(chain);
  StartRoutine(chain, DownloadChain(video));
}

// --- Download chain --------------------------------------------------------------------------------

int MyAds::Priority(bool video, int id) const {
  // Parses the stored text again; an empty row counts as 0.
  return ParseInteger(Field(video ? _videoAdss : _iconAdss, id, kPriorityField)).value_or(0);
}

// Equal priorities go to the lower id, the earlier line: ids 1, 2 and 3 with priorities 5, 9 and 9
// give 2. An empty list gives -1.
int MyAds::HighestPriority(bool video, const std::vector<int>& ids) const {
  int best = -1;
  for (const int id : ids) {
    if (best < 0 || Priority(video, id) > Priority(video, best) ||
        (Priority(video, id) == Priority(video, best) && id < best))
      best = id;
  }
  return best;
}

// The choice is worked out afresh from the lists each time, so ids that were stored or gave up
// meanwhile drop out. The answer -1 ends the chain.
int MyAds::NextDownload(bool video) const {
  const std::vector<int>& downloaded = video ? HasDownloadedVideoAdIdsList : HasDownloadedIconAdIdsList;
  const std::set<int>& failed = video ? failedVideoIds_ : failedIconIds_;
  std::vector<int> waiting;
  for (const int id : video ? VideoAdIdsList : IconAdIdsList)
    if (Priority(video, id) > 0 && !Contains(downloaded, id) && !failed.contains(id)) waiting.push_back(id);
  return HighestPriority(video, waiting);
}

engine::Routine MyAds::DownloadChain(bool video) {
  auto& fields = video ? _videoAdss : _iconAdss;
  std::set<int>& failed = video ? failedVideoIds_ : failedIconIds_;
  // An advert that cannot be had this run is not waited for by the first-show and to-show lists.
  const auto giveUp = [this, video, &failed](int id) {
    failed.insert(id);
    EraseId(video ? NeedFirstShowVideoAdIdsList : NeedFirstShowIconAdIdsList, id);
    if (video) EraseId(NeedShowVideoAdIdsList, id);
  };
  for (int id = NextDownload(video); id >= 0; id = NextDownload(video)) {
    if (!PromoCache::EnsureFolder()) break;
    const std::string url = Field(fields, id, kMediaField);
    const std::string what =
        fmt::format("{} {} ({})", KindName(video), id, engine::LogValue(Field(fields, id, kNameField)));
    if (const std::string refusal = engine::WebAddressRefusal(url); !refusal.empty()) {
      engine::Log::Warningf("{}: address {} refused, {}; skipped for this run", what, engine::LogValue(url),
                            refusal);
      // Without this mark NextDownload would choose the same id again and the loop would not get
      // past it.
      giveUp(id);
      continue;
    }
    const std::uintmax_t used = PromoCache::UsedBytes();
    if (used >= cacheByteCap) {
      engine::Log::Warningf(
          "{}: the cache holds {} bytes, its cap is {}; the remaining downloads wait for a later run", what,
          used, cacheByteCap);
      // The id is not marked as failed, so a later reading can choose it again once there is room.
      break;
    }
    engine::HttpRequestDef def = video ? videoRequestLimits : iconRequestLimits;
    def.url = url;
    // The limit is the smaller of the usual cap and the free room: with a cache cap of 100 MiB and
    // 60 MiB used, a trailer may have 40 MiB instead of 64.
    def.maxBodyBytes = std::size_t(std::min<std::uintmax_t>(def.maxBodyBytes, cacheByteCap - used));
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    {
      engine::ScopedHttpRequest request(
          engine::Http::Get(std::move(def), [answer](const engine::HttpResponse& r) { *answer = r; }));
      co_await engine::WaitUntil([answered = answer.get()] { return answered->has_value(); });
    }
    const engine::HttpResponse& response = **answer;
    if (response.result != engine::HttpResult::Success) {
      engine::Log::Warningf("{}: download of {} failed ({}); skipped for this run", what,
                            engine::LogValue(url), response.error);
      giveUp(id);
      continue;
    }
    if (!(video ? StoreTrailer(id, response.body) : StoreIcon(id, response.body))) {
      giveUp(id);
      continue;
    }
    const std::string path = video ? VideoCachePath(id) : IconCachePath(id);
    if (PromoCache::IsComplete(path))
      AddOnce(video ? HasDownloadedVideoAdIdsList : HasDownloadedIconAdIdsList, id);
  }
  // What is not downloaded by now will not be this run: it must not hold back the trailers that are.
  std::vector<int>& firstShow = video ? NeedFirstShowVideoAdIdsList : NeedFirstShowIconAdIdsList;
  const std::vector<int>& downloaded = video ? HasDownloadedVideoAdIdsList : HasDownloadedIconAdIdsList;
  // Loops over a copy because EraseId shortens the list itself.
  for (const int id : std::vector<int>(firstShow))
    if (!Contains(downloaded, id)) EraseId(firstShow, id);
}

// Decoding first means that only a readable image reaches the cache, and it is stored as PNG
// whatever format arrived.
bool MyAds::StoreIcon(int id, const std::string& body) {
  const std::string what = fmt::format("cross-promotion icon {}", id);
  std::optional<engine::Image> image = engine::DecodeImage(body, what);
  if (!image) return false;  // DecodeImage said why
  const std::string png = EncodePng(*image);
  const std::string path = IconCachePath(id);
  std::string error;
  if (png.empty()) error = "it cannot be encoded as PNG";
  // Checked again after encoding, because the PNG can be larger than the body whose size
  // DownloadChain limited.
  if (error.empty() && PromoCache::UsedBytes() + png.size() > cacheByteCap) error = "the cache is full";
  if (error.empty()) PromoCache::WriteWhole(path, png, error);
  if (!error.empty()) {
    engine::Log::Warningf("{}: not cached ({}); skipped for this run", what, error);
    return false;
  }
  // Keeps the decoded image under its cache path, so GetCurIconSprite need not read the file back.
  decodedIcons_[path] = std::make_shared<const engine::Image>(std::move(*image));
  return true;
}

// The trailer is stored as it came, without a check that it plays; DiscardVideo deals with one
// that does not. Its size was already limited to the free room by DownloadChain.
bool MyAds::StoreTrailer(int id, const std::string& body) {
  std::string error;
  if (body.empty()) error = "the answer is empty";
  if (error.empty()) PromoCache::WriteWhole(VideoCachePath(id), body, error);
  if (error.empty()) return true;
  engine::Log::Warningf("cross-promotion video {}: not cached ({}); skipped for this run", id, error);
  return false;
}

std::string MyAds::IconCachePath(int id) const {
  const std::string& url = Field(_iconAdss, id, kMediaField);
  return url.empty() ? std::string() : (PromoCache::Folder() / PromoCache::IconFileName(url)).string();
}

std::string MyAds::VideoCachePath(int id) const {
  const std::string& url = Field(_videoAdss, id, kMediaField);
  return url.empty() ? std::string() : (PromoCache::Folder() / PromoCache::VideoFileName(url)).string();
}

// --- Choosing --------------------------------------------------------------------------------------

int MyAds::RandomDownloaded(const std::vector<int>& ids, const std::vector<int>& downloaded) const {
  if (ids.empty()) return -1;
  // The draws may repeat and may all miss, so -1 does not prove that nothing is downloaded. Both
  // callers therefore search further themselves.
  for (int draw = 0; draw < kRandomDraws; ++draw) {
    const int id = ids[std::size_t(engine::Random::Range(0, int(ids.size())))];
    if (Contains(downloaded, id)) return id;
  }
  return -1;
}

std::optional<PromoSprite> MyAds::GetCurIconSprite() {
  std::vector<int> firstShowReady;
  for (const int id : NeedFirstShowIconAdIdsList)
    if (Contains(HasDownloadedIconAdIdsList, id)) firstShowReady.push_back(id);
  int id = HighestPriority(false, firstShowReady);
  if (id >= 0) {
    // Each first-show icon gets its turn once; after that it competes in the random draw like the
    // others.
    EraseId(NeedFirstShowIconAdIdsList, id);
  } else {
    id = RandomDownloaded(IconAdIdsList, HasDownloadedIconAdIdsList);
    // When every draw misses, the first downloaded icon is taken, so bad luck alone does not leave
    // the place empty.
    if (id < 0 && !HasDownloadedIconAdIdsList.empty()) id = HasDownloadedIconAdIdsList.front();
  }
  if (id < 0) return std::nullopt;
  curIconAdStoreURL = Field(_iconAdss, id, kStoreField);
  curIconAdName = Field(_iconAdss, id, kNameField);

  const std::string path = IconCachePath(id);
  auto decoded = decodedIcons_.find(path);
  // Icons cached by an earlier run are decoded here when first chosen; later calls find them in
  // the map.
  if (decoded == decodedIcons_.end()) {
    std::optional<engine::Image> image;
    if (const std::optional<std::string> bytes = ReadFile(path)) {
      image = engine::DecodeImage(*bytes, fmt::format("cross-promotion icon {}", id));
    } else {
      engine::Log::Warningf("cross-promotion icon {}: cached file {} cannot be read", id,
                            engine::LogValue(path));
    }
    if (!image) {
      // A damaged cache file goes, so a later run downloads the icon again.
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      // Leaving the downloaded list makes the next call choose another icon, while the failed mark
      // stops DownloadChain from fetching this one again in the same run.
      EraseId(HasDownloadedIconAdIdsList, id);
      failedIconIds_.insert(id);
      return std::nullopt;
    }
    decoded = decodedIcons_.emplace(path, std::make_shared<const engine::Image>(std::move(*image))).first;
  }
  return PromoSprite{.name = "ADCache/" + std::filesystem::path(path).filename().string(),
                     .image = decoded->second};
}

// Reverses the naming in GetCurIconSprite: the prefix is cut off and the cache path rebuilt as the
// map key. It finds only icons already decoded and reads no file; other names give null.
std::shared_ptr<const engine::Image> MyAds::SpriteImage(std::string_view name) const {
  constexpr std::string_view kPrefix = "ADCache/";
  if (!name.starts_with(kPrefix)) return nullptr;
  const auto found = decodedIcons_.find((PromoCache::Folder() / name.substr(kPrefix.size())).string());
  return found == decodedIcons_.end() ? nullptr : found->second;
}

// More than a query: a true answer also fills in the current trailer's fields and uses up its
// turn. Ask once for each trailer to be shown.
bool MyAds::HasVideoAd() {
  if (VideoAdIdsList.empty() || HasDownloadedVideoAdIdsList.empty() || NeedShowVideoAdIdsList.empty())
    return false;
  int id = -1;
  if (!NeedFirstShowVideoAdIdsList.empty()) {
    std::vector<int> firstShowReady;
    for (const int candidate : NeedFirstShowVideoAdIdsList)
      if (Contains(HasDownloadedVideoAdIdsList, candidate)) firstShowReady.push_back(candidate);
    id = HighestPriority(true, firstShowReady);
    // While first-show trailers are still awaited, no ordinary one takes their place. The end of
    // DownloadChain removes those that did not arrive, which lifts this wait.
    if (id < 0) return false;
  } else {
    // Drawn among the trailers still to show, so every usable trailer comes once per reading rather
    // than a draw of one already shown answering "none" while others wait.
    id = RandomDownloaded(NeedShowVideoAdIdsList, HasDownloadedVideoAdIdsList);
    // The draw can miss, so the list is then searched in order and the first downloaded trailer is
    // taken.
    for (const int candidate : NeedShowVideoAdIdsList)
      if (id < 0 && Contains(HasDownloadedVideoAdIdsList, candidate)) id = candidate;
  }
  // Also catches the -1 left when no trailer still to show has been downloaded.
  if (!Contains(NeedShowVideoAdIdsList, id) || !Contains(HasDownloadedVideoAdIdsList, id)) return false;
  curVideoPlayerURL = VideoCachePath(id);
  curVideoAdName = Field(_videoAdss, id, kNameField);
  curVideoAdStoreURL = Field(_videoAdss, id, kStoreField);
  curVideoAdTitle = Field(_videoAdss, id, kTitleField);
  isHPAd = Field(_videoAdss, id, kLandscapeField) == "1";
  EraseId(NeedFirstShowVideoAdIdsList, id);
  // The trailer comes back only when ReadConfig fills the list again.
  EraseId(NeedShowVideoAdIdsList, id);
  return true;
}

void MyAds::DiscardVideo(std::string_view playerURL) {
  // Works on a copy because EraseId changes the list. The loop does not stop at the first match,
  // since adverts with the same media address share one file and must all be withdrawn.
  for (const int id : std::vector<int>(HasDownloadedVideoAdIdsList)) {
    if (VideoCachePath(id) != playerURL) continue;
    std::error_code ignored;
    std::filesystem::remove(VideoCachePath(id), ignored);
    EraseId(HasDownloadedVideoAdIdsList, id);
    EraseId(NeedFirstShowVideoAdIdsList, id);
    EraseId(NeedShowVideoAdIdsList, id);
    failedVideoIds_.insert(id);
    engine::Log::Warningf(
        "cross-promotion video {}: the trailer cannot be played; its file is removed and it is "
        "not downloaded again this run",
        id);
  }
}

}  // namespace game
