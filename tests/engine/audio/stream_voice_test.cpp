// Streamed voices: samples pushed into a SampleStream while the voice plays reach the mix, a dry
// ring is silence rather than the end, the end comes once the producer finished and the ring is
// drained, and mixing a stream allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "tests/support/counted_new.h"

namespace engine {
namespace {

constexpr int kRate = 1000;

std::vector<float> Mix(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(2 * frames), 9.f);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(SampleStream, RingKeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
  SampleStream stream(4, kRate);
  const float first[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(stream.Push(first, 5), 4);  // one too many
  float out[4] = {};
  EXPECT_EQ(stream.Pop(out, 3), 3);
  EXPECT_EQ(out[2], 3.f);
  const float second[] = {6, 7, 8};
  EXPECT_EQ(stream.Push(second, 3), 3);  // wraps round the end of the ring
  EXPECT_EQ(stream.Pop(out, 4), 4);
  EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{4, 6, 7, 8}));
  EXPECT_EQ(stream.Consumed(), 7);
  EXPECT_FALSE(stream.Ended());
  stream.Finish();
  EXPECT_TRUE(stream.Ended());
}

TEST(StreamVoice, PlaysWhatArrivesStaysThroughADryRingAndEndsWhenDrained) {
  Mixer mixer(MixerDef{.sampleRateHz = kRate, .voiceCount = 2});
  auto stream = std::make_shared<SampleStream>(64, kRate);
  const VoiceId voice = mixer.PlayStream(stream, 0.5f);
  ASSERT_FALSE(voice.IsNull());

  const float samples[] = {0.2f, -0.4f, 0.6f};
  stream->Push(samples, 3);
  std::vector<float> out = Mix(mixer, 5);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[3], -0.2f);  // right channel of the second frame
  EXPECT_FLOAT_EQ(out[4], 0.3f);
  EXPECT_EQ(out[6], 0.f);  // the ring ran dry: silence, not the garbage the buffer held
  EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_FLOAT_EQ(mixer.PlaybackSeconds(voice), 0.003f);

  stream->Push(samples, 3);
  stream->Finish();
  out = Mix(mixer, 2);
  EXPECT_FLOAT_EQ(out[2], -0.2f);
  EXPECT_TRUE(mixer.IsPlaying(voice));  // one sample is left
  Mix(mixer, 2);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(StreamVoice, AdvancingWithoutRenderingConsumesTheStream) {
  Mixer mixer(MixerDef{.sampleRateHz = kRate, .voiceCount = 2});
  auto stream = std::make_shared<SampleStream>(1000, kRate);
  std::vector<float> second(500, 0.1f);
  stream->Push(second.data(), 500);
  stream->Finish();
  const VoiceId voice = mixer.PlayStream(stream);
  mixer.Advance(0.2);
  EXPECT_EQ(stream->Available(), 300);
  mixer.Advance(0.3);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(StreamVoice, AStreamAtAnotherRateOrNoneIsRefused) {
  Mixer mixer(MixerDef{.sampleRateHz = kRate, .voiceCount = 2});
  EXPECT_TRUE(mixer.PlayStream(std::make_shared<SampleStream>(16, 2 * kRate)).IsNull());
  EXPECT_TRUE(mixer.PlayStream(nullptr).IsNull());
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

// The device thread mixes while a producer thread pushes: every sample arrives once, in order, and
// the mixing itself allocates nothing.
TEST(StreamVoice, AProducerThreadFeedsTheMixWithoutAllocationPerMix) {
  Mixer mixer(MixerDef{.sampleRateHz = kRate, .voiceCount = 4});
  auto stream = std::make_shared<SampleStream>(128, kRate);
  constexpr int kTotal = 20000;
  std::thread producer([&] {
    for (int next = 0; next < kTotal;) {
      const float value = float(next % 100) / 1000.f;
      if (stream->Push(&value, 1) == 1)
        ++next;
      else
        std::this_thread::yield();
    }
    stream->Finish();
  });
  const VoiceId voice = mixer.PlayStream(stream);
  std::vector<float> block(2 * 64);
  double sum = 0;
  const long before = testsupport::NewCalls();
  for (int guard = 0; mixer.IsPlaying(voice) && guard < 10'000'000; ++guard) {
    mixer.Mix(block.data(), 64);
    sum += std::accumulate(block.begin(), block.end(), 0.0);
  }
  const long allocations = testsupport::NewCalls() - before;
  producer.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  // Each of the 200 runs of 0 .. 0.099 sums to 4.95 per channel.
  EXPECT_NEAR(sum, 2 * 200 * 4.95, 1e-3);
}

}  // namespace
}  // namespace engine
