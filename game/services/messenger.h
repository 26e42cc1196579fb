#pragma once
// Messenger: names of the messages scene objects send each other. Only the home screen's door
// message is in use.
#include <string_view>

namespace game {

struct Messenger {
  struct GameEvent {
    static constexpr std::string_view DOOR_MOVE = "DOOR_MOVE";
  };
};

}  // namespace game
