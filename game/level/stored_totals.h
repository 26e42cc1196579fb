#pragma once
// The player's lifetime totals as the settings store keeps them: kills, spider kills, headshots,
// deaths and level passes. Loading them puts the stored values into XM_Data, so the next write of a
// total carries on counting from what earlier runs reached instead of starting again from 0.
namespace game {

// Each total takes its stored value; a total with no stored value keeps the one it has.
void LoadStoredTotals();

}  // namespace game
