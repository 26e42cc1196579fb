#pragma once
// The standing player's weapon: ownership of one of the seven weapons granted as a weapon offer
// grants it (its XM_Data flag, the level controller's weapon list, then the inventory bridge's
// weapon-list update as when the offer screen closes). What the offers themselves show is the level
// flow's.
#include <string_view>

namespace game {

// Grants `weapon` ("AK47") to the player of the live level controller. False, with a log line, when
// the name is not one of the seven or the arena has no controller or inventory bridge.
bool OwnOfferedWeapon(std::string_view weapon);

}  // namespace game
