#include "app/client/video/decoding_video_source.h"

#include <atomic>

#include "app/client/video/video_frames.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/audio/my_sound.h"

namespace app::client::video {

namespace {

std::string NewSpriteName() {
  static std::atomic<int> next{1};
  return "Trailer/" + std::to_string(next++);
}

}  // namespace

DecodingVideoSource::DecodingVideoSource() : sprite_(NewSpriteName()) {}

DecodingVideoSource::~DecodingVideoSource() {
  if (mixer_) mixer_->Stop(voice_);
  if (frames_) frames_->Remove(sprite_);
}

bool DecodingVideoSource::Open(const std::filesystem::path& file, std::string& error) {
  // The headless reading tells the length the same way (container, else packets) and refuses the
  // same files; the decoder then opens its own codecs.
  game::HeadlessVideoSource probe;
  if (!probe.Open(file, error)) return false;
  duration_ = probe.DurationSeconds();
  return decoder_.Open(file, error);
}

void DecodingVideoSource::Start(engine::World& world) {
  started_ = true;
  frames_ = &world.Service<VideoFrames>();
  if (engine::AudioSystem* audio = engine::AudioSystem::Find(world)) mixer_ = &audio->mixer();
  decoder_.Start(mixer_ ? mixer_->SampleRateHz() : 0);
  // The trailer's sound is the service layer's: its volume and mute apply.
  const float volume = game::MySound::isMute ? 0.f : game::MySound::SoundVolume;
  if (mixer_ && decoder_.audio()) voice_ = mixer_->PlayStream(decoder_.audio(), volume);
}

void DecodingVideoSource::Present(double seconds, engine::ui::Image& target) {
  if (!started_) Start(target.world());
  std::optional<VideoFrame> frame = decoder_.TakeFrame(seconds);
  if (!frame) return;  // the still (or the last picture) stays
  target.sprite = sprite_;
  target.spriteSize = {float(frame->image.width), float(frame->image.height)};
  frames_->Publish(sprite_, std::move(frame->image));
}

bool DecodingVideoSource::Ended(double seconds) const {
  // A player without an image never presents, so nothing is decoded: its length alone counts.
  if (!started_) return seconds >= duration_;
  return decoder_.Ended() && seconds >= duration_;
}

void InstallTrailerPlayback() {
  game::VideoPlayer::SetSourceFactory([] { return std::make_unique<DecodingVideoSource>(); });
}

}  // namespace app::client::video
