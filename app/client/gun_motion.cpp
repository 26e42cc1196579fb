/*
 * Turns elapsed times and progress into gun poses, a crosshair gap and mark strengths. The pose
 * functions keep no state and return offsets from rest, so a caller can add kick, switch, reload
 * and bob together. Only ImpactMarks stores anything: a fixed ring that Add fills and indexing
 * reads from oldest to newest.
 */
#include "app/client/gun_motion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace app::client {
namespace {

// Eases with zero slope at both ends; ReloadMotion relies on the clamp when it passes values
// outside 0 … 1.
float Smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

}  // namespace

GunOffset RecoilKick(float secondsSinceShot, float recoilDegrees) {
  // The negated comparison also turns away NaN, which `secondsSinceShot < 0` would let through.
  if (!(secondsSinceShot >= 0.f) || !std::isfinite(recoilDegrees)) return {};
  const float strength = std::clamp(recoilDegrees, 0.f, 6.f) / 6.f;
  float amount = secondsSinceShot < kRecoilRise ? secondsSinceShot / kRecoilRise
                                                : std::exp(-(secondsSinceShot - kRecoilRise) / kRecoilSettle);
  // Below a hundredth the kick is invisible; ending it there lets the gun come fully to rest.
  if (amount < 0.01f) return {};
  GunOffset kick;
  kick.position = {0.f, 0.01f * amount, -(0.02f + 0.06f * strength) * amount};
  kick.pitch = (2.f + 12.f * strength) * amount;
  return kick;
}

SwitchPose SwitchMotion(float secondsSinceSwitch) {
  const float t = secondsSinceSwitch;
  // The whole change lasts 0.45 s.
  if (!(t >= 0.f) || t >= kSwitchLowerSeconds + kSwitchRaiseSeconds) return {};
  if (t < kSwitchLowerSeconds) return {true, Smooth(t / kSwitchLowerSeconds)};
  // Starts at 1, where the lowering ended, so the guns swap at the lowest point without a jump.
  return {false, 1.f - Smooth((t - kSwitchLowerSeconds) / kSwitchRaiseSeconds)};
}

GunOffset SwitchOffset(const SwitchPose& pose) {
  GunOffset o;
  o.position = {0.f, -kSwitchDrop * pose.lowered, -0.05f * pose.lowered};
  o.pitch = -35.f * pose.lowered;
  return o;
}

ReloadPose ReloadMotion(float progress) {
  if (!(progress > 0.f) || progress >= 1.f) return {};
  ReloadPose pose;
  // The gun rolls in over the first fifth, holds, and rolls back over the last fifth.
  const float tilt = Smooth(progress / 0.2f) * (1.f - Smooth((progress - 0.8f) / 0.2f));
  pose.gun.roll = 25.f * tilt;
  pose.gun.pitch = 8.f * tilt;
  pose.gun.position = {-0.03f * tilt, 0.02f * tilt, 0.f};
  // The magazine falls 0.15 … 0.4, is gone until 0.5, and a fresh one rises 0.5 … 0.75.
  if (progress < 0.15f) return pose;
  if (progress < 0.4f) {
    const float fall = (progress - 0.15f) / 0.25f;
    // Halfway through the fall, at progress 0.275, the drop is a quarter of the full one: 0.0625
    // m.
    pose.magazineDrop = kMagazineDrop * fall * fall;  // it falls: slowly, then fast
    return pose;
  }
  if (progress < 0.5f) {
    pose.magazineDrop = kMagazineDrop;
    pose.magazineShown = false;
    return pose;
  }
  // Past 0.75 Smooth stays at 1, so the magazine stays seated while the gun rolls back.
  pose.magazineDrop = kMagazineDrop * (1.f - Smooth((progress - 0.5f) / 0.25f));
  return pose;
}

GunOffset WalkBob(float phase, float amount) {
  if (!std::isfinite(phase)) return {};
  amount = std::clamp(amount, 0.f, 1.f);
  GunOffset o;
  // Side to side once per stride, up and down twice (once per footfall).
  o.position = {0.008f * std::sin(phase) * amount, -0.006f * std::abs(std::sin(phase)) * amount, 0.f};
  o.roll = 1.2f * std::sin(phase) * amount;
  return o;
}

float CrosshairGap(float spreadDegrees, float fieldOfViewDegrees, float viewHeight, float minimumGap) {
  // The ceiling never falls below the minimum, as std::clamp needs ordered bounds even on a tiny
  // view.
  const float ceiling = std::max(minimumGap, viewHeight * 0.25f);
  if (!std::isfinite(spreadDegrees) || !std::isfinite(fieldOfViewDegrees) || fieldOfViewDegrees <= 0.f ||
      fieldOfViewDegrees >= 180.f)
    return minimumGap;
  // Stops short of 90 degrees, where the tangent blows up and then turns negative.
  const float spread = std::clamp(spreadDegrees, 0.f, 89.f);
  const float halfView = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
  // A 2 degree spread in a 60 degree view 720 high gives 0.0349 / 0.577 * 360, about 22 pixels.
  const float gap = std::tan(glm::radians(spread)) / halfView * viewHeight * 0.5f;
  return std::clamp(gap, minimumGap, ceiling);
}

void ImpactMarks::Add(glm::vec3 point, glm::vec3 normal, double now) {
  const float length = glm::length(normal);
  marks_[next_] = {point, length > 1e-6f ? normal / length : glm::vec3(0.f, 1.f, 0.f), now};
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

float ImpactMarks::Strength(double madeAt, double now) {
  const double age = now - madeAt;
  if (age < 0 || age >= kLifetimeSeconds) return 0.f;
  if (age <= kHoldSeconds) return 1.f;
  return float((kLifetimeSeconds - age) / (kLifetimeSeconds - kHoldSeconds));
}

const ImpactMarks::Mark& ImpactMarks::operator[](std::size_t i) const {
  // kCapacity is added first because the indices are unsigned. After 50 marks next_ is 2 and
  // count_ 48, so the oldest is in slot 2.
  const std::size_t oldest = (next_ + kCapacity - count_) % kCapacity;
  return marks_[(oldest + i) % kCapacity];
}

}  // namespace app::client
