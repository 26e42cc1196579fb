#pragma once
// PromoCache: the cross-promotion cache folder "ADCache" under the data folder. Names files after a
// stable 32-bit hash of their download address, writes them under a temporary name and renames
// them only once complete, and keeps the folder bounded (files no longer listed go; a byte cap).
// Knows nothing of configuration files or adverts.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace game::PromoCache {

// Bytes the cache may hold in all; a download that would go beyond waits for a later run.
inline constexpr std::uintmax_t kDefaultByteCap = 256u << 20;

// <data folder>/ADCache.
std::filesystem::path Folder();
// Creates the folder when missing; false (logged) when it cannot be made.
bool EnsureFolder();

// FNV-1a over the address's bytes, as a signed 32-bit number: the same in every run and build.
std::int32_t AddressHash(std::string_view address);
// The decimal text of AddressHash ("-123456789" when negative): the icon's file name.
std::string IconFileName(std::string_view address);
// The same followed by ".mp4": the trailer's file name.
std::string VideoFileName(std::string_view address);

// Whether the file is there and holds something. Temporary files never count.
bool IsComplete(const std::filesystem::path& file);

// Writes `bytes` to "<file>.part", then renames it to `file`. On any failure the temporary file
// is removed, `file` is left as it was and `error` says what went wrong.
bool WriteWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Bytes of every file in the folder.
std::uintmax_t UsedBytes();

// Removes the folder's files of one kind (trailers when `trailers`, else icons) whose names are not
// in `keep`, and every temporary file of that kind left by an interrupted run. Returns how many went.
int Prune(const std::set<std::string>& keep, bool trailers);

}  // namespace game::PromoCache
