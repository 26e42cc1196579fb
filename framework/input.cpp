/*
 * Keeps one input frame per world and clears its one-frame part from a StepEnd hook.
 */
#include "framework/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace framework {

InputService::InputService(engine::World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(engine::FramePhase::StepEnd, [this](float) { EndFrame(); });
}

InputService::~InputService() {
  // The hook's callback holds a pointer to this service, so it must not outlive it.
  world_.RemovePhaseHook(hook_);
}

void InputService::EndFrame() {
  frame.lookDelta = glm::vec2(0.f);
  frame.jumpPressed = frame.reloadPressed = frame.nextWeaponPressed = frame.backPressed = false;
}

InputFrame& Input::Frame() {
  return engine::World::Current().Service<InputService>().frame;
}

void Input::SetMove(glm::vec2 move) {
  // Each axis is clamped on its own: a full diagonal (1, 1) keeps its length of about 1.41.
  Frame().move = {std::clamp(move.x, -1.f, 1.f), std::clamp(move.y, -1.f, 1.f)};
}

void Input::EndFrame() {
  engine::World::Current().Service<InputService>().EndFrame();
}

}  // namespace framework
