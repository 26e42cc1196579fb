/*
 * Checks the mixer by its numbers: voices are started with constant or very short clips, blocks
 * are mixed by hand and single output samples are compared with worked-out gains. Volume, bus,
 * distance, pan and blend are each tested through the level they leave in the left and right
 * channel. Time moves in two ways, by mixing frames or by advancing seconds without output, and
 * both bring voices to their end. Other tests cover the limited pool of voices, handles that have
 * gone stale, requests that are refused and mixing on a second thread.
 */
#include "engine/audio/mixer.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 1000;  // a low rate keeps sample arithmetic readable

// Clips hold one channel; the mixer spreads it over both ears.
ClipRef MakeClip(std::vector<float> samples, int rate = kRate, const char* name = "test") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRateHz = rate;
  clip->samples = std::move(samples);
  return clip;
}

// With a value of 1 the output is the gain itself, so a test can read gains straight from the
// samples.
ClipRef Constant(float value, int frames) {
  return MakeClip(std::vector<float>(static_cast<size_t>(frames), value));
}

// One entry per frame in each channel, so an index is also a time in milliseconds at kRate.
struct Stereo {
  std::vector<float> left, right;
};

Stereo MixFrames(Mixer& mixer, int frames) {
  std::vector<float> buf(static_cast<size_t>(2 * frames), 123.0f);  // garbage: Mix must overwrite it
  mixer.Mix(buf.data(), frames);
  Stereo out;
  for (int f = 0; f < frames; ++f) {
    // The mixer interleaves its channels: frame 3 has its left sample at 6 and its right one at 7.
    out.left.push_back(buf[static_cast<size_t>(2 * f)]);
    out.right.push_back(buf[static_cast<size_t>(2 * f + 1)]);
  }
  return out;
}

Mixer MakeMixer(int voices = 8) {
  // The mixer is returned as an unnamed temporary and so is built directly in the caller's
  // variable; it need be neither copied nor moved.
  return Mixer(MixerDef{.sampleRateHz = kRate, .voiceCount = voices});
}

TEST(Mixer, A2dVoiceAtFullVolumeReproducesTheClip) {
  Mixer mixer = MakeMixer();
  const std::vector<float> samples{0.5f, -0.25f, 1.0f, -1.0f, 0.125f, 0.0f, -0.75f, 0.3f};
  mixer.Play({.clip = MakeClip(samples)});
  // Two frames more than the clip has, to see what follows its end.
  const Stereo out = MixFrames(mixer, 10);
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_FLOAT_EQ(out.left[i], samples[i]) << i;
    EXPECT_FLOAT_EQ(out.right[i], samples[i]) << i;
  }
  EXPECT_EQ(out.left[8], 0.0f);  // the clip is over: silence, not the garbage the buffer held
  EXPECT_EQ(out.right[9], 0.0f);
}

TEST(Mixer, VoiceVolumeAndMasterVolumeMultiply) {
  Mixer mixer = MakeMixer();
  mixer.SetMasterVolume(0.5f);
  mixer.Play({.clip = Constant(0.8f, 100), .volume = 0.5f});
  // The very first sample is at the full product, 0.2: a new voice starts at its gain and does not
  // glide up from silence.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4).left[0], 0.8f * 0.5f * 0.5f);
  mixer.SetMasterVolume(3.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
}

// Each bus scales only its own voices, under the master volume, and a playing voice follows a change.
TEST(Mixer, BusVolumesScaleTheirOwnVoices) {
  Mixer mixer = MakeMixer();
  mixer.SetMasterVolume(0.5f);
  mixer.SetBusVolume(AudioBus::Music, 0.25f);
  mixer.Play({.clip = Constant(0.8f, 100), .bus = AudioBus::Music});
  // 0.8 × 0.25 × 0.5 gives 0.1.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4).left[0], 0.8f * 0.25f * 0.5f);
  mixer.Play({.clip = Constant(0.1f, 100)});  // effects, still at full bus volume
  // The buses are summed before the master volume applies: (0.2 + 0.1) × 0.5 gives 0.15.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4).left[0], (0.8f * 0.25f + 0.1f) * 0.5f);
  mixer.SetBusVolume(AudioBus::Music, 0.0f);
  // The clips have 100 frames and the music has played 76 by the last mix, so its silence comes
  // from the bus and not from its end.
  MixFrames(mixer, 64);  // the music glides down over a block
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4).left[0], 0.1f * 0.5f);
  mixer.SetBusVolume(AudioBus::Effects, 7.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(mixer.BusVolume(AudioBus::Effects), 1.0f);
}

TEST(Mixer, SetVolumeGlidesOverOneBlockThenHolds) {
  Mixer mixer = MakeMixer();
  const VoiceId id = mixer.Play({.clip = Constant(1.0f, 1000)});
  // Brings the voice to a settled gain of 1, from which the glide then starts.
  MixFrames(mixer, 10);
  mixer.SetVolume(id, 0.0f);
  const Stereo glide = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(glide.left[0], 1.0f);  // no jump: starts where it was
  // A straight line from 1 to 0 over ten frames stands at 0.1 in the last one, so 0.2 leaves some
  // room.
  EXPECT_LT(glide.left[9], 0.2f);
  for (int i = 1; i < 10; ++i)
    EXPECT_LT(glide.left[static_cast<size_t>(i)], glide.left[static_cast<size_t>(i - 1)]);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4).left[0], 0.0f);
}

// A fully 3D source straight ahead at a distance: both ears get the rolloff gain.
TEST(Mixer, DistanceRolloffFromMinToMax) {
  struct Case {
    float distance;
    float gain;
  };
  // min 5, max 15: g(d) = (5/d - 1/3) / (2/3)
  const Case cases[] = {{0.0f, 1.0f},   {2.0f, 1.0f},  {5.0f, 1.0f}, {7.5f, 0.5f},
                        {10.0f, 0.25f}, {15.0f, 0.0f}, {40.0f, 0.0f}};
  // Each distance is checked twice, in the bare function and in the mixed output. At 7.5 the
  // formula gives (0.667 - 0.333) / 0.667 = 0.5, and at 10 it gives 0.25. Below 5 the gain stays
  // at 1 and beyond 15 it stays at 0.
  for (const Case& c : cases) {
    EXPECT_NEAR(DistanceGain(c.distance, 5.0f, 15.0f), c.gain, 1e-5f) << c.distance;
    // A mixer of its own for each case, or the voices of earlier cases would add to the level.
    Mixer mixer = MakeMixer();
    mixer.Play({.clip = Constant(1.0f, 100),
                .spatialBlend = 1.0f,
                .minDistance = 5,
                .maxDistance = 15,
                .position = {0, 0, c.distance}});
    const Stereo out = MixFrames(mixer, 4);
    EXPECT_NEAR(out.left[0], c.gain, 1e-5f) << c.distance;
    EXPECT_NEAR(out.right[0], c.gain, 1e-5f) << c.distance;
  }
  // The curve falls monotonically between the two distances.
  for (float d = 5.0f; d < 15.0f; d += 0.5f)
    EXPECT_GT(DistanceGain(d, 5, 15), DistanceGain(d + 0.5f, 5, 15)) << d;
  // With equal distances the formula's divisor would be 0, so this case needs an answer of its
  // own.
  EXPECT_EQ(DistanceGain(3.0f, 5.0f, 5.0f), 1.0f);  // a zero range is a hard edge
  EXPECT_EQ(DistanceGain(6.0f, 5.0f, 5.0f), 0.0f);
}

// The sources lie within the minimum distance of 5, so distance takes nothing away and the levels
// show the pan alone. The near ear keeps full gain while the far ear loses the share of the
// direction that lies along the right axis.
TEST(Mixer, PanFollowsTheListenersRightAxis) {
  struct Case {
    const char* what;
    glm::vec3 source;
    glm::quat listener;
    float left, right;
  };
  // The identity rotation; a listener that is not turned looks along +Z with +X to its right.
  const glm::quat facingZ{1, 0, 0, 0};
  const glm::quat facingMinusZ = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  const glm::quat facingX = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));  // +Z turns to +X
  // In the half right case the direction has 0.707 along the right axis, which leaves the left ear
  // 1 - 0.707 = 0.293.
  const Case cases[] = {
      {"right of a listener facing +Z", {2, 0, 0}, facingZ, 0.0f, 1.0f},
      {"left of a listener facing +Z", {-2, 0, 0}, facingZ, 1.0f, 0.0f},
      {"ahead", {0, 0, 2}, facingZ, 1.0f, 1.0f},
      {"+X is on the left when facing -Z", {2, 0, 0}, facingMinusZ, 1.0f, 0.0f},
      {"+X is ahead when facing +X", {2, 0, 0}, facingX, 1.0f, 1.0f},
      {"-Z is on the right when facing +X", {0, 0, -2}, facingX, 0.0f, 1.0f},
      {"half right", {1, 0, 1}, facingZ, 1.0f - std::sqrt(0.5f), 1.0f},
  };
  for (const Case& c : cases) {
    Mixer mixer = MakeMixer();
    mixer.SetListener({0, 0, 0}, c.listener);
    mixer.Play({.clip = Constant(1.0f, 100),
                .spatialBlend = 1.0f,
                .minDistance = 5,
                .maxDistance = 15,
                .position = c.source});
    const Stereo out = MixFrames(mixer, 2);
    EXPECT_NEAR(out.left[0], c.left, 1e-5f) << c.what;
    EXPECT_NEAR(out.right[0], c.right, 1e-5f) << c.what;
  }
}

TEST(Mixer, ListenerPositionAndVectorOrientationCount) {
  Mixer mixer = MakeMixer();
  // Listener at x = 100 facing -X with +Y up: its right is +Z. A source at (100, 0, 10) is 10 to its right.
  mixer.SetListener({100, 0, 0}, glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0));
  // If the listener's position were ignored, the source would be about 100 units away and silent.
  // At its true distance of 10 the right ear gets 0.25.
  mixer.Play({.clip = Constant(1.0f, 100),
              .spatialBlend = 1.0f,
              .minDistance = 5,
              .maxDistance = 15,
              .position = {100, 0, 10}});
  const Stereo out = MixFrames(mixer, 2);
  EXPECT_NEAR(out.left[0], 0.0f, 1e-5f);
  EXPECT_NEAR(out.right[0], 0.25f, 1e-5f);
}

TEST(Mixer, SpatialBlendMixesFlatAndPositionedGains) {
  // Source to the right at 10 units (3D gains: left 0, right 0.25); 2D gains are 1 and 1.
  struct Case {
    float blend, left, right;
  };
  // Each ear is a weighted mean of the two gains. For a blend of 0.25 the right ear gets 0.75 × 1
  // + 0.25 × 0.25 = 0.8125.
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.625f}, {1.0f, 0.0f, 0.25f}, {0.25f, 0.75f, 0.8125f}};
  for (const Case& c : cases) {
    Mixer mixer = MakeMixer();
    mixer.Play({.clip = Constant(1.0f, 100),
                .spatialBlend = c.blend,
                .minDistance = 5,
                .maxDistance = 15,
                .position = {10, 0, 0}});
    const Stereo out = MixFrames(mixer, 2);
    EXPECT_NEAR(out.left[0], c.left, 1e-5f) << c.blend;
    EXPECT_NEAR(out.right[0], c.right, 1e-5f) << c.blend;
  }
}

TEST(Mixer, MovingAVoiceChangesItsGain) {
  Mixer mixer = MakeMixer();
  const VoiceId id = mixer.Play({.clip = Constant(1.0f, 1000),
                                 .spatialBlend = 1.0f,
                                 .minDistance = 5,
                                 .maxDistance = 15,
                                 .position = {0, 0, 5}});
  // Exactly at the minimum distance the gain is still full.
  EXPECT_NEAR(MixFrames(mixer, 4).left[0], 1.0f, 1e-5f);
  // Beyond the maximum distance of 15. Like a volume change, the new gain is reached over one
  // block, so the level is read from the block after it.
  mixer.SetPosition(id, {0, 0, 20});
  MixFrames(mixer, 4);  // glide block
  EXPECT_NEAR(MixFrames(mixer, 4).left[0], 0.0f, 1e-5f);
}

TEST(Mixer, DelayedStartWaitsAndCountsAsPlaying) {
  Mixer mixer = MakeMixer();
  const VoiceId id = mixer.Play({.clip = Constant(1.0f, 10), .startDelaySeconds = 0.005f});  // 5 frames
  // Asked before anything is mixed: a voice that waits for its start already holds its slot.
  EXPECT_TRUE(mixer.IsPlaying(id));
  const Stereo out = MixFrames(mixer, 20);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(out.left[static_cast<size_t>(f)], 0.0f) << f;
  // The ten samples fill frames 5 to 14, so the delay shifts the clip and cuts nothing from it.
  for (int f = 5; f < 15; ++f) EXPECT_EQ(out.left[static_cast<size_t>(f)], 1.0f) << f;
  EXPECT_EQ(out.left[15], 0.0f);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, DelayedStartSpanningBlocks) {
  Mixer mixer = MakeMixer();
  mixer.Play({.clip = Constant(1.0f, 10), .startDelaySeconds = 0.013f});  // 13 frames
  // This block uses up 8 of the 13 frames of delay, and the other 5 must carry over into the next
  // one.
  const Stereo first = MixFrames(mixer, 8);
  const Stereo second = MixFrames(mixer, 8);
  for (float s : first.left) EXPECT_EQ(s, 0.0f);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(second.left[static_cast<size_t>(f)], 0.0f) << f;
  for (int f = 5; f < 8; ++f) EXPECT_EQ(second.left[static_cast<size_t>(f)], 1.0f) << f;
}

TEST(Mixer, PitchChangesSpeedAndInterpolates) {
  Mixer mixer = MakeMixer();
  // At half speed the voice reads positions 0, 0.5, 1 and so on, and a position between two
  // samples gives their mean.
  const VoiceId id = mixer.Play({.clip = MakeClip({0.0f, 1.0f, 0.0f, -1.0f}), .pitch = 0.5f});
  const Stereo out = MixFrames(mixer, 9);
  // The eighth value is read at 3.5, halfway from the last sample to the silence after it, which
  // gives -0.5. The ninth lies past the end.
  const std::vector<float> expected{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out.left[i], expected[i], 1e-6f) << i;
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, ClipsAtAnotherRateAreResampled) {
  Mixer mixer = MakeMixer();
  // 200 samples at 2000 Hz last 0.1 seconds, or 100 output frames that step two samples each.
  const VoiceId id = mixer.Play({.clip = MakeClip(std::vector<float>(200, 0.5f), 2 * kRate)});  // 0.1 s
  MixFrames(mixer, 99);
  EXPECT_TRUE(mixer.IsPlaying(id));
  // The position is measured in the clip's own seconds: 198 samples at 2000 Hz are 0.099.
  EXPECT_NEAR(mixer.PlaybackSeconds(id), 0.099f, 1e-6f);
  MixFrames(mixer, 1);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, OutputIsClampedWhenVoicesSumPastFullScale) {
  Mixer mixer = MakeMixer();
  // The three voices sum to 1.8.
  for (int i = 0; i < 3; ++i) mixer.Play({.clip = Constant(0.6f, 10)});
  EXPECT_FLOAT_EQ(MixFrames(mixer, 2).left[0], 1.0f);
}

TEST(Mixer, StealsTheOldestNonLoopingVoiceWhenFull) {
  Mixer mixer = MakeMixer(3);
  // Played first and so the oldest of all, yet it must be passed over because it loops.
  const VoiceId looping = mixer.Play({.clip = Constant(0.1f, 100), .loop = true});
  const VoiceId oldest = mixer.Play({.clip = Constant(0.1f, 100)});
  const VoiceId newer = mixer.Play({.clip = Constant(0.1f, 100)});
  // A fourth voice for three slots, so one has to give way.
  const VoiceId incoming = mixer.Play({.clip = Constant(0.1f, 100)});
  EXPECT_FALSE(incoming.IsNull());
  EXPECT_TRUE(mixer.IsPlaying(looping));
  EXPECT_FALSE(mixer.IsPlaying(oldest));
  EXPECT_TRUE(mixer.IsPlaying(newer));
  EXPECT_TRUE(mixer.IsPlaying(incoming));
  EXPECT_EQ(mixer.StolenVoiceCount(), 1);
  // The stale handle no longer reaches the slot's new voice.
  mixer.Stop(oldest);
  // The slot has changed hands, and the old handle must not stop its new owner.
  EXPECT_TRUE(mixer.IsPlaying(incoming));
}

TEST(Mixer, RefusesWhenEveryVoiceLoops) {
  LogCapture log;
  Mixer mixer = MakeMixer(2);
  mixer.Play({.clip = Constant(0.1f, 100), .loop = true});
  mixer.Play({.clip = Constant(0.1f, 100), .loop = true});
  // With nothing it may steal, the mixer returns a null handle and leaves both loops playing.
  EXPECT_TRUE(mixer.Play({.clip = MakeClip({0.1f}, kRate, "late")}).IsNull());
  EXPECT_EQ(log.Count(LogLevel::Warning, "all 2 voices are looping"), 1);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 2);
}

TEST(Mixer, BadRequestsAreRefusedOrRepairedWithAWarning) {
  LogCapture log;
  Mixer mixer = MakeMixer();
  // A request with no clip at all, followed by one whose clip has no samples; both get a null
  // handle.
  EXPECT_TRUE(mixer.Play({}).IsNull());
  EXPECT_TRUE(mixer.Play({.clip = MakeClip({}, kRate, "hollow")}).IsNull());
  EXPECT_EQ(log.Count(LogLevel::Warning, "'hollow' is missing or empty"), 1);
  const VoiceId id = mixer.Play({.clip = MakeClip({0.5f, 0.5f}, kRate, "backwards"), .pitch = -2.0f});
  EXPECT_EQ(log.Count(LogLevel::Warning, "'backwards' asked for pitch -2; playing at pitch 1"), 1);
  MixFrames(mixer, 1);
  EXPECT_TRUE(mixer.IsPlaying(id));  // pitch 1: one of its two frames left
  // Handles that were never valid are ignored by every call.
  const VoiceId none{};
  // Callers may keep a handle after its voice has ended, so the calls have to cope with handles
  // that match no voice.
  mixer.Stop(none);
  mixer.SetVolume(none, 1);
  mixer.SetPosition({99, 1}, {});
  EXPECT_FALSE(mixer.IsPlaying({99, 1}));
  EXPECT_EQ(mixer.PlaybackSeconds(none), 0.0f);
}

TEST(Mixer, StopAndStopAll) {
  Mixer mixer = MakeMixer();
  const VoiceId a = mixer.Play({.clip = Constant(1.0f, 100)});
  const VoiceId b = mixer.Play({.clip = Constant(1.0f, 100), .loop = true});
  // Stop takes effect at once, with no block mixed in between.
  mixer.Stop(a);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  mixer.StopAll();
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
  EXPECT_EQ(MixFrames(mixer, 2).left[0], 0.0f);
}

// The silent backend moves the mixer on by the time it is given. The four voices share a 2 second
// clip but end apart: the fast one after 1 second, the plain one after 2, the delayed one after
// 2.5 and the looping one not at all.
TEST(SilentBackend, TracksPlaybackByAdvancedTime) {
  Mixer mixer = MakeMixer();
  SilentAudioBackend backend;
  EXPECT_FALSE(backend.IsOpen());
  backend.Advance(1.0);  // closed: drives nothing, and does not crash
  ASSERT_TRUE(backend.Open(mixer));
  const VoiceId once = mixer.Play({.clip = Constant(0.5f, 2000)});  // 2 s
  const VoiceId looped = mixer.Play({.clip = Constant(0.5f, 2000), .loop = true});
  const VoiceId fast = mixer.Play({.clip = Constant(0.5f, 2000), .pitch = 2.0f});
  const VoiceId delayed = mixer.Play({.clip = Constant(0.5f, 2000), .startDelaySeconds = 0.5f});
  // A sixtieth of a second is 16.67 frames at this rate. Dropping the fraction each time would
  // lose 40 frames over the second and miss the tolerance below.
  for (int frame = 0; frame < 60; ++frame) backend.Advance(1.0 / 60.0);  // 1 s in frames
  EXPECT_TRUE(mixer.IsPlaying(once));
  EXPECT_NEAR(mixer.PlaybackSeconds(once), 1.0f, 1e-3f);
  EXPECT_FALSE(mixer.IsPlaying(fast));
  EXPECT_NEAR(mixer.PlaybackSeconds(delayed), 0.5f, 1e-3f);
  // Now 2.1 seconds in, which is past the plain voice's end, while the delayed voice is 1.6
  // seconds into its clip.
  backend.Advance(1.1);
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(delayed));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  EXPECT_NEAR(mixer.PlaybackSeconds(looped), 0.1f, 1e-3f);  // 2.1 s into a 2 s loop
  backend.Advance(0.5);
  EXPECT_FALSE(mixer.IsPlaying(delayed));
  backend.Close();
  // After Close no time passes for the voices: the looping one stays at 0.6, where 2.6 seconds had
  // brought it.
  backend.Advance(100.0);
  EXPECT_TRUE(mixer.IsPlaying(looped));
  EXPECT_NEAR(mixer.PlaybackSeconds(looped), 0.6f, 1e-3f);
}

TEST(Mixer, PitchAndLoopChangeWhilePlaying) {
  Mixer mixer = MakeMixer();
  const VoiceId id = mixer.Play({.clip = Constant(1.0f, 1000)});  // 1 s
  mixer.Advance(0.5);
  mixer.SetPitch(id, 2.0f);
  mixer.SetPitch(id, -1.0f);  // refused: keeps 2
  mixer.Advance(0.2);
  // Half a second at pitch 1 and 0.2 seconds at pitch 2 add up to 0.9 seconds of the clip.
  EXPECT_NEAR(mixer.PlaybackSeconds(id), 0.9f, 1e-4f);
  // Set before the end is reached: the next 0.1 seconds run to 1.1 and wrap to 0.1.
  mixer.SetLoop(id, true);
  mixer.Advance(0.1);
  EXPECT_TRUE(mixer.IsPlaying(id));
  EXPECT_NEAR(mixer.PlaybackSeconds(id), 0.1f, 1e-4f);
  mixer.SetLoop(id, false);
  // One more second of the clip from 0.1 passes its end, and with the loop off the voice finishes
  // there.
  mixer.Advance(0.5);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

// The device thread mixes while the main thread plays, moves and stops voices whose clips it then
// drops: every clip must stay alive for as long as a block uses it.
TEST(Mixer, MixingOnAnotherThreadWhileVoicesComeAndGo) {
  Mixer mixer = MakeMixer(16);
  std::atomic<bool> done{false};
  // The thread uses the mixer and the flag by reference, so it must be joined before either goes
  // out of scope.
  std::thread device([&] {
    std::vector<float> buf(2 * 64);
    while (!done) mixer.Mix(buf.data(), 64);
  });
  for (int i = 0; i < 3000; ++i) {
    // The test keeps no reference to the clip, so after this statement the mixer has to keep it
    // alive. The lengths run from 50 to 249 frames, so voices can also end by themselves while
    // others are being started.
    const VoiceId id = mixer.Play({.clip = Constant(0.01f, 50 + i % 200),
                                   .spatialBlend = 0.5f,
                                   .position = {static_cast<float>(i % 9), 0, 1}});
    // The voice may have finished on the other thread by now, in which case its handle is stale
    // and the call does nothing.
    mixer.SetPosition(id, {1, 2, 3});
    mixer.SetVolume(id, 0.5f);
    if (i % 3 == 0) mixer.Stop(id);
    if (i % 500 == 0) mixer.StopAll();
  }
  done = true;
  device.join();
  // The count is a weak check; the test's worth lies in running to the end, above all under a
  // thread or memory checker.
  EXPECT_LE(mixer.ActiveVoiceCount(), 16);
}

TEST(Mixer, LoopingVoiceWrapsWhileMixing) {
  Mixer mixer = MakeMixer();
  // The samples go above full scale, but at a volume of 0.25 the loudest comes out at 0.75. Volume
  // therefore has to apply before the clamp.
  const VoiceId id = mixer.Play({.clip = MakeClip({1.0f, 2.0f, 3.0f}), .volume = 0.25f, .loop = true});
  // Two passes of three samples and the first of a third, with no gap or repeated sample at the
  // seam.
  const Stereo out = MixFrames(mixer, 7);
  const std::vector<float> expected{0.25f, 0.5f, 0.75f, 0.25f, 0.5f, 0.75f, 0.25f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out.left[i], expected[i]) << i;
  EXPECT_TRUE(mixer.IsPlaying(id));
}

}  // namespace
}  // namespace engine
