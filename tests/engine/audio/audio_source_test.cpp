/*
 * Plays audio sources inside a stepped World and checks what comes out at the other end: the
 * loudness of mixed blocks, the count of live voices and the warnings logged. A fixture gives each
 * test its own world with one audio system, a listener and a source without a clip. The tests set
 * fields on the source, call Play and step the world, then mix blocks by hand or ask the system
 * what still plays. The time scale is shared by the whole process, so the fixture puts it back
 * afterwards.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 1000;  // a low rate keeps sample arithmetic readable
constexpr float kFrame = 1.0f / 60.0f;

ClipRef Tone(float seconds, const char* name = "tone") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRateHz = kRate;
  clip->samples.assign(static_cast<size_t>(seconds * kRate), 0.5f);
  return clip;
}

// The mixer runs at the rate of the clips from Tone, so no resampling blurs the expected levels.
AudioSystemDef LowRate() {
  AudioSystemDef def;
  def.mixer.sampleRateHz = kRate;
  def.mixer.voiceCount = 8;
  return def;
}

// The members are initialised in the order they are declared, and that order matters: the system
// and the objects need the world, and the source needs its speaker.
class AudioSourceTest : public ::testing::Test {
 protected:
  World world;
  AudioSystem& system = AudioSystem::Create(world, LowRate());
  Object& ears = world.CreateObject("Ears");
  Object& speaker = world.CreateObject("Speaker");
  AudioSource& source = speaker.AddComponent<AudioSource>();

  AudioSourceTest() { ears.AddComponent<AudioListener>(); }
  // A test that pauses the game would otherwise leave the time scale at 0 for the tests that run
  // after it.
  ~AudioSourceTest() override { Time::SetTimeScale(1.0f); }

  // The louder ear of the second of two blocks (the first glides from the previous gains).
  float Loudness() {
    // Twenty frames of two interleaved channels. Both calls write to the same buffer, so the loop
    // below sees the second block alone.
    std::vector<float> block(2 * 20);
    system.mixer().Mix(block.data(), 20);
    system.mixer().Mix(block.data(), 20);
    float peak = 0;
    for (float s : block) peak = std::max(peak, std::abs(s));
    return peak;
  }
};

// The distances are picked around the range of 1 to 10: 1 apart gives full gain, 30 apart gives
// none, and with the listener at 29.5 they are 0.5 apart and at full gain again.
TEST_F(AudioSourceTest, APlayingVoiceFollowsItsObjectAndTheListenerFollowsItsOwn) {
  source.clip = Tone(60);
  source.loop = true;
  source.spatialBlend = 1;
  source.minDistance = 1;
  source.maxDistance = 10;
  speaker.transform().SetPosition({0, 0, 1});
  source.Play();
  world.Step(kFrame);
  EXPECT_NEAR(Loudness(), 0.5f, 1e-4f) << "inside the minimum distance";

  speaker.transform().SetPosition({0, 0, 30});
  world.Step(kFrame);
  EXPECT_EQ(Loudness(), 0.0f) << "the voice moved beyond the maximum distance with its object";

  ears.transform().SetPosition({0, 0, 29.5f});
  world.Step(kFrame);
  EXPECT_NEAR(Loudness(), 0.5f, 1e-4f) << "the listener moved next to it";

  source.volume = 0.5f;
  world.Step(kFrame);
  EXPECT_NEAR(Loudness(), 0.25f, 1e-4f) << "a volume change reaches the playing voice";
}

// The clip lasts 5 seconds and each case runs for two frames, so a voice that is gone was stopped
// and did not run out.
TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsTheVoice) {
  struct Case {
    const char* what;
    std::function<void(World&, Object&, AudioSource&)> stop;
  };
  const Case cases[] = {
      {"disabled", [](World&, Object&, AudioSource& s) { s.SetEnabled(false); }},
      {"object deactivated", [](World&, Object& o, AudioSource&) { o.SetActive(false); }},
      {"object destroyed", [](World& w, Object& o, AudioSource&) { w.Destroy(o); }},
      {"component destroyed", [](World& w, Object&, AudioSource& s) { w.Destroy(s); }},
  };
  for (const Case& c : cases) {
    Object& host = world.CreateObject(c.what);
    AudioSource& s = host.AddComponent<AudioSource>();
    s.clip = Tone(5);
    s.Play();
    world.Step(kFrame);
    // Without this check a source that never started would pass the counts below.
    ASSERT_TRUE(s.isPlaying()) << c.what;
    c.stop(world, host, s);
    world.Step(kFrame);
    // The system is asked and not the source, because in two of the cases the source has been
    // destroyed by now.
    EXPECT_EQ(system.mixer().ActiveVoiceCount(), 0) << c.what;
    EXPECT_EQ(system.playingSourceCount(), 0) << c.what;
  }
}

TEST_F(AudioSourceTest, PlaybackTimeMovesInRealTimeAndTheClipEnds) {
  source.clip = Tone(2);
  source.Play();
  Time::SetTimeScale(0.0f);  // a paused game still lets its sounds run
  world.RunFor(1.0, kFrame);
  // The tolerance is a little more than one frame of about 0.017 seconds.
  EXPECT_NEAR(source.time(), 1.0f, 0.02f);
  EXPECT_TRUE(source.isPlaying());

  source.Play();
  EXPECT_EQ(source.time(), 0.0f) << "playing again restarts";
  EXPECT_EQ(system.mixer().ActiveVoiceCount(), 1) << "a restart replaces the voice";
  // The 2 second clip gets three frames to spare, and the time scale is still 0.
  world.RunFor(2.05, kFrame);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(system.playingSourceCount(), 0);

  source.loop = true;
  source.Play();
  // Two and a half passes of the clip.
  world.RunFor(5.0, kFrame);
  EXPECT_TRUE(source.isPlaying()) << "a looping clip never ends";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEachEnable) {
  source.clip = Tone(1);
  source.playOnAwake = true;
  EXPECT_FALSE(source.isPlaying()) << "set after its enable ran";
  // Switching the object off and on runs the enable again, now with the flag set. No step follows,
  // so playback has to begin within the enable itself.
  speaker.SetActive(false);
  speaker.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, WhatCannotPlaySaysSo) {
  LogCapture log;
  source.Play();
  EXPECT_EQ(log.Count(LogLevel::Warning, "audio source on 'Speaker': no clip set; nothing plays"), 1);
  source.clip = Tone(1, "beep");
  source.SetEnabled(false);
  source.Play();
  EXPECT_EQ(
      log.Count(LogLevel::Warning,
                "audio source on 'Speaker': disabled or on an inactive object; clip 'beep' does not play"),
      1);
  EXPECT_FALSE(source.isPlaying());

  // The fixture has enabled a listener on Ears already, so this makes two. The world is stepped
  // twice to show that the warning is not repeated.
  Object& second = world.CreateObject("SecondEars");
  second.AddComponent<AudioListener>();
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(log.Count(LogLevel::Warning, "2 listeners are enabled; only 'SecondEars', enabled last, hears"),
            1)
      << "said once, not every frame";
}

TEST_F(AudioSourceTest, OneSystemPerWorldThatSurvivesSceneLoads) {
  Scenes::Register("AudioSourceTestScene", [](World& w) { w.CreateObject("Floor"); });
  EXPECT_EQ(&AudioSystem::Of(world), &system);
  LogCapture log;
  // A second Create hands back the existing system and warns, whatever definition it is given.
  EXPECT_EQ(&AudioSystem::Create(world, {}), &system);
  EXPECT_EQ(log.Count(LogLevel::Warning, "has one already"), 1);
  EXPECT_EQ(system.backend().Name(), "silent");
  // The system's address is compared after the load, so a new system built in its place would fail
  // the test.
  ASSERT_TRUE(world.LoadSceneNow("AudioSourceTestScene"));
  EXPECT_EQ(AudioSystem::Find(world), &system);
}

}  // namespace
}  // namespace engine
