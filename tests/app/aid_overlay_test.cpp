// What the aids' overlay would draw, planned without a window from a small world's aid feed: each
// part only while its aid is on, marks over living enemies in view, captions merged and fading,
// the damage arc measured from where the camera looks now, the outline and headshot marker switches.
#include <string>

#include <gtest/gtest.h>

#include "app/client/aid_outline.h"
#include "app/client/aid_overlay.h"
#include "app/client/combat_overlay.h"
#include "app/client/view_math.h"
#include "engine/audio/clip.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "game/options/aid_options.h"

namespace app::client {
namespace {

using game::Aid;

// Every aid back to its default (on) when a test ends.
struct AidsOnAfterwards {
  // The switches live in the process-wide settings, so one left off would carry into the next
  // test. As a destructor this also runs when an ASSERT returns from the test early.
  ~AidsOnAfterwards() {
    for (Aid aid : game::kAllAids) engine::Settings::DeleteKey(game::AidSettingsKey(aid));
  }
};

// Gives each test a fresh world with a skeleton 8 m ahead of the camera. The plan is reused
// between calls within a test, so PlanAidOverlay has to replace what the previous call left in it.
class AidOverlayPlanning : public ::testing::Test {
 protected:
  AidsOnAfterwards restore;
  // Declared before the references below: members initialise in declaration order, and those are
  // taken from this world.
  engine::World world;
  engine::Object& player = world.CreateObject("Player");
  engine::Object& skeleton = world.CreateObject("Skeleton");
  game::AidFeed& feed = game::AidFeed::Of(world);
  AidCamera camera;
  AidOverlayPlan plan;

  void SetUp() override {
    player.SetTag("Player");
    world.CreateObject("Model", &skeleton.transform());
    skeleton.transform().SetPosition({0.f, 0.f, 8.f});
    Look({0.f, 0.f, 1.f}, {1.f, 0.f, 0.f});
  }
  // The camera 1.6 m above the player's feet at the origin, looking along `forward`.
  void Look(glm::vec3 forward, glm::vec3 right) {
    // Forward and right have to be given as a matching pair. Forward +Z goes with right +X, so
    // facing +X makes the right -Z, and facing -Z makes it -X.
    camera.position = {0.f, 1.6f, 0.f};
    camera.forward = forward;
    camera.windowSize = {1280.f, 720.f};
    // The 16:9 aspect matches the 1280 by 720 window, and the centre of the view falls on pixel
    // (640, 360), which the mark test relies on.
    camera.viewProjection = Projection({60.f, 16.f / 9.f, 0.05f, 500.f}) *
                            ViewFromPose(camera.position, right, {0, 1, 0}, forward);
  }
  // Only the clip's name is filled in, so a caption has to follow from that name and the object it
  // is heard at.
  void Hear(engine::Object& at, const char* clipName) {
    engine::AudioClip clip;
    clip.name = clipName;
    feed.NoteSound(at.transform(), clip);
  }
  // One event for each drawn part: a mark, a caption and an arc.
  void NoteEverything() {
    feed.NoteSpotted(skeleton);
    Hear(skeleton, "skeleton_attack");
    feed.NoteStrike(player, {5.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  }
};

TEST_F(AidOverlayPlanning, EachPartShowsOnlyWhileItsAidIsOn) {
  NoteEverything();
  struct Case {
    const char* what;
    Aid off;
    bool marks, captions, arcs;
  };
  // One aid is off per row. The last two rows still expect all three parts, because outlines and
  // the headshot marker are not part of this plan.
  const Case cases[] = {
      {"spotted marker off", Aid::SpottedMarker, false, true, true},
      {"sound captions off", Aid::SoundCaptions, true, false, true},
      {"damage direction off", Aid::DamageDirection, true, true, false},
      {"outlines off", Aid::EnemyOutlines, true, true, true},
      {"headshot marker off", Aid::HeadshotMarker, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets every aid, not just the one under test, so that the aid switched off by the previous
    // row comes on again.
    for (Aid aid : game::kAllAids) game::SetAidEnabled(aid, aid != c.off);
    // The events were noted once, before the loop; planning must not use them up, or the later
    // rows would find nothing.
    PlanAidOverlay(feed, camera, 0.1, plan);
    EXPECT_EQ(plan.marks.size(), c.marks ? 1u : 0u);
    EXPECT_EQ(plan.captions.size(), c.captions ? 1u : 0u);
    EXPECT_EQ(plan.arcs.size(), c.arcs ? 1u : 0u);
  }
  // The events are still in the feed and still young at 0.1, so an empty plan can only come from
  // the switches.
  for (Aid aid : game::kAllAids) game::SetAidEnabled(aid, false);
  PlanAidOverlay(feed, camera, 0.1, plan);
  EXPECT_TRUE(plan.empty());
}

TEST_F(AidOverlayPlanning, OutlinesAndTheHeadshotMarkerFollowTheirAids) {
  // The bone hangs two levels below the skeleton, so the enemy has to be found by way of its
  // ancestors.
  engine::Object& bone = world.CreateObject("Bone", skeleton.transform().Find("Model"));
  engine::Object& spider = world.CreateObject("Spider(Clone)");
  engine::Object& crate = world.CreateObject("CrateNull");
  // Alpha tells the cases apart: 1 with the kind's colour for an enemy, all zeros for an object
  // that gets no outline. The spider is recognised in spite of the suffix on its name.
  EXPECT_EQ(EnemyOutline(bone), glm::vec4(OutlineColour(game::EnemyKind::Skeleton), 1.f));
  EXPECT_EQ(EnemyOutline(spider), glm::vec4(OutlineColour(game::EnemyKind::Spider), 1.f));
  EXPECT_EQ(EnemyOutline(crate), glm::vec4(0.f));
  CombatHud head;
  head.hitMarker = 0.5f;
  head.headshot = true;
  CombatHud body = head;
  body.headshot = false;
  // The headshot flag stays set here, so this shows that a marker at zero wins over the flag.
  CombatHud faded = head;
  faded.hitMarker = 0.f;
  EXPECT_EQ(HitMarkerOf(head), HitMarkerShape::HeadshotRing);
  EXPECT_EQ(HitMarkerOf(body), HitMarkerShape::Cross);
  EXPECT_EQ(HitMarkerOf(faded), HitMarkerShape::None);

  game::SetAidEnabled(Aid::EnemyOutlines, false);
  game::SetAidEnabled(Aid::HeadshotMarker, false);
  EXPECT_EQ(EnemyOutline(bone), glm::vec4(0.f));
  EXPECT_EQ(HitMarkerOf(head), HitMarkerShape::Cross) << "a headshot marked as any hit";
}

TEST_F(AidOverlayPlanning, TheOutlineColoursStayApartForColourBlindPlayers) {
  // Under deuteranopia red and green merge; the three kinds must differ in lightness or blue too.
  const glm::vec3 colours[] = {OutlineColour(game::EnemyKind::Skeleton),
                               OutlineColour(game::EnemyKind::Spider),
                               OutlineColour(game::EnemyKind::MagicSkeleton)};
  // Averages red and green and keeps blue. Pure red (1, 0, 0) and pure green (0, 1, 0) both become
  // (0.5, 0), a distance of 0, and would fail the 0.2 limit.
  const auto seen = [](glm::vec3 c) { return glm::vec2((c.r + c.g) * 0.5f, c.b); };  // red-green merged
  // Starting b after a visits each pair once: 0 and 1, 0 and 2, 1 and 2. A failure prints the two
  // indices side by side.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      EXPECT_GT(glm::distance(seen(colours[a]), seen(colours[b])), 0.2f) << a << b;
}

TEST_F(AidOverlayPlanning, AMarkShowsOverALivingEnemyInViewForItsTime) {
  feed.NoteSpotted(skeleton);
  // The time passed in acts as the event's age, since the world is not stepped in between; 1.3 is
  // late enough to be fading but not yet over.
  PlanAidOverlay(feed, camera, 1.3, plan);
  ASSERT_EQ(plan.marks.size(), 1u);
  // Camera and skeleton share x = 0, so the mark sits at half of 1280. Window y grows downwards,
  // which is why higher means less than 360.
  EXPECT_NEAR(plan.marks[0].at.x, 640.f, 0.5f) << "straight ahead";
  EXPECT_LT(plan.marks[0].at.y, 360.f) << "over the head, above eye height";
  EXPECT_LT(plan.marks[0].alpha, 1.f) << "fading towards its end";
  PlanAidOverlay(feed, camera, game::AidFeed::kSpottedSeconds + 0.01, plan);
  EXPECT_TRUE(plan.marks.empty()) << "past its time";

  Look({0.f, 0.f, -1.f}, {-1.f, 0.f, 0.f});
  // Back to 0.5, well within the mark's time, so that only the viewing direction can hide it.
  PlanAidOverlay(feed, camera, 0.5, plan);
  EXPECT_TRUE(plan.marks.empty()) << "behind the camera";
  // Facing the skeleton again leaves its being inactive as the only reason for a missing mark.
  Look({0.f, 0.f, 1.f}, {1.f, 0.f, 0.f});
  skeleton.SetActive(false);
  PlanAidOverlay(feed, camera, 0.5, plan);
  EXPECT_TRUE(plan.marks.empty()) << "back in the pool";
}

TEST_F(AidOverlayPlanning, CaptionsMergeRepeatsKeepTheNewestFewAndFade) {
  engine::Object& spider = world.CreateObject("Spider");
  spider.transform().SetPosition({-6.f, 0.f, 0.f});
  Hear(skeleton, "skeleton_attack");
  Hear(skeleton, "skeleton_attack");
  // The spider stands at x = -6 while the camera faces +Z with +X to its right, hence the left
  // side.
  Hear(spider, "spider_projectile");
  PlanAidOverlay(feed, camera, 1.f, plan);
  ASSERT_EQ(plan.captions.size(), 2u) << "the repeated strike is one line";
  EXPECT_EQ(plan.captions[0].kind, game::EnemyKind::Spider) << "newest first";
  EXPECT_EQ(plan.captions[0].side, game::Side::Left);
  EXPECT_EQ(plan.captions[1].side, game::Side::Ahead);

  // With the two lines already there, these sounds offer more lines than may be shown, so the plan
  // has to stop at kCaptionLines.
  for (const char* clip : {"enemy_death", "skeleton_projectile"}) Hear(skeleton, clip);
  world.CreateObject("MagicSkeleton");
  Hear(*world.Find("MagicSkeleton"), "skeleton_projectile");
  PlanAidOverlay(feed, camera, 1.f, plan);
  EXPECT_EQ(plan.captions.size(), kCaptionLines);
  PlanAidOverlay(feed, camera, kCaptionSeconds + 0.01, plan);
  EXPECT_TRUE(plan.captions.empty());
}

TEST_F(AidOverlayPlanning, TheDamageArcPointsToTheSourceFromWhereTheCameraLooksNow) {
  feed.NoteStrike(player, {5.f, 1.f, 0.f}, {0.f, 1.f, 0.f});
  PlanAidOverlay(feed, camera, 0.2, plan);
  ASSERT_EQ(plan.arcs.size(), 1u);
  EXPECT_NEAR(plan.arcs[0].viewAngle, 90.f, 1e-3f) << "from the right";
  // No second strike is noted: the angle has to be worked out again from the stored one. The
  // source at x = 5 was 90 degrees to the right and is now straight ahead, at 0.
  Look({1.f, 0.f, 0.f}, {0.f, 0.f, -1.f});
  PlanAidOverlay(feed, camera, 0.2, plan);
  ASSERT_EQ(plan.arcs.size(), 1u);
  EXPECT_NEAR(plan.arcs[0].viewAngle, 0.f, 1e-3f) << "turned towards it";
  PlanAidOverlay(feed, camera, kArcSeconds + 0.01, plan);
  EXPECT_TRUE(plan.arcs.empty());
}

}  // namespace
}  // namespace app::client
