/*
 * Renders small JSON recipes with SoundSynth and measures the samples that come out. Most tests go
 * through RenderOne, which wraps a single recipe; those whose recipes refer to each other build a
 * synthesiser directly. Crossings reads pitch from sign changes, Peak reads level within a time
 * window and PowerAt reads the strength of one frequency. Expected values are worked out from the
 * recipe, with tolerances for window edges and rounding. The last two tests cover recipes that
 * must be refused and the messages they give.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

using json = nlohmann::json;
constexpr int kRate = 44100;

// Renders the recipe under the name "it", which the self-reference case below relies on. Without
// an error pointer a failed render is recorded as a test failure; with one, the caller receives
// the message and judges the null clip itself.
ClipRef RenderOne(const json& recipe, std::string* error = nullptr) {
  SoundSynth synth(json{{"it", recipe}}, kRate);
  std::string message;
  ClipRef clip = synth.Render("it", message);
  if (error) *error = message;
  EXPECT_TRUE(clip || error) << message;
  return clip;
}

// Sign changes per second over [from, to) seconds: twice the frequency of a periodic wave.
double Crossings(const AudioClip& clip, double from, double to) {
  // The loop starts one sample after this so that each sample has a predecessor inside the window.
  // A 220 Hz tone over 0.8 s changes sign about 352 times, and 352 / 0.8 gives 440.
  const auto a = static_cast<size_t>(from * clip.sampleRateHz);
  const auto b = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRateHz));
  int count = 0;
  for (size_t i = a + 1; i < b; ++i) count += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
  return count / (to - from);
}

// The end is clamped to the clip, and a window wholly past it gives 0. A check that a stretch is
// quiet therefore passes there too, so pick windows inside the clip.
double Peak(const AudioClip& clip, double from, double to) {
  const auto a = static_cast<size_t>(from * clip.sampleRateHz);
  const auto b = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRateHz));
  float peak = 0;
  for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(clip.samples[i]));
  return peak;
}

// Power of one frequency (Goertzel), for telling what a filter let through.
double PowerAt(const AudioClip& clip, double hz) {
  // The recurrence needs only this factor and the two previous states. The result is not divided
  // by the clip's length, so compare powers within one clip only.
  const double k = 2 * std::cos(2 * std::numbers::pi * hz / clip.sampleRateHz);
  double s1 = 0, s2 = 0;
  for (float x : clip.samples) {
    const double s = x + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(SoundSynth, OscillatorsRunAtTheirFrequency) {
  for (const char* osc : {"sine", "square", "saw", "triangle"}) {
    const ClipRef clip = RenderOne({{"length", 1.0}, {"layers", {{{"osc", osc}, {"freq", 220}}}}});
    ASSERT_TRUE(clip) << osc;
    EXPECT_EQ(clip->samples.size(), 44100u) << osc;
    // Two sign changes per cycle make 440. The window leaves out the first and last tenth of a
    // second, and the tolerance of 6 per second allows about 5 changes in 0.8 s.
    EXPECT_NEAR(Crossings(*clip, 0.1, 0.9), 440, 6) << osc;
  }
}

// A sweep from 200 to 800 Hz over one second follows 200 * 4^t. Each expected value is twice the
// frequency at the middle of its window, such as t = 0.025 for the first.
TEST(SoundSynth, FrequencySweepsAndBreakpoints) {
  const ClipRef sweep =
      RenderOne({{"length", 1.0}, {"layers", {{{"osc", "sine"}, {"freq", {{"from", 200}, {"to", 800}}}}}}});
  ASSERT_TRUE(sweep);
  // Exponential: 200 Hz doubles every half second.
  EXPECT_NEAR(Crossings(*sweep, 0.0, 0.05), 2 * 200 * std::pow(4.0, 0.025), 30);
  // This window tells the curve's shape: a linear sweep would be at 500 Hz here and give 1000, far
  // outside the tolerance.
  EXPECT_NEAR(Crossings(*sweep, 0.45, 0.55), 2 * 400, 30);
  // The window's middle is 0.945 s, which is 0.055 s before the end: about 741 Hz, so about 1483
  // changes per second.
  EXPECT_NEAR(Crossings(*sweep, 0.9, 0.99), 2 * 800 * std::pow(4.0, -0.055), 40);

  const ClipRef points = RenderOne(
      {{"length", 1.0},
       {"layers", {{{"osc", "sine"}, {"freq", json::parse("[[0, 300], [0.5, 300], [0.6, 1000]]")}}}}});
  ASSERT_TRUE(points);
  EXPECT_NEAR(Crossings(*points, 0.1, 0.45), 600, 15);
  EXPECT_NEAR(Crossings(*points, 0.65, 0.95), 2000, 15);  // held after the last breakpoint
}

// The layer lasts 1.0 s inside a 1.2 s sound, so its release fills 0.8 to 1.0 s and silence
// follows. At 1000 Hz even a 10 ms window holds ten cycles, which lets Peak read the envelope
// rather than the wave.
TEST(SoundSynth, AdsrShapesTheLevel) {
  const json recipe = {{"length", 1.2},
                       {"fade", 0},
                       {"layers",
                        {{{"osc", "sine"},
                          {"freq", 1000},
                          {"length", 1.0},
                          {"env", {{"attack", 0.1}, {"decay", 0.1}, {"sustain", 0.5}, {"release", 0.2}}}}}}};
  const ClipRef clip = RenderOne(recipe);
  ASSERT_TRUE(clip);
  // The later levels are divided by this one, which cancels the normalisation and leaves the
  // envelope's own values.
  const double top = Peak(*clip, 0.095, 0.105);
  EXPECT_NEAR(top, 0.89, 0.01);                             // normalised peak at the end of the attack
  // The loudest point of this window is its late end, 0.055 s, where the attack stands at 0.55;
  // hence the wide tolerance.
  EXPECT_NEAR(Peak(*clip, 0.045, 0.055) / top, 0.5, 0.06);  // halfway up the linear attack
  EXPECT_NEAR(Peak(*clip, 0.3, 0.8) / top, 0.5, 0.02);      // sustain
  EXPECT_LT(Peak(*clip, 0.9, 0.95) / top, 0.3);             // releasing
  EXPECT_LT(Peak(*clip, 1.0, 1.2), 1e-6);                   // the layer is over
}

TEST(SoundSynth, FiltersPassTheirBand) {
  struct Case {
    const char* type;
    double cutoff;
    double louder, quieter;  // frequencies whose power must compare this way, by a wide margin
  };
  // Bandpass appears twice to test both sides of its band, once against a lower and once against a
  // higher frequency.
  const Case cases[] = {{"lowpass", 500, 200, 5000},
                        {"highpass", 5000, 9000, 500},
                        {"bandpass", 2000, 2000, 300},
                        {"bandpass", 2000, 2000, 9000}};
  for (const Case& c : cases) {
    const json fx = {{"type", c.type}, {"cutoff", c.cutoff}, {"q", 4}};
    // Noise has energy across the spectrum, so a large difference between two frequencies comes
    // from the filter.
    const ClipRef clip = RenderOne({{"length", 1.0}, {"layers", {{{"osc", "noise"}, {"effects", {fx}}}}}});
    ASSERT_TRUE(clip) << c.type;
    EXPECT_GT(PowerAt(*clip, c.louder), 20 * PowerAt(*clip, c.quieter)) << c.type << " " << c.cutoff;
  }
}

// The recipe gives no length, so the clip's length has to come from the notes.
TEST(SoundSynth, NoteSequencesPlayPitchesHoldsAndRests) {
  // bpm 60, half a beat per token: A4 held for two tokens (1 s), a rest, then C5 for 0.5 s.
  const json layer = {
      {"osc", "sine"}, {"notes", "A4 - . C5"},
      {"bpm", 60},     {"step", 0.5},
      {"gate", 1.0},   {"env", {{"attack", 0.005}, {"decay", 0}, {"sustain", 1}, {"release", 0.01}}}};
  const ClipRef clip = RenderOne({{"layers", {layer}}});
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->LengthSeconds(), 2.01, 0.002);  // four tokens and the last release
  EXPECT_NEAR(Crossings(*clip, 0.1, 0.9), 880, 8);
  // Starts at 1.02 s because the held A4 is released at 1.0 s and takes another 0.01 s to fade.
  EXPECT_LT(Peak(*clip, 1.02, 1.48), 0.01);
  EXPECT_NEAR(Crossings(*clip, 1.55, 1.95), 2 * 523.25, 10);
}

// A pitch of 2 plays the other recipe twice as fast, so 0.2 s at 440 Hz becomes 0.1 s at 880 Hz.
// The "at" list mixes a bare time with a [time, gain] pair, here a second copy at 0.6 s and half
// level.
TEST(SoundSynth, OtherRecipesAsLayersWithPitchAndPlacements) {
  const json recipes = {
      {"_tone", {{"length", 0.2}, {"layers", {{{"osc", "sine"}, {"freq", 440}}}}}},
      {"up", {{"layers", {{{"sound", "_tone"}, {"pitch", 2.0}}}}}},
      {"twice",
       {{"length", 1.0}, {"layers", {{{"sound", "_tone"}, {"at", json::parse("[0, [0.6, 0.5]]")}}}}}}};
  SoundSynth synth(recipes, kRate);
  std::string error;
  const ClipRef up = synth.Render("up", error);
  ASSERT_TRUE(up) << error;
  EXPECT_NEAR(up->LengthSeconds(), 0.1, 0.001);
  EXPECT_NEAR(Crossings(*up, 0.01, 0.09), 1760, 30);
  const ClipRef twice = synth.Render("twice", error);
  ASSERT_TRUE(twice) << error;
  EXPECT_NEAR(Peak(*twice, 0.0, 0.2), 0.89, 0.01);
  // The first copy ends at 0.2 s and the second starts at 0.6 s, so the gap between them must be
  // silent.
  EXPECT_LT(Peak(*twice, 0.25, 0.55), 1e-4);
  EXPECT_NEAR(Peak(*twice, 0.6, 0.8) / Peak(*twice, 0.0, 0.2), 0.5, 0.01);
}

TEST(SoundSynth, LoopsJoinTheirEndToTheirStart) {
  // 100.25 Hz does not fit a whole number of periods into 1 s: cut plainly, the join would jump.
  const json drone = {{"osc", "sine"}, {"freq", 100.25}, {"env", json::parse("[[0, 1]]")}};
  const ClipRef plain = RenderOne({{"length", 1.0}, {"fade", 0}, {"layers", {drone}}});
  const ClipRef looped =
      RenderOne({{"length", 1.0}, {"loop", "crossfade"}, {"loopSeconds", 0.2}, {"layers", {drone}}});
  ASSERT_TRUE(plain && looped);
  auto joinJump = [](const AudioClip& c) { return std::abs(c.samples.back() - c.samples.front()); };
  // A sine's steepest step is 2 * pi * f / rate times its amplitude, about 0.0127 here. The plain
  // clip stops a quarter period past a whole cycle, so a sine that starts at 0 ends near 0.89,
  // some 70 steps away.
  const double step = 2 * std::numbers::pi * 100.25 / kRate * 0.89;  // the largest sample-to-sample change
  EXPECT_GT(joinJump(*plain), 10 * step);
  EXPECT_LT(joinJump(*looped), 2 * step);

  // A tail loop carries what rings past the end (here a note started near it) into the start.
  const json late = {{"osc", "sine"}, {"freq", 300}, {"at", 0.9}, {"length", 0.3}};
  const ClipRef tail = RenderOne({{"length", 1.0}, {"loop", "tail"}, {"layers", {late}}});
  ASSERT_TRUE(tail);
  // The overhang is folded back instead of lengthening the clip to 1.2 s.
  EXPECT_NEAR(tail->LengthSeconds(), 1.0, 1e-4);
  EXPECT_GT(Peak(*tail, 0.0, 0.15), 0.5);
  EXPECT_LT(Peak(*tail, 0.3, 0.85), 1e-3);
}

// Noise and reverb are where a leftover or random state would show. The two clips come from
// separate synthesisers and must match sample for sample, and the recipe's own peak replaces the
// usual 0.89.
TEST(SoundSynth, RenderingIsRepeatableAndHonoursThePeak) {
  const json recipe = {
      {"length", 0.3},
      {"peak", 0.5},
      {"layers", {{{"osc", "noise"}, {"color", "pink"}, {"effects", {{{"type", "reverb"}}}}}}}};
  const ClipRef a = RenderOne(recipe);
  const ClipRef b = RenderOne(recipe);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_NEAR(Peak(*a, 0, 0.3), 0.5, 1e-6);
}

TEST(SoundSynth, RecipeErrorsNameTheField) {
  struct Case {
    const char* recipe;
    // A part of the message is enough, as the check searches for it. Layers, effects and
    // breakpoints are counted from 0 but note tokens from 1, so 'H4' in "C4 H4" is token 2.
    const char* error;
  };
  // Some cases turn on sizes. At 10 bpm a beat is 6 s, so 16 beats per token is 96 s, four tokens
  // are 384 s and 64 repeats come to 24576 s, which must be refused rather than rendered.
  const Case cases[] = {
      {R"({"length": 0.1, "layers": [{"osc": "sinus", "freq": 440}]})",
       "layers[0].osc: 'sinus' is not one of sine, square, saw, triangle, noise"},
      {R"({"length": 0.1, "layers": [{"osc": "saw"}]})", "layers[0].freq: is required for a tone"},
      {R"({"length": 0.1, "layers": [{"osc": "noise", "effects": [{"type": "lowpass", "cutof": 300}]}]})",
       "layers[0].effects[0].cutof: unknown field"},
      {R"({"length": 0.1, "layers": [{"osc": "noise", "effects": [{"type": "flanger"}]}]})",
       "layers[0].effects[0].type: 'flanger' is not one of"},
      {R"({"length": 0.1, "layers": [{"osc": "sine", "freq": 440, "env": {"sustain": 2}}]})",
       "layers[0].env.sustain: 2 is outside 0 .. 1"},
      {R"({"length": "long", "layers": [{"osc": "noise"}]})", "length: must be a number"},
      {R"({"length": 0.1, "layers": []})", "layers: must be a non-empty list"},
      {R"({"length": 0.1})", "layers: must be a non-empty list"},
      {R"({"length": 0.1, "layers": [{"gain": 1}]})", "layers[0]: needs one of 'osc'"},
      {R"({"layers": [{"osc": "sine", "freq": 440}]})",
       "layers[0].length: is required when the sound has no length"},
      {R"({"loop": "tail", "layers": [{"osc": "noise", "length": 1}]})", "length: a loop needs its length"},
      {R"({"length": 1, "loop": "forever", "layers": [{"osc": "noise"}]})",
       "loop: 'forever' is not one of tail"},
      {R"({"length": 0.1, "layers": [{"osc": "sine", "freq": [[0, 100], [0.5, 200], [0.2, 300]]}]})",
       "layers[0].freq[2]: breakpoint times must start at 0 or later and not go back"},
      {R"({"length": 0.1, "layers": [{"osc": "sine", "freq": {"from": 100}}]})",
       "layers[0].freq.to: is required"},
      {R"({"layers": [{"osc": "sine", "notes": "C4 H4"}]})", "layers[0].notes: token 2 'H4' is not a note"},
      {R"({"layers": [{"osc": "sine", "notes": "C4+E99999999999"}]})",
       "layers[0].notes: token 1 'C4+E99999999999' is not a note"},
      {R"({"layers": [{"osc": "sine", "notes": "- C4"}]})", "layers[0].notes: token 1 '-' holds nothing"},
      {R"({"length": 0.1, "layers": [{"sound": "nowhere"}]})",
       "layers[0].sound: recipe 'nowhere' failed (no recipe named 'nowhere')"},
      {R"({"length": 0.1, "layers": [{"sound": "it"}]})", "layers[0].sound: 'it' would use itself"},
      {R"({"length": 0.1, "layers": [{"osc": "sine", "freq": 440, "gain": 0}]})",
       "layers: the sound renders as silence"},
      {R"({"length": 0.1, "layers": [{"osc": "sine", "freq": 440, "at": [0, [0.1]]}]})",
       "layers[0].at[1]: a placement is [time, gain]"},
      {R"({"layers": [{"osc": "sine", "notes": "C4 - - -", "bpm": 10, "step": 16, "repeat": 64}]})",
       "layers[0].notes: last"},
      {R"({"layers": [{"osc": "sine", "freq": 440, "length": 1, "at": 1000}]})",
       "layers[0].at: a start time is 0 .. 120 s"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Passing the error pointer keeps RenderOne from counting the null clip as a failure.
    EXPECT_FALSE(RenderOne(json::parse(c.recipe), &error)) << c.recipe;
    EXPECT_NE(error.find(c.error), std::string::npos) << "recipe: " << c.recipe << "\nerror: " << error;
  }
}

// Each recipe is valid by itself; only following "a" to "b" and back shows the loop. The message
// names 'a', the recipe met for the second time.
TEST(SoundSynth, CyclesThroughOtherRecipesAreRefused) {
  const json recipes = {{"a", {{"length", 0.1}, {"layers", {{{"sound", "b"}}}}}},
                        {"b", {{"length", 0.1}, {"layers", {{{"sound", "a"}}}}}}};
  SoundSynth synth(recipes, kRate);
  std::string error;
  EXPECT_FALSE(synth.Render("a", error));
  EXPECT_NE(error.find("'a' would use itself"), std::string::npos) << error;
  // The same synthesiser must still answer properly after a refused cycle. The exact comparison
  // also shows that the old message is replaced, not added to.
  EXPECT_FALSE(synth.Render("missing", error));
  EXPECT_EQ(error, "no recipe named 'missing'");
}

}  // namespace
}  // namespace engine
