/*
 * Checks what enemies from the pool look like when handed out, and that the attacks of their
 * templates reach a player. A skeleton takes its look from the shared game data at the moment it
 * is enabled, so the tests set the look before they spawn one. Copies are reused, so a piece left
 * on from an earlier life would show up in the next one. The attack test sends the clips' messages
 * itself and lets the projectiles fly.
 */
#include <array>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "framework/player_damage_handler.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_random_spider.h"
#include "game/enemies/xm_skeleton_control.h"
#include "game/layout/level_props.h"
#include "game/scenes/enemy_attack_templates.h"
#include "game/state/xm_utility.h"
#include "tests/game/enemies/combat_fixture.h"

namespace combattest {
namespace {

using game::SkeletonType;

// Which of the five pieces are shown, in the order Dagger, Spear, WoodenShield, BronzeShield, Helmet.
using Worn = std::array<bool, 5>;
// The order has to match Worn and the tables of expected looks, since pieces are compared by
// position.
constexpr std::array<std::string_view, 5> kPieces{"Dagger", "Spear", "WoodenShield", "BronzeShield",
                                                  "Helmet"};

class EnemyLooksTest : public CombatTest {
 protected:
  Object& Spawn(std::string_view name) {
    Object* enemy = game::XM_Utility::Instantiate(engine::Resources::Load(name), {0, 0, 0},
                                                  glm::quat(1, 0, 0, 0), nullptr);
    EXPECT_NE(enemy, nullptr) << name;
    return *enemy;
  }
  void Return(Object& enemy) {
    game::XM_Utility::Destroy(&enemy);
    Frames(1);
  }
  static Object& Piece(Object& skeleton, std::string_view name) {
    // The pieces hang below a child called Model, not directly below the skeleton.
    return skeleton.transform().Find("Model")->Find(name)->object();
  }
  static Worn WornBy(Object& skeleton) {
    Worn worn{};
    // activeSelf reads the piece's own switch, so the state of the objects above it makes no
    // difference.
    for (std::size_t i = 0; i < kPieces.size(); ++i) worn[i] = Piece(skeleton, kPieces[i]).activeSelf();
    return worn;
  }
};

TEST_F(EnemyLooksTest, EverySkeletonHandedOutWearsTheLookOfTheLevelItsEnabledIn) {
  struct Case {
    SkeletonType type;
    Worn worn;  // Dagger, Spear, WoodenShield, BronzeShield, Helmet
  };
  const Case cases[] = {
      {SkeletonType::Skeleton_None, {false, false, false, false, false}},
      {SkeletonType::Skeleton_Dagger, {true, false, false, false, false}},
      {SkeletonType::Skeleton_Spear, {false, true, false, false, false}},
      {SkeletonType::Skeleton_Dagger_WoodenShield, {true, false, true, false, false}},
      {SkeletonType::Skeleton_Dagger_BronzeShield, {true, false, false, true, false}},
      {SkeletonType::Skeleton_Spear_WoodenShield, {false, true, true, false, false}},
      {SkeletonType::Skeleton_Spear_BronzeShield, {false, true, false, true, false}},
      {SkeletonType::Skeleton_Dagger_BronzeShield_Helmet, {true, false, false, true, true}},
      {SkeletonType::Skeleton_Spear_BronzeShield_Helmet, {false, true, false, true, true}},
  };
  for (std::string_view enemy : {game::TemplateNames::Skeleton, game::TemplateNames::MagicSkeleton}) {
    Object* first = nullptr;
    for (const Case& c : cases) {
      // Set before the spawn, because the look is read while the copy is being switched on.
      game::XM_Data.CurrentSkeletonType = c.type;
      Object& skeleton = Spawn(enemy);
      if (!first) first = &skeleton;
      // One copy goes through all the looks, so this also checks what gets switched off: the
      // dagger of one case must be gone in the spear case after it.
      EXPECT_EQ(WornBy(skeleton), c.worn) << enemy << " look " << int(c.type);
      Return(skeleton);
    }
    EXPECT_EQ(first, &Spawn(enemy)) << "one copy, reused level after level";
  }
}

TEST_F(EnemyLooksTest, ALooksChangeReachesASkeletonAtItsNextEnableOnly) {
  game::XM_Data.CurrentSkeletonType = SkeletonType::Skeleton_Spear_BronzeShield_Helmet;
  Object& skeleton = Spawn(game::TemplateNames::Skeleton);
  game::XM_Data.CurrentSkeletonType = SkeletonType::Skeleton_Dagger;
  // Two frames with the new look already set show that a skeleton in play does not follow the
  // change.
  Frames(2);
  EXPECT_EQ(WornBy(skeleton), (Worn{false, true, false, true, true}));
  Return(skeleton);
  EXPECT_EQ(WornBy(Spawn(game::TemplateNames::Skeleton)), (Worn{true, false, false, false, false}));
}

TEST_F(EnemyLooksTest, AnUnknownLookLeavesThePiecesAsTheyAre) {
  Object& skeleton = world.CreateObject("Skeleton");
  std::array<engine::Ref<Object>, 5> pieces;
  for (std::size_t i = 0; i < kPieces.size(); ++i)
    pieces[i] = world.CreateObject(kPieces[i], &skeleton.transform()).ref();
  auto& looks = skeleton.AddComponent<game::XM_SkeletonControl>();
  looks.Dagger = pieces[0];
  looks.Spear = pieces[1];
  looks.WoodenShield = pieces[2];
  looks.BronzeShield = pieces[3];
  looks.Helmet = pieces[4];
  game::XM_Data.CurrentSkeletonType = SkeletonType::Skeleton_Dagger_WoodenShield;
  // The control was first enabled when it was added, before it had any pieces. Switching the
  // object off and on gives it an enable that can see them.
  skeleton.SetActive(false);
  skeleton.SetActive(true);
  // 9 matches no look in the control, so the dagger and wooden shield of the previous enable are
  // expected to stay.
  game::XM_Data.CurrentSkeletonType = SkeletonType(9);
  skeleton.SetActive(false);
  skeleton.SetActive(true);
  Worn worn{};
  for (std::size_t i = 0; i < pieces.size(); ++i) worn[i] = pieces[i]->activeSelf();
  EXPECT_EQ(worn, (Worn{true, false, true, false, false}));
}

TEST_F(EnemyLooksTest, AReusedSkeletonDropsWhatItCarriedBeforeItPutsOnItsLook) {
  game::XM_Data.CurrentSkeletonType = SkeletonType(9);  // a look that switches nothing
  Object& skeleton = Spawn(game::TemplateNames::Skeleton);
  auto* mace = skeleton.GetComponent<game::XM_MaceSet>();
  ASSERT_NE(mace, nullptr);
  // The first enable is treated differently from later ones. The pool uses it up when it makes the
  // copy, so each hand-out counts as a reuse.
  EXPECT_FALSE(mace->firstTime_b) << "the pool's first switch-on was the first enable";
  Piece(skeleton, "Spear").SetActive(true);  // picked up in the last level, say
  Return(skeleton);
  EXPECT_EQ(&Spawn(game::TemplateNames::Skeleton), &skeleton);
  // Look 9 switches nothing, so the spear can only have been put away by the reset that runs on
  // reuse.
  EXPECT_EQ(WornBy(skeleton), (Worn{false, false, false, false, false}));
}

TEST_F(EnemyLooksTest, EverySpiderHandedOutShowsExactlyOneLookAndEachLookComesUp) {
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    Object& spider = Spawn(game::TemplateNames::Spider);
    int shown = 0;
    for (std::string_view name : game::kSpiderLookNames) {
      // Hidden looks are skipped, so shown counts the visible ones; 0 would be a bare spider and 2
      // two looks on top of each other.
      if (!spider.transform().Find("Model")->Find(name)->object().activeSelf()) continue;
      ++shown;
      seen.emplace(name);
    }
    EXPECT_EQ(shown, 1) << "hand-out " << i;
    Return(spider);
  }
  // The set ignores repeats, so 30 hand-outs give three entries only if all three looks were
  // drawn.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EnemyLooksTest, ASpiderWithoutLooksKeepsItsOwnAndSaysSoOnce) {
  engine::LogCapture log;
  Object& spider = world.CreateObject("Spider");
  spider.AddComponent<game::XM_RandomSpider>();
  // Adding the component enabled it once and this enables it again, so one warning in total means
  // the second was held back.
  spider.SetActive(false);
  spider.SetActive(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SpiderTypes is empty"), 1);
}

// The templates' attacks, fired as their clips fire them, reach a player on the player's layer
// through the enemies' own bodies.
TEST_F(EnemyLooksTest, EachEnemysAttackClipFiresItsProjectileIntoThePlayerInFront) {
  struct Case {
    std::string_view enemy;
    const char* clipEvent;
    float distance;  // to the player's centre
    float health;    // the player's, after one shot
  };
  // Starting from 100, the expected health means one hit of 10 from the skeleton, 25 from the
  // magic skeleton and 8 from the spider.
  const Case cases[] = {
      {game::TemplateNames::Skeleton, "TryFire_b", 2.2f, 90.f},
      {game::TemplateNames::MagicSkeleton, "TryFire_b", 12.f, 75.f},
      {game::TemplateNames::Spider, "Fire", 2.5f, 92.f},
  };
  for (const Case& c : cases) {
    Object& player = world.CreateObject("Player");
    // These templates bring their own layer masks, unlike a test shot that hits everything, so the
    // player must be on its real layer.
    player.SetLayer(engine::Layers::NameToLayer("Player"));
    player.transform().SetPosition({0, 1, c.distance});
    player.AddComponent<engine::CapsuleCollider>();
    auto& health = player.AddComponent<framework::PlayerDamageHandler>();
    ASSERT_TRUE(game::RelayPlayerDamage(player));
    Object& enemy = Spawn(c.enemy);
    world.SendMessage(enemy, c.clipEvent);
    EXPECT_EQ(tally().projectilesFired, 1) << c.enemy;
    // One second is enough even for the shot that has to cross 12 units.
    Frames(60);
    EXPECT_FLOAT_EQ(health.currentHealth(), c.health) << c.enemy;
    Return(enemy);
    world.Destroy(player);
    Frames(1);
    // The count is shared by the whole test, and the next enemy is expected to bring it to 1
    // again.
    tally().projectilesFired = 0;
  }
}

}  // namespace
}  // namespace combattest
