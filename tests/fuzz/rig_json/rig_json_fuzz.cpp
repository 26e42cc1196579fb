// Fuzzes the rig file reader: any bytes as an enemy's content file. A model that loads is posed the
// way an enemy's rig poses it, at every state and during a blend, and every bone it gives back is
// finite; a refusal always says why.
#include "engine/anim/rig_json.h"
#include "engine/core/log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace engine::anim;

void CheckFinite(const std::vector<BoneTransform>& bones) {
  for (const BoneTransform& b : bones)
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(b.position[i]) || !std::isfinite(b.rotation[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RigResult result = ReadRigJson(text);
  if (!result) {
    if (result.error.empty()) std::abort();
    return 0;
  }
  const RigModel& model = *result.model;
  std::vector<BoneTransform> local(model.rig.bones.size()), world(model.rig.bones.size());
  const auto& states = model.controller->states();
  for (std::size_t i = 0; i < states.size(); ++i) {
    for (float t : {0.f, 0.37f, 1.f, 2.5f}) {
      AnimPose pose;
      pose.state = states[i].name;
      pose.stateHash = states[i].hash;
      pose.normalizedTime = t;
      pose.previousState = states[(i + 1) % states.size()].name;
      pose.previousStateHash = states[(i + 1) % states.size()].hash;
      pose.previousNormalizedTime = t * 0.5f;
      pose.blendWeight = 0.4f;
      SampleRig(model.rig, model.clips, pose, local);
      ComposeRig(model.rig, local, world);
      CheckFinite(world);
    }
  }
  return 0;
}
