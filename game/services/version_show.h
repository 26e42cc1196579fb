#pragma once
// ChinaVersionShow and WorldVersionShow: scene designers put China-only and world-only elements
// under these; when created, each switches its own object on or off by the hub's channel.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/services/orva.h"

namespace game {

class ChinaVersionShow : public engine::Component {
 protected:
  void OnCreate() override { object().SetActive(Orva::IsChinaVersion()); }
};

class WorldVersionShow : public engine::Component {
 protected:
  void OnCreate() override { object().SetActive(!Orva::IsChinaVersion()); }
};

}  // namespace game
