/*
 * Checks that the skeleton and spider behaviours set the right animator parameters as they move,
 * get hit, attack, see the game end and die. Rig swaps the enemy's own animator for a bare one
 * that declares a given list of parameters, and each test then leads the enemy from state to state
 * and reads the values back. A captured log shows at the end whether any warning was raised on the
 * way.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_yard.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_rig.h"

namespace behaviourtest {
namespace {

using engine::anim::Animator;
using engine::anim::ParamKind;

// A one-state controller that declares exactly these parameters, as the enemies' rigs do; nothing
// consumes a trigger, so a fired one reads as set.
std::shared_ptr<const engine::anim::AnimatorController> Controller(
    const std::vector<std::pair<std::string, ParamKind>>& parameters) {
  engine::anim::ControllerDef def;
  def.name = "test-rig";
  // Each parameter starts at 0, so a bool or trigger that reads true, or a float that is not 0,
  // was set by the behaviour.
  for (const auto& [name, kind] : parameters) def.parameters.push_back({name, kind, 0});
  def.states.push_back({.name = "Idle", .clip = {.length = 1.f, .loop = true}});
  engine::anim::ControllerResult built = engine::anim::BuildController(def);
  // The function returns a value, so ASSERT, which needs a void function, cannot be used here.
  EXPECT_TRUE(built) << built.error;
  return built.controller;
}

class BehaviourAnimation : public BehaviourYard {
 protected:
  // Lives as long as the fixture, so the count of warnings at the end of a test covers the whole
  // of it.
  engine::LogCapture log;

  // Puts an animator on the enemy's model and starts a new life, so the behaviour gathers it.
  Animator& Rig(Object& enemy, const std::vector<std::pair<std::string, ParamKind>>& parameters) {
    Object* model = nullptr;
    for (engine::Transform* child : enemy.transform().children())
      if (child->object().name() == "Model") model = &child->object();
    EXPECT_NE(model, nullptr);
    // The template's own rig and animator go first: these tests read what the behaviour sets.
    if (auto* rig = model->GetComponent<game::EnemyRig>()) model->world().Destroy(*rig);
    if (auto* shipped = model->GetComponent<Animator>()) model->world().Destroy(*shipped);
    Frames(1);
    Animator& animator = model->AddComponent<Animator>(Controller(parameters));
    // The order matters: the old animator goes, a frame passes, the new one is added, and only
    // then is the enemy switched off and on. Switched earlier, the behaviour would begin its new
    // life without the test's animator.
    game::XM_Utility::Activate(enemy, false);
    game::XM_Utility::Activate(enemy, true);
    Frames(1);
    return animator;
  }
  template <class Done>
  void FramesUntil(Done done, float seconds = 10.f) {
    // The condition is tested before each frame, so none runs if it already holds, and the default
    // limit is 600 frames. Running out of time is not reported; the caller has to check the
    // outcome.
    for (int i = 0; i < int(seconds * 60.f) && !done(); ++i) Frames(1);
  }
};

// The steps build on each other: walking to a node, resting there, being hit, chasing, attacking,
// the player's death and the skeleton's own. Each stage also checks that the bools of the one
// before have been cleared.
TEST_F(BehaviourAnimation, TheSkeletonDrivesItsAnimatorByTheRigsParameterNames) {
  MakeNodes(4);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& enemy = Spawn("Skeleton", 0);
  Animator& a = Rig(enemy, {{"IsDead", ParamKind::Trigger},
                            {"IsDance", ParamKind::Bool},
                            {"IsRun", ParamKind::Bool},
                            {"IsAttack", ParamKind::Bool},
                            {"IsIdle", ParamKind::Bool},
                            {"IsWaitAttack", ParamKind::Bool},
                            {"IsGetHit", ParamKind::Trigger},
                            {"IsWalk", ParamKind::Bool}});
  game::EnemyAI& ai = Skeleton(enemy);
  FramesUntil([&] { return ai.isWalking; });
  ASSERT_TRUE(ai.isWalking);
  EXPECT_TRUE(a.GetBool("IsWalk"));
  EXPECT_FALSE(a.GetBool("IsIdle"));
  FramesUntil([&] { return !ai.isWalking; });
  EXPECT_FALSE(a.GetBool("IsWalk")) << "arrived";
  EXPECT_TRUE(a.GetBool("IsIdle"));

  // The player is still far off at z = 500, so it is the hit that sets off the run, not the player
  // coming near.
  world.SendMessage(enemy, "DoDamageMessage");
  EXPECT_TRUE(a.GetBool("IsGetHit"));
  Seconds(0.5f);
  EXPECT_TRUE(a.GetBool("IsRun"));
  EXPECT_FALSE(a.GetBool("IsIdle"));
  EXPECT_FALSE(a.GetBool("IsWalk"));
  EXPECT_FALSE(a.GetBool("IsAttack"));

  PlacePlayerFrom(enemy, 0.f, 2.f);
  Seconds(0.3f);
  ASSERT_EQ(ai.myCurrentState, game::EnemyAI::CurrentState::Attack);
  EXPECT_TRUE(a.GetBool("IsAttack"));
  // Both attack bools are on together during the attack, and both have to be cleared when it ends.
  EXPECT_TRUE(a.GetBool("IsWaitAttack"));
  EXPECT_FALSE(a.GetBool("IsRun"));

  // The flag is set before the event is raised, so a listener that reads it finds the player dead.
  // No frame runs before the checks, so the behaviour has to react within the event itself.
  game::XM_Data.isPlayerDie = true;
  game::XM_GameUI::OnGameOver.Raise();
  EXPECT_TRUE(a.GetBool("IsIdle"));
  EXPECT_FALSE(a.GetBool("IsWaitAttack")) << "the attack clip stops at once";
  EXPECT_FALSE(a.GetBool("IsAttack"));

  world.SendMessage(enemy, "DoDieMessage");
  EXPECT_TRUE(a.GetBool("IsDead"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "every parameter the behaviour sets is the rig's";
}

// The spider has no idle or run parameter: CanWalk covers the chase, and rest is simply CanWalk
// and CanAttack both off.
TEST_F(BehaviourAnimation, TheSpiderDrivesItsAnimatorByTheRigsParameterNames) {
  MakeNodes(4);
  PlacePlayer({0.f, 0.f, 500.f});
  Object& enemy = Spawn("Spider", 0);
  Animator& a = Rig(enemy, {{"CanWalk", ParamKind::Bool},
                            {"IsDie", ParamKind::Trigger},
                            {"IsHit", ParamKind::Trigger},
                            {"CanAttack", ParamKind::Bool},
                            {"RandomAttack", ParamKind::Float},
                            {"RandomHit", ParamKind::Float}});
  // Exact comparison works because the value is stored and read back as the same float. Either
  // variant may be drawn, but the starting 0 is refused, which shows that the behaviour wrote one.
  auto variant = [](float v) { return v == 0.2f || v == 0.7f; };
  world.SendMessage(enemy, "DoDamageMessage");
  EXPECT_TRUE(a.GetBool("IsHit"));
  EXPECT_TRUE(variant(a.GetFloat("RandomHit"))) << a.GetFloat("RandomHit");
  Seconds(0.5f);
  EXPECT_TRUE(a.GetBool("CanWalk"));
  EXPECT_FALSE(a.GetBool("CanAttack"));

  PlacePlayerFrom(enemy, 0.f, 2.f);
  Seconds(0.3f);
  ASSERT_EQ(Spider(enemy).myCurrentState, game::SpiderAI::CurrentState::Attack);
  EXPECT_TRUE(a.GetBool("CanAttack"));
  EXPECT_FALSE(a.GetBool("CanWalk"));
  EXPECT_TRUE(variant(a.GetFloat("RandomAttack"))) << a.GetFloat("RandomAttack");

  game::XM_Data.isPlayerDie = true;
  game::XM_GameUI::OnGameOver.Raise();
  EXPECT_FALSE(a.GetBool("CanAttack"));
  EXPECT_FALSE(a.GetBool("CanWalk"));

  // Death must still come through after the game is over, and the trigger can be read at once
  // because nothing in the one-state controller consumes it.
  world.SendMessage(enemy, "DoDieMessage");
  EXPECT_TRUE(a.GetBool("IsDie"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "every parameter the behaviour sets is the rig's";
}

}  // namespace
}  // namespace behaviourtest
