/*
 * Wraps a C stream so that the first failure sticks: Write and Close go through Fail, which builds
 * the message, and a non-empty message makes ok() false. A file opened here is held by owned_ as
 * well as stream_; a standard stream sits in stream_ alone, which is how Close knows not to close
 * it.
 */
#include "app/output_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace app {

OutputFile OutputFile::Open(const std::string& path, std::string_view what) {
  // Labelled before fopen, so a failed open can name the file.
  OutputFile file(nullptr, fmt::format("the {} '{}'", what, path));
  std::FILE* opened = std::fopen(path.c_str(), "wb");
  if (!opened) {
    file.Fail("open", errno);
    return file;
  }
  file.owned_.reset(opened);
  file.stream_ = opened;
  return file;
}

OutputFile OutputFile::StandardOutput(std::string_view what) {
  return OutputFile(stdout, fmt::format("the {} on standard output", what));
}

OutputFile OutputFile::StandardError(std::string_view what) {
  return OutputFile(stderr, fmt::format("the {} on standard error", what));
}

// The raw pointer must be nulled by hand, or the moved-from object could still write to the
// stream.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : owned_(std::move(other.owned_)),
      stream_(std::exchange(other.stream_, nullptr)),
      label_(std::move(other.label_)),
      error_(std::move(other.error_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  owned_ = std::move(other.owned_);
  stream_ = std::exchange(other.stream_, nullptr);
  label_ = std::move(other.label_);
  error_ = std::move(other.error_);
  return *this;
}

bool OutputFile::Write(std::string_view text) {
  if (!ok()) return false;
  if (!stream_) {
    error_ = fmt::format("cannot write {}: it is already closed", label_);
    return false;
  }
  // Cleared so that Fail cannot report a stale reason; if it stays 0, the message has none.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
    Fail("write", errno);
    return false;
  }
  return true;
}

bool OutputFile::Close() {
  if (!stream_) return ok();
  std::FILE* stream = std::exchange(stream_, nullptr);
  errno = 0;
  // Buffered text may meet a full disk only at this flush.
  const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
  if (!flushed && ok()) Fail("write", errno);
  if (!owned_) return ok();
  errno = 0;
  // release() keeps the deleter from closing the file a second time.
  const bool closed = std::fclose(owned_.release()) == 0;
  if (!closed && ok()) Fail("close", errno);
  return ok();
}

// Overwrites any earlier message, so callers check ok() first.
void OutputFile::Fail(std::string_view doing, int error) {
  error_ = error != 0 ? fmt::format("cannot {} {} ({})", doing, label_, std::strerror(error))
                      : fmt::format("cannot {} {}", doing, label_);
}

}  // namespace app
