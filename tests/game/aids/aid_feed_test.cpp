// The aids' feed: an enemy is reported spotted once per becoming aware, enemy sounds keep their kind
// and side, strikes on the player and the player's hits are told apart from everything else, and
// the rings keep the newest events without allocating.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/clip.h"
#include "game/aids/aid_feed.h"
#include "game/enemies/player_bullets.h"
#include "tests/game/enemies/behaviour_yard.h"
#include "tests/support/counted_new.h"
#include "tests/support/no_offer_screen.h"

namespace behaviourtest {
namespace {

using game::AidFeed;
using game::EnemyKind;
using game::EnemySound;
using game::Side;

// The clip has a name and no samples, so the name is what the feed has to tell one sound from
// another.
engine::AudioClip Clip(std::string name) {
  engine::AudioClip clip;
  clip.name = std::move(name);
  return clip;
}

class AidFeedYard : public BehaviourYard {
 protected:
  AidFeed& feed() { return AidFeed::Of(world); }
};

// --- Spotted -----------------------------------------------------------------------------------------

TEST_F(AidFeedYard, AnEnemyIsSpottedOnceWhileItStaysAwareAndAgainInItsNextLife) {
  MakeNodes(2);
  // Far enough away that the guard stays unaware through the first second.
  PlacePlayer({0.f, 0.f, 500.f});
  Object& skeleton = Spawn("Skeleton", -1, {0.f, 0.f, 0.f});
  Seconds(1.f);
  EXPECT_TRUE(feed().spotted().empty()) << "a guard that has not seen the player";
  // Right behind it: the closeness check notices the player, and repeats that every 0.2 s.
  PlacePlayerFrom(skeleton, 180.f, 2.f);
  // Two seconds hold about ten closeness checks, so a feed that noted each check would hold far
  // more than one entry.
  Seconds(2.f);
  ASSERT_EQ(feed().spotted().size(), 1u);
  EXPECT_EQ(feed().spotted().Newest(0).enemy.get(), &skeleton);
  EXPECT_EQ(feed().spotted().Newest(0).kind, EnemyKind::Skeleton);
  // The first second passed unaware, so an earlier time would mean the entry was not stamped at
  // the moment of noticing.
  EXPECT_GT(feed().spotted().Newest(0).time, 1.f);
  // A hit on an enemy already aware is no new sighting.
  world.SendMessage(skeleton, "DoDamageMessage");
  Seconds(0.5f);
  EXPECT_EQ(feed().spotted().size(), 1u);
  // The next life starts unaware.
  skeleton.SetActive(false);
  // The player has to be gone before the skeleton is switched on again. Left 2 units behind it, he
  // would be noticed at once, and the count could not be seen to stay at one.
  PlacePlayer({0.f, 0.f, 500.f});
  skeleton.SetActive(true);
  Seconds(0.5f);
  // Being switched on is no sighting in itself; the second entry has to wait for the player to
  // come close again.
  EXPECT_EQ(feed().spotted().size(), 1u);
  PlacePlayerFrom(skeleton, 180.f, 2.f);
  Seconds(0.5f);
  EXPECT_EQ(feed().spotted().size(), 2u);
}

// Sight and damage are tried side by side on two enemies of different kinds, so an entry that
// mixed up enemy and kind would show.
TEST_F(AidFeedYard, EachWayOfBecomingAwareIsSpottedWithTheEnemysKind) {
  MakeNodes(2);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& seeing = Spawn("Spider", -1, {-10.f, 0.f, -15.f});
  Object& hit = Spawn("MagicSkeleton", -1, {10.f, 0.f, -15.f});
  Seconds(0.5f);
  ASSERT_TRUE(feed().spotted().empty());
  PlacePlayerFrom(seeing, 0.f, 20.f);  // in its view, far from the other one's
  world.SendMessage(hit, "DoDamageMessage");
  Seconds(0.5f);
  ASSERT_EQ(feed().spotted().size(), 2u);
  EXPECT_EQ(feed().spotted().Newest(1).enemy.get(), &hit) << "the hit is taken at once";
  EXPECT_EQ(feed().spotted().Newest(1).kind, EnemyKind::MagicSkeleton);
  EXPECT_EQ(feed().spotted().Newest(0).enemy.get(), &seeing) << "sight is checked every 0.2 s";
  EXPECT_EQ(feed().spotted().Newest(0).kind, EnemyKind::Spider);
}

// --- Sounds ------------------------------------------------------------------------------------------

TEST_F(AidFeedYard, EnemySoundsAreKeptWithKindAndSideAndOtherSoundsAreNot) {
  // The player at the origin facing +Z; the enemies' sounds start at their roots or their parts.
  PlacePlayer({0.f, 0.f, 0.f});
  // These objects are given nothing but a name and a place, so the feed has to recognise an enemy
  // by its name.
  Object& skeleton = world.CreateObject("Skeleton");
  skeleton.transform().SetPosition({-6.f, 0.f, 1.f});
  // The sound starts at a child called Body, so the kind has to be found by going up to the
  // parent, whose name carries the suffix of a spawned copy.
  Object& spiderPart = world.CreateObject("Body", &world.CreateObject("Spider(Clone)").transform());
  spiderPart.transform().SetPosition({0.f, 0.f, -7.f});
  Object& magic = world.CreateObject("MagicSkeleton");
  magic.transform().SetPosition({4.f, 0.f, 4.f});
  Object& crate = world.CreateObject("CrateNull");
  // The last three fields are read only for kept sounds, so rows with kept false leave them at
  // their defaults.
  struct Case {
    Object* at;
    std::string clip;
    bool kept;
    EnemyKind kind = EnemyKind::Skeleton;
    EnemySound sound = EnemySound::Strike;
    Side side = Side::Ahead;
  };
  // From the origin facing +Z, the skeleton at (-6, 1) is at about -80 degrees, which is Left. The
  // magic skeleton at (4, 4) is exactly at 45, an edge that belongs to Ahead.
  const Case cases[] = {
      {&skeleton, "skeleton_attack", true, EnemyKind::Skeleton, EnemySound::Strike, Side::Left},
      {&spiderPart, "spider_projectile", true, EnemyKind::Spider, EnemySound::Spit, Side::Behind},
      {&magic, "skeleton_projectile", true, EnemyKind::MagicSkeleton, EnemySound::Shot, Side::Ahead},
      {&skeleton, "enemy_death", true, EnemyKind::Skeleton, EnemySound::Death, Side::Left},
      {&magic, "enemy_headshot", true, EnemyKind::MagicSkeleton, EnemySound::Death, Side::Ahead},
      {&crate, "crate_break", false},
      {&crate, "enemy_death", false},  // an enemy's clip, but not played at an enemy
      {&skeleton, "button", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip + " at " + c.at->name());
    // Counting before and after shows a sound that was wrongly kept or dropped. It relies on the
    // ring having room for the five kept sounds, since a full ring no longer grows.
    const std::size_t before = feed().sounds().size();
    feed().NoteSound(c.at->transform(), Clip(c.clip));
    ASSERT_EQ(feed().sounds().size(), before + (c.kept ? 1 : 0));
    if (!c.kept) continue;
    const game::HeardSound& heard = feed().sounds().Newest(0);
    EXPECT_EQ(heard.kind, c.kind);
    EXPECT_EQ(heard.sound, c.sound);
    EXPECT_EQ(game::SideName(heard.side), game::SideName(c.side));
    // For the spider this is the place of the part that made the sound, (0, 0, -7), and not that
    // of its root.
    EXPECT_EQ(heard.position, c.at->transform().position());
  }
}

TEST_F(AidFeedYard, ASoundsSideFollowsWhereThePlayerLooksWhenItIsHeard) {
  PlacePlayer({0.f, 0.f, 0.f});
  Object& skeleton = world.CreateObject("Skeleton");
  skeleton.transform().SetPosition({0.f, 0.f, 10.f});
  feed().NoteSound(skeleton.transform(), Clip("skeleton_attack"));
  // A turn of 90 degrees about Y takes the view from +Z to +X, so the skeleton, still at +Z, is
  // now at -90 degrees.
  player->transform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  feed().NoteSound(skeleton.transform(), Clip("skeleton_attack"));
  ASSERT_EQ(feed().sounds().size(), 2u);
  // The side is worked out when the sound is noted and then stays: the older entry still says
  // ahead after the player has turned.
  EXPECT_EQ(game::SideName(feed().sounds().Newest(1).side), "ahead");
  EXPECT_EQ(game::SideName(feed().sounds().Newest(0).side), "left") << "turned right, it is on the left";
  EXPECT_NEAR(feed().sounds().Newest(0).viewAngle, -90.f, 1e-3f);
}

// --- Hits --------------------------------------------------------------------------------------------

TEST_F(AidFeedYard, StrikesCountOnThePlayerOnlyAndShotHitsOnEnemiesOnly) {
  // A child of the player, as a strike may land on a collider below the root and must still count
  // as hitting him.
  Object& playerCollider = world.CreateObject("Capsule", &player->transform());
  Object& skeleton = world.CreateObject("Skeleton");
  // Two levels below the skeleton, so the search for an enemy must go further than the direct
  // parent.
  Object& head = world.CreateObject("Head", &world.CreateObject("Model", &skeleton.transform()).transform());
  Object& wall = world.CreateObject("Wall");
  feed().NoteStrike(*player, {0.f, 1.f, 5.f}, {0.f, 1.f, 0.f});
  feed().NoteStrike(playerCollider, {3.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  feed().NoteStrike(wall, {3.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  feed().NoteStrike(skeleton, {3.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  ASSERT_EQ(feed().strikes().size(), 2u);
  // The first vector given to NoteStrike is kept as the place the strike came from. Newest counts
  // backwards, so index 0 is the strike on the collider.
  EXPECT_EQ(feed().strikes().Newest(0).from, glm::vec3(3.f, 1.f, 0.f));
  EXPECT_EQ(feed().strikes().Newest(1).from, glm::vec3(0.f, 1.f, 5.f));

  // The head flag comes from the caller and has to reach the entry unchanged.
  feed().NoteShotHit(head, true, {0.f, 2.f, 0.f});
  feed().NoteShotHit(skeleton, false, {0.f, 1.f, 0.f});
  feed().NoteShotHit(wall, false, {0.f, 1.f, 0.f});
  ASSERT_EQ(feed().hits().size(), 2u);
  EXPECT_FALSE(feed().hits().Newest(0).head);
  EXPECT_TRUE(feed().hits().Newest(1).head);
}

// Shots from above, as the enemy tests fire them, at enemies standing in an arena.
class AidFeedArena : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    // The game data is a global that outlives a test, so it is reset before the scene is loaded.
    game::XM_Data = {};
    game::RegisterGameResources();
    // A fixed seed keeps the random choices of the scene the same from run to run.
    engine::Random::InitState(3);
    ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
    // Half a second of frames lets the scene settle before anything is aimed at.
    Frames(30);
    testsupport::PlayWithoutTheOfferScreen();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  // Enemies and crates are gathered into one list, so a single look-up serves both. A missing name
  // is reported with ADD_FAILURE, because the ASSERT macros cannot be used in a function that
  // returns a value.
  Object& First(std::string_view name) {
    std::vector<Object*> found;
    for (engine::Name tag : {engine::Name("Enemy"), engine::Name("Crate")})
      world.FindObjectsWithTag(tag, found);
    for (Object* o : found)
      if (o->name() == name) return *o;
    ADD_FAILURE() << "no " << name;
    return *found.front();
  }
  // Aims by the collider's position in the physics scene, raised by 0.05. An empty part name takes
  // the first collider found, and without a match the object's own position is used.
  glm::vec3 TopOf(Object& target, std::string_view part) {
    std::vector<engine::Collider*> colliders;
    target.GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders)
      if (c->object().name() == part || part.empty())
        return engine::PhysicsScene::Of(world).physics().Position(c->id()) + glm::vec3(0, 0.05f, 0);
    return target.transform().position();
  }
  void ShootDown(glm::vec3 at) {
    framework::BulletShot shot;
    shot.bulletTemplate = "playerBullet_AK47";
    shot.weapon = "AK47";
    // The bullet starts 0.6 above the aim point and is pitched 90 degrees to fly down. With a
    // range of 2 it reaches 1.4 below that point.
    shot.position = at + glm::vec3(0, 0.6f, 0);
    shot.rotation = engine::EulerToQuat({90.f, 0.f, 0.f});
    shot.damage = 1.f;
    shot.range = 2.f;
    game::SpawnPlayerBullet(shot);
    Frames(1);
  }
};

TEST_F(AidFeedArena, ThePlayersShotsOnEnemiesAreMarkedBodyOrHeadAndACrateIsNoHit) {
  AidFeed& feed = AidFeed::Of(world);
  // With the 0.05 from TopOf and the 0.6 from ShootDown, this shot starts 0.825 above the position
  // of the Body collider.
  ShootDown(TopOf(First("Spider"), "Body") + glm::vec3(0, 0.175f, 0));
  ShootDown(TopOf(First("Skeleton"), "Head") + glm::vec3(0, 0.17f, 0));
  ShootDown(TopOf(First("CrateNull"), "") + glm::vec3(0, 0.4f, 0));
  // Three shots are fired and two hits expected. The order of the entries tells them apart: index
  // 1 is the spider and index 0 the skeleton.
  ASSERT_EQ(feed.hits().size(), 2u);
  EXPECT_FALSE(feed.hits().Newest(1).head);
  EXPECT_TRUE(feed.hits().Newest(0).head);
}

// --- The rings -----------------------------------------------------------------------------------------

TEST_F(AidFeedYard, AFullRingDropsTheOldestAndNotingNeverAllocates) {
  PlacePlayer({0.f, 0.f, 0.f});
  Object& skeleton = world.CreateObject("Skeleton");
  const engine::AudioClip clip = Clip("skeleton_attack");
  feed().NoteSound(skeleton.transform(), clip);  // the service is made on first use
  const long before = testsupport::NewCalls();
  // Together with the first sound at x = 0 this notes kSoundsKept + 5 sounds, so the five oldest
  // must have dropped out.
  for (int i = 1; i < int(AidFeed::kSoundsKept) + 5; ++i) {
    skeleton.transform().SetPosition({float(i), 0.f, 0.f});
    // The clip was built before the count was taken; making one here would allocate for its name
    // and spoil the result.
    feed().NoteSound(skeleton.transform(), clip);
    feed().NoteStrike(*player, {float(i), 0.f, 0.f}, {0.f, 0.f, 0.f});
    feed().NoteShotHit(skeleton, i % 2 == 0, {0.f, 0.f, 0.f});
    // Spotted entries and hits are noted here for the allocation count alone; their contents are
    // checked in the tests above.
    feed().NoteSpotted(skeleton);
  }
  EXPECT_EQ(testsupport::NewCalls(), before);
  ASSERT_EQ(feed().sounds().size(), AidFeed::kSoundsKept);
  const float newest = float(AidFeed::kSoundsKept) + 4.f;
  EXPECT_EQ(feed().sounds().Newest(0).position.x, newest);
  // The oldest sound left is at x = 5 whatever the size of the ring: kSoundsKept + 4, less
  // kSoundsKept, plus 1.
  EXPECT_EQ(feed().sounds().Newest(AidFeed::kSoundsKept - 1).position.x,
            newest - float(AidFeed::kSoundsKept) + 1.f);
  // The loop notes kSoundsKept + 4 strikes, so this ring is full only as long as kStrikesKept is
  // no larger than that.
  EXPECT_EQ(feed().strikes().size(), AidFeed::kStrikesKept);
  EXPECT_EQ(feed().strikes().Newest(0).from.x, newest);
}

}  // namespace
}  // namespace behaviourtest
