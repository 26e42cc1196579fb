#pragma once
// Arena props: BridgeLevelDoorSet opens the Bridge arena's five doors one after another,
// XM_MovingPlatform lets a scene control start one moving platform, XM_MaceSet hides its weapon
// objects every time its object is re-enabled (as when a pooled object is reused).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/moving_platform.h"

namespace game {

class BridgeLevelDoorSet : public engine::Component {
 public:
  engine::Ref<framework::MovingPlatform> Door1MovingPlatform, Door2MovingPlatform, Door3MovingPlatform,
      Door4MovingPlatform, Door5MovingPlatform;

 protected:
  void OnStart() override { StartRoutine("MoveDoor", MoveDoor()); }

 private:
  engine::Routine MoveDoor();
};

class XM_MovingPlatform : public engine::Component {
 public:
  engine::Ref<framework::MovingPlatform> myMovingPlatform;
  void OnMoveDoor();
  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_MovingPlatform, OnMoveDoor))

 protected:
  void OnCreate() override;
};

class XM_MaceSet : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> Weapons;
  bool firstTime_b = true;

 protected:
  void OnEnable() override;
};

}  // namespace game
