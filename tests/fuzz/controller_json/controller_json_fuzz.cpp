// Fuzzes the animator controller reader: any bytes as a controller content file. A controller that
// builds is run the way an enemy runs it: an animator steps it for a few frames while its parameters
// change, and after each step it stands in exactly one of the controller's states, at a finite time.
#include "engine/anim/animator.h"
#include "engine/anim/controller_json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace engine::anim;

// Sets every parameter to a value that changes with the frame, triggers on every other frame.
void Drive(Animator& animator, const AnimatorController& controller, int frame) {
  for (const Param& p : controller.parameters()) {
    switch (p.kind) {
      case ParamKind::Bool:
        animator.SetBool(p.hash, frame % 2 == 1);
        break;
      case ParamKind::Float:
        animator.SetFloat(p.hash, float(frame) - 2.5f);
        break;
      case ParamKind::Int:
        animator.SetInteger(p.hash, frame - 3);
        break;
      case ParamKind::Trigger:
        if (frame % 2 == 0) animator.SetTrigger(p.hash);
        break;
    }
  }
}

void CheckPose(const Animator& animator, const AnimatorController& controller) {
  const AnimPose pose = animator.pose();
  int inState = 0;
  for (const State& s : controller.states()) inState += animator.IsInState(s.hash) ? 1 : 0;
  if (inState != 1 || controller.FindState(pose.stateHash) < 0) std::abort();
  if (!std::isfinite(pose.normalizedTime) || pose.normalizedTime < 0) std::abort();
  if (!(pose.blendWeight >= 0 && pose.blendWeight <= 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ControllerResult result = ReadControllerJson(text);
  if (!result) {
    if (result.error.empty()) std::abort();
    return 0;
  }
  engine::World world;
  Animator& animator = world.CreateObject("Fuzzed").AddComponent<Animator>(result.controller);
  for (int frame = 0; frame < 12; ++frame) {
    Drive(animator, *result.controller, frame);
    // Short and long frames: a stall covers whole loops of short clips.
    world.Step(frame == 7 ? 5.f : 1.f / 30.f);
    CheckPose(animator, *result.controller);
  }
  return 0;
}
