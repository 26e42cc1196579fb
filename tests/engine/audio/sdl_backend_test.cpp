#include "engine/audio/sdl_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/output.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {
namespace {

// Runs against SDL's dummy driver: a real device thread and callback, no sound card.
class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

ClipRef LongClip() {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "hum";
  clip->samples.assign(44100 * 10, 0.1f);
  return clip;
}

TEST_F(SdlBackend, OpensPullsFromTheMixerAndCloses) {
  Mixer mixer;
  SdlAudioDef def;
  def.bufferFrames = 256;
  SdlAudioBackend backend(def);
  ASSERT_TRUE(backend.Open(mixer));
  EXPECT_TRUE(backend.IsOpen());
  EXPECT_EQ(backend.DriverName(), "dummy");
  const VoiceId voice = mixer.Play({.clip = LongClip()});
  // The device thread moves playback on by itself; the main thread only waits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.PlaybackSeconds(voice) == 0.0f && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(mixer.PlaybackSeconds(voice), 0.0f);
  backend.Advance(100.0);  // the device's clock rules, not the frame time
  EXPECT_TRUE(mixer.IsPlaying(voice));
  backend.Close();
  EXPECT_FALSE(backend.IsOpen());
  EXPECT_EQ(backend.DriverName(), "");
  const float stopped = mixer.PlaybackSeconds(voice);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mixer.PlaybackSeconds(voice), stopped);  // nothing pulls after Close
  backend.Close();                                   // twice is harmless
  ASSERT_TRUE(backend.Open(mixer));                  // and it reopens
}

TEST_F(SdlBackend, OutputFallsBackToSilentWhenNoDeviceOpens) {
  Mixer mixer;
  EXPECT_EQ(OpenAudioOutput(mixer, AudioOutput::Device)->Name(), "sdl");
  EXPECT_EQ(OpenAudioOutput(mixer, AudioOutput::Silent)->Name(), "silent");

  LogCapture log;
  SdlAudioDef missing;
  missing.deviceName = "no such device";
  const auto fallback = OpenAudioOutput(mixer, AudioOutput::Device, missing);
  EXPECT_EQ(fallback->Name(), "silent");
  EXPECT_TRUE(fallback->IsOpen());
  EXPECT_EQ(log.Count(LogLevel::Warning, "could not open device 'no such device'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "sounds are tracked silently instead"), 1);
  // The fallback still ends voices on time.
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(4410, 0.5f);
  const VoiceId voice = mixer.Play({.clip = clip});
  fallback->Advance(0.2);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

}  // namespace
}  // namespace engine
