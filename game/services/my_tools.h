#pragma once
// MyTools: the service layer's small static utilities: two-decimal truncation, the online check,
// a delayed action as a timed routine, two interface flourishes (a burst of icons that fly to a
// target, a bounce before an action) tweened in game time, and the device clock every service reads
// ("now"), which tests and replays can replace.
#include <functional>

#include "engine/audio/clip.h"
#include "engine/core/routine.h"
#include "game/services/date_time.h"

namespace engine {
class Object;
class Transform;
struct Prefab;
}  // namespace engine

namespace game {

class MyTools {
 public:
  // Keeps two decimals by truncation toward zero, in single precision: 1.239 → 1.23, −1.239 → −1.23.
  static float Round(float f);
  // The same check as Orva::IsInternetConnected().
  static bool CheckForInternetConnection();
  // Waits `delaySeconds` of game time, then calls `action` once. Start it on one of the caller's own
  // components, so it ends with that component's object. The same routine as
  // DelayToInvoke::DelayToInvokeDo.
  static engine::Routine DelayToDo(std::function<void()> action, float delaySeconds);

  // Makes `count` copies of the template `fromObj` under `objParents`, each at the world position
  // and rotation of `fromPlace` (the icon on screen the burst starts from), and switches them on.
  // Each moves by a random offset (x and y each an integer drawn from [−range, range), z 0) from its
  // local position over 0.2 s; then, after a further 0.3 s, to the world position `toPos` has then,
  // over 0.5 s. On arrival it plays `endSound` as a 2D sound through MySound, if one is given, and is
  // destroyed. Seconds of game time. A copy whose target is gone by then is destroyed silently.
  static void BombIcon(engine::Transform& objParents, const engine::Prefab& fromObj,
                       const engine::Transform& fromPlace, const engine::Transform& toPos, int count,
                       int range, const engine::ClipRef& endSound = {});
  // Scales `shakeObj` to 1.5 over 0.2 s, back to 1 over 0.3 s (game time), then calls `action`
  // (if any). Nothing is called when the object is destroyed first.
  static void ShakeObjDoAction(engine::Object& shakeObj, std::function<void()> action);

  // The device's current time. Replaceable (an empty function restores the system clock).
  static DateTime Now();
  static void SetDeviceClock(std::function<DateTime()> clock);
};

}  // namespace game
