/*
 * Checks the shipped sound recipes, and how a SoundLibrary loads, lists and reports them. The
 * GameSounds tests share one library, filled once before the first of them and released after the
 * last; they only read it, so their order does not matter. They measure the rendered samples:
 * level, peak, length, the jump at a loop's join, and equality with a separately built
 * synthesiser. The plain SoundLibrary tests each build their own library from small texts or bad
 * paths and compare the captured log with the expected messages.
 */
#include "engine/audio/sound_library.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>

namespace engine {
namespace {

// Every clip the game asks for by name.
const char* const kGameSounds[] = {
    "button", "gun_pickup", "coin", "low_health", "zoom",
    // weapon handling
    "ak47_boltpull", "ak47_clipin", "ak47_clipout", "deagle_clipin", "deagle_clipout", "m4a1_boltpull",
    "m4a1_clipin", "m4a1_clipout", "m4a1_deploy", "mac10_boltpull", "mac10_clipin", "mac10_clipout",
    "p90_boltpull", "p90_clipin", "p90_clipout", "p90_cliprelease", "aug_clipin", "aug_clipout",
    "aug_cliphit", "aug_boltpull", "aug_boltrelease", "m95_boltpull", "m95_clipin", "m95_clipout",
    "m95_bulletdrop",
    // shots
    "shot_deagle", "shot_ak47", "shot_m4a1", "shot_mac10", "shot_p90", "shot_aug", "shot_m95",
    // enemies
    "enemy_hit", "enemy_death", "enemy_headshot", "headshot_voice", "skeleton_attack", "spider_attack",
    "skeleton_projectile", "spider_projectile", "crate_break",
    // music
    "home_music", "arena_bg_1", "arena_bg_2", "arena_bg_3", "arena_bg_4"};

// Rendering everything takes a while under the sanitizers: load once for the whole suite.
class GameSounds : public ::testing::Test {
 protected:
  // The log capture ends with this function, so the count of warnings and errors is copied into a
  // static for a later test to check.
  static void SetUpTestSuite() {
    library_ = std::make_unique<SoundLibrary>();
    LogCapture log;
    loaded_ = library_->Load(OSSUARY_CONTENT_DIR);
    warnings_ = log.Count(LogLevel::Warning) + log.Count(LogLevel::Error);
  }
  static void TearDownTestSuite() { library_.reset(); }
  static std::unique_ptr<SoundLibrary> library_;
  // Each fixture test asserts this first, because Find gives null for a name the library lacks and
  // several loops dereference its result unchecked.
  static bool loaded_;
  // Needed beside loaded_: a load that skips a broken recipe with a warning still returns true.
  static int warnings_;
};
std::unique_ptr<SoundLibrary> GameSounds::library_;
bool GameSounds::loaded_ = false;
int GameSounds::warnings_ = 0;

// Sums in double, since a float total would lose small squares over a million samples. An empty
// clip gives 0 / 0, a NaN, which fails the greater-than check in the caller.
double Rms(const AudioClip& clip) {
  double sum = 0;
  for (float s : clip.samples) sum += double{s} * s;
  return std::sqrt(sum / static_cast<double>(clip.samples.size()));
}

TEST_F(GameSounds, EveryNamedClipRendersAudiblyWithoutClipping) {
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(warnings_, 0) << "a shipped recipe is broken; see the log above";
  for (const char* name : kGameSounds) {
    const ClipRef clip = library_->Find(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRateHz, 44100) << name;
    EXPECT_GT(Rms(*clip), 0.03) << name;
    float peak = 0;
    for (float s : clip->samples) {
      // Tested before the peak is updated, because std::max(peak, NaN) keeps the old peak and a
      // NaN would pass unnoticed.
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LT(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.3f) << name;
  }
}

// What --render-sound writes: every listed sound as 16-bit PCM, audible and never at full scale.
TEST_F(GameSounds, EveryListedSoundMakesAnAudibleUnclippedWav) {
  ASSERT_TRUE(loaded_);
  for (const SoundInfo& info : library_->List()) {
    const std::vector<uint8_t> file = EncodeWav(*library_->Find(info.name));
    // 44 bytes is the size of a plain PCM WAV header, so a larger file is one that holds sample
    // data after it.
    ASSERT_GT(file.size(), 44u) << info.name;
    int peak = 0;
    double sum = 0;
    const size_t count = (file.size() - 44) / 2;
    for (size_t i = 0; i < count; ++i) {
      // Samples are little-endian, low byte first. The cast to int16_t restores the sign: bytes
      // 0x00 0x80 make 32768, which becomes -32768.
      const int sample = static_cast<int16_t>(file[44 + 2 * i] | (file[45 + 2 * i] << 8));
      peak = std::max(peak, std::abs(sample));
      sum += double{1.0 * sample * sample};
    }
    // The same 0.03 loudness floor as for the float clips, scaled to 16 bits: about 983.
    EXPECT_GT(std::sqrt(sum / static_cast<double>(count)), 0.03 * 32767) << info.name << " is nearly silent";
    EXPECT_LT(peak, 32767) << info.name << " reaches full scale: clipped";
  }
}

// The table sets a range for chosen clips, then the loop below caps the one-shots at 2 seconds.
// Both apply where they overlap, so shot_m95 must lie between 0.5 and 2 seconds although its row
// allows 3.
TEST_F(GameSounds, LengthsFitTheirUse) {
  ASSERT_TRUE(loaded_);
  struct Range {
    const char* name;
    float shortest, longest;  // seconds
  };
  const Range ranges[] = {{"home_music", 15, 30},   {"arena_bg_1", 20, 40},        {"arena_bg_2", 20, 40},
                          {"arena_bg_3", 20, 40},   {"button", 0.02f, 0.3f},       {"shot_mac10", 0.1f, 1.0f},
                          {"shot_m95", 0.5f, 3.0f}, {"headshot_voice", 0.4f, 1.5f}};
  for (const Range& r : ranges) {
    const ClipRef clip = library_->Find(r.name);
    ASSERT_TRUE(clip) << r.name;
    EXPECT_GE(clip->LengthSeconds(), r.shortest) << r.name;
    EXPECT_LE(clip->LengthSeconds(), r.longest) << r.name;
  }
  for (const char* name : kGameSounds) {
    const std::string n = name;
    if (n == "home_music" || n.starts_with("arena_bg")) continue;
    EXPECT_LE(library_->Find(name)->LengthSeconds(), 2.0f) << name << " is a one-shot and should be short";
  }
}

// A loop whose last sample jumps far from its first clicks every time round.
TEST_F(GameSounds, MusicLoopsWithoutASeam) {
  ASSERT_TRUE(loaded_);
  for (const char* name : {"home_music", "arena_bg_1", "arena_bg_2", "arena_bg_3", "arena_bg_4"}) {
    const ClipRef clip = library_->Find(name);
    ASSERT_TRUE(clip) << name;
    const std::vector<float>& s = clip->samples;
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // A partial sort is enough: it puts the right value at this one index. A 20 s clip at 44100 Hz
    // has 881999 steps, so the index is 881117 and 881 steps rank above it.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000),
                     steps.end());
    // A percentile rather than the maximum, so that a few sharp attacks inside the music do not
    // loosen the limit for the join.
    const float usual = steps[steps.size() * 999 / 1000];  // 99.9th percentile of the clip's own steps
    EXPECT_LE(std::abs(s.front() - s.back()), usual) << name;
  }
}

// Recipes whose name starts with an underscore are building blocks for others and must not be
// listed. The list must also be sorted by name.
TEST_F(GameSounds, ClipsAreDistinctAndPartsStayHidden) {
  ASSERT_TRUE(loaded_);
  const std::vector<SoundInfo> list = library_->List();
  std::set<std::vector<float>> seen;
  for (const SoundInfo& info : list) {
    EXPECT_NE(info.name[0], '_') << info.name;
    const ClipRef clip = library_->Find(info.name);
    EXPECT_FLOAT_EQ(info.lengthSeconds, clip->LengthSeconds());
    // The set compares whole sample vectors, so insertion fails only when two clips have the same
    // length and equal samples throughout.
    EXPECT_TRUE(seen.insert(clip->samples).second) << info.name << " is a copy of another clip";
  }
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.name < b.name; }));
  // At least, not exactly: the content may hold sounds that kGameSounds does not name.
  EXPECT_GE(list.size(), std::size(kGameSounds));
}

// The library renders on several threads; a clip must not depend on which one rendered it or what
// that thread rendered before.
TEST_F(GameSounds, ThreadedRenderingMatchesALoneSynthesiser) {
  ASSERT_TRUE(loaded_);
  std::ifstream in(std::filesystem::path(OSSUARY_CONTENT_DIR) / "sounds" / "recipes.json");
  const nlohmann::json doc = nlohmann::json::parse(in);
  for (const char* name : {"crate_break", "m95_bulletdrop", "headshot_voice", "shot_ak47"}) {
    // Built anew for each name, so nothing from an earlier render can influence this one.
    SoundSynth synth(doc["sounds"]);
    std::string error;
    const ClipRef alone = synth.Render(name, error);
    ASSERT_TRUE(alone) << name << ": " << error;
    // Exact equality, with no tolerance: even a last-bit difference between the two renders fails.
    EXPECT_EQ(alone->samples, library_->Find(name)->samples) << name;
  }
}

// One bad recipe must not cost the others: LoadText still succeeds, "good" stays usable, and the
// single warning gives the path to the unknown field. "_part" is valid but stays hidden from
// Contains and List.
TEST(SoundLibrary, ABrokenRecipeIsSkippedAndNamed) {
  LogCapture log;
  SoundLibrary library(8000);
  ASSERT_TRUE(library.LoadText(R"({"sounds": {
      "good": {"length": 0.1, "layers": [{"osc": "sine", "freq": 440}]},
      "bad": {"length": 0.1, "layers": [{"osc": "sine", "freq": 440, "env": {"atack": 0.1}}]},
      "_part": {"length": 0.1, "layers": [{"osc": "noise"}]}}})",
                               "test recipes"));
  EXPECT_TRUE(library.Contains("good"));
  EXPECT_FALSE(library.Contains("bad"));
  EXPECT_FALSE(library.Contains("_part"));
  EXPECT_EQ(library.Find("good")->sampleRateHz, 8000);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "sound recipe 'bad' in test recipes: layers[0].env.atack: unknown field; "
                      "clip skipped"),
            1);
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(library.List().size(), 1u);
  EXPECT_EQ(library.List()[0].name, "good");
}

TEST(SoundLibrary, UnreadableRecipesAreOneErrorWithTheirPlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // The brackets balance, so depth is the only thing wrong. The two enclosing objects are levels 1
  // and 2 and the first bracket stands at column 20, so level 65 opens at column 20 + 62 = 82.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"not JSON", "{ not json", "broken.json: not valid JSON at line 1"},
      {"a number too large", "{\"sounds\": {\"hit\": {\"length\": 1e400}}}",
       "broken.json: a number at line 1, column 31 is too large for a double"},
      {"a recipe nested 100000 levels deep", "{\"sounds\": {\"hit\": " + deep + "}}",
       "broken.json: nested deeper than 64 levels at line 1, column 82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture and library for each case, so that the count of 1 and the empty list speak
    // for this text alone.
    LogCapture log;
    SoundLibrary library;
    EXPECT_FALSE(library.LoadText(c.text, "broken.json"));
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(library.List().empty());
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ossuary-recipes-folder";
  // Makes a directory where Load looks for the recipe file, so the path exists but cannot be read
  // as one.
  std::filesystem::create_directories(folder / "sounds" / "recipes.json");
  LogCapture log;
  SoundLibrary library;
  EXPECT_FALSE(library.Load(folder));
  EXPECT_EQ(log.Count(LogLevel::Error, "recipes.json (is a directory, not a file)"), 1);
  // Reached even when a check above fails, since those are EXPECTs; an ASSERT there would leave
  // the folder behind.
  std::filesystem::remove_all(folder);
}

// Three separate failures: no file, valid JSON without a "sounds" object, and a name looked up in
// an empty library. The last is only a warning and gives null.
TEST(SoundLibrary, MissingFilesAndNamesAreReported) {
  LogCapture log;
  SoundLibrary library;
  EXPECT_FALSE(library.Load("/nonexistent-content"));
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot read /nonexistent-content/sounds/recipes.json"), 1);
  EXPECT_FALSE(library.LoadText(R"({"tracks": {}})", "wrong.json"));
  EXPECT_EQ(log.Count(LogLevel::Error, "is not JSON with a \"sounds\" object"), 1);
  EXPECT_EQ(library.Find("coin"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no sound named 'coin'; nothing plays"), 1);
}

}  // namespace
}  // namespace engine
