#pragma once
// TrailerDecoder: one trailer file decoded with FFmpeg on a worker thread of its own. Pictures are
// scaled to RGBA into a short queue stamped with their presentation times; the sound track is
// resampled to mono at the mixer's rate into a SampleStream that a streamed voice plays. Owns the
// thread and the codecs; does not own the mixer or any texture.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/sample_stream.h"
#include "engine/net/image.h"

namespace app::client::video {

struct VideoFrame {
  double seconds = 0;   // presentation time from the start of the video
  engine::Image image;  // RGBA, rows top to bottom
};

struct TrailerDecoderDef {
  int queuedFrames = 6;             // pictures decoded ahead of the one shown
  double audioBufferSeconds = 2.0;  // sound decoded ahead; covers how far a file interleaves
  int maxWidth = 640;               // wider pictures are scaled down to this many pixels
};

class TrailerDecoder {
 public:
  explicit TrailerDecoder(const TrailerDecoderDef& def = {});
  ~TrailerDecoder();  // stops the worker and waits for it
  TrailerDecoder(const TrailerDecoder&) = delete;
  TrailerDecoder& operator=(const TrailerDecoder&) = delete;

  // Opens the container and the codecs on the calling thread. False, with `error` saying why, when
  // the file is missing, is not a video, holds no video stream or one FFmpeg cannot decode. A sound
  // track that cannot be decoded is left out.
  bool Open(const std::filesystem::path& file, std::string& error);
  bool HasAudio() const;

  // Starts decoding. The sound goes to the stream that audio() answers, at `audioRateHz`; with 0
  // the sound track is skipped. Once only, after Open.
  void Start(int audioRateHz);
  // Null without a sound track (or before Start).
  engine::SampleStreamRef audio() const { return audio_; }

  // Main thread: the newest picture due at `seconds`; the ones before it are dropped unseen.
  // Nothing when no new picture is due.
  std::optional<VideoFrame> TakeFrame(double seconds);
  // The whole file was read and every picture taken.
  bool Ended() const;
  // True, with `error` saying why, once decoding broke off on a damaged file.
  bool Failed(std::string& error) const;
  int framesDecoded() const;

 private:
  struct Codecs;

  void Run();
  bool DecodeVideo();
  bool DecodeAudio(bool flush);
  bool QueueFrame(VideoFrame frame);
  bool PushSound(const float* samples, int count);
  void Fail(std::string error);
  bool Stopping() const;

  TrailerDecoderDef def_;
  std::unique_ptr<Codecs> codecs_;  // FFmpeg's contexts; used by the worker once it runs
  engine::SampleStreamRef audio_;
  std::thread worker_;

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable room_;
  std::deque<VideoFrame> frames_;
  bool stop_ = false;
  bool endOfFile_ = false;
  std::string failure_;
  int decoded_ = 0;
};

}  // namespace app::client::video
