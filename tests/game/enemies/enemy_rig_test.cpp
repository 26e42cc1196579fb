// The enemies' rigs as the game ships them: the three content files load with a clip for every
// animator state and the parameters the behaviours set; the attack and death clips call their
// receivers at their strike and at their end; the head collider stays on the animated skull; the
// look pieces and the spider's looks follow their objects; and posing allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_rig.h"
#include "game/enemies/spider_ai.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/enemy_rig_templates.h"
#include "game/scenes/game_resources.h"
#include "tests/support/counted_new.h"

namespace game {
namespace {

using engine::Object;
using engine::anim::Animator;
using engine::anim::ParamKind;

// Stands in for the shooter and the behaviour on the enemy's root: records when each call came.
class Calls : public engine::Component {
 public:
  std::vector<std::string> names;
  std::vector<float> times;
  bool record = true;
  int count = 0;
  void TryFire_b() { Add("TryFire_b"); }
  void EnemyDieAni() { Add("EnemyDieAni"); }
  void Fire() { Add("Fire"); }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Calls, TryFire_b), ENGINE_MESSAGE(Calls, EnemyDieAni),
                  ENGINE_MESSAGE(Calls, Fire))

 private:
  void Add(const char* name) {
    ++count;
    if (!record) return;
    names.emplace_back(name);
    times.push_back(engine::Time::time());
  }
};

class EnemyRigs : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    RegisterGameResources();
    // As in an arena: the strikes and shots the attack clips fire come from the pool.
    world.CreateObject("XM_PoolManager").AddComponent<XM_PoolManager>();
  }
  // An enemy whose animator only these tests drive: its behaviour and agent stay off.
  Object& Spawn(std::string_view name) {
    Object& enemy = world.Instantiate(*engine::Resources::Load(name));
    if (auto* ai = enemy.GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* ai = enemy.GetComponent<SpiderAI>()) ai->SetEnabled(false);
    if (auto* agent = enemy.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    enemy.AddComponent<Calls>();
    return enemy;
  }
  static Object& ModelOf(Object& enemy) { return enemy.transform().Find("Model")->object(); }
  static Animator& AnimatorOf(Object& enemy) { return *ModelOf(enemy).GetComponent<Animator>(); }
  static EnemyRig& RigOf(Object& enemy) { return *ModelOf(enemy).GetComponent<EnemyRig>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
};

TEST_F(EnemyRigs, TheContentFilesLoadWithAClipForEveryStateAndTheBehavioursParameters) {
  struct Case {
    EnemyRigKind kind;
    std::vector<std::pair<std::string, ParamKind>> parameters;
  } cases[] = {
      {EnemyRigKind::Skeleton,
       {{"IsDead", ParamKind::Trigger},
        {"IsRun", ParamKind::Bool},
        {"IsAttack", ParamKind::Bool},
        {"IsIdle", ParamKind::Bool},
        {"IsWaitAttack", ParamKind::Bool},
        {"IsGetHit", ParamKind::Trigger},
        {"IsWalk", ParamKind::Bool}}},
      {EnemyRigKind::MagicSkeleton, {{"IsDead", ParamKind::Trigger}, {"IsGetHit", ParamKind::Trigger}}},
      {EnemyRigKind::Spider,
       {{"CanWalk", ParamKind::Bool},
        {"IsDie", ParamKind::Trigger},
        {"IsHit", ParamKind::Trigger},
        {"CanAttack", ParamKind::Bool},
        {"RandomAttack", ParamKind::Float},
        {"RandomHit", ParamKind::Float}}},
  };
  for (const Case& c : cases) {
    const auto model = EnemyRigModel(c.kind);
    ASSERT_TRUE(model->controller) << "a content file failed to load (see the log)";
    for (const engine::anim::State& state : model->controller->states())
      EXPECT_NE(model->clips.Find(state.hash), nullptr) << model->controller->name() << " " << state.name;
    for (const auto& [name, kind] : c.parameters) {
      const int index = model->controller->FindParam(engine::anim::StringToHash(name));
      ASSERT_GE(index, 0) << name;
      EXPECT_EQ(model->controller->parameters()[std::size_t(index)].kind, kind) << name;
    }
  }
}

TEST_F(EnemyRigs, TheSkeletonStrikesOncePerAttackLoopAndCallsItsDeathAtTheClipsEnd) {
  Object& skeleton = Spawn(TemplateNames::Skeleton);
  Calls& calls = *skeleton.GetComponent<Calls>();
  Frames(10);
  AnimatorOf(skeleton).SetBool("IsAttack", true);
  const float attackFrom = engine::Time::time() + 1.f / 60.f;  // entered in the next step
  Frames(150);                                                 // 2.5 s: three strikes
  ASSERT_EQ(calls.names, (std::vector<std::string>{"TryFire_b", "TryFire_b", "TryFire_b"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(calls.times[std::size_t(i)] - attackFrom, 0.45f + float(i), 0.04f) << i;

  calls.names.clear();
  calls.times.clear();
  AnimatorOf(skeleton).SetTrigger("IsDead");
  const float deathFrom = engine::Time::time() + 1.f / 60.f;
  Frames(120);
  ASSERT_EQ(calls.names, std::vector<std::string>{"EnemyDieAni"}) << "no strike after death, one death call";
  EXPECT_NEAR(calls.times[0] - deathFrom, 1.2f, 0.04f);
}

// Two bullets in one frame: the first hit fires the hit trigger, the second kills. The death must
// win and stay: a hit trigger left over must not stand the body up again into its hit clip.
TEST_F(EnemyRigs, AHitAndADeathInTheSameFrameEndInTheDeathState) {
  struct Case {
    std::string_view enemy;
    const char* hit;
    const char* death;
  } cases[] = {{TemplateNames::Skeleton, "IsGetHit", "IsDead"},
               {TemplateNames::MagicSkeleton, "IsGetHit", "IsDead"},
               {TemplateNames::Spider, "IsHit", "IsDie"}};
  for (const Case& c : cases) {
    Object& enemy = Spawn(c.enemy);
    Frames(5);
    Animator& animator = AnimatorOf(enemy);
    animator.SetTrigger(c.hit);
    animator.SetTrigger(c.death);
    for (int i = 0; i < 120; ++i) {
      world.Step(1.f / 60.f);
      ASSERT_TRUE(animator.IsInState(engine::anim::StringToHash("Die"))) << c.enemy << " frame " << i;
    }
  }
}

TEST_F(EnemyRigs, TheSpidersAttacksCallFireAtTheirStrike) {
  Object& spider = Spawn(TemplateNames::Spider);
  Calls& calls = *spider.GetComponent<Calls>();
  Frames(10);
  AnimatorOf(spider).SetFloat("RandomAttack", 0.2f);
  AnimatorOf(spider).SetBool("CanAttack", true);
  const float from = engine::Time::time() + 1.f / 60.f;
  Frames(50);
  ASSERT_EQ(calls.names, std::vector<std::string>{"Fire"});
  EXPECT_NEAR(calls.times[0] - from, 0.55f, 0.04f);
  AnimatorOf(spider).SetBool("CanAttack", false);
  AnimatorOf(spider).SetTrigger("IsDie");
  Frames(120);
  EXPECT_EQ(calls.names.size(), 1u) << "a dead spider does not strike";
}

// The centre of the Head part's sphere, and of the skull drawn on the Head bone, in the world.
struct Skull {
  glm::vec3 collider, drawn;
};
Skull SkullOf(Object& skeleton) {
  Object& model = skeleton.transform().Find("Model")->object();
  Object& head = model.transform().Find("Head")->object();
  const auto* sphere = head.GetComponent<engine::SphereCollider>();
  const EnemyRig& rig = *model.GetComponent<EnemyRig>();
  const int bone = rig.rig().FindBone("Head");
  const engine::anim::BoneTransform b = rig.bones()[std::size_t(bone)];
  const glm::vec3 centre = b.position + b.rotation * rig.rig().bones[std::size_t(bone)].look.offset;
  return {head.transform().TransformPoint(sphere->center), model.transform().TransformPoint(centre)};
}

TEST_F(EnemyRigs, TheHeadColliderStaysOnTheAnimatedSkull) {
  Object& skeleton = Spawn(TemplateNames::Skeleton);
  Frames(2);
  Skull standing = SkullOf(skeleton);
  EXPECT_NEAR(standing.collider.y, 1.62f, 0.02f) << "where the template put it";
  EXPECT_LT(glm::distance(standing.collider, standing.drawn), 0.03f);
  AnimatorOf(skeleton).SetTrigger("IsDead");
  Frames(90);
  Skull fallen = SkullOf(skeleton);
  EXPECT_LT(fallen.collider.y, 0.6f) << "down with the body";
  EXPECT_LT(glm::distance(fallen.collider, fallen.drawn), 0.03f);
}

TEST_F(EnemyRigs, PiecesShowWithTheirObjectsAndTheActiveLookIsTheOneShown) {
  Object& skeleton = Spawn(TemplateNames::Skeleton);
  Object& model = ModelOf(skeleton);
  model.transform().Find("Spear")->object().SetActive(true);
  const EnemyRig& rig = RigOf(skeleton);
  for (std::size_t i = 0; i < rig.rig().attachments.size(); ++i)
    EXPECT_EQ(rig.PieceShown(i), rig.rig().attachments[i].name == "Spear") << rig.rig().attachments[i].name;

  // The spider's looks are children its look picker switches; with none on, the first is shown.
  Object& spider = Spawn(TemplateNames::Spider);
  Object& spiderModel = ModelOf(spider);
  for (const char* look : {"Look0", "Look1", "Look2"})
    if (!spiderModel.transform().Find(look))
      world.CreateObject(look, &spiderModel.transform()).SetActive(false);
  spider.SetActive(false);
  spider.SetActive(true);  // looks made after the rig are found when it is enabled
  auto showOnly = [&](std::string_view shown) {
    for (const char* look : {"Look0", "Look1", "Look2"})
      spiderModel.transform().Find(look)->object().SetActive(look == shown);
  };
  showOnly("");
  ASSERT_NE(RigOf(spider).activeLook(), nullptr);
  EXPECT_EQ(RigOf(spider).activeLook()->name, "Look0");
  showOnly("Look2");
  EXPECT_EQ(RigOf(spider).activeLook()->name, "Look2");
}

TEST_F(EnemyRigs, AFileThatFailsGivesAStandInThatStillBindsThePartsAndStandsStill) {
  engine::LogCapture log;
  const auto standIn = LoadEnemyRig(EnemyRigKind::Skeleton, "/nonexistent-content");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "/nonexistent-content/enemies/skeleton.json"), 1);
  EXPECT_EQ(standIn->controller, nullptr);
  Object& root = world.CreateObject("Skeleton");
  Object& model = world.CreateObject("Model", &root.transform());
  Object& head = world.CreateObject("Head", &model.transform());
  head.AddComponent<engine::SphereCollider>().center = {0.f, 1.62f, 0.f};
  world.CreateObject("Body", &model.transform());
  AddEnemyRig(model, EnemyRigKind::Skeleton, standIn);
  Frames(30);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot bind"), 0);
  EXPECT_NEAR(head.transform().TransformPoint({0.f, 1.62f, 0.f}).y, 1.62f, 1e-5f) << "where it was laid out";
}

TEST_F(EnemyRigs, PosingAllocatesNothing) {
  std::vector<Object*> enemies;
  for (int i = 0; i < 6; ++i) {
    for (std::string_view name :
         {TemplateNames::Skeleton, TemplateNames::MagicSkeleton, TemplateNames::Spider}) {
      enemies.push_back(&Spawn(name));
      enemies.back()->GetComponent<Calls>()->record = false;
    }
  }
  const auto frame = [&](int n) {
    for (Object* enemy : enemies) {
      Animator& a = AnimatorOf(*enemy);
      const int phase = n % 240;
      a.SetBool("IsWalk", phase < 60);
      a.SetBool("IsRun", phase >= 60 && phase < 120);
      a.SetBool("IsAttack", phase >= 120 && phase < 200);
      a.SetBool("CanWalk", phase < 120);
      a.SetBool("CanAttack", phase >= 120 && phase < 200);
      if (phase == 210)
        a.SetTrigger(a.HasParameter(engine::anim::StringToHash("IsHit")) ? "IsHit" : "IsGetHit");
    }
    world.Step(1.f / 60.f);
  };
  for (int n = 0; n < 480; ++n) frame(n);  // warm: every state and its once-only lines seen
  const long before = testsupport::NewCalls();
  for (int n = 480; n < 960; ++n) frame(n);
  EXPECT_EQ(testsupport::NewCalls() - before, 0);
  EXPECT_GT(enemies[0]->GetComponent<Calls>()->count, 2) << "the skeletons did strike";
}

}  // namespace
}  // namespace game
