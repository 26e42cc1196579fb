#include "engine/data/file_bytes.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace engine::data {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

FileBytes Failed(FileStatus status, std::string reason) {
  FileBytes result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
  // The type is asked of the opened descriptor, so the file cannot change between check and read.
  // O_NONBLOCK keeps a named pipe from blocking the open; it is refused as not a file just after.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Failed(FileStatus::Missing, "no such file");
    return Failed(FileStatus::Unreadable, fmt::format("cannot be opened ({})", std::strerror(error)));
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0)
    return Failed(FileStatus::Unreadable, fmt::format("cannot be examined ({})", std::strerror(errno)));
  if (S_ISDIR(info.st_mode)) return Failed(FileStatus::NotAFile, "is a directory, not a file");
  if (!S_ISREG(info.st_mode)) return Failed(FileStatus::NotAFile, "is not a regular file");
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return Failed(FileStatus::TooLarge,
                  fmt::format("is {} bytes, more than the {} accepted", info.st_size, maxBytes));
  }

  FileBytes result;
  result.bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // The file may shrink or grow while it is read: stop at its end, and never past the cap.
  while (done < result.bytes.size()) {
    const ssize_t got = ::read(file.Get(), result.bytes.data() + done, result.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return Failed(FileStatus::Unreadable, fmt::format("cannot be read ({})", std::strerror(errno)));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  result.bytes.resize(done);
  result.status = FileStatus::Read;
  return result;
}

}  // namespace engine::data
