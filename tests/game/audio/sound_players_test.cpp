/*
 * Plays short made-up clips through the sound players in a small world and looks at the audio
 * sources they borrow: their volume, place, blend and timing. A source is borrowed from a pool,
 * switched on while its sound is held and parked, switched off, afterwards, so the tests step the
 * world past the clip's length before they count again. The music tests drive timed loops on one
 * source, and the weapon tests go from an animation's event name to the clip heard. Volumes and
 * mute flags are static and shared by the players, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "framework/weapon_reloader.h"
#include "game/audio/audio_resources.h"
#include "game/audio/my_sound.h"
#include "game/audio/sound_manager.h"
#include "game/audio/xm_home_bg_sound.h"
#include "game/audio/xm_home_music_manager.h"
#include "game/audio/xm_level_bg_sound.h"
#include "game/audio/xm_weapon_sound.h"
#include "game/pools/my_pool_manager.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::ClipRef;
using engine::Object;

constexpr float kFrame = 1.0f / 60.0f;

// At 1000 samples a second the sample count sets the length directly: 0.1 s is 100 samples. The
// samples are one constant value, as the tests look at the name and the length and not at what is
// heard.
ClipRef Clip(const std::string& name, float seconds = 1.0f) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRateHz = 1000;
  clip->samples.assign(static_cast<size_t>(seconds * 1000), 0.25f);
  return clip;
}

// The audio sources under a transform whose objects are switched on: the sounds being played.
std::vector<AudioSource*> Borrowed(engine::Transform& parent) {
  // Only direct children are looked at. Parked copies are left out because they are switched off,
  // and active children without an audio source are passed over.
  std::vector<AudioSource*> out;
  for (engine::Transform* child : parent.children())
    if (child->object().activeSelf())
      if (auto* s = child->object().GetComponent<AudioSource>()) out.push_back(s);
  return out;
}

// The two pools stand at different places, (3, 0, 0) and (0, 4, 0), so the position of a 2D sound
// tells which pool it was placed at. The world is declared first because the members after it are
// made in it, and pool and leanPool need their host objects before them.
class SoundPlayersTest : public ::testing::Test {
 protected:
  engine::World world;
  Object& poolHost = world.CreateObject("MyPoolManager");
  MyPoolManager& pool = poolHost.AddComponent<MyPoolManager>();
  Object& leanPoolHost = world.CreateObject("MyPool");
  MyPool& leanPool = leanPoolHost.AddComponent<MyPool>();
  SoundManager* manager = nullptr;

  SoundPlayersTest() {
    RegisterAudioTemplates();
    poolHost.transform().SetPosition({3, 0, 0});
    leanPoolHost.transform().SetPosition({0, 4, 0});
    engine::BuildScope build(world);
    Object& host = world.CreateObject("SoundManager");
    host.SetTag(kSoundManagerTag);
    manager = &host.AddComponent<SoundManager>();
    manager->audioSourcePrefab = engine::Resources::Load(kAudioSourceTemplate);
  }
  // These are statics, so a volume or mute set by one test would otherwise carry over into the
  // next, even when an assertion ends the test early.
  ~SoundPlayersTest() override {
    SoundManager::soundVolume = 1.0f;
    SoundManager::isMute = false;
    MySound::SoundVolume = 1.0f;
    MySound::isMute = false;
  }
  std::vector<AudioSource*> Playing() { return Borrowed(poolHost.transform()); }
};

TEST_F(SoundPlayersTest, VolumeOfExactlyOneMeansTheGlobalVolume) {
  struct Case {
    const char* what;
    std::function<void(const ClipRef&)> play;
    float expected;  // < 0: nothing is borrowed
  };
  engine::Object& gun = world.CreateObject("Gun");
  // The replacement of 1 by the global volume belongs to the manager's own methods. With the
  // global volume at 0.4, Play2DSound at 1 gives 0.4 while the static PlaySound with an explicit 1
  // stays at 1; 0.99 is close to 1 and is still taken as it is.
  const Case cases[] = {
      {"2D at 1", [&](const ClipRef& c) { manager->Play2DSound(c, 1.0f, 0); }, 0.4f},
      {"2D at 0.99", [&](const ClipRef& c) { manager->Play2DSound(c, 0.99f, 0); }, 0.99f},
      {"2D at 0", [&](const ClipRef& c) { manager->Play2DSound(c, 0.0f, 0); }, -1},
      {"2D below 0", [&](const ClipRef& c) { manager->Play2DSound(c, -0.5f, 0); }, -1},
      {"3D at 1", [&](const ClipRef& c) { manager->Play3DSound(&gun.transform(), c, 1.0f, 0); }, 0.4f},
      {"3D at 0.5", [&](const ClipRef& c) { manager->Play3DSound(&gun.transform(), c, 0.5f, 0); }, 0.5f},
      {"static, the global volume", [](const ClipRef& c) { SoundManager::PlaySound(c); }, 0.4f},
      {"static at 1 is 1", [](const ClipRef& c) { SoundManager::PlaySound(c, 1.0f); }, 1.0f},
      {"static 3D at 1 is 1", [&](const ClipRef& c) { SoundManager::PlaySound(&gun.transform(), c, 1.0f); },
       1.0f},
      {"no clip", [&](const ClipRef&) { manager->Play2DSound(nullptr, 1.0f, 0); }, -1},
      {"muted",
       [&](const ClipRef& c) {
         // Muted only around the one call, so that the rows stay independent of their order.
         SoundManager::isMute = true;
         manager->Play2DSound(c, 0.99f, 0);
         SoundManager::isMute = false;
       },
       -1},
  };
  SoundManager::soundVolume = 0.4f;
  for (const Case& c : cases) {
    // The number of objects shows whether a refused sound made a copy and parked it again, which a
    // look at the active sources alone would miss.
    const int objectsBefore = world.objectCount();
    c.play(Clip(c.what, 0.1f));
    const std::vector<AudioSource*> playing = Playing();
    if (c.expected < 0) {
      EXPECT_TRUE(playing.empty()) << c.what;
      EXPECT_EQ(world.objectCount(), objectsBefore) << c.what << ": nothing may be borrowed";
    } else {
      ASSERT_EQ(playing.size(), 1u) << c.what;
      EXPECT_FLOAT_EQ(playing[0]->volume, c.expected) << c.what;
      EXPECT_TRUE(playing[0]->isPlaying()) << c.what;
    }
    // The clips last 0.1 s, so after 0.2 s the source is back in the pool and the next row starts
    // with nothing playing.
    world.RunFor(0.2);  // parks it again
  }
}

TEST_F(SoundPlayersTest, TwoDimensionalAndThreeDimensionalSettings) {
  Object& gun = world.CreateObject("Gun");
  gun.transform().SetPosition({10, 0, 5});
  manager->Play3DSound(&gun.transform(), Clip("bolt"), 0.5f, 0);
  std::vector<AudioSource*> playing = Playing();
  ASSERT_EQ(playing.size(), 1u);
  AudioSource& spatial = *playing[0];
  EXPECT_EQ(spatial.spatialBlend, 1.0f);
  EXPECT_EQ(spatial.minDistance, 5.0f);
  EXPECT_EQ(spatial.maxDistance, 15.0f);
  EXPECT_EQ(spatial.transform().position(), glm::vec3(10, 0, 5));
  // The weapon is moved while its sound still plays, to show that the place was copied at the
  // start.
  gun.transform().SetPosition({-8, 0, 0});
  world.Step(kFrame);
  EXPECT_EQ(spatial.transform().position(), glm::vec3(10, 0, 5)) << "the sound does not follow the weapon";

  // The clip is 1 s long, so its source is parked by now and free for the 2D sound below.
  world.RunFor(1.1);
  ASSERT_TRUE(Playing().empty());
  manager->Play2DSound(Clip("click"), 0.5f, 0);
  playing = Playing();
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0], &spatial) << "the parked copy is reused";
  // The reused copy last played in 3D at the gun, so blend and position have to be set anew on
  // each borrowing; left alone they would still be 1 and (10, 0, 5).
  EXPECT_EQ(spatial.spatialBlend, 0.0f);
  EXPECT_EQ(spatial.transform().position(), glm::vec3(3, 0, 0)) << "a 2D sound sits at the pool";
  EXPECT_EQ(spatial.transform().parent(), &poolHost.transform());

  world.RunFor(1.1);
  SoundManager::PlaySound(nullptr, Clip("nowhere"), 0.5f);
  playing = Playing();
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0]->spatialBlend, 0.0f) << "a 3D request without a place plays 2D";
}

// Both players hold the borrowed object for the delay plus the clip's length, then park it.
TEST_F(SoundPlayersTest, DelayedStartsHoldThePooledObjectForDelayPlusLength) {
  Object& mySoundHost = world.CreateObject("MySound");
  mySoundHost.AddComponent<MySound>();
  struct Case {
    const char* player;
    std::function<void(const ClipRef&)> play;
    engine::Transform* parent;
    std::function<int()> parked;
  };
  // The rows differ in where the source is found: SoundManager keeps a held source under its
  // pool's object, MySound under its own. Each parks it in its own pool, which is why the count
  // comes from pool in one row and leanPool in the other.
  const Case cases[] = {
      {"SoundManager", [&](const ClipRef& c) { manager->Play2DSound(c, 0.5f, 0.5f); }, &poolHost.transform(),
       [&] { return pool.ParkedCount(kAudioSourceTemplate); }},
      {"MySound", [](const ClipRef& c) { MySound::Play2DSound(c, 0.5f, 0.5f); }, &mySoundHost.transform(),
       [&] { return leanPool.ParkedCount(kAudioSourceTemplate); }},
  };
  for (const Case& c : cases) {
    c.play(Clip("reload", 2.0f));
    std::vector<AudioSource*> held = Borrowed(*c.parent);
    ASSERT_EQ(held.size(), 1u) << c.player;
    AudioSource& source = *held[0];
    EXPECT_EQ(source.clip->name, "reload");
    // With a delay of 0.5 s and a clip of 2 s the looks fall on both sides of each change: 0.45
    // and 0.55 s around the start, 2.45 and 2.6 s around the parking at 2.5 s.
    world.RunFor(0.45);
    EXPECT_FALSE(source.isPlaying()) << c.player << ": still waiting";
    world.RunFor(0.1);
    EXPECT_TRUE(source.isPlaying()) << c.player;
    world.RunFor(1.9);  // 2.45 s in
    EXPECT_TRUE(source.object().activeSelf()) << c.player << ": held until delay + length";
    world.RunFor(0.15);
    EXPECT_FALSE(source.object().activeSelf()) << c.player << ": parked after 2.5 s";
    EXPECT_EQ(c.parked(), 1) << c.player;
  }
}

TEST_F(SoundPlayersTest, ADelayedStartSurvivesASceneChange) {
  engine::Scenes::Register("SoundPlayersTestScene", [](engine::World& w) { w.CreateObject("Floor"); });
  manager->Play2DSound(Clip("late", 1.0f), 0.5f, 0.3f);
  world.Step(kFrame);
  // The scene is changed one frame into the wait of 0.3 s, so the start comes due after the
  // request. Player, pool and waiting source all have to outlast the change for the sound to be
  // heard.
  ASSERT_TRUE(world.LoadScene("SoundPlayersTestScene"));
  // Long enough for the start to come due, and well short of the end of the 1 s clip.
  world.RunFor(0.4);
  ASSERT_TRUE(SoundManager::Instance);
  ASSERT_EQ(Playing().size(), 1u);
  EXPECT_TRUE(Playing()[0]->isPlaying());
}

TEST_F(SoundPlayersTest, OverlappingSoundsGrowThePoolAndEndedOnesAreReused) {
  manager->Play2DSound(Clip("a"), 0.5f, 0);
  manager->Play2DSound(Clip("b"), 0.5f, 0);
  // The second sound comes while the first is held, so it cannot share its source.
  EXPECT_EQ(Playing().size(), 2u) << "no parked copy: each request makes one";
  world.RunFor(1.1);
  EXPECT_TRUE(Playing().empty());
  EXPECT_EQ(pool.ParkedCount(kAudioSourceTemplate), 2);

  // Two copies are parked at this point. The next two sounds must use them up without a new
  // object, and only the third may add one.
  const int objects = world.objectCount();
  manager->Play2DSound(Clip("c"), 0.5f, 0);
  manager->Play3DSound(&poolHost.transform(), Clip("d"), 0.5f, 0);
  EXPECT_EQ(world.objectCount(), objects) << "parked copies are handed out before new ones are made";
  EXPECT_EQ(pool.ParkedCount(kAudioSourceTemplate), 0);
  manager->Play2DSound(Clip("e"), 0.5f, 0);
  EXPECT_EQ(world.objectCount(), objects + 1);
}

TEST_F(SoundPlayersTest, WithoutAPoolOrAPlayerNothingPlays) {
  world.Destroy(poolHost);
  // The step lets the destruction take effect before the objects are counted. Playing reads the
  // destroyed pool object, so from here on the object count shows that nothing was played.
  world.Step(kFrame);
  const int objects = world.objectCount();
  manager->Play2DSound(Clip("lost"), 0.5f, 0);
  // This test makes no MySound, so the call has neither an instance nor a sound to play.
  MySound::Play2DSound(Clip("lost"));
  EXPECT_EQ(world.objectCount(), objects);

  world.Destroy(manager->object());
  world.Step(kFrame);
  SoundManager::PlayBtnSound();  // no live player: a no-op, not a crash
  EXPECT_FALSE(SoundManager::Instance);
}

TEST_F(SoundPlayersTest, ShortcutsPlayTheirNamedClip) {
  struct Case {
    ClipRef SoundManager::*field;
    void (*shortcut)();
  };
  // Pairs each clip field with the static shortcut that should play it; a new shortcut is covered
  // only once it has a row here.
  const Case cases[] = {
      {&SoundManager::btnSound, &SoundManager::PlayBtnSound},
      {&SoundManager::warningSOund, &SoundManager::PlayWarningSound},
      {&SoundManager::getMoneySound, &SoundManager::PlayGetMoneySound},
      {&SoundManager::getDiamondSound, &SoundManager::PlayGetDiamondSound},
      {&SoundManager::getWeaponSound, &SoundManager::PlayGetWeaponSound},
      {&SoundManager::unlockSound, &SoundManager::PlayUnlockSound},
      {&SoundManager::jumpSound, &SoundManager::PlayJumpSound},
      {&SoundManager::crouchSound, &SoundManager::PlayCrouchSound},
      {&SoundManager::lowHealthSound, &SoundManager::PlayLowHealthSound},
      {&SoundManager::lowTimeSound, &SoundManager::PlayLowTimeSound},
      {&SoundManager::timeIsRunOutSound, &SoundManager::PlayTimeRunOutSound},
      {&SoundManager::levelUpSound, &SoundManager::PlayLevelUpSound},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each clip gets a name of its own, so a shortcut wired to the field of an earlier row would
    // play that row's name and fail.
    const std::string name = "shortcut " + std::to_string(i++);
    manager->*c.field = Clip(name, 0.05f);
    c.shortcut();
    const std::vector<AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 1u) << name;
    EXPECT_EQ(playing[0]->clip->name, name);
    EXPECT_EQ(playing[0]->volume, SoundManager::soundVolume);
    // The clip lasts 0.05 s; the source must be parked before the next row expects exactly one
    // playing.
    world.RunFor(0.1);
  }
}

TEST_F(SoundPlayersTest, ATemplateWithoutAnAudioSourceIsHandedBackAndSaidSo) {
  // The template sets up nothing, so its copies come without an audio source.
  manager->audioSourcePrefab = &engine::Resources::Register("Silent", [](Object&) {});
  engine::LogCapture log;
  // Both ways to start are tried, at once and after a wait, and each has to give its warning:
  // hence the count of 2.
  for (float delay : {0.0f, 0.5f}) manager->Play2DSound(Clip("hiss"), 0.5f, delay);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "SoundManager: template 'Silent' has no audio source; clip 'hiss' does not play"),
            2);
  // Borrowed passes over objects without an audio source, which is just what these copies are, so
  // the active children are listed directly.
  std::vector<Object*> active;
  for (engine::Transform* child : poolHost.transform().children())
    if (child->object().activeSelf()) active.push_back(&child->object());
  EXPECT_TRUE(active.empty()) << "the borrowed object goes straight back to the pool";
  EXPECT_EQ(manager->waitingStarts(), 0) << "nothing waits to start";
}

TEST_F(SoundPlayersTest, MySoundPlaysAtItsPoolOrAtAPlaceWithoutSubstitution) {
  Object& host = world.CreateObject("MySound");
  host.transform().SetPosition({-5, 0, 0});
  MySound& player = host.AddComponent<MySound>();
  player.buttonSound = Clip("click", 0.1f);
  // MySound has a volume of its own, apart from SoundManager::soundVolume, which stays at 1 here.
  MySound::SoundVolume = 0.3f;

  MySound::PlayBtnSound();
  std::vector<AudioSource*> playing = Borrowed(host.transform());
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0]->volume, 0.3f);
  EXPECT_EQ(playing[0]->spatialBlend, 0.0f);
  // The host stands at (-5, 0, 0), so this position can only have come from the pool, although the
  // source sits under the host.
  EXPECT_EQ(playing[0]->transform().position(), glm::vec3(0, 4, 0)) << "at the lean pool";
  world.RunFor(0.2);

  MySound::Play3DSound({1, 2, 3}, Clip("thud", 0.1f), 1.0f);
  playing = Borrowed(host.transform());
  ASSERT_EQ(playing.size(), 1u);
  // An explicit 1 stays 1 even though MySound's volume is 0.3; the manager's own methods would
  // have put the global volume in its place.
  EXPECT_EQ(playing[0]->volume, 1.0f) << "no substitution in the service layer";
  EXPECT_EQ(playing[0]->spatialBlend, 1.0f);
  EXPECT_EQ(playing[0]->minDistance, 5.0f);
  EXPECT_EQ(playing[0]->maxDistance, 15.0f);
  EXPECT_EQ(playing[0]->transform().position(), glm::vec3(1, 2, 3));
  world.RunFor(0.2);

  // Left switched on at the end; the fixture's destructor clears it.
  MySound::isMute = true;
  MySound::PlayBtnSound();
  EXPECT_TRUE(Borrowed(host.transform()).empty());
}

TEST_F(SoundPlayersTest, ASecondPlayerDestroysItsOwnObjectAndTheFirstStays) {
  Object& first = world.CreateObject("FirstMySound");
  first.AddComponent<MySound>();
  // The fixture has already made the first SoundManager, so this one is the second, as is the
  // MySound on the next line.
  world.CreateObject("SecondSoundManager").AddComponent<SoundManager>();
  world.CreateObject("SecondMySound").AddComponent<MySound>();
  // The surplus objects are looked up only after a step, which lets their destruction take effect.
  world.Step(kFrame);
  EXPECT_EQ(world.Find("SecondSoundManager"), nullptr);
  EXPECT_EQ(world.Find("SecondMySound"), nullptr);
  EXPECT_EQ(SoundManager::Instance.get(), manager);
  EXPECT_EQ(&MySound::Instance->object(), &first);
}

// --- Music -----------------------------------------------------------------------------------------

class MusicTest : public SoundPlayersTest {
 protected:
  // A source on an object of its own, so it outlives the arenas that the tests make and destroy
  // around it.
  Object& musicHost = world.CreateObject("Music");
  AudioSource& music = musicHost.AddComponent<AudioSource>();
};

TEST_F(MusicTest, HomeMusicStartsAfterOneAndAHalfSecondsUnlessTheVolumeIsZero) {
  struct Case {
    const char* what;
    std::function<HomeMusicPlayer&(Object&)> add;
    float globalVolume;
    bool plays;
  };
  const Case cases[] = {
      {"XM_HomeBGSound", [](Object& o) -> HomeMusicPlayer& { return o.AddComponent<XM_HomeBGSound>(); }, 0.7f,
       true},
      {"XM_HomeMusicManager",
       [](Object& o) -> HomeMusicPlayer& { return o.AddComponent<XM_HomeMusicManager>(); }, 0.7f, true},
      {"XM_HomeBGSound, silent",
       [](Object& o) -> HomeMusicPlayer& { return o.AddComponent<XM_HomeBGSound>(); }, 0.0f, false},
  };
  for (const Case& c : cases) {
    // Set before the component is added and the world stepped, as the music takes the global
    // volume in its first frame.
    SoundManager::soundVolume = c.globalVolume;
    Object& home = world.CreateObject(c.what);
    AudioSource& source = home.AddComponent<AudioSource>();
    source.clip = Clip("home", 3.0f);
    source.loop = true;
    c.add(home).BGMusicAudioSource = source;
    world.Step(kFrame);
    // In the silent row the volume is left alone, so the source still shows its default of 1 and
    // not 0.
    EXPECT_EQ(source.volume, c.plays ? c.globalVolume : 1.0f) << c.what;
    // With the first frame this comes to about 1.42 s, just short of the start at 1.5 s; the 0.15
    // s below go past it.
    world.RunFor(1.4);
    EXPECT_FALSE(source.isPlaying()) << c.what;
    world.RunFor(0.15);
    EXPECT_EQ(source.isPlaying(), c.plays) << c.what;
    // Longer than the 3 s clip, so a source that is still playing must have gone round.
    world.RunFor(4.0);
    EXPECT_EQ(source.isPlaying(), c.plays) << c.what << ": it loops";
    world.Destroy(home);
  }
}

struct Pick {
  std::string clip;
  float volume;
};

// Runs the arena background for `picks` rounds and notes what each round played.
std::vector<Pick> ArenaPicks(engine::World& world, AudioSource& source, XM_LevelBGSound& background,
                             int picks) {
  background.BGMusicAudioSource = source;
  std::vector<Pick> out;
  // The music starts after 2 s, so each look falls about 0.1 s into a round, and the 8 s run below
  // keeps that distance. Steps of 0.05 s keep the long run short in frames.
  world.RunFor(2.1, 0.05f);
  for (int i = 0; i < picks; ++i) {
    // Stops early if a round played nothing, so the result can hold fewer picks than asked for;
    // the caller has to check the size if it needs them all.
    if (!source.isPlaying()) break;
    out.push_back({source.clip->name, source.volume});
    source.Stop();  // so the next round is seen to start it again
    world.RunFor(8.0, 0.05f);
  }
  return out;
}

TEST_F(MusicTest, ArenaBackgroundNeverPicksTheLastClip) {
  struct Case {
    int clips;
    std::set<std::string> expected;
  };
  // With n clips the pick comes from the first n - 1: three clips give bg0 and bg1. A single clip
  // has nothing to leave out and is played itself.
  const Case cases[] = {{1, {"bg0"}}, {2, {"bg0"}}, {3, {"bg0", "bg1"}}, {4, {"bg0", "bg1", "bg2"}}};
  for (const Case& c : cases) {
    // The same seed for each row makes the 24 picks repeatable, and the expected set needs each
    // allowed clip to turn up at least once among them.
    engine::Random::InitState(7);
    Object& arena = world.CreateObject("Arena");
    auto& background = arena.AddComponent<XM_LevelBGSound>();
    for (int i = 0; i < c.clips; ++i)
      background.LevelBGSounds.push_back(Clip("bg" + std::to_string(i), 3.0f));
    std::set<std::string> seen;
    for (const Pick& p : ArenaPicks(world, music, background, 24)) seen.insert(p.clip);
    EXPECT_EQ(seen, c.expected) << c.clips << " clips";
    // The arenas share one music source, so the old loop has to be gone before the next row adds
    // its own.
    world.Destroy(arena);
    world.Step(kFrame);
  }
}

TEST_F(MusicTest, ArenaBackgroundVolumeRange) {
  struct Case {
    float global, low, high;
  };
  // At a global volume of 0.4 or 0.5 the music plays at just that volume. At 0.8 and 1.0 it varies
  // between 0.3 below the global volume and the global volume itself, as in 0.5 to 0.8.
  const Case cases[] = {{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.7f, 1.0f}, {0.8f, 0.5f, 0.8f}};
  for (const Case& c : cases) {
    SoundManager::soundVolume = c.global;
    engine::Random::InitState(3);
    Object& arena = world.CreateObject("Arena");
    auto& background = arena.AddComponent<XM_LevelBGSound>();
    background.LevelBGSounds = {Clip("bg0", 3.0f), Clip("bg1", 3.0f)};
    const std::vector<Pick> picks = ArenaPicks(world, music, background, 24);
    // A broken-off run would give too few volumes to judge the range by.
    ASSERT_EQ(picks.size(), 24u) << c.global;
    // Both start outside the range of volumes, so the first pick replaces them.
    float lowest = 2, highest = -1;
    for (const Pick& p : picks) lowest = std::min(lowest, p.volume), highest = std::max(highest, p.volume);
    EXPECT_GE(lowest, c.low - 1e-6f) << c.global;
    EXPECT_LE(highest, c.high + 1e-6f) << c.global;
    // The rows with a fixed volume have no spread to look for. In the others the range is 0.3
    // wide, and the picks must cover more than half of it, which a constant volume inside the
    // range would not.
    if (c.high > c.low) {
      EXPECT_GT(highest - lowest, 0.15f) << c.global << ": the volume varies over the range";
    }
    EXPECT_FALSE(music.loop);
    world.Destroy(arena);
    world.Step(kFrame);
  }
}

TEST_F(MusicTest, ArenaBackgroundTimingAndItsStops) {
  Object& arena = world.CreateObject("Arena");
  auto& background = arena.AddComponent<XM_LevelBGSound>();
  background.BGMusicAudioSource = music;
  // Clips of 20 s cannot end within a round, so a play time near 0 means a restart and not a clip
  // that ran out.
  background.LevelBGSounds = {Clip("bg0", 20.0f), Clip("bg1", 20.0f)};
  world.RunFor(1.9);
  EXPECT_FALSE(music.isPlaying()) << "starts 2 s after the first frame";
  world.RunFor(0.2);
  ASSERT_TRUE(music.isPlaying());
  world.RunFor(7.0);
  // About 9.1 s have passed, so a start at 2 s gives a play time of some 7.1 s.
  EXPECT_GT(music.time(), 6.5f);
  world.RunFor(1.1);  // the round 8 s later restarts the source although it still plays
  // At about 10.2 s the round due at 10 s has just restarted the source; without it the play time
  // would be over 8 s.
  EXPECT_LT(music.time(), 1.5f);

  SoundManager::soundVolume = 0.0f;
  // The loop looks at the volume only when a round comes round, so a full 8 s are needed for it to
  // notice the 0 and end.
  world.RunFor(8.0);
  EXPECT_EQ(background.RunningRoutines("PlayLevelBGMusic"), 0) << "a global volume of 0 ends the loop";

  SoundManager::soundVolume = 1.0f;
  engine::LogCapture log;
  Object& empty = world.CreateObject("EmptyArena");
  auto& quiet = empty.AddComponent<XM_LevelBGSound>();
  quiet.BGMusicAudioSource = music;
  // The source is shared with the first arena and its long clip may still be running, so it is
  // stopped before silence is expected of it.
  music.Stop();
  world.RunFor(20.0);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(quiet.RunningRoutines("PlayLevelBGMusic"), 1) << "an empty list keeps waiting";
  // The 20 s cover more than one round, yet the empty list is reported once.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'EmptyArena': no background clips"), 1);
}

// --- Weapon sounds ---------------------------------------------------------------------------------

// The operation names the weapon animations call, in the order of the clip fields.
constexpr const char* kWeaponOperations[] = {
    "Play_AK47_boltpull",   "Play_AK47_clipin",    "Play_AK47_clipout", "Play_Deagel_clipin",
    "Play_Deagle_clipout",  "Play_M4A1_boltpull",  "Play_M4A1_clipin",  "Play_M4A1_clipout",
    "Play_M4A1_deploy",     "Play_MAC10_boltpull", "Play_MAC10_clipin", "Play_MAC10_clipout",
    "Play_P90_boltpull",    "Play_P90_clipin",     "Play_P90_clipout",  "Play_P90_cliprelease",
    "Play_AUG_clipin",      "Play_AUG_clipout",    "Play_AUG_cliphit",  "Play_AUG_boltpull",
    "Play_AUG_boltrelease", "Play_M95_boltpull",   "Play_M95_clipin",   "Play_M95_clipout",
    "Play_M95_bulletdrop"};
// The two tables are matched by index, so they must be equally long. This checks only the length;
// a wrong order shows in the test below, where each operation must play the clip of its own index.
static_assert(std::size(kWeaponOperations) == kWeaponClipFields.size());

TEST_F(SoundPlayersTest, EachWeaponOperationPlaysItsClipIn3DAtTheWeapon) {
  Object& weapon = world.CreateObject("AK47");
  weapon.transform().SetPosition({2, 1, 0});
  auto& sounds = weapon.AddComponent<XM_WeaponSound>();
  // Each field gets a clip that carries the name from the table, so the name heard later tells
  // which field was played.
  for (const WeaponClipField& entry : kWeaponClipFields)
    sounds.*entry.field = Clip(std::string(entry.clip), 0.05f);
  SoundManager::soundVolume = 0.6f;
  for (std::size_t i = 0; i < kWeaponClipFields.size(); ++i) {
    // Sent by name, as an animation event does it, so a misspelt operation finds no receiver and
    // the count below fails.
    engine::SendMessage(weapon, kWeaponOperations[i]);
    const std::vector<AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 1u) << kWeaponOperations[i];
    EXPECT_EQ(playing[0]->clip->name, kWeaponClipFields[i].clip) << kWeaponOperations[i];
    EXPECT_EQ(playing[0]->spatialBlend, 1.0f);
    EXPECT_EQ(playing[0]->volume, 0.6f) << "volume 1 means the global volume";
    EXPECT_EQ(playing[0]->transform().position(), glm::vec3(2, 1, 0));
    world.RunFor(0.1);
  }
}

TEST_F(SoundPlayersTest, TheWeaponLooksTheSoundPlayerUpOnceAndKeepsIt) {
  Object& weapon = world.CreateObject("M95");
  auto& sounds = weapon.AddComponent<XM_WeaponSound>();
  sounds.m95_boltpull = Clip("bolt", 0.05f);
  // Without its tag the manager is still alive but cannot be found by the weapon.
  manager->object().SetTag("Untagged");
  engine::LogCapture log;
  sounds.Play_M95_boltpull();
  sounds.Play_M95_boltpull();
  EXPECT_TRUE(Playing().empty()) << "no tagged sound player, no sound";
  // Two calls failed to find the player, but the warning comes only once.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no object tagged 'XM_SoundManager'"), 1);
  EXPECT_FALSE(sounds.xm_SoundManager);

  manager->object().SetTag(kSoundManagerTag);
  // A failed look-up is not remembered as final: once the tag is back, the same component finds
  // the player and keeps it.
  sounds.Play_M95_boltpull();
  EXPECT_EQ(sounds.xm_SoundManager.get(), manager);
  EXPECT_EQ(Playing().size(), 1u);
  // Clears the first bolt sound, so the count at the end can only come from the last call.
  world.RunFor(0.1);

  // A second look-up would now find an object without a sound player.
  manager->object().SetTag("Untagged");
  world.CreateObject("Decoy").SetTag(kSoundManagerTag);
  sounds.Play_M95_boltpull();
  EXPECT_EQ(Playing().size(), 1u) << "the kept sound player is reused";
}

// Each gun's reload clip calls its handling-sound operations by name; a misspelt call would play
// nothing. The clips must play in the order of the events, each at the gun.
TEST_F(SoundPlayersTest, EveryGunsReloadClipPlaysItsHandlingSoundsInOrder) {
  for (std::string_view gunName : {"Deagle", "AK47", "M4A1", "MAC10", "P90", "AUG", "M95"}) {
    SCOPED_TRACE(std::string(gunName));
    const float reloadSeconds = 2.f;
    const std::vector<engine::anim::ClipEventDef> events = WeaponReloadSoundEvents(gunName, reloadSeconds);
    // Without events the expected and the played list would both be empty and the test would pass
    // for nothing.
    ASSERT_FALSE(events.empty());
    std::vector<std::string> expected;
    for (const engine::anim::ClipEventDef& e : events) {
      // The position of the operation in its table is also the index of its clip field, which
      // turns the event's call into the clip name to expect.
      auto op = std::find(std::begin(kWeaponOperations), std::end(kWeaponOperations), e.call);
      ASSERT_NE(op, std::end(kWeaponOperations)) << e.call << " is no XM_WeaponSound operation";
      expected.emplace_back(kWeaponClipFields[std::size_t(op - std::begin(kWeaponOperations))].clip);
    }
    Object& gun = world.CreateObject(std::string(gunName));
    auto built = engine::anim::BuildController(
        framework::WeaponAnimatorDef(std::string(gunName), reloadSeconds, events));
    ASSERT_TRUE(built) << built.error;
    auto& animator = gun.AddComponent<engine::anim::Animator>(built.controller);
    auto& sounds = gun.AddComponent<XM_WeaponSound>();
    for (const WeaponClipField& entry : kWeaponClipFields)
      sounds.*entry.field = Clip(std::string(entry.clip), 0.05f);

    animator.SetTrigger("Reload");
    std::vector<std::string> played;
    // Runs 150 frames for the 2 s reload, half a second more than the clip, so that an event at
    // its very end is still heard.
    for (int frame = 0; frame < int(reloadSeconds * 60) + 30; ++frame) {
      world.Step(1.f / 60.f);
      // A 0.05 s sound is seen in several frames, so a name is noted only when it differs from the
      // last one. Two equal clips in a row would count as one, and overlapping sounds would be
      // noted in turns, so this relies on the events being further apart than the clips are long.
      for (AudioSource* source : Playing())
        if (played.empty() || played.back() != source->clip->name) played.push_back(source->clip->name);
    }
    EXPECT_EQ(played, expected);
    engine::Destroy(gun);
    // The last sounds are parked before the next gun starts with an empty list.
    world.RunFor(0.2);
  }
}

// --- Content ---------------------------------------------------------------------------------------

// The clip names the players are given must be the synthesised sounds' names. The real recipes are
// too slow to render here, so a stand-in library with the same names is used.
TEST(AudioResources, EveryAssignedClipIsASynthesisedSound) {
  std::ifstream in(std::string(OSSUARY_CONTENT_DIR) + "/sounds/recipes.json");
  ASSERT_TRUE(in);
  nlohmann::json stand = nlohmann::json::object();
  const nlohmann::json recipes = nlohmann::json::parse(in);
  // Entries whose name starts with an underscore are left out, so a clip mapped to one of them
  // would be reported as having no sound.
  for (const auto& [name, recipe] : recipes["sounds"].items())
    if (name[0] != '_')
      stand[name] = nlohmann::json::parse(R"({"length": 0.1, "layers": [{"osc": "sine", "freq": 440}]})");
  engine::SoundLibrary library(8000);
  ASSERT_TRUE(library.LoadText(nlohmann::json{{"sounds", stand}}.dump(), "stand-in"));

  // Opened after the library is loaded, so the count of warnings at the end covers only the
  // assigning of clips.
  engine::LogCapture log;
  engine::World world;
  RegisterAudioTemplates();
  Object& managerHost = CreateSoundManager(world, library);
  auto& manager = *managerHost.GetComponent<SoundManager>();
  EXPECT_EQ(managerHost.tag(), engine::Name(kSoundManagerTag));
  EXPECT_EQ(manager.audioSourcePrefab, engine::Resources::Load(kAudioSourceTemplate));
  for (const ClipRef* clip :
       {&manager.btnSound, &manager.getMoneySound, &manager.getWeaponSound, &manager.lowHealthSound})
    EXPECT_TRUE(*clip);
  EXPECT_EQ(SoundManager::Instance.get(), &manager);
  EXPECT_TRUE(CreateMySound(world, library).GetComponent<MySound>()->buttonSound);

  Object& weapon = world.CreateObject("Weapon");
  auto& sounds = weapon.AddComponent<XM_WeaponSound>();
  AssignClips(sounds, library);
  for (const WeaponClipField& entry : kWeaponClipFields) EXPECT_TRUE(sounds.*entry.field) << entry.clip;

  auto& background = weapon.AddComponent<XM_LevelBGSound>();
  AssignClips(background, library);
  EXPECT_EQ(background.LevelBGSounds.size(), 4u);
  AudioSource& music = weapon.AddComponent<AudioSource>();
  AssignHomeMusic(music, library);
  EXPECT_TRUE(music.clip && music.loop);
  // A clip that could not be found shows up here as well, including those of the fields not
  // checked one by one above.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "a mapped name has no sound";

  Object& copy = world.Instantiate(*engine::Resources::Load(kAudioSourceTemplate));
  AudioSource* templateSource = copy.GetComponent<AudioSource>();
  ASSERT_NE(templateSource, nullptr);
  // A borrowed copy gets its clip, volume and place from the player, so the template must not
  // start or loop by itself.
  EXPECT_FALSE(templateSource->playOnAwake);
  EXPECT_FALSE(templateSource->loop);
  EXPECT_EQ(templateSource->pitch, 1.0f);
}

}  // namespace
}  // namespace game
