#pragma once
// PlayerBornPos (on the player's object) puts the player on a random spawn point (objects tagged
// "PlayerBornPos"); PlayerBornPoint (on a point) moves the player there when it starts.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class PlayerBornPos : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> BornPos;
  int randomX = 0;
  void OnResetPlayerPos();

 protected:
  void OnCreate() override;
  void OnStart() override { OnResetPlayerPos(); }
};

class PlayerBornPoint : public engine::Component {
 public:
  engine::Ref<engine::Object> player;

 protected:
  void OnStart() override;
};

}  // namespace game
