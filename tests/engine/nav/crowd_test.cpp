/*
 * Moves a Crowd of agents over a navigation mesh in steps of 1/60 s and checks arrival, stopping,
 * turning, avoidance, reuse of slots and allocations. The CrowdTest suite builds a small room and
 * its mesh once and shares them, while each test gets a crowd of its own. A test usually sets a
 * destination, runs updates until a condition holds or the time is up, and then compares positions
 * and speeds with some tolerance. The last test does the same with 24 agents that chase a moving
 * point through an arena read from a file.
 */
#include "engine/nav/crowd.h"
#include "arena_fixture.h"
#include "engine/core/log.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/navmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Distance on the ground plane. Height is left out, so a small gap between the mesh surface and
// the floor does not count.
float Flat(glm::vec3 a, glm::vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class CrowdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    room = std::make_unique<testing::Arena>(testing::SmallRoom());
    mesh = std::make_unique<NavMesh>();
    ASSERT_TRUE(mesh->Build(room->geometry));
  }
  static void TearDownTestSuite() {
    mesh.reset();
    room.reset();
  }

  // Sends the two agents to each other's start (7 m either side of the origin, z = -6) and
  // returns how close they came on the way.
  float WalkPast(AgentId west, AgentId east) {
    EXPECT_TRUE(crowd.SetDestination(west, {7, 0, -6}));
    EXPECT_TRUE(crowd.SetDestination(east, {-7, 0, -6}));
    // Larger than any distance in the room, whose diagonal is about 28 m, so the first sample
    // replaces it.
    float closest = 100;
    // The condition doubles as a probe: RunUntil calls it before each update, so the distance is
    // sampled frame by frame.
    RunUntil([&] {
      closest = std::min(closest, Flat(crowd.Position(west), crowd.Position(east)));
      return crowd.HasArrived(west) && crowd.HasArrived(east);
    });
    return closest;
  }

  // Runs frames until `done` or the time is up; returns the seconds taken (or the limit).
  template <typename Done>
  float RunUntil(Done done, float seconds = 15) {
    float elapsed = 0;
    // The condition is tested before each update, so one that already holds returns 0 without
    // moving anything. When the time runs out it is not called again, so the callers check the
    // outcome themselves afterwards.
    while (elapsed < seconds && !done()) {
      crowd.Update(kStep);
      elapsed += kStep;
    }
    return elapsed;
  }
  void Run(float seconds) {
    // Run(kStep) is exactly one update, because the elapsed time then equals the limit. Longer
    // runs add up rounded floats and may be a frame off.
    RunUntil([] { return false; }, seconds);
  }

  // Static, because SetUpTestSuite runs once before any fixture object exists.
  static inline std::unique_ptr<testing::Arena> room;
  static inline std::unique_ptr<NavMesh> mesh;
  // Dereferences the shared mesh while the fixture is being constructed, so the suite's set-up
  // must have made it by then.
  Crowd crowd{*mesh};
};

TEST_F(CrowdTest, AgentReachesItsDestinationAndStopsWithinItsStoppingDistance) {
  for (const float stopping : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "stopping distance " << stopping);
    AgentDef def;
    def.stoppingDistance = stopping;
    const AgentId agent = crowd.AddAgent({-7, 0, 0}, def);
    ASSERT_TRUE(agent);
    const glm::vec3 goal{7, 0, 0.5f};  // the box at the centre is in the way
    ASSERT_TRUE(crowd.SetDestination(agent, goal));
    EXPECT_FALSE(crowd.HasArrived(agent));

    // Gathered over the whole walk, as a look at the end position would miss a short cut through
    // the box.
    bool enteredBox = false;
    const float taken = RunUntil([&] {
      enteredBox |= room->obstacles[0].Contains(crowd.Position(agent));
      return crowd.HasArrived(agent);
    });
    EXPECT_TRUE(crowd.HasArrived(agent)) << "after " << taken << " s";
    EXPECT_FALSE(enteredBox);
    // The straight line is a little over 14 m and the way round the box is longer, so arriving
    // sooner than this would need more than top speed. For a stopping distance of 2 the bound is
    // 12 m divided by the speed.
    EXPECT_GT(taken, (14.0f - stopping) / def.speed) << "faster than its top speed";
    Run(1.5f);  // braking
    EXPECT_LT(glm::length(crowd.Velocity(agent)), 0.05f);
    const float distance = Flat(crowd.Position(agent), goal);
    // A stopping distance of 0 may end up to 0.06 m from the goal, one of 2 up to 2.01 m; the
    // check below adds the lower bound of 1.9 m.
    EXPECT_LE(distance, std::max(stopping, 0.05f) + 0.01f);
    if (stopping > 0) {
      EXPECT_GT(distance, stopping - 0.1f) << "brakes at its stopping distance, not at the goal";
    }
    EXPECT_TRUE(crowd.HasArrived(agent));
    crowd.Remove(agent);
  }
}

TEST_F(CrowdTest, RemainingDistanceFollowsThePathAroundTheBox) {
  const AgentId agent = crowd.AddAgent({-4, 0, 0});
  ASSERT_TRUE(crowd.SetDestination(agent, {4, 0, 0}));
  Run(kStep);
  const float remaining = crowd.RemainingDistance(agent);
  // The straight line is 8 m, so the margin of 0.2 can be met only by a path that bends round the
  // box.
  EXPECT_GT(remaining, 8.2f) << "longer than the straight line through the box";
  EXPECT_LT(remaining, 11.0f);
  Run(1);
  // One second from rest at 8 m/s2 up to 3.5 m/s covers 3.5 - 3.5^2 / 16 = 2.73 m.
  EXPECT_NEAR(crowd.RemainingDistance(agent), remaining - 2.73f, 0.3f);
  RunUntil([&] { return crowd.HasArrived(agent); });
  EXPECT_LT(crowd.RemainingDistance(agent), 0.1f);
}

TEST_F(CrowdTest, StopHaltsAndResumeWalksOn) {
  const AgentId agent = crowd.AddAgent({-7, 0, -7});
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, -7}));
  Run(1);
  crowd.Stop(agent);
  EXPECT_TRUE(crowd.IsStopped(agent));
  Run(1);
  // Taken after a full second of braking, so the next second must show no movement at all.
  const glm::vec3 halted = crowd.Position(agent);
  EXPECT_GT(halted.x, -5.0f) << "it was walking";
  Run(1);
  EXPECT_LT(Flat(crowd.Position(agent), halted), 0.01f) << "a stopped agent stays";
  // Standing still is not arriving: the goal is kept for Resume.
  EXPECT_FALSE(crowd.HasArrived(agent));
  EXPECT_TRUE(crowd.HasDestination(agent));

  crowd.Resume(agent);
  EXPECT_FALSE(crowd.IsStopped(agent));
  RunUntil([&] { return crowd.HasArrived(agent); });
  EXPECT_TRUE(crowd.HasArrived(agent));
  EXPECT_LT(Flat(crowd.Position(agent), {7, 0, -7}), 0.1f);
}

// A pooled enemy keeps the chase's reach of its last life; the walk's shorter reach must carry it
// on to its goal, also when the agent had already arrived by the longer one.
TEST_F(CrowdTest, StoppingDistanceChangedAfterArrivalTakesEffect) {
  AgentDef def;
  def.stoppingDistance = 2.5f;
  const AgentId agent = crowd.AddAgent({-7, 0, -7}, def);
  ASSERT_TRUE(crowd.SetDestination(agent, {0, 0, -7}));
  RunUntil([&] { return crowd.HasArrived(agent); });
  ASSERT_TRUE(crowd.HasArrived(agent));
  // Makes sure there is still ground to cover; otherwise the shorter reach below would have
  // nothing to prove.
  EXPECT_GT(Flat(crowd.Position(agent), {0, 0, -7}), 2.3f);

  crowd.SetStoppingDistance(agent, 0);
  // No update runs in between, so arrival has to be judged by the new distance at once and not
  // remembered from before.
  EXPECT_FALSE(crowd.HasArrived(agent));
  RunUntil([&] { return crowd.HasArrived(agent); });
  EXPECT_TRUE(crowd.HasArrived(agent));
  EXPECT_LT(Flat(crowd.Position(agent), {0, 0, -7}), 0.1f);

  crowd.SetStoppingDistance(agent, 2.5f);  // a longer reach than where it stands: arrived again
  RunUntil([&] { return crowd.HasArrived(agent); }, 0.5f);
  EXPECT_TRUE(crowd.HasArrived(agent));
  // The agent must stay where it is and not back away to the longer distance.
  EXPECT_LT(Flat(crowd.Position(agent), {0, 0, -7}), 0.1f);
}

TEST_F(CrowdTest, DestinationSetWhileStoppedWaitsForResume) {
  const AgentId agent = crowd.AddAgent({-7, 0, -7});
  crowd.Stop(agent);
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, -7}));
  Run(1);
  // Compared with the start, since the agent was stopped before it had any destination.
  EXPECT_LT(Flat(crowd.Position(agent), {-7, 0, -7}), 0.01f);
  crowd.Resume(agent);
  Run(1);
  EXPECT_GT(crowd.Position(agent).x, -5.0f);
}

TEST_F(CrowdTest, DestinationOffTheMeshIsRefused) {
  const AgentId agent = crowd.AddAgent({-7, 0, -7});
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, -7}));
  EXPECT_FALSE(crowd.SetDestination(agent, {50, 0, 50}));
  // The x and z are inside the room, but the point is 10 m up, so height counts in the search for
  // the mesh as well.
  EXPECT_FALSE(crowd.SetDestination(agent, {0, 10, 0}));
  RunUntil([&] { return crowd.HasArrived(agent); });
  EXPECT_LT(Flat(crowd.Position(agent), {7, 0, -7}), 0.1f) << "keeps the earlier destination";
}

TEST_F(CrowdTest, DestinationPlannedAtOnceIsFollowedFromTheNextUpdate) {
  struct Case {
    const char* what;
    glm::vec3 target;
    PathStatus status;
  };
  // Both cases start a new agent at the same place, with the box between it and the first target.
  const Case cases[] = {
      {"around the box", {7, 0, 0.5f}, PathStatus::Complete},
      {"off the mesh", {50, 0, 50}, PathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AgentId agent = crowd.AddAgent({-7, 0, 0});
    ASSERT_TRUE(agent);
    EXPECT_EQ(crowd.SetDestinationNow(agent, c.target), c.status);
    // Neither case here is partial; the platform further down covers that status.
    EXPECT_EQ(crowd.IsPathPartial(agent), c.status == PathStatus::Partial);
    EXPECT_EQ(crowd.HasDestination(agent), c.status != PathStatus::Invalid);
    if (c.status == PathStatus::Complete) {
      Run(kStep);
      // One update has moved the agent very little, so a value above 14 m means the path is
      // complete and includes the detour.
      EXPECT_GT(crowd.RemainingDistance(agent), 14.0f) << "the whole way around the box is known";
      EXPECT_GT(glm::length(crowd.Velocity(agent)), 0.0f) << "walks at the first update";
      RunUntil([&] { return crowd.HasArrived(agent); });
      EXPECT_TRUE(crowd.HasArrived(agent));
      EXPECT_FALSE(room->obstacles[0].Contains(crowd.Position(agent)));
    }
    crowd.Remove(agent);
  }
  EXPECT_EQ(crowd.SetDestinationNow({}, {7, 0, 0}), PathStatus::Invalid) << "no agent";

  // A platform far above the climb height: its top is mesh, but out of reach.
  NavGeometry platformRoom;
  platformRoom.AddBox({-10, -1, -10}, {10, 0, 10});
  // The top is at y = 2 and spans x from 2 to 8 and z from -3 to 3, with no ramp leading up to it.
  platformRoom.AddBox({2, 0, -3}, {8, 2, 3});
  NavMesh platformMesh;
  ASSERT_TRUE(platformMesh.Build(platformRoom));
  Crowd platformCrowd(platformMesh);
  const AgentId climber = platformCrowd.AddAgent({-7, 0, 0});
  // The target is on the platform's top, so a path exists only as far as the nearest place that
  // can be reached.
  EXPECT_EQ(platformCrowd.SetDestinationNow(climber, {5, 2, 0}), PathStatus::Partial);
  EXPECT_TRUE(platformCrowd.IsPathPartial(climber));
  // 600 steps are 10 s.
  for (int frame = 0; frame < 600; ++frame) platformCrowd.Update(kStep);
  const glm::vec3 end = platformCrowd.Position(climber);
  EXPECT_NEAR(end.y, 0, 0.2f) << "stays on the floor";
  const testing::Footprint platform{2, -3, 8, 3, 2};
  // Outside the footprint but less than 0.8 m from it, which leaves room for the agent's own
  // radius.
  EXPECT_TRUE(platform.Contains(end, 0.8f) && !platform.Contains(end)) << "walks to the platform's foot";
  // The end of a partial path counts as arrival, so code that needs the real target has to ask
  // IsPathPartial too.
  EXPECT_TRUE(platformCrowd.HasArrived(climber));
}

TEST_F(CrowdTest, SpeedLimitsTheWalk) {
  const AgentId agent = crowd.AddAgent({-7, 0, -7});
  crowd.SetSpeed(agent, 1.0f);
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, -7}));
  float fastest = 0;
  // The condition never holds, so it serves as a probe for the full 3 s.
  RunUntil(
      [&] {
        fastest = std::max(fastest, glm::length(crowd.Velocity(agent)));
        return false;
      },
      3);
  EXPECT_NEAR(fastest, 1.0f, 0.05f);
  // 3 s at 1 m/s lead from -7 to -4; the tolerance takes in the short time spent speeding up.
  EXPECT_NEAR(crowd.Position(agent).x, -7 + 3 * 1.0f, 0.3f);
}

TEST_F(CrowdTest, TeleportMovesAtOnceAndKeepsTheDestination) {
  const AgentId agent = crowd.AddAgent({-7, 0, -7});
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, 7}));
  Run(0.5f);
  ASSERT_TRUE(crowd.Teleport(agent, {6, 0.3f, 6}));
  EXPECT_LT(Flat(crowd.Position(agent), {6, 0, 6}), 0.01f);
  EXPECT_NEAR(crowd.Position(agent).y, 0, 0.2f) << "snapped onto the mesh";
  EXPECT_EQ(glm::length(crowd.Velocity(agent)), 0.0f);
  const float taken = RunUntil([&] { return crowd.HasArrived(agent); });
  // From (6, 6) to (7, 7) is 1.41 m. The old place was still more than 18 m away, which takes over
  // 5 s at 3.5 m/s, so the limit can be met only from the new one.
  EXPECT_LT(taken, 1.5f) << "walked on from the new place";

  LogCapture log;
  EXPECT_FALSE(crowd.Teleport(agent, {40, 0, 40}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "not near the navigation mesh"), 1);
}

TEST_F(CrowdTest, FacingTurnsTowardsTheMotionAtItsTurningSpeed) {
  AgentDef def;
  def.turningSpeed = 90;
  def.forward = {0, 0, 1};
  // High, so that the agent moves along +X almost at once and nearly the whole half second goes
  // into turning.
  def.acceleration = 100;
  const AgentId agent = crowd.AddAgent({-7, 0, -7}, def);
  ASSERT_TRUE(crowd.SetDestination(agent, {7, 0, -7}));  // walks along +X
  Run(0.5f);
  // Both vectors have length 1, so the arc cosine of their dot product is the angle turned away
  // from the starting direction.
  const float turned = glm::degrees(std::acos(glm::dot(crowd.Forward(agent), glm::vec3(0, 0, 1))));
  EXPECT_NEAR(turned, 45, 4) << "0.5 s at 90 degrees per second";
  Run(1);
  // 1.5 s at 90 degrees per second would allow 135 degrees, so the quarter turn must be finished
  // and must not overshoot.
  EXPECT_GT(glm::dot(crowd.Forward(agent), glm::vec3(1, 0, 0)), 0.999f);
}

TEST_F(CrowdTest, TwoAgentsWalkingHeadOnAvoidEachOther) {
  // Both walk along the same line z = -6, so without steering they would meet head on.
  const AgentId west = crowd.AddAgent({-7, 0, -6});
  const AgentId east = crowd.AddAgent({7, 0, -6});
  const float closest = WalkPast(west, east);
  EXPECT_TRUE(crowd.HasArrived(west));
  EXPECT_TRUE(crowd.HasArrived(east));
  // Two radii are 0.8 m; without avoidance they touch and are pushed apart (see below).
  EXPECT_GT(closest, 1.2f) << "they steer clear of each other early";
}

TEST_F(CrowdTest, WithoutAvoidanceAgentsStillDoNotOverlap) {
  crowd.SetAvoidanceEnabled(false);
  EXPECT_FALSE(crowd.AvoidanceEnabled());
  const AgentId west = crowd.AddAgent({-7, 0, -6});
  // The offset of 0.1 m gives the push on contact a sideways part; on exactly the same line it
  // would point straight back along the walk.
  const AgentId east = crowd.AddAgent({7, 0, -6.1f});
  const float closest = WalkPast(west, east);
  // The two bounds enclose the 0.8 m of two radii: a small overlap is accepted, a wide berth is
  // not.
  EXPECT_GT(closest, 0.7f) << "pushed apart on contact";
  EXPECT_LT(closest, 1.0f) << "without avoidance they do meet";
  EXPECT_TRUE(crowd.HasArrived(west));
  EXPECT_TRUE(crowd.HasArrived(east));
}

TEST_F(CrowdTest, AgentsNeedTheMeshAndAFreeSlot) {
  LogCapture log;
  EXPECT_FALSE(crowd.AddAgent({40, 0, 40}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "not near the navigation mesh"), 1);
  AgentDef huge;
  huge.radius = 2;
  // The place is on open floor, so the radius is what gets the agent refused.
  EXPECT_FALSE(crowd.AddAgent({5, 0, 5}, huge));
  EXPECT_EQ(log.Count(LogLevel::Warning, "radius 2"), 1);

  Crowd small(*mesh, {.maxAgents = 2});
  const AgentId first = small.AddAgent({5, 0, 5});
  EXPECT_TRUE(small.AddAgent({-5, 0, 5}));
  EXPECT_FALSE(small.AddAgent({5, 0, -5}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "slots are taken"), 1);
  // Frees one of the two slots, which lets the next AddAgent succeed and take it over.
  small.Remove(first);
  const AgentId reused = small.AddAgent({5, 0, -5});
  EXPECT_TRUE(reused);
  EXPECT_FALSE(small.IsValid(first)) << "the old id stays dead when its slot is reused";
  EXPECT_FALSE(small.SetDestination(first, {0, 0, 5}));
  // The second agent and the one in the reused slot; neither the refused one nor the removed one
  // counts.
  EXPECT_EQ(small.AgentCount(), 2);
}

TEST_F(CrowdTest, WarmUpdatesAllocateNothing) {
  // The ids are not kept, as the loops below build them by hand. That works because a new crowd
  // hands out 1 to 8 in order and nothing is removed, so the second number of each id stays 1.
  for (int i = 0; i < 8; ++i) crowd.AddAgent({-8.0f + 2 * static_cast<float>(i), 0, -8});
  const auto frames = [&] {
    for (int frame = 0; frame < 120; ++frame) {
      // Re-path two agents a frame, like enemies chasing a moving player.
      for (std::uint32_t i = 1; i <= 8; ++i) {
        // Agents i and i + 4 share a turn: in frame 1 these are 1 and 5, and each comes round
        // every 4 frames.
        if (static_cast<int>(i) % 4 == frame % 4) {
          crowd.SetDestination({i, 1}, {std::sin(frame * 0.05f) * 8, 0, 8});
        }
      }
      crowd.Update(kStep);
    }
  };
  // The first round may allocate, since buffers grow to their working size; counting starts after
  // it.
  frames();
  const std::uint64_t before = nav::AllocationCount();
  frames();
  // Switches to updates without avoidance, which must do without new memory as well.
  crowd.SetAvoidanceEnabled(false);
  frames();
  EXPECT_EQ(nav::AllocationCount(), before);

  // Paths planned at once search with the crowd's own nodes too.
  for (int frame = 0; frame < 120; ++frame) {
    // Goes through agents 1 to 8 in turn, one search per frame.
    crowd.SetDestinationNow({static_cast<std::uint32_t>(frame % 8) + 1, 1},
                            {std::cos(frame * 0.05f) * 8, 0, 8});
    crowd.Update(kStep);
  }
  // Still compared with the count from after the warm-up, so the first search planned at once may
  // not allocate either.
  EXPECT_EQ(nav::AllocationCount(), before);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// 24 agents chase a point walking the arena's loop, re-pathing every 0.2 s, staggered.
TEST(CrowdArena, TwentyFourChasersStayOnTheMeshAndApart) {
  const testing::Arena arena = testing::LoadArena("heavy-fight-arena.json");
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(arena.geometry));
  Crowd crowd(mesh);
  std::vector<AgentId> agents;
  AgentDef def;
  def.speed = 3;
  def.stoppingDistance = 1.2f;
  for (const glm::vec3& spawn : arena.spawns) agents.push_back(crowd.AddAgent(spawn, def));
  // The loops below use 24 as a fixed number, so the fixture must hold 24 spawns and each of them
  // must have been accepted.
  ASSERT_EQ(crowd.AgentCount(), 24);

  const auto quarry = [](int frame) {
    // 2 m per second against the chasers' 3; by frame 600 the point has gone from x = -26 to x =
    // -6.
    const float x = -26.0f + 2.0f * static_cast<float>(frame) / 60.0f;  // slower than the chasers
    return glm::vec3(x, 0, -26);                                        // the loop's first side
  };
  float closestPair = 100;
  for (int frame = 0; frame < 600; ++frame) {
    for (int i = 0; i < 24; ++i) {
      // i / 2 runs from 0 to 11, so two agents get a new path in each frame and each agent gets
      // one every 12 frames, which is 0.2 s.
      if (frame % 12 == i / 2) crowd.SetDestination(agents[static_cast<std::size_t>(i)], quarry(frame));
    }
    crowd.Update(kStep);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      const glm::vec3 p = crowd.Position(agents[i]);
      for (const testing::Footprint& box : arena.obstacles) {
        // The negative margin shrinks the box by 0.1 m on each side, so brushing along an edge is
        // allowed. ASSERT ends the test at the first hit instead of repeating it over the
        // remaining frames.
        ASSERT_FALSE(box.Contains(p, -0.1f)) << "agent " << i << " inside a box at frame " << frame;
      }
      // Starts at i + 1, so each pair is measured once and no agent is compared with itself.
      for (std::size_t j = i + 1; j < agents.size(); ++j) {
        closestPair = std::min(closestPair, Flat(p, crowd.Position(agents[j])));
      }
    }
  }
  // Allows an overlap of up to 0.2 m in a crush, but not agents standing inside each other.
  EXPECT_GT(closestPair, 0.6f) << "two radii are 0.8 m";
  // After 10 s the quarry is 20 m further on, past the plaza into the 4 m wide loop corridor: the
  // chasers queue behind it there, but none is left behind (stuck ones would be 20 m back).
  int close = 0;
  for (const AgentId agent : agents) {
    const float behind = Flat(crowd.Position(agent), quarry(600));
    EXPECT_LT(behind, 14.0f);
    close += behind < 8.0f ? 1 : 0;
  }
  // All must be within 14 m, and at least half of the 24 within 8 m, so a long queue passes but a
  // crowd that has mostly fallen behind does not.
  EXPECT_GE(close, 12);
}

}  // namespace
}  // namespace engine
