// The first-person guns of the desktop client: the model of every gun, the gun's motions as
// functions of time, the crosshair's gap, the impact-mark ring, and what the gun view reads from a
// small armed player (shots, flashes, impacts, switches, reloads, hit markers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/client/gun_models.h"
#include "app/client/gun_motion.h"
#include "app/client/gun_view.h"
#include "game/state/combat_tally.h"
#include "tests/app/gun_scene.h"

namespace app::client {
namespace {

// The tests work on two levels. The first group calls the model and motion functions directly with
// plain numbers and checks their end points, limits and odd input. The second drives a GunView
// over a small scene: input or a shot changes the world, Update lets the view look at it, and the
// test then reads the view's HUD values, gun items, muzzle light and impacts. The view compares
// what it sees with its previous look, so an Update must come both before and after an event.
// Durations are turned into frame counts at 60 frames a second.
bool HasRole(const GunModel& model, GunPartRole role) {
  return std::any_of(model.parts.begin(), model.parts.end(),
                     [&](const GunPart& p) { return p.role == role; });
}

TEST(GunModels, EveryGunOfTheGunsFileHasItsOwnShape) {
  const framework::WeaponCatalog& guns = guntest::Guns();
  // A gun added to the guns file fails here until the count is raised, a reminder that it needs a
  // model too.
  ASSERT_EQ(guns.weapons.size(), 7u);
  for (const framework::WeaponDef& def : guns.weapons) {
    ASSERT_TRUE(HasGunModel(def.name)) << def.name;
    const GunModel& model = GunModelFor(def.name);
    for (GunPartRole role :
         {GunPartRole::Body, GunPartRole::Barrel, GunPartRole::Magazine, GunPartRole::Grip})
      EXPECT_TRUE(HasRole(model, role)) << def.name << " lacks part " << int(role);
    // The muzzle is at the front of the gun, where the flash shows.
    EXPECT_NEAR(model.muzzle.z, BoundsOf(model).max.z, 0.01f) << def.name;
  }
  // Distinct silhouettes: no two guns share their bounds to within a centimetre on every axis.
  const auto models = GunModels();
  // Starting b after a compares each pair once and never a model with itself.
  for (std::size_t a = 0; a < models.size(); ++a)
    for (std::size_t b = a + 1; b < models.size(); ++b) {
      // Sizes are compared, not positions, and the axis with the largest difference decides. A
      // difference of (0.02, 0, 0) passes, while (0.005, 0.005, 0.005) fails.
      const glm::vec3 d = glm::abs(BoundsOf(models[a]).size() - BoundsOf(models[b]).size());
      EXPECT_GT(std::max({d.x, d.y, d.z}), 0.01f) << models[a].weapon << " and " << models[b].weapon;
    }
  // What tells them apart at a glance.
  EXPECT_TRUE(HasRole(GunModelFor("M95"), GunPartRole::Scope));
  EXPECT_FALSE(HasRole(GunModelFor("Deagle"), GunPartRole::Stock));
  EXPECT_FALSE(HasRole(GunModelFor("MAC10"), GunPartRole::Stock));
  for (const char* rifle : {"AK47", "M4A1", "M95"})
    EXPECT_TRUE(HasRole(GunModelFor(rifle), GunPartRole::Stock));
  float shortest = 1e9f, longest = 0.f;
  for (const GunModel& m : models) {
    shortest = std::min(shortest, BoundsOf(m).size().z);
    longest = std::max(longest, BoundsOf(m).size().z);
  }
  // Exact comparison works here because shortest came from the same calculation on the same model.
  EXPECT_EQ(BoundsOf(GunModelFor("Deagle")).size().z, shortest) << "the pistol is the shortest";
  EXPECT_EQ(BoundsOf(GunModelFor("M95")).size().z, longest) << "the sniper rifle the longest";
  EXPECT_FALSE(HasGunModel("Crossbow"));
  // An unknown name still has to yield parts, so that callers can draw the result without asking
  // HasGunModel first.
  EXPECT_FALSE(GunModelFor("Crossbow").parts.empty()) << "a gun without a model still draws as a gun";
}

TEST(GunMotion, ARecoilKickRisesFastThenSettlesToRest) {
  // A negative time means the shot has not happened yet, and the curve must also start from zero
  // at the shot itself, or the gun would jump on that frame.
  EXPECT_EQ(RecoilKick(-0.01f, 3.f).pitch, 0.f) << "nothing before the shot";
  EXPECT_EQ(RecoilKick(0.f, 3.f).pitch, 0.f);
  const GunOffset peak = RecoilKick(kRecoilRise, 3.f);
  EXPECT_GT(peak.pitch, 2.f);
  EXPECT_LT(peak.position.z, -0.02f) << "the gun jumps back towards the eye";
  EXPECT_LT(RecoilKick(kRecoilRise * 0.5f, 3.f).pitch, peak.pitch) << "it rises to the peak";
  float previous = peak.pitch;
  // Samples the way down from just after the peak. Equal neighbours are allowed, since the kick
  // may already have reached zero before 0.5 seconds.
  for (float t = kRecoilRise + 0.02f; t < 0.5f; t += 0.02f) {
    const float now = RecoilKick(t, 3.f).pitch;
    EXPECT_LE(now, previous) << "settles without bouncing at " << t;
    previous = now;
  }
  const GunOffset settled = RecoilKick(1.f, 3.f);
  // Exactly zero, not merely close: the view test further down compares the whole gun matrix with
  // its resting value.
  EXPECT_EQ(settled.pitch, 0.f) << "at rest a second later";
  EXPECT_EQ(settled.position, glm::vec3(0.f));
  EXPECT_GT(RecoilKick(kRecoilRise, 6.f).pitch, RecoilKick(kRecoilRise, 0.3f).pitch)
      << "the sniper kicks harder";
  // Both strengths must give the same result, so the limit is reached at 6 or below.
  EXPECT_EQ(RecoilKick(kRecoilRise, 600.f).pitch, RecoilKick(kRecoilRise, 6.f).pitch) << "up to a limit";
  // NaN in either argument must give no kick, because it would otherwise spread through the gun's
  // matrix and the gun could not be drawn.
  EXPECT_EQ(RecoilKick(std::nanf(""), 3.f).pitch, 0.f);
  EXPECT_EQ(RecoilKick(kRecoilRise, std::nanf("")).pitch, 0.f);
}

TEST(GunMotion, AWeaponChangeLowersTheOldGunThenRaisesTheNewOne) {
  struct Case {
    float seconds;
    bool outgoing;
    float lowered;
  };
  // The moment kSwitchLowerSeconds already belongs to the incoming gun. The models are therefore
  // exchanged when the gun is fully down and the change of shape is least visible.
  const Case cases[] = {
      {-0.1f, false, 0.f},                       // before the change: at rest
      {0.f, true, 0.f},                          // the old gun starts down
      {kSwitchLowerSeconds * 0.5f, true, 0.5f},  // half way down
      {kSwitchLowerSeconds, false, 1.f},         // the new gun, fully down
      {kSwitchLowerSeconds + kSwitchRaiseSeconds * 0.5f, false, 0.5f},
      {kSwitchLowerSeconds + kSwitchRaiseSeconds, false, 0.f},  // up: over
      {5.f, false, 0.f},
  };
  for (const Case& c : cases) {
    const SwitchPose pose = SwitchMotion(c.seconds);
    EXPECT_EQ(pose.showOutgoing, c.outgoing) << c.seconds;
    EXPECT_NEAR(pose.lowered, c.lowered, 1e-4f) << c.seconds;
  }
  // A lowered value of 1 moves the gun down by the whole kSwitchDrop, and 0 leaves it in place.
  EXPECT_NEAR(SwitchOffset({false, 1.f}).position.y, -kSwitchDrop, 1e-6f);
  EXPECT_EQ(SwitchOffset({false, 0.f}).position, glm::vec3(0.f));
  // No jump where the lowering hands over to the raising.
  EXPECT_NEAR(SwitchMotion(kSwitchLowerSeconds - 1e-4f).lowered, SwitchMotion(kSwitchLowerSeconds).lowered,
              1e-3f);
}

TEST(GunMotion, AReloadDropsTheMagazineAndBringsAFreshOne) {
  // The argument is the fraction of the reload that has passed, from 0 to 1, not seconds. The
  // samples below follow one magazine change: the gun has turned by 0.1, the old magazine is
  // falling at 0.2 and 0.3, none is shown at 0.45, the new one is rising at 0.6 and 0.7, and it is
  // seated by 0.8.
  EXPECT_EQ(ReloadMotion(0.f).magazineDrop, 0.f);
  EXPECT_EQ(ReloadMotion(0.f).gun.roll, 0.f);
  EXPECT_GT(ReloadMotion(0.1f).gun.roll, 0.f) << "the gun turns to show the magazine well";
  const ReloadPose falling = ReloadMotion(0.3f);
  EXPECT_TRUE(falling.magazineShown);
  EXPECT_GT(falling.magazineDrop, 0.f);
  // Still short of the full drop at 0.3, so the magazine is seen travelling before it disappears.
  EXPECT_LT(falling.magazineDrop, kMagazineDrop);
  EXPECT_LT(ReloadMotion(0.2f).magazineDrop, falling.magazineDrop) << "it keeps falling";
  EXPECT_FALSE(ReloadMotion(0.45f).magazineShown) << "the empty one is gone";
  const ReloadPose rising = ReloadMotion(0.6f);
  EXPECT_TRUE(rising.magazineShown);
  EXPECT_GT(rising.magazineDrop, ReloadMotion(0.7f).magazineDrop) << "the fresh one rises";
  EXPECT_EQ(ReloadMotion(0.8f).magazineDrop, 0.f) << "in place before the reload ends";
  // Just before the end the roll must be nearly gone, otherwise the gun would snap upright when
  // the reload finishes.
  EXPECT_NEAR(ReloadMotion(0.999f).gun.roll, 0.f, 0.01f) << "and the gun is back";
  EXPECT_EQ(ReloadMotion(1.f).gun.roll, 0.f);
  EXPECT_EQ(ReloadMotion(std::nanf("")).magazineDrop, 0.f);
}

TEST(GunMotion, WalkingSwaysTheGunOnlyWhileWalking) {
  // The second argument is how strongly the player walks; at 0 the phase must not matter.
  EXPECT_EQ(WalkBob(1.2f, 0.f).position, glm::vec3(0.f));
  // 1.57 is about a quarter turn, where a sine is at its peak. The gun swings to one side there
  // and to the other at -1.57.
  EXPECT_GT(WalkBob(1.57f, 1.f).position.x, 0.f);
  EXPECT_LT(WalkBob(-1.57f, 1.f).position.x, 0.f);
  EXPECT_LT(WalkBob(1.57f, 1.f).position.y, 0.f) << "a footfall dips it";
  // Amounts above 1 are cut to 1, so 5 gives exactly the same offset.
  EXPECT_EQ(WalkBob(1.57f, 5.f).position, WalkBob(1.57f, 1.f).position) << "a run sways no wider";
}

TEST(Crosshair, TheGapIsWhereTheSpreadConeMeetsTheScreen) {
  struct Case {
    float spread, fov, height, expected;
  };
  // The gap is tan(spread) / tan(fov / 2) times half the height, kept between the given minimum
  // and a quarter of the height. For 2.5 degrees at 60 and 720 pixels that is 0.0437 / 0.5774 *
  // 360 = 27.2. For 0.05 degrees it is about 0.5, so the minimum of 4 applies, and for 40 degrees
  // about 523, so it is cut to 180. A NaN spread or a field of view of zero gives the minimum.
  const Case cases[] = {
      {0.f, 60.f, 720.f, 4.f},                                                   // no spread: the minimum
      {0.05f, 60.f, 720.f, 4.f},                                                 // the sniper's, still
      {2.5f, 60.f, 720.f, std::tan(0.0436332f) / std::tan(0.5235988f) * 360.f},  // the MAC10's
      {5.f, 60.f, 1440.f, std::tan(0.0872665f) / std::tan(0.5235988f) * 720.f},  // twice the pixels
      {40.f, 60.f, 720.f, 180.f},                                                // at most a quarter
      {std::nanf(""), 60.f, 720.f, 4.f},
      {3.f, 0.f, 720.f, 4.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CrosshairGap(c.spread, c.fov, c.height, 4.f), c.expected, 0.01f)
        << c.spread << " degrees, fov " << c.fov << ", " << c.height << " px";
  // At 3 degrees of spread the gap is about 107 pixels with a 20 degree view and about 33 with a
  // 60 degree one. Neither reaches the limit of 180, so the formula itself is compared.
  EXPECT_GT(CrosshairGap(3.f, 20.f, 720.f, 4.f), CrosshairGap(3.f, 60.f, 720.f, 4.f))
      << "a narrower view shows the same spread wider";
  EXPECT_GT(CrosshairGap(4.f, 60.f, 720.f, 4.f), CrosshairGap(1.2f, 60.f, 720.f, 4.f)) << "moving opens it";
}

TEST(ImpactMarksRing, KeepsTheNewestMarksOldestFirstAndFadesThem) {
  ImpactMarks marks;
  EXPECT_EQ(marks.size(), 0u);
  marks.Add({1, 0, 0}, {0, 0, -2}, 1.0);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].normal, glm::vec3(0, 0, -1)) << "normals are made unit";
  marks.Add({2, 0, 0}, {0, 0, 0}, 1.5);
  // A zero vector has no direction, and dividing by its length would give NaN, so it needs a
  // replacement.
  EXPECT_EQ(marks[1].normal, glm::vec3(0, 1, 0)) << "a zero normal faces up rather than nowhere";
  // Five more than fit, so marks 0 to 4 are overwritten and index 0 must then give mark 5.
  // Indexing follows age, not the storage slot.
  const std::size_t total = ImpactMarks::kCapacity + 5;
  // The two marks added above would otherwise count towards the capacity and shift the expected
  // positions.
  marks.Clear();
  for (std::size_t i = 0; i < total; ++i) marks.Add({float(i), 0, 0}, {0, 1, 0}, double(i));
  ASSERT_EQ(marks.size(), ImpactMarks::kCapacity) << "bounded";
  EXPECT_EQ(marks[0].point.x, 5.f) << "the oldest five were overwritten";
  EXPECT_EQ(marks[ImpactMarks::kCapacity - 1].point.x, float(total - 1));
  struct Case {
    double age;
    float strength;
  };
  // Strength is full until kHoldSeconds and gone at kLifetimeSeconds, so midway between the two
  // half of it is left.
  const double fadeMiddle = (ImpactMarks::kHoldSeconds + ImpactMarks::kLifetimeSeconds) / 2.0;
  const Case cases[] = {{-0.5, 0.f},
                        {0.0, 1.f},
                        {ImpactMarks::kHoldSeconds, 1.f},
                        {fadeMiddle, 0.5f},
                        {ImpactMarks::kLifetimeSeconds, 0.f},
                        {60.0, 0.f}};
  // The first argument is when the mark was made and the second is the present time. An age of
  // -0.5 means a mark from the future, which must not show.
  for (const Case& c : cases)
    EXPECT_NEAR(ImpactMarks::Strength(10.0, 10.0 + c.age), c.strength, 1e-5f) << c.age;
}

// The client looks once per drawn frame, after the frame's step.
void Play(guntest::GunScene& scene, GunView& view, int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    scene.Step();
    view.Update(scene.world);
  }
}

// Glow is what tells the flash from the gun: the parts of a gun at rest have none, so any glowing
// item here belongs to a flash.
int GlowingItems(const GunView& view) {
  return int(std::count_if(view.gunItems().begin(), view.gunItems().end(),
                           [](const DrawItem& item) { return item.glow > 0.f; }));
}

TEST(GunViewOfAPlayer, AShotKicksFlashesAndMarksTheWallItHits) {
  guntest::GunScene scene(/*wallAhead=*/6.f);
  GunView view;
  view.Update(scene.world);
  // The view reports a player as armed even before a gun is in hand; hasWeapon is the value that
  // tells whether there is one.
  EXPECT_TRUE(view.hud().armed);
  EXPECT_FALSE(view.hud().hasWeapon);
  EXPECT_FALSE(view.gunVisible()) << "nothing in hand yet";

  scene.Arm();
  Play(scene, view, 40);  // the pistol is raised
  ASSERT_TRUE(view.gunVisible());
  EXPECT_EQ(view.gunItems().size(), GunModelFor("Deagle").parts.size());
  EXPECT_EQ(GlowingItems(view), 0);
  EXPECT_EQ(view.hud().loaded, 12);
  EXPECT_EQ(view.hud().spare, 24);
  EXPECT_FLOAT_EQ(view.hud().spreadDegrees, scene.pistol.spreadStill);
  // Kept as the reference for the rest of the test: the kick must move the gun away from this
  // matrix and later bring it back exactly.
  const glm::mat4 resting = view.gunItems()[0].model;
  // The gun rests low and to the right of the view, ahead of the eye.
  const glm::vec3 eye = scene.mainCamera.transform().position();
  // Column 3 of the matrix is the part's position. Subtracting the eye is enough to get right, up
  // and ahead, because the player looks along +z.
  const glm::vec3 body = glm::vec3(resting[3]) - eye;
  EXPECT_GT(body.x, 0.1f);
  EXPECT_LT(body.y, -0.1f);
  EXPECT_GT(body.z, 0.2f);

  scene.Fire();
  // One look straight after the shot, without Play, because the flash and the peak of the kick are
  // short.
  view.Update(scene.world);
  EXPECT_EQ(view.hud().loaded, 11);
  EXPECT_GT(GlowingItems(view), 0) << "the muzzle flash";
  EXPECT_GT(view.muzzleLight().colour.r, 0.f) << "and its light";
  EXPECT_NE(view.gunItems()[0].model, resting) << "the kick";
  ASSERT_EQ(view.impacts().size(), 1u);
  // The wall's near face is at z = 6, as asked of the scene, and its normal points back along -z
  // towards the shooter.
  EXPECT_NEAR(view.impacts()[0].point.z, 6.f, 0.01f) << "on the wall's face";
  EXPECT_NEAR(view.impacts()[0].normal.z, -1.f, 0.01f);
  std::vector<DrawItem> marks;
  view.AppendImpactItems(marks);
  EXPECT_EQ(marks.size(), 1u);

  Play(scene, view, 60);
  EXPECT_EQ(GlowingItems(view), 0) << "the flash is short";
  EXPECT_EQ(view.muzzleLight().colour, glm::vec3(0.f));
  EXPECT_EQ(view.gunItems()[0].model, resting) << "the kick has settled";
  Play(scene, view, int(ImpactMarks::kLifetimeSeconds * 60.f) + 5);
  // AppendImpactItems adds to the list it is given, so the mark collected earlier must be removed
  // or the check below would still find it.
  marks.clear();
  view.AppendImpactItems(marks);
  EXPECT_TRUE(marks.empty()) << "the mark has faded";
}

TEST(GunViewOfAPlayer, AWeaponChangeShowsTheOldGunGoingDownThenTheNewOne) {
  guntest::GunScene scene;
  GunView view;
  scene.Arm();
  Play(scene, view, 40);
  ASSERT_EQ(view.gunItems().size(), GunModelFor("Deagle").parts.size());
  framework::Input::PressNextWeapon();
  // Two frames let the change begin and leave the view well inside the lowering phase, where the
  // old gun's model is still expected.
  Play(scene, view, 2);
  EXPECT_EQ(view.gunItems().size(), GunModelFor("Deagle").parts.size()) << "the pistol goes down first";
  // The ammunition figures follow the selected weapon at once, while the model follows the switch
  // motion.
  EXPECT_EQ(view.hud().loaded, 30) << "while the HUD already counts the rifle";
  // Just past the end of the lowering, so the rifle has taken over but is still low; its height is
  // kept to prove that it climbs.
  Play(scene, view, int(kSwitchLowerSeconds * 60.f) + 1);
  EXPECT_EQ(view.gunItems().size(), GunModelFor("AK47").parts.size()) << "then the rifle comes up";
  const glm::vec3 rising = view.gunItems()[0].model[3];
  Play(scene, view, int(kSwitchRaiseSeconds * 60.f) + 2);
  EXPECT_GT(view.gunItems()[0].model[3].y, rising.y + 0.05f);
}

TEST(GunViewOfAPlayer, AReloadIsShownAndItsMagazineLeavesTheGun) {
  guntest::GunScene scene;
  GunView view;
  scene.Arm();
  Play(scene, view, 40);
  for (int i = 0; i < 3; ++i) {
    scene.Fire();
    // The 30 frames let the pistol become ready again between shots. Three rounds from 12 leave
    // the 9 checked below.
    Play(scene, view, 30);
  }
  EXPECT_EQ(view.hud().loaded, 9);
  EXPECT_FALSE(view.hud().reloading);
  EXPECT_EQ(view.impacts().size(), 0u) << "shots into the open sky leave no mark";
  framework::Input::PressReload();
  Play(scene, view);
  EXPECT_TRUE(view.hud().reloading);
  // Half way through, the magazine is out of sight; the rest of the pistol stays.
  Play(scene, view, int(scene.pistol.reloadTime * 0.45f * 60.f));
  EXPECT_EQ(view.gunItems().size(), GunModelFor("Deagle").parts.size() - 1);
  EXPECT_EQ(GlowingItems(view), 0) << "rounds leaving in a reload are no shot";
  // A full reload time on top of the 45% already played ends well past the finish, so the exact
  // frame of completion does not matter.
  Play(scene, view, int(scene.pistol.reloadTime * 60.f));
  EXPECT_FALSE(view.hud().reloading);
  EXPECT_EQ(view.hud().loaded, 12);
  EXPECT_EQ(view.gunItems().size(), GunModelFor("Deagle").parts.size());
}

TEST(GunViewOfAPlayer, HitsAndHeadshotsRaiseTheirMarkers) {
  guntest::GunScene scene;
  GunView view;
  game::CombatTally& tally = game::CombatTally::Of(scene.world);
  // Set before the first Update, which must take the current totals as its starting point and not
  // as four new hits.
  tally.hits = 4;  // from before the client looked: no marker
  view.Update(scene.world);
  EXPECT_EQ(view.hud().hitMarker, 0.f);
  ++tally.hits;
  Play(scene, view);
  // The marker stands at its full value on the frame the hit is first seen and fades from there.
  EXPECT_FLOAT_EQ(view.hud().hitMarker, 1.f);
  EXPECT_FALSE(view.hud().headshot);
  Play(scene, view, int(kHitMarkerSeconds * 60.f) + 2);
  EXPECT_EQ(view.hud().hitMarker, 0.f) << "it fades";
  // A fatal headshot raises all three totals together. The view has to notice the rise in
  // headshots as well as in hits to choose the headshot marker.
  ++tally.hits;
  ++tally.kills;
  ++tally.headshots;
  Play(scene, view);
  EXPECT_FLOAT_EQ(view.hud().hitMarker, 1.f);
  EXPECT_TRUE(view.hud().headshot);
}

TEST(GunViewOfAPlayer, TheScopeViewHidesTheGun) {
  guntest::GunScene scene;
  GunView view;
  scene.Arm();
  Play(scene, view, 40);
  EXPECT_TRUE(view.gunVisible());
  // The gun's visibility follows the weapon camera, so switching that off stands for looking
  // through the scope. Update alone is enough to notice it, with no step of the world.
  scene.weaponCamera.GetComponent<framework::Camera>()->SetEnabled(false);
  view.Update(scene.world);
  EXPECT_FALSE(view.gunVisible());
  EXPECT_TRUE(view.hud().hasWeapon) << "the HUD still knows the gun";
}

}  // namespace
}  // namespace app::client
