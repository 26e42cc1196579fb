#pragma once
// VideoPlayer: the component that plays a cross-promotion trailer from a file into an interface
// image. What a file holds and how its pictures are made is a VideoSource's job: the headless one
// (the default) reads the file's streams and length with FFmpeg, draws the still and reports the end
// after that long in real time; the desktop client supplies a decoding one through SetSourceFactory.
// A file found damaged, on opening or while it plays, stops the player and raises errorReceived.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

namespace game {

// One opened trailer. Main thread only.
class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Opens the file. False, with `error` saying why, when it cannot be played (missing, not a video,
  // damaged); nothing else is called then.
  virtual bool Open(const std::filesystem::path& file, std::string& error) = 0;
  // Length of the video in seconds, known once Open succeeded.
  virtual double DurationSeconds() const = 0;
  // Shows the picture at `seconds` from the start (real time) on `target`. The headless source
  // shows the still.
  virtual void Present(double seconds, engine::ui::Image& target) = 0;
  // Whether the video has played to its end at `seconds`: its length by default; a decoding source
  // says so once the file's last picture is shown.
  virtual bool Ended(double seconds) const { return seconds >= DurationSeconds(); }
  // True, with `error` saying why, once the file turned out damaged while it played.
  virtual bool Failed(std::string& error) const {
    (void)error;
    return false;
  }
};

// Reads a file with FFmpeg's libavformat: it must hold a video stream, and its length comes from the
// container or, without one, from the stream's packets. Decodes no pictures.
class HeadlessVideoSource final : public VideoSource {
 public:
  bool Open(const std::filesystem::path& file, std::string& error) override;
  double DurationSeconds() const override { return duration_; }
  void Present(double seconds, engine::ui::Image& target) override;

 private:
  double duration_ = 0;
};

class VideoPlayer : public engine::Component {
 public:
  using SourceFactory = std::function<std::unique_ptr<VideoSource>()>;
  // Replaces what opens trailers (the desktop client's decoding source). An empty function restores
  // the headless source.
  static void SetSourceFactory(SourceFactory factory);

  std::string url;                             // the file to play (a path of the cache folder)
  bool playOnEnable = true;                    // starts playing whenever the player is switched on
  engine::Ref<engine::ui::Image> targetImage;  // where the pictures (or the still) go
  static constexpr std::string_view kStillSprite = "PromoVideoStill";

  std::string stillSprite{kStillSprite};  // shown where no picture is drawn

  engine::Event<> loopPointReached;  // the video played to its end
  engine::Event<> errorReceived;     // the file could not be played (or broke off); lastError says why

  // Opens `url` and starts from the beginning. False (after raising errorReceived) when the file
  // cannot be played.
  bool Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  double time() const { return elapsed_; }  // real seconds played
  double length() const { return source_ ? source_->DurationSeconds() : 0; }
  const std::string& lastError() const { return lastError_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void ReportError(const std::string& error);

  std::unique_ptr<VideoSource> source_;
  double elapsed_ = 0;
  bool playing_ = false;
  std::string lastError_;
};

}  // namespace game
