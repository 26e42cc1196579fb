#include "app/client/autoplay_record.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/client/screenshot.h"
#include "engine/core/log.h"

namespace app::client {

std::string RecordedFrameName(int index) {
  return fmt::format("frame-{:04}.png", index);
}

bool CaptureClock::Advance(double gameSeconds) {
  if (first_) {
    first_ = false;
    return true;
  }
  sinceCapture_ += gameSeconds;
  if (sinceCapture_ < every_) return false;
  // The remainder carries over, so that captures keep to the game's clock rather than drifting by
  // a step each time; a frame long enough to cover several periods still makes one capture.
  sinceCapture_ -= every_;
  if (sinceCapture_ >= every_) sinceCapture_ = 0.0;
  return true;
}

AutoplayRecorder::AutoplayRecorder(std::string dir, double everySeconds)
    : dir_(std::move(dir)), clock_(everySeconds) {}

AutoplayRecorder::~AutoplayRecorder() {
  Finish();
}

bool AutoplayRecorder::Open() {
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  if (error) {
    engine::Log::Errorf("recording {}: the folder cannot be made ({})", engine::LogValue(dir_),
                        error.message());
    return false;
  }
  writer_ = std::thread([this] { Write(); });
  engine::Log::Infof("recording {}: a frame every few seconds of game time", engine::LogValue(dir_));
  return true;
}

void AutoplayRecorder::AfterDraw(double gameClock, glm::ivec2 size) {
  if (!writer_.joinable()) return;
  CollectReads(false);
  const double advanced = std::max(gameClock - lastClock_, 0.0);
  lastClock_ = gameClock;
  if (!clock_.Advance(advanced) || size.x <= 0 || size.y <= 0) return;
  // A writer that falls behind (a short period, a slow disk) would gather frames without end: past a
  // few waiting the capture is skipped, and the next one comes a period later.
  if (reads_.size() + Waiting() >= kMostWaiting) {
    if (!behindLogged_)
      engine::Log::Warningf("recording {}: the writer is behind; frames are skipped until it catches up",
                            engine::LogValue(dir_));
    behindLogged_ = true;
    return;
  }
  StartRead(size);
}

std::size_t AutoplayRecorder::Waiting() const {
  std::lock_guard lock(mutex_);
  return pictures_.size();
}

void AutoplayRecorder::StartRead(glm::ivec2 size) {
  Read read;
  read.size = size;
  read.index = ++captured_;
  if (freeBuffers_.empty()) {
    glGenBuffers(1, &read.buffer);
  } else {
    read.buffer = freeBuffers_.back();
    freeBuffers_.pop_back();
  }
  // The read lands in the buffer while the game goes on; the fence says when it is there.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
  glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size.x) * 3 * size.y, nullptr, GL_STREAM_READ);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  read.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  reads_.push_back(read);
}

void AutoplayRecorder::CollectReads(bool wait) {
  while (!reads_.empty()) {
    Read& read = reads_.front();
    const auto fence = static_cast<GLsync>(read.fence);
    const GLenum state =
        glClientWaitSync(fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? GLuint64(5'000'000'000) : 0);
    if (state == GL_TIMEOUT_EXPIRED && !wait) return;
    glDeleteSync(fence);
    Picture picture;
    picture.file = (std::filesystem::path(dir_) / RecordedFrameName(read.index)).string();
    picture.size = read.size;
    bool copied = false;
    if (state != GL_WAIT_FAILED && state != GL_TIMEOUT_EXPIRED) {
      const std::size_t bytes = std::size_t(read.size.x) * 3 * std::size_t(read.size.y);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
      if (const void* mapped =
              glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT)) {
        picture.bottomUpRgb.assign(static_cast<const unsigned char*>(mapped),
                                   static_cast<const unsigned char*>(mapped) + bytes);
        copied = true;
      }
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    freeBuffers_.push_back(read.buffer);
    reads_.pop_front();
    std::lock_guard lock(mutex_);
    if (!copied) {
      engine::Log::Errorf("recording {}: the frame could not be read back; not saved",
                          engine::LogValue(picture.file));
      failed_ = true;
      continue;
    }
    pictures_.push_back(std::move(picture));
    wake_.notify_one();
  }
}

// The writer thread: encodes and writes the pictures in the order they were read, off the game's
// thread, until Finish has been called and nothing is left.
void AutoplayRecorder::Write() {
  for (;;) {
    Picture picture;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pictures_.empty(); });
      if (pictures_.empty()) return;
      picture = std::move(pictures_.front());
      pictures_.pop_front();
    }
    const bool ok = WriteRgbPng(picture.file, picture.size, picture.bottomUpRgb);
    std::lock_guard lock(mutex_);
    if (ok)
      ++written_;
    else
      failed_ = true;
  }
}

void AutoplayRecorder::Finish() {
  if (!writer_.joinable()) return;
  CollectReads(true);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  if (!freeBuffers_.empty()) glDeleteBuffers(GLsizei(freeBuffers_.size()), freeBuffers_.data());
  freeBuffers_.clear();
  engine::Log::Infof("recording {}: {} frames saved", engine::LogValue(dir_), written());
}

int AutoplayRecorder::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

bool AutoplayRecorder::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

}  // namespace app::client
