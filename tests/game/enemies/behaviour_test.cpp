/*
 * Steps the yard's world in frames of 1/60 s and checks how skeletons and spiders notice the
 * player, chase, attack, walk between cover nodes and react to hits and deaths. A typical test
 * lays out nodes, spawns enemies, moves the player, lets time pass and then reads the state off
 * the components. The enemies share the cover control's occupied flags, its count of free nodes
 * and its picking token, so several tests compare that count with the flags themselves. MakeNodes
 * has to run before an enemy is spawned on a node, because Spawn claims that node through the
 * control.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_yard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/enemies/enemy_cover_walk.h"

namespace behaviourtest {
namespace {

using game::EnemyAI;
using game::SpiderAI;
using SkeletonState = EnemyAI::CurrentState;
using SpiderState = SpiderAI::CurrentState;

// --- Noticing the player ---------------------------------------------------------------------------

TEST_F(BehaviourYard, TheViewConeAndRangeDecideWhetherThePlayerIsSeen) {
  struct Case {
    std::string_view enemy;
    float degrees, distance;
    bool seen;
  };
  // The pairs sit on either side of each limit: a skeleton sees 85 degrees to either side and less
  // than 30 m, a spider 60 degrees and less than 35 m. All distances are above 8 m, so the
  // close-range rule of the next test cannot decide a case.
  const Case cases[] = {
      {"Skeleton", 85.f, 12.f, true}, {"Skeleton", 86.f, 12.f, false}, {"Skeleton", -85.f, 12.f, true},
      {"Skeleton", 0.f, 29.9f, true}, {"Skeleton", 0.f, 30.f, false},  {"Spider", 60.f, 12.f, true},
      {"Spider", 61.f, 12.f, false},  {"Spider", 0.f, 34.9f, true},    {"Spider", 0.f, 35.f, false},
  };
  MakeNodes(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.enemy << " at " << c.degrees << " degrees, " << c.distance << " m");
    // Spawn runs a frame, so the player is parked out of range first; otherwise the enemy could
    // notice it at the previous case's place.
    PlacePlayer({0.f, 0.f, 500.f});
    // Starting at z = −15 leaves room ahead: the spider's 34.9 m put the player at z = 19.9, still
    // inside the yard that ends at 20.
    Object& enemy = Spawn(c.enemy, -1, {0.f, 0.f, -15.f});
    ASSERT_EQ(enemy.transform().position().z, -15.f) << "the sums below are exact";
    PlacePlayerFrom(enemy, c.degrees, c.distance);
    Seconds(0.3f);
    if (c.enemy == "Skeleton") {
      // For a skeleton the sighting and the chase go together, while for a spider the flag may
      // rise with the state still at Guard.
      EXPECT_EQ(Skeleton(enemy).hasFindPlayer, c.seen);
      EXPECT_EQ(Skeleton(enemy).myCurrentState, c.seen ? SkeletonState::Trace : SkeletonState::Guard);
    } else {
      EXPECT_EQ(Spider(enemy).hasFindPlayer, c.seen);
      EXPECT_EQ(Spider(enemy).myCurrentState, SpiderState::Guard) << "noticing alone starts no chase";
    }
    // The enemy goes back before the next case and a frame passes, so that one case's enemy does
    // not act in the next.
    game::XM_Utility::Destroy(&enemy);
    Frames(1);
  }
}

TEST_F(BehaviourYard, CloseWithAClearLineTheEnemyAttacksOrChasesEvenFromBehind) {
  struct Case {
    std::string_view enemy;
    float distance;
    bool wall;
    std::string_view wallLayer;
    int state;  // the CurrentState value both behaviours share
  };
  // The player stands straight behind, outside both view cones, so closeness alone decides. 8 m
  // still starts a chase and 8.05 m does not; 2.8 m is near enough to attack. A wall in the line
  // cancels this on the "Enemy" layer as well as on "Default".
  const Case cases[] = {
      {"Skeleton", 2.8f, false, "", int(SkeletonState::Attack)},
      {"Skeleton", 8.f, false, "", int(SkeletonState::Trace)},
      {"Skeleton", 8.05f, false, "", int(SkeletonState::Guard)},
      {"Skeleton", 2.f, true, "Default", int(SkeletonState::Guard)},
      {"Skeleton", 2.f, true, "Enemy", int(SkeletonState::Guard)},
      {"Spider", 2.8f, false, "", int(SpiderState::Attack)},
      {"Spider", 8.f, false, "", int(SpiderState::Trace)},
      {"Spider", 5.f, true, "Default", int(SpiderState::Guard)},
  };
  MakeNodes(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.enemy << " " << c.distance << " m behind, wall: " << c.wallLayer);
    PlacePlayer({0.f, 0.f, 500.f});
    Object& enemy = Spawn(c.enemy, -1, {0.f, 0.f, 0.f});
    ASSERT_EQ(enemy.transform().position().z, 0.f) << "the distances below are exact";
    // The wall is 0.2 m thick at z = −1, between the enemy at the origin and a player at z = −2 or
    // −5. It has to stand before the player is moved in, or the first frames would have a clear
    // line.
    Object* wall = c.wall ? &Wall({0.f, 1.f, -1.f}, {4.f, 4.f, 0.2f}, c.wallLayer) : nullptr;
    PlacePlayerFrom(enemy, 180.f, c.distance);
    Seconds(0.3f);
    const int state =
        c.enemy == "Skeleton" ? int(Skeleton(enemy).myCurrentState) : int(Spider(enemy).myCurrentState);
    EXPECT_EQ(state, c.state);
    if (wall) {
      // Hidden, it still notices being hit.
      world.SendMessage(enemy, "DoDamageMessage");
      const int hit =
          c.enemy == "Skeleton" ? int(Skeleton(enemy).myCurrentState) : int(Spider(enemy).myCurrentState);
      // The skeleton's Trace serves for the spider too, since both enums are compared as plain
      // numbers with the same values.
      EXPECT_EQ(hit, int(SkeletonState::Trace));
      // The wall is removed with the case; left standing, it would block the line in the cases
      // that expect a clear one.
      world.Destroy(*wall);
    }
    game::XM_Utility::Destroy(&enemy);
    Frames(1);
  }
}

TEST_F(BehaviourYard, OnceAwareAnEnemyNeverGuardsAgainAndAHitWhileChasingOnlyPlaysTheHit) {
  MakeNodes(2);
  Object& skeleton = Spawn("Skeleton", 0);
  Object& spider = Spawn("Spider", 1);
  // The nodes lie at x = −15 and −12 on z = −15, so the player is 1.5 m to the side and 5 m ahead
  // of each, about 5.2 m away.
  PlacePlayer({-13.5f, 0.f, -10.f});  // within 8 m of both, in the open
  Seconds(0.5f);
  ASSERT_EQ(Skeleton(skeleton).myCurrentState, SkeletonState::Trace);
  ASSERT_EQ(Spider(spider).myCurrentState, SpiderState::Trace);
  world.SendMessage(skeleton, "DoDamageMessage");
  // Read without a frame in between: the message itself must not move the skeleton out of the
  // chase.
  EXPECT_EQ(Skeleton(skeleton).myCurrentState, SkeletonState::Trace);

  PlacePlayer({0.f, 0.f, 500.f});  // out of every range
  Seconds(3.f);
  EXPECT_TRUE(Skeleton(skeleton).hasFindPlayer);
  // Only Guard is ruled out, because what an aware enemy does with the player out of range may
  // pass through other states.
  EXPECT_NE(Skeleton(skeleton).myCurrentState, SkeletonState::Guard);
  EXPECT_NE(Spider(spider).myCurrentState, SpiderState::Guard);
}

TEST_F(BehaviourYard, ASpiderThatNoticedThePlayerFromAfarGoesOnGuarding) {
  MakeNodes(6);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& spider = Spawn("Spider", 0);
  const glm::vec3 start = spider.transform().position();
  // 20 m ahead is inside the spider's 35 m of sight but beyond the 8 m that start a chase, so only
  // the flag is set.
  PlacePlayerFrom(spider, 0.f, 20.f);
  Seconds(0.3f);
  ASSERT_TRUE(Spider(spider).hasFindPlayer);
  PlacePlayer({0.f, 0.f, 500.f});
  // Long enough for the guard walk to leave its node; the distance check below tells a walking
  // guard from one that merely stands in the Guard state.
  Seconds(8.f);
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::Guard);
  EXPECT_GT(glm::distance(spider.transform().position(), start), 1.f) << "it walked on to another node";
}

TEST_F(BehaviourYard, AGuardingEnemyThatIsHitChasesAtOnce) {
  // The player stays where SetUp put it, at z = 19. That is about 37 m from node 0 and 36 m from
  // node 1, beyond both sight ranges, so the hit alone can cause the chase.
  MakeNodes(2);
  Object& skeleton = Spawn("Skeleton", 0);
  Object& spider = Spawn("Spider", 1);
  world.SendMessage(skeleton, "DoDamageMessage");
  world.SendMessage(spider, "DoDamageMessage");
  // No frame runs after the messages, so both the state and the flag must change inside the
  // message handler.
  EXPECT_EQ(Skeleton(skeleton).myCurrentState, SkeletonState::Trace);
  EXPECT_TRUE(Skeleton(skeleton).hasFindPlayer);
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::Trace);
  EXPECT_TRUE(Spider(spider).hasFindPlayer);
}

// --- The player's death, revival and game over -----------------------------------------------------

class PlayerFate : public BehaviourYard {
 protected:
  // Frames until `seconds` have passed; how often `enemy` entered the revival state on the way.
  int RevivalsSeen(const EnemyAI& enemy, float seconds) {
    int entered = 0;
    bool in = false;
    // The state is sampled once after each frame, so a revival state entered and left within one
    // frame would go uncounted.
    for (int i = 0; i < int(seconds * 60.f); ++i) {
      Frames(1);
      const bool now = enemy.myCurrentState == SkeletonState::PlayerReborn;
      // Counts entries, not frames: samples of no, yes, yes, no, yes give 2, and a state that
      // lasts for many frames gives 1.
      entered += now && !in ? 1 : 0;
      in = now;
    }
    return entered;
  }
};

TEST_F(PlayerFate, AwareEnemiesIdleOverTheDeadPlayerChaseOnceAfterARevivalAndFreezeAtGameOver) {
  MakeNodes(12);
  Object& aware = Spawn("Skeleton", 0);
  Object& spider = Spawn("Spider", 1);
  // Node 10 is at x = 15, z = −15, about 28.9 m from the player and some 80 degrees off the
  // skeleton's forward. That is within its sight, so without the wall it would become aware.
  Object& unaware = Spawn("Skeleton", 10);
  Wall({5.f, 1.f, 0.f}, {0.2f, 4.f, 40.f});  // hides the far skeleton from the player
  PlacePlayer({-13.5f, 0.f, -10.f});
  Seconds(0.5f);
  ASSERT_EQ(Skeleton(aware).myCurrentState, SkeletonState::Trace);
  ASSERT_EQ(Spider(spider).myCurrentState, SpiderState::Trace);
  ASSERT_FALSE(Skeleton(unaware).hasFindPlayer);

  game::XM_Data.isPlayerDie = true;
  Seconds(0.5f);
  EXPECT_EQ(Skeleton(aware).myCurrentState, SkeletonState::PlayerDie);
  EXPECT_TRUE(Agent(aware).isStopped());
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::PlayerDie);
  EXPECT_EQ(Skeleton(unaware).myCurrentState, SkeletonState::Guard) << "an unaware enemy keeps guarding";

  // The continue: revived, and far away, so only the revival rule applies.
  PlacePlayer({0.f, 0.f, 500.f});
  game::XM_Data.isPlayerDie = false;
  // The death flag drops and the revival flag rises before the next frame, so the enemies never
  // see a step with neither set.
  game::XM_Data.isPlayerReborn = true;
  EXPECT_EQ(RevivalsSeen(Skeleton(aware), 1.f), 1);
  EXPECT_EQ(Skeleton(aware).myCurrentState, SkeletonState::Trace);
  EXPECT_FALSE(Agent(aware).isStopped());
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::Trace);
  // A second revival in the same life is not handled again.
  game::XM_Data.isPlayerReborn = false;
  Seconds(0.5f);
  game::XM_Data.isPlayerReborn = true;
  EXPECT_EQ(RevivalsSeen(Skeleton(aware), 1.f), 0);

  // Game over stops every agent in the same step, not a pass later.
  game::XM_Data.isPlayerDie = true;
  game::XM_GameUI::OnGameOver.Raise();
  // Checked straight after Raise with no frame run, so the stop must come from the event's
  // handlers and not from the action routines noticing the death flag.
  for (Object* enemy : {&aware, &spider, &unaware}) EXPECT_TRUE(Agent(*enemy).isStopped()) << enemy->name();
  EXPECT_EQ(Skeleton(aware).myCurrentState, SkeletonState::None);
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::None);
  // The position is taken while the agent may still have speed left, hence the 5 cm allowed for
  // braking.
  const glm::vec3 held = aware.transform().position();
  game::XM_GameUI::OnGameOver.Raise();  // a second raise changes nothing
  Seconds(3.f);
  EXPECT_LT(glm::distance(aware.transform().position(), held), 0.05f) << "it brakes where it stands";
  EXPECT_TRUE(Agent(unaware).isStopped()) << "the guard walk does not start again";
  // The two end differently: the skeleton's routine is gone, whereas the spider's runs on in state
  // None and must not start a walk.
  EXPECT_EQ(Skeleton(aware).RunningRoutines("DoAIAction"), 0);
  EXPECT_EQ(Spider(spider).RunningRoutines("DoAIAction"), 1) << "the spider's action routine keeps it idle";
  EXPECT_EQ(Spider(spider).myCurrentState, SpiderState::None);
}

TEST_F(BehaviourYard, EverySkeletonEnableClearsThePlayersDeathAndRevivalFlagsAndASpiderDoesNot) {
  MakeNodes(2);
  game::XM_Data.isPlayerDie = game::XM_Data.isPlayerReborn = true;
  // The spider comes first because the skeleton's enable clears both flags, after which nothing
  // could be told about the spider.
  Spawn("Spider", 1);
  EXPECT_TRUE(game::XM_Data.isPlayerDie);
  EXPECT_TRUE(game::XM_Data.isPlayerReborn);
  Spawn("Skeleton", 0);
  EXPECT_FALSE(game::XM_Data.isPlayerDie);
  EXPECT_FALSE(game::XM_Data.isPlayerReborn);
}

// --- Death -----------------------------------------------------------------------------------------

TEST_F(BehaviourYard, ADeadEnemyStopsClaimingNodesAndGivesThePickingTokenBack) {
  for (std::string_view name : {"Skeleton", "Spider"}) {
    SCOPED_TRACE(name);
    // The list still holds pointers to the previous pass's destroyed nodes, and MakeNodes appends
    // to it.
    nodes.clear();
    MakeNodes(2);
    PlacePlayer({0.f, 0.f, 500.f});
    Object& enemy = Spawn(name, 0);
    Object& other = Spawn(name, 1);  // every node taken: the guard walk holds the token across its tries
    game::EnemyCoverWalk& walker = *enemy.GetComponent<game::EnemyCoverWalk>();
    // Polls frame by frame, since the token may be held only for a while, and gives up after 900
    // frames, which is 15 s.
    for (int i = 0; i < 15 * 60 && !walker.HoldsPickingToken(); ++i) Frames(1);
    ASSERT_TRUE(walker.HoldsPickingToken());
    ASSERT_TRUE(cover->IsPickingTarget());

    world.SendMessage(enemy, "DoDieMessage");
    EXPECT_FALSE(cover->IsPickingTarget()) << "given back at the death";
    EXPECT_FALSE(Agent(enemy).enabled());
    // A node comes free: the dead enemy must not take it.
    cover->myCoverNodes[1]->SetOccupied(false);
    // The count is kept apart from the flags, so freeing a node by hand takes both steps;
    // otherwise the comparison with FreeNodes below would fail whatever the enemies did.
    cover->validNodeCount += 1;
    Seconds(6.f);
    EXPECT_TRUE(walker.isDie);
    EXPECT_EQ(walker.currentTargetCoverNodeID, -1);
    // Holds whether or not the living enemy takes the free node, because a claim must change flag
    // and count together.
    EXPECT_EQ(cover->validNodeCount, FreeNodes());
    game::XM_Utility::Destroy(&enemy);
    game::XM_Utility::Destroy(&other);
    world.Destroy(cover->object());
    for (Object* n : nodes) world.Destroy(*n);
    Frames(1);
  }
}

TEST_F(BehaviourYard, TheDeathClipSwapsHalfTheBodiesForTheReplacementUnderTheSameNode) {
  MakeNodes(1);
  PlacePlayer({0.f, 0.f, 500.f});
  const engine::Prefab* replacement = engine::Resources::Load(game::TemplateNames::SkeletonDeath);
  ASSERT_NE(replacement, nullptr);
  int swapped = 0, kept = 0;
  // Sixteen lives make it very unlikely that an even chance falls on one side throughout, and the
  // seed set in SetUp makes the draws repeatable.
  for (int life = 0; life < 16; ++life) {
    Object& enemy = Spawn("Skeleton", 0);
    Skeleton(enemy).EnemyDieAniPrefab = replacement;
    world.SendMessage(enemy, "DoDieMessage");
    const glm::vec3 at = enemy.transform().position();
    world.SendMessage(enemy, "EnemyDieAni");
    // An inactive enemy means that its body was swapped for the replacement; an active one kept
    // its own.
    if (enemy.activeSelf()) {
      ++kept;
    } else {
      ++swapped;
      Object* body = nullptr;
      // Inactive children and those named "Skeleton" are passed over, which leaves the replacement
      // as the body found under the node.
      for (engine::Transform* child : nodes[0]->transform().children())
        if (child->object().activeSelf() && child->object().name() != "Skeleton") body = &child->object();
      ASSERT_NE(body, nullptr) << "the replacement hangs under the enemy's node";
      EXPECT_LT(glm::distance(body->transform().position(), at), 1e-4f);
      world.Destroy(*body);
    }
    // A swapped enemy is already inactive, so only a kept one is still to be given back.
    if (enemy.activeSelf()) game::XM_Utility::Destroy(&enemy);
    // Frees node 0 for the next life, as Spawn expects the node it claims to be unoccupied.
    cover->SetAllNodesOccupied(false);
    Frames(1);
  }
  EXPECT_GT(swapped, 0);
  EXPECT_GT(kept, 0);

  Object& plain = Spawn("Skeleton", 0);  // a template without a replacement keeps its body
  for (int i = 0; i < 8; ++i) world.SendMessage(plain, "EnemyDieAni");
  EXPECT_TRUE(plain.activeSelf());
}

// --- Cover nodes -----------------------------------------------------------------------------------

TEST_F(BehaviourYard, AnEnemyReadsItsNodeFromItsParentsNameAndHoldsNoneOtherwise) {
  MakeNodes(12);
  nodes[3]->SetName("x");
  nodes[4]->SetName("12");  // past the last node
  nodes[5]->SetName("5a");
  struct Case {
    int node;  // −1: free-standing
    int read;
  };
  // With 12 nodes the valid numbers are 0 to 11, so "12" reads as −1. So does "5a", which shows
  // that a leading digit is not enough, and so does a name without a number.
  for (const Case c : {Case{7, 7}, Case{0, 0}, Case{3, -1}, Case{4, -1}, Case{5, -1}, Case{-1, -1}}) {
    SCOPED_TRACE(::testing::Message() << "under node " << c.node);
    Object& enemy = Spawn("Skeleton", c.node, {5.f, 0.f, 5.f});
    EXPECT_EQ(Skeleton(enemy).currentCoverNodeID, c.read);
    EXPECT_EQ(Skeleton(enemy).currentTargetCoverNodeID, -1);
    EXPECT_EQ(Skeleton(enemy).coverNodesCount, 12);
  }
}

TEST_F(BehaviourYard, AnEnemyFreesOnlyTheNodesItHolds) {
  MakeNodes(12);
  PlacePlayer({0.f, 0.f, 500.f});
  // Node 0 is taken for an enemy still to come: no enemy holds it, so none may free it.
  cover->myCoverNodes[0]->SetOccupied(true);
  // Flag and count change together, as in Spawn, so that the closing comparison with FreeNodes
  // starts out true.
  cover->validNodeCount -= 1;
  // A first life on node 5 that walks off and chases, then the same copy again under a free node.
  Object& reused = Spawn("Skeleton", 5);
  Seconds(6.f);  // it has picked a target node
  world.SendMessage(reused, "DoDamageMessage");
  Seconds(3.f);
  game::XM_Utility::Destroy(&reused);
  Frames(1);
  // Starting at 6 passes over node 0, which must stay claimed, and node 5, where the first life
  // began; whatever else is still occupied is skipped.
  int freeNode = 6;
  while (cover->myCoverNodes[std::size_t(freeNode)]->IsOccupied()) ++freeNode;
  Object& again = Spawn("Skeleton", freeNode);
  ASSERT_EQ(&again, &reused) << "the pool hands the same copy out";
  EXPECT_EQ(Skeleton(again).currentCoverNodeID, freeNode);
  EXPECT_EQ(Skeleton(again).currentTargetCoverNodeID, -1);

  // Neither it nor a free-standing magic skeleton may free node 0 while they chase past it.
  Object& magic = Spawn("MagicSkeleton", -1, {10.f, 0.f, 10.f});
  EXPECT_EQ(Skeleton(magic).currentCoverNodeID, -1);
  EXPECT_EQ(Skeleton(magic).currentTargetCoverNodeID, -1);
  world.SendMessage(again, "DoDamageMessage");
  world.SendMessage(magic, "DoDamageMessage");
  // The player stands at node 0's own x and z, so both chases lead to the very node that neither
  // may free.
  PlacePlayer({-15.f, 0.f, -15.f});
  Seconds(5.f);
  EXPECT_TRUE(cover->myCoverNodes[0]->IsOccupied());
  EXPECT_FALSE(cover->myCoverNodes[std::size_t(freeNode)]->IsOccupied()) << "left behind by the chase";
  EXPECT_EQ(Skeleton(again).currentCoverNodeID, -1);
  EXPECT_EQ(cover->validNodeCount, FreeNodes());
}

// The nodes the enemies hold, each counted once; fails the test when two enemies hold one node.
int HeldNodes(const std::vector<game::EnemyCoverWalk*>& enemies) {
  std::set<int> held;
  for (const game::EnemyCoverWalk* e : enemies) {
    // An enemy's current and target node can be the same: 5 and 5 count as one, 5 and 7 as two,
    // and −1 means none. The separate set keeps such a pair from looking like two enemies on one
    // node.
    std::set<int> own;
    for (int id : {e->currentCoverNodeID, e->currentTargetCoverNodeID})
      if (id >= 0) own.insert(id);
    for (int id : own) EXPECT_TRUE(held.insert(id).second) << "node " << id << " held twice";
  }
  return int(held.size());
}

TEST_F(BehaviourYard, ManyGuardingEnemiesShareTheNodesWithoutLosingOneAndNoneWaitsForEver) {
  struct Case {
    int nodes, skeletons, spiders;
  };
  // Enough nodes to walk between; and none free at all, so every enemy falls back to random points.
  for (const Case c : {Case{14, 6, 4}, Case{4, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.nodes << " nodes");
    nodes.clear();
    MakeNodes(c.nodes);
    PlacePlayer({0.f, 0.f, 500.f});
    std::vector<Object*> enemies;
    std::vector<game::EnemyCoverWalk*> walkers;
    for (int i = 0; i < c.skeletons + c.spiders; ++i) {
      enemies.push_back(&Spawn(i < c.skeletons ? "Skeleton" : "Spider", i));
      walkers.push_back(enemies.back()->GetComponent<game::EnemyCoverWalk>());
    }
    std::vector<std::set<int>> targets(enemies.size());
    std::vector<float> farthest(enemies.size(), 0.f);
    std::vector<glm::vec3> start;
    for (Object* e : enemies) start.push_back(e->transform().position());
    for (int second = 0; second < 60; ++second) {
      Seconds(1.f);
      ASSERT_EQ(cover->validNodeCount, FreeNodes()) << "at " << second << " s";
      // Occupied nodes are all nodes less the free ones: at the start of the first case 14 − 4 =
      // 10, one for each enemy. A larger number than the held nodes means that a claim was lost.
      EXPECT_EQ(HeldNodes(walkers), c.nodes - FreeNodes()) << "an occupied node nobody holds, at " << second;
      for (std::size_t i = 0; i < enemies.size(); ++i) {
        // Targets are sampled once a second, so the sets may miss a short-lived one but never hold
        // a node that was not a target.
        if (walkers[i]->currentTargetCoverNodeID >= 0)
          targets[i].insert(walkers[i]->currentTargetCoverNodeID);
        farthest[i] = std::max(farthest[i], glm::distance(enemies[i]->transform().position(), start[i]));
      }
    }
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      SCOPED_TRACE(enemies[i]->name() + " " + std::to_string(i));
      EXPECT_GT(farthest[i], 2.f) << "it walked";
      // Without spare nodes the enemies walk to random points, so there only the distance walked
      // is required.
      if (c.nodes > int(enemies.size())) {
        EXPECT_GE(targets[i].size(), 2u) << "it went on from node to node";
      }
    }
    for (Object* e : enemies) game::XM_Utility::Destroy(e);
    world.Destroy(cover->object());
    for (Object* n : nodes) world.Destroy(*n);
    Frames(1);
  }
}

TEST_F(BehaviourYard, AReusedSkeletonWalksToItsNodesAgainAfterAChase) {
  MakeNodes(12);
  PlacePlayer({-13.5f, 0.f, -10.f});
  Object& skeleton = Spawn("Skeleton", 0);
  Seconds(1.f);
  ASSERT_EQ(Skeleton(skeleton).myCurrentState, SkeletonState::Trace);
  // The chase keeps the agent 2.5 m short of its goal. If that survived into the next life, the
  // skeleton would halt before its node and not count as arrived.
  EXPECT_EQ(Agent(skeleton).stoppingDistance, 2.5f);
  game::XM_Utility::Destroy(&skeleton);
  Frames(1);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& again = Spawn("Skeleton", 6);
  ASSERT_EQ(&again, &skeleton);
  EXPECT_EQ(Agent(again).stoppingDistance, 0.f);
  std::set<int> targets;
  for (int second = 0; second < 30; ++second) {
    Seconds(1.f);
    if (Skeleton(again).currentTargetCoverNodeID >= 0)
      targets.insert(Skeleton(again).currentTargetCoverNodeID);
  }
  // A second target shows arrival, since the walk goes on to another node after reaching the
  // first.
  EXPECT_GE(targets.size(), 2u) << "it arrived at its first node and went on";
}

TEST_F(BehaviourYard, APlayerWhereTheMeshDoesNotReachIsChasedToTheNearestPointOfTheMesh) {
  MakeNodes(2);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& skeleton = Spawn("Skeleton", 0);
  Object& spider = Spawn("Spider", 1);
  PlacePlayer({0.f, 0.f, 23.5f});  // 3.5 m past the yard's edge at z = 20
  world.SendMessage(skeleton, "DoDamageMessage");
  world.SendMessage(spider, "DoDamageMessage");
  // From z = −15 to beyond 16 is over 31 m, so 15 s ask for an average of a little more than 2
  // m/s.
  Seconds(15.f);
  for (Object* enemy : {&skeleton, &spider}) {
    SCOPED_TRACE(enemy->name());
    EXPECT_GT(enemy->transform().position().z, 16.f) << "it came as near as the mesh lets it";
  }
}

// --- Points ----------------------------------------------------------------------------------------

TEST_F(BehaviourYard, ARandomWalkablePointIsReportedFoundOrNotRatherThanAsTheOrigin) {
  glm::vec3 found{1.f, 2.f, 3.f};
  EXPECT_TRUE(game::EnemyCoverWalk::RandomWalkablePoint({0.f, 0.f, 0.f}, 10.f, found));
  EXPECT_LE(glm::distance(found, glm::vec3(0.f)), 11.f);
  // The mesh ends at z = 20, while this circle reaches from 190 to 210, so no point in it can be
  // walkable.
  EXPECT_FALSE(game::EnemyCoverWalk::RandomWalkablePoint({0.f, 0.f, 200.f}, 10.f, found))
      << "no mesh out there";

  // An inner radius close to zero or close to the outer one gives the centre back unchanged,
  // whereas 5 of 10 below gives a point in the ring.
  for (const float inner : {0.5f, 9.5f}) {
    SCOPED_TRACE(inner);
    EXPECT_EQ(game::EnemyCoverWalk::RandomPoint({4.f, 0.f, 4.f}, 10.f, inner), glm::vec3(4.f, 0.f, 4.f));
  }
  for (int i = 0; i < 50; ++i) {
    const float d =
        glm::distance(game::EnemyCoverWalk::RandomPoint({4.f, 0.f, 4.f}, 10.f, 5.f), {4.f, 0.f, 4.f});
    EXPECT_GE(d, 5.f);
    // The small allowance covers float rounding at the outer radius.
    EXPECT_LE(d, 10.f + 1e-4f);
  }
}

}  // namespace
}  // namespace behaviourtest
