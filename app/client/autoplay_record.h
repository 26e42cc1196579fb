#pragma once
// The window's recording (--record DIR): every few seconds of game time the drawn frame is read back
// through a pixel buffer and written as DIR/frame-0001.png, frame-0002.png ... by a writer thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

namespace app::client {

// The name of the `index`th recorded frame (from 1): "frame-0001.png".
std::string RecordedFrameName(int index);

// When the next capture is due: one at the first drawn frame, then one every `everySeconds` of game
// time. Kept apart from the reading so that its arithmetic can be checked without a window.
class CaptureClock {
 public:
  explicit CaptureClock(double everySeconds) : every_(everySeconds) {}
  // The frame advanced the game by `gameSeconds`; true when this frame is to be captured.
  bool Advance(double gameSeconds);

 private:
  double every_;
  double sinceCapture_ = 0.0;
  bool first_ = true;
};

class AutoplayRecorder {
 public:
  AutoplayRecorder(std::string dir, double everySeconds);
  ~AutoplayRecorder();
  AutoplayRecorder(const AutoplayRecorder&) = delete;
  AutoplayRecorder& operator=(const AutoplayRecorder&) = delete;

  // Makes the folder; false (with a log line) when it cannot be made.
  bool Open();

  // After a frame is drawn into the back buffer and before the swap, with the game's clock (seconds
  // of simulated time, pauses included) and the drawable's size. A due capture starts an asynchronous read;
  // reads that have come in go to the writer. The game waits only for the copy out of a finished buffer.
  void AfterDraw(double gameClock, glm::ivec2 size);

  // Waits for every started read and every write (the GL context still current). The count of
  // frames written and whether every one of them was written.
  void Finish();
  int written() const;
  bool failed() const;

 private:
  struct Read {
    unsigned buffer = 0;  // the pixel buffer object
    void* fence = nullptr;
    glm::ivec2 size{0};
    int index = 0;
  };
  struct Picture {
    std::string file;
    glm::ivec2 size{0};
    std::vector<unsigned char> bottomUpRgb;
  };

  static constexpr std::size_t kMostWaiting = 8;  // frames read or being read but not yet written

  std::size_t Waiting() const;
  void StartRead(glm::ivec2 size);
  void CollectReads(bool wait);
  void Write();

  std::string dir_;
  CaptureClock clock_;
  double lastClock_ = 0.0;
  int captured_ = 0;
  std::deque<Read> reads_;
  std::vector<unsigned> freeBuffers_;
  bool behindLogged_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Picture> pictures_;
  bool stopping_ = false;
  int written_ = 0;
  bool failed_ = false;
  std::thread writer_;
};

}  // namespace app::client
