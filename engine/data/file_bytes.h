#pragma once
// Reading a whole outside file into memory without exceptions: a missing file, a directory, a file
// larger than the caller's cap or a read error each come back as a status with a reason to log.
// What the bytes mean is the caller's; writing files is not done here.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::data {

enum class FileStatus {
  Read,        // `bytes` holds the whole file
  Missing,     // nothing at the path
  NotAFile,    // a directory, a device, a socket...
  TooLarge,    // larger than the cap; nothing was read
  Unreadable,  // could not be opened or read (permissions, I/O error)
};

struct FileBytes {
  FileStatus status = FileStatus::Missing;
  std::string bytes;   // the file's content when status is Read
  std::string reason;  // why it was not read, for a log line ("is a directory")
};

inline constexpr std::size_t kDefaultFileCap = 64u << 20;  // bytes

// Reads `path` whole. Never throws.
FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes = kDefaultFileCap);

}  // namespace engine::data
