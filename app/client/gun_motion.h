#pragma once
// How the first-person gun moves, as pure functions of time: the kick of a shot, the lower-and-raise
// of a weapon change, the magazine's drop and return during a reload and the bob of walking; the
// crosshair's gap for a spread; and the bounded ring of impact marks. No world, no OpenGL.
#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

namespace app::client {

// A pose change of the gun in the weapon camera's frame: metres along each axis and degrees of
// pitch (positive lifts the muzzle) and roll (positive tips the top to the left).
struct GunOffset {
  glm::vec3 position{0.f};
  float pitch = 0.f;
  float roll = 0.f;
};

inline constexpr float kRecoilRise = 0.03f;    // seconds the kick takes to reach its peak
inline constexpr float kRecoilSettle = 0.12f;  // seconds for the kick to fall back to 1/e of its peak

// The kick `secondsSinceShot` after a shot of a gun whose shots lift the aim `recoilDegrees`: the
// gun jumps back and up within kRecoilRise, then settles. Nothing before the shot or once settled.
// A stronger gun kicks harder, up to a limit (metres back 0.02 … 0.08, pitch 2 … 14 degrees).
GunOffset RecoilKick(float secondsSinceShot, float recoilDegrees);

inline constexpr float kSwitchLowerSeconds = 0.15f;  // the old gun goes down
inline constexpr float kSwitchRaiseSeconds = 0.3f;   // the new gun comes up
inline constexpr float kSwitchDrop = 0.3f;           // metres below its rest at the lowest point

struct SwitchPose {
  bool showOutgoing = false;  // the gun on screen is still the one put away
  float lowered = 0.f;        // 0 at rest … 1 fully lowered
};
// The change of weapon `secondsSinceSwitch` after it: the old gun lowers, then the new one rises.
// At rest (lowered 0, the new gun) before the change and after it is over.
SwitchPose SwitchMotion(float secondsSinceSwitch);
// The gun's offset for a pose: down and tipped back while lowered.
GunOffset SwitchOffset(const SwitchPose& pose);

struct ReloadPose {
  float magazineDrop = 0.f;  // metres below its place, 0 … kMagazineDrop
  bool magazineShown = true;
  GunOffset gun;  // the gun tilts to bring the magazine well into view
};
inline constexpr float kMagazineDrop = 0.25f;
// The reload at `progress` (0 at its start … 1 when the rounds are in): the gun tilts, the magazine
// drops out and vanishes, a fresh one rises into place, the gun comes back. Out of 0 … 1: at rest.
ReloadPose ReloadMotion(float progress);

// The sway of walking at `phase` radians of the stride (it advances with the distance walked),
// `amount` 0 (standing) … 1 (walking).
GunOffset WalkBob(float phase, float amount);

// Half the crosshair's opening in pixels for shots landing within `spreadDegrees` of the aim, seen
// through a vertical field of view of `fieldOfViewDegrees` on a view `viewHeight` pixels high: where
// the cone's edge meets the screen, never under `minimumGap` nor over a quarter of the height.
float CrosshairGap(float spreadDegrees, float fieldOfViewDegrees, float viewHeight, float minimumGap);

// Where shots landed, for drawing: a ring of the newest kCapacity marks; each shows at full
// strength for kHoldSeconds, fades out by kLifetimeSeconds and is then gone. Times are game seconds.
class ImpactMarks {
 public:
  static constexpr std::size_t kCapacity = 48;
  static constexpr float kHoldSeconds = 3.f;
  static constexpr float kLifetimeSeconds = 5.f;

  struct Mark {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};  // unit, out of the surface
    double madeAt = 0;
  };

  // Adds a mark; once full the oldest is overwritten.
  void Add(glm::vec3 point, glm::vec3 normal, double now);
  // How strongly the mark made at `madeAt` shows at `now`: 1 … 0 (0: gone, or not made yet).
  static float Strength(double madeAt, double now);
  // Marks held (live or faded), at most kCapacity.
  std::size_t size() const { return count_; }
  // The i-th mark from the oldest held (i < size()).
  const Mark& operator[](std::size_t i) const;
  void Clear() { count_ = next_ = 0; }

 private:
  std::array<Mark, kCapacity> marks_{};
  std::size_t next_ = 0;   // slot the next mark goes into
  std::size_t count_ = 0;  // marks held
};

}  // namespace app::client
