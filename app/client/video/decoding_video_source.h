#pragma once
// DecodingVideoSource: the desktop client's trailer source. Its pictures come from a
// TrailerDecoder and are published to the world's VideoFrames under a sprite name of their own,
// which the player's image then shows; its sound plays as a streamed voice of the world's mixer.
// InstallTrailerPlayback makes every VideoPlayer use it.
#include <string>

#include "app/client/video/trailer_decoder.h"
#include "engine/audio/mixer.h"
#include "game/services/video_player.h"

namespace app::client::video {

class VideoFrames;

class DecodingVideoSource final : public game::VideoSource {
 public:
  DecodingVideoSource();
  ~DecodingVideoSource() override;  // silences the voice and takes the picture off the board

  bool Open(const std::filesystem::path& file, std::string& error) override;
  double DurationSeconds() const override { return duration_; }
  // The first call starts the decoding and the sound in the target's world.
  void Present(double seconds, engine::ui::Image& target) override;
  bool Ended(double seconds) const override;
  bool Failed(std::string& error) const override { return decoder_.Failed(error); }

  const std::string& sprite() const { return sprite_; }
  // The decoded sound the voice plays; null before the first Present or without a sound track.
  engine::SampleStreamRef audio() const { return decoder_.audio(); }

 private:
  void Start(engine::World& world);

  TrailerDecoder decoder_;
  double duration_ = 0;
  std::string sprite_;  // the name the pictures are published under
  bool started_ = false;
  // Services of the world that shows the trailer; they outlive its objects, and so this source.
  VideoFrames* frames_ = nullptr;
  engine::Mixer* mixer_ = nullptr;
  engine::VoiceId voice_;
};

// Every VideoPlayer made from now on decodes its trailers with DecodingVideoSource.
void InstallTrailerPlayback();

}  // namespace app::client::video
