/*
 * Maps download addresses to file names in one cache folder, writes files there in two steps and
 * clears out those no longer wanted. The ".part" and ".mp4" suffixes are the only record of a
 * file's state and kind, so the naming functions, WriteWhole and Prune must agree on them. File
 * system failures come back as return values or log lines.
 */
#include "game/services/promo_cache.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace game::PromoCache {
namespace {

constexpr std::string_view kTemporarySuffix = ".part";
constexpr std::string_view kTrailerSuffix = ".mp4";

// What kind of cache file a name is, and its final name (without ".part").
struct CacheName {
  std::string finalName;
  bool temporary = false;
  bool trailer = false;
};

// Strips ".part" first, since it hides the ".mp4" before it: "12.mp4.part" is a temporary trailer
// with the final name "12.mp4", while "12" is a finished icon.
CacheName Classify(std::string name) {
  CacheName kind;
  if (name.ends_with(kTemporarySuffix)) {
    kind.temporary = true;
    name.resize(name.size() - kTemporarySuffix.size());
  }
  kind.trailer = name.ends_with(kTrailerSuffix);
  kind.finalName = std::move(name);
  return kind;
}

// Appends to the file name itself, so the temporary file sits in the same folder and the rename
// stays within it.
std::filesystem::path TemporaryOf(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary += kTemporarySuffix;
  return temporary;
}

}  // namespace

std::filesystem::path Folder() {
  return engine::Application::PersistentDataPath() / "ADCache";
}

bool EnsureFolder() {
  std::error_code error;
  // The return value is no use here: it is also false when the folder already exists. Only the
  // error code tells a failure.
  std::filesystem::create_directories(Folder(), error);
  if (!error) return true;
  engine::Log::Warningf("cross-promotion cache {}: cannot be made ({}); nothing is downloaded",
                        engine::LogValue(Folder()), error.message());
  return false;
}

// Unsigned arithmetic makes the overflow wrap, and the cast to an unsigned byte gives the same
// hash whether or not char is signed. Changing anything here orphans the files already cached.
std::int32_t AddressHash(std::string_view address) {
  std::uint32_t hash = 2166136261u;
  for (const char c : address) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

// For the address "a" the name is "-468965076", and its trailer is "-468965076.mp4".
std::string IconFileName(std::string_view address) {
  return std::to_string(AddressHash(address));
}

std::string VideoFileName(std::string_view address) {
  return IconFileName(address) + std::string(kTrailerSuffix);
}

// file_size reports a failure as a huge number, which passes the size test; the final check of
// `error` rejects it.
bool IsComplete(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) > 0 &&
         !error;
}

// `error` must come in empty, because its being empty is what marks each step as successful.
bool WriteWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  const std::filesystem::path temporary = TemporaryOf(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
    // Forces buffered bytes out so that a full disk shows up in the check below; the enclosing
    // block then closes the file before it is renamed.
    if (out) out.flush();
    if (!out) error = "cannot write " + temporary.filename().string();
  }
  std::error_code renamed;
  if (error.empty()) std::filesystem::rename(temporary, file, renamed);
  if (renamed) error = "cannot rename " + temporary.filename().string() + " (" + renamed.message() + ")";
  if (error.empty()) return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}

std::uintmax_t UsedBytes() {
  std::uintmax_t used = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
    std::error_code sizeError;
    if (entry.is_regular_file(sizeError)) used += entry.file_size(sizeError);
  }
  return used;
}

int Prune(const std::set<std::string>& keep, bool trailers) {
  int removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
    const CacheName kind = Classify(entry.path().filename().string());
    if (kind.trailer != trailers) continue;
    // A temporary file goes even if its final name is listed, so don't call this while a file of
    // that kind is being written.
    if (!kind.temporary && keep.contains(kind.finalName)) continue;
    std::error_code removeError;
    if (std::filesystem::remove(entry.path(), removeError)) ++removed;
    if (removeError)
      engine::Log::Warningf("cross-promotion cache: {} cannot be removed ({}); it stays",
                            engine::LogValue(entry.path()), removeError.message());
  }
  return removed;
}

}  // namespace game::PromoCache
