#include "game/frontend/home_npc.h"

#include <glm/geometric.hpp>

#include "engine/core/time.h"

namespace game {
namespace {

constexpr std::string_view kMarkName = "TargetPos";

// The mark's position at the character's own height.
glm::vec3 LevelWith(const glm::vec3& mark, const glm::vec3& self) {
  return {mark.x, self.y, mark.z};
}

}  // namespace

void HomeNPC::OnEnable() {
  FaceTarget();
  StartRoutine("RunToTarget", RunToTarget());
}

engine::Routine HomeNPC::RunToTarget() {
  co_await engine::WaitForSeconds(kStartDelaySeconds);
  CanGo = true;
}

void HomeNPC::FaceTarget() {
  const engine::Object* mark = TargetPos.get();
  if (!mark) return;
  engine::Transform& self = object().transform();
  // LookAt ignores a point on the character itself, so a mark right above it keeps the facing.
  self.LookAt(LevelWith(mark->transform().position(), self.position()));
}

void HomeNPC::OnUpdate() {
  if (!CanGo) return;
  const engine::Object* mark = TargetPos.get();
  if (!mark) return;
  FaceTarget();
  engine::Transform& self = object().transform();
  const float step = Speed * engine::Time::deltaTime();
  const glm::vec3 goal = LevelWith(mark->transform().position(), self.position());
  // A step that would carry the character past the mark ends at it: a thin trigger, or a frame long
  // enough to jump over it, must not leave the character running on for ever.
  if (glm::distance(goal, self.position()) <= step) {
    self.SetPosition(goal);
    Arrive();
    return;
  }
  self.Translate(self.forward() * step);
  if (engine::anim::Animator* animator = myAnimator.get()) animator->SetBool("IsRun", true);
}

void HomeNPC::OnTriggerEnter(engine::Collider& other) {
  if (other.object().name() != kMarkName) return;
  Arrive();
}

void HomeNPC::Arrive() {
  CanGo = false;
  if (engine::anim::Animator* animator = myAnimator.get()) animator->SetBool("IsDance", true);
  if (engine::Object* panel = HomeUI.get()) panel->SetActive(true);
}

}  // namespace game
