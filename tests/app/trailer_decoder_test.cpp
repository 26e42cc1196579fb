// Trailer decoding in the client: pictures by presentation time, the sound resampled into the
// mixer, the end of the file, and damaged files refused or broken off without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "app/client/video/decoding_video_source.h"
#include "app/client/video/trailer_decoder.h"
#include "app/client/video/video_frames.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/audio/my_sound.h"
#include "game/services/video_player.h"
#include "tests/app/trailer_fixture.h"
#include "tests/support/temp_folder.h"

namespace app::client::video::test {
namespace {

namespace fs = std::filesystem;

// Waits up to ten real seconds for `done`; the decoder runs on its own thread.
template <class Done>
bool WaitFor(Done done) {
  // 2000 rounds of 5 ms make the ten seconds. `done` runs once a round, so callers also put work
  // in it, such as draining pictures and sound, and it must bear being called again and again.
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One more look after the last sleep, so a condition that came true during it still counts.
  return done();
}

// Binary mode keeps every byte as it is. A file that can't be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncation matters when the new bytes are fewer than the old: no tail of the whole trailer is
// left behind. The temporary stream closes at the end of the statement, so the file is complete
// before a decoder opens it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class TrailerTest : public ::testing::Test {
 protected:
  // A failed write is only an EXPECT, since a helper that returns a value can't use ASSERT; the
  // caller's own check on Open then stops the test.
  fs::path Make(const TrailerDef& def, const char* name = "trailer.mp4") {
    const fs::path file = folder.Path() / name;
    EXPECT_TRUE(WriteTrailer(file, def)) << "FFmpeg's MPEG-4 and AAC encoders are needed";
    return file;
  }
  testsupport::TempFolder folder{"trailers"};
};

TEST_F(TrailerTest, TheNewestDuePictureIsShownAndTheEndComesAfterTheLastOne) {
  // Ten pictures at the default ten a second lie at 0.0, 0.1 and so on up to 0.9 s.
  const fs::path file = Make({.frames = 10, .sound = false});
  TrailerDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(file, error)) << error;
  EXPECT_FALSE(decoder.HasAudio());
  decoder.Start(48000);
  EXPECT_EQ(decoder.audio(), nullptr);
  // Five decoded pictures reach 0.4 s, so the request for 0.45 s below has its answer ready and
  // doesn't depend on the decoder thread's speed.
  ASSERT_TRUE(WaitFor([&] { return decoder.framesDecoded() >= 5; }));

  const std::optional<VideoFrame> first = decoder.TakeFrame(0.0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->seconds, 0.0);
  EXPECT_EQ(first->image.width, 64);
  EXPECT_EQ(first->image.height, 48);
  EXPECT_FALSE(decoder.TakeFrame(0.05)) << "the next picture is due at 0.1 s";
  const std::optional<VideoFrame> fifth = decoder.TakeFrame(0.45);
  ASSERT_TRUE(fifth);
  EXPECT_NEAR(fifth->seconds, 0.4, 1e-6) << "the pictures due before it are dropped";
  // Four luma steps of 15 (video range) later, as full-range RGB.
  const int brighter = int(fifth->image.rgba[0]) - int(first->image.rgba[0]);
  // Luma rises by 15 a picture, so pictures 0 and 4 differ by 60. Video range has 219 steps where
  // RGB has 255, which gives 69 in whole numbers; the margin of 6 leaves room for lossy coding and
  // rounding.
  EXPECT_NEAR(brighter, 60 * 255 / 219, 6);
  EXPECT_EQ(fifth->image.rgba[3], 255);
  EXPECT_FALSE(decoder.Ended());

  // The first and the fifth picture are already counted.
  int taken = 2;
  // At 100 s every picture is due, and one call may drop several older ones to return the newest.
  // The number taken therefore depends on timing and only has an upper bound, while framesDecoded
  // must be exact.
  ASSERT_TRUE(WaitFor([&] {
    while (decoder.TakeFrame(100.0)) ++taken;
    return decoder.Ended();
  }));
  EXPECT_LE(taken, 10);
  EXPECT_EQ(decoder.framesDecoded(), 10);
  EXPECT_FALSE(decoder.Failed(error)) << error;
}

TEST_F(TrailerTest, TheToneIsResampledToTheMixersRateAsMonoSamples) {
  const fs::path file = Make({.frames = 10, .sound = true, .soundRateHz = 22050, .toneHz = 440.f});
  TrailerDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(file, error)) << error;
  ASSERT_TRUE(decoder.HasAudio());
  decoder.Start(48000);
  ASSERT_NE(decoder.audio(), nullptr);
  EXPECT_EQ(decoder.audio()->sampleRateHz(), 48000);

  std::vector<float> sound;
  float block[4096];
  // Pictures and sound are drained in the same round, so neither stream is left to pile up while
  // the other is awaited.
  ASSERT_TRUE(WaitFor([&] {
    while (decoder.TakeFrame(100.0)) {
    }
    // Pop returning 0 only ends this round, as more sound may still be on its way; Ended decides
    // when the wait is over.
    for (int got; (got = decoder.audio()->Pop(block, 4096)) > 0;)
      sound.insert(sound.end(), block, block + got);
    return decoder.audio()->Ended();
  }));
  // One second of sound, give or take the encoder's priming samples.
  EXPECT_NEAR(double(sound.size()), 48000.0, 48000.0 * 0.08);
  // The middle half: 440 periods a second, at the amplitude it was made with.
  const std::size_t from = sound.size() / 4, to = 3 * sound.size() / 4;
  int crossings = 0;
  float peak = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    // A sine changes sign twice a period. In about 24000 samples, half a second, 440 Hz gives some
    // 440 crossings; halved and divided by 0.5 s that is 440 again.
    crossings += (sound[i - 1] < 0) != (sound[i] < 0);
    peak = std::max(peak, std::abs(sound[i]));
  }
  EXPECT_NEAR(crossings / 2.0 / (double(to - from) / 48000.0), 440.0, 10.0);
  EXPECT_NEAR(peak, 0.5f, 0.1f);
}

TEST_F(TrailerTest, ThePlayersSoundReachesTheWorldsMixerAndItsPicturesTheBoard) {
  const fs::path file = Make({.frames = 10});
  engine::World world;
  engine::AudioSystemDef audio;
  // A rate other than the 48000 of the test above, so the source has to take it from the world's
  // mixer.
  audio.mixer.sampleRateHz = 44100;
  engine::Mixer& mixer = engine::AudioSystem::Create(world, audio).mixer();
  auto& image = world.CreateObject("Trailer").AddComponent<engine::ui::Image>();
  DecodingVideoSource source;
  std::string error;
  ASSERT_TRUE(source.Open(file, error)) << error;
  EXPECT_NEAR(source.DurationSeconds(), 1.0, 0.05);

  source.Present(0.0, image);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 1) << "the sound plays as a streamed voice";
  // The first Present may come before any picture is decoded, so it is repeated at the same time
  // until the image carries the source's sprite.
  ASSERT_TRUE(WaitFor([&] {
    source.Present(0.0, image);
    return image.sprite == source.sprite();
  }));
  EXPECT_EQ(image.spriteSize, glm::vec2(64.f, 48.f));
  const VideoFrames::Picture* picture = world.Service<VideoFrames>().Find(source.sprite());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image->width, 64);

  // Half a second mixed by hand, the second quarter measured: the tone's RMS, 0.5 / sqrt(2).
  ASSERT_TRUE(WaitFor([&] { return source.audio()->Available() >= 22050; }));
  // Two floats for each of 11025 sample frames, a quarter of a second at 44100 Hz. The second Mix
  // writes over the first, so the start of the voice isn't measured.
  std::vector<float> out(2 * 11025);
  mixer.Mix(out.data(), 11025);
  mixer.Mix(out.data(), 11025);
  double power = 0;
  // Steps over the pairs and reads one channel; 11025 squares are summed, which is the divisor
  // below.
  for (std::size_t i = 0; i < out.size(); i += 2) power += double(out[i]) * out[i];
  EXPECT_NEAR(std::sqrt(power / 11025.0), 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(TrailerTest, TheServiceLayersMuteSilencesTheTrailer) {
  const fs::path file = Make({.frames = 10});
  engine::World world;
  engine::Mixer& mixer = engine::AudioSystem::Create(world, {}).mixer();
  auto& image = world.CreateObject("Trailer").AddComponent<engine::ui::Image>();
  game::MySound::isMute = true;
  DecodingVideoSource source;
  std::string error;
  ASSERT_TRUE(source.Open(file, error)) << error;
  source.Present(0.0, image);
  // The flag is static and would outlive this test. It is put back once Present has started the
  // voice, and no later Present follows that could read the new value.
  game::MySound::isMute = false;
  // With samples waiting, the zeros below come from muting and not from an empty stream.
  ASSERT_TRUE(WaitFor([&] { return source.audio()->Available() >= 4410; }));
  std::vector<float> out(2 * 4410);
  mixer.Mix(out.data(), 4410);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 1) << "the voice plays, silently";
  const auto [low, high] = std::minmax_element(out.begin(), out.end());
  EXPECT_EQ(*low, 0.f);
  EXPECT_EQ(*high, 0.f);
}

// What a damaged trailer does: refused when it opens, or broken off while it plays; never played
// to an end as if it were whole.
TEST_F(TrailerTest, DamagedFilesAreRefusedOrBreakOff) {
  // `damage` turns the whole file's bytes into the damaged ones; `error` is a part of the expected
  // message, not all of it.
  struct Case {
    const char* name;
    bool headerFirst;
    std::string (*damage)(std::string bytes);
    bool opens;
    const char* error;
  };
  const Case cases[] = {
      {"not a video", false, [](std::string) { return std::string("<html>not found</html>"); }, false,
       "not a video file"},
      {"empty", false, [](std::string) { return std::string(); }, false, "not a video file"},
      {"cut before its index", false, [](std::string b) { return b.substr(0, b.size() / 2); }, false,
       "not a video file"},
      {"cut after its index", true, [](std::string b) { return b.substr(0, b.size() * 6 / 10); }, false,
       "cut short"},
      {"media overwritten", true,
       [](std::string b) {
         // Only the middle third is overwritten: of 9000 bytes, 3000 to 5999. With the index at
         // the front the file still opens, and the damage shows during play.
         for (std::size_t i = b.size() / 3; i < b.size() * 2 / 3; ++i) b[i] = char(i * 131 % 251);
         return b;
       },
       true, "damaged"},
  };
  for (const Case& c : cases) {
    const fs::path file = Make({.frames = 20, .headerFirst = c.headerFirst}, "damaged.mp4");
    WriteBytes(file, c.damage(ReadBytes(file)));
    engine::World world;
    auto& image = world.CreateObject("Trailer").AddComponent<engine::ui::Image>();
    DecodingVideoSource source;
    std::string error;
    const bool opened = source.Open(file, error);
    EXPECT_EQ(opened, c.opens) << c.name << ": " << error;
    // A refusal at opening already counts as the failure; otherwise the loop below has to find
    // one.
    bool failed = !opened;
    if (opened) {
      // The wait's result isn't needed: a source that ends normally, or does neither in time,
      // leaves `failed` false and is caught below.
      WaitFor([&] {
        source.Present(100.0, image);
        failed = source.Failed(error);
        return failed || source.Ended(100.0);
      });
    }
    EXPECT_TRUE(failed) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

// The player's clock runs in fixed steps here while the decoder works in real time; a short sleep
// per step lets it keep up. The end comes from the file (its last picture shown), once.
TEST_F(TrailerTest, APlayerWithTheDecodingSourceShowsThePicturesAndReportsTheEndOnce) {
  const fs::path file = Make({.frames = 10});
  InstallTrailerPlayback();
  engine::World world;
  engine::AudioSystem::Create(world, {});
  engine::Object& object = world.CreateObject("Trailer");
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& player = object.AddComponent<game::VideoPlayer>();
  // Playback waits for the Play call below, when the image, the address and both listeners are
  // set.
  player.playOnEnable = false;
  player.targetImage = image;
  player.url = file.string();
  int ended = 0, errors = 0;
  player.loopPointReached.Add([&ended] { ++ended; });
  player.errorReceived.Add([&errors] { ++errors; });
  ASSERT_TRUE(player.Play()) << player.lastError();
  EXPECT_EQ(image.sprite, player.stillSprite) << "the still until the first picture";

  std::set<std::uint64_t> pictures;
  // At most 200 steps of 0.05 s, ten seconds on the player's clock for a trailer of one second; an
  // end or an error stops it sooner.
  for (int step = 0; step < 200 && ended == 0 && errors == 0; ++step) {
    world.Step(0.05f);
    // Find gives null while the image shows no decoded picture. The set keeps each serial once, so
    // a picture shown over several steps counts once.
    if (const auto* picture = world.Service<VideoFrames>().Find(image.sprite))
      pictures.insert(picture->serial);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(errors, 0) << player.lastError();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_GE(player.time(), 1.0) << "not before its length";
  EXPECT_GE(pictures.size(), 5u) << "the pictures changed as it played";
  // The source factory is static, so it is cleared for the tests that run after this one.
  game::VideoPlayer::SetSourceFactory({});
}

}  // namespace
}  // namespace app::client::video::test
