#pragma once
// The game's resources: the templates (enemies, crates, the player's bullets, effects) registered by
// name, and the scenes ("MazeWall", "Bridge", "Center", "Cemetery") registered with the engine.
// Call once at start-up.
#include <array>
#include <string_view>

namespace engine {
class SoundLibrary;
}

namespace game {

inline constexpr std::array<std::string_view, 4> kArenaScenes{"MazeWall", "Bridge", "Center", "Cemetery"};

// Template names as the pool files them.
namespace TemplateNames {
inline constexpr std::string_view Skeleton = "Skeleton";
inline constexpr std::string_view MagicSkeleton = "MagicSkeleton";
inline constexpr std::string_view Spider = "Spider";
inline constexpr std::string_view CrateNull = "CrateNull";
inline constexpr std::string_view CrateGetBullet = "CrateGetBullet";
// Impact effects, by the surface hit.
inline constexpr std::string_view ImpactStone = "ImpactStone";
inline constexpr std::string_view ImpactBone = "ImpactBone";
inline constexpr std::string_view ImpactCarapace = "ImpactCarapace";
inline constexpr std::string_view ImpactWood = "ImpactWood";
// Death effects, where something died.
inline constexpr std::string_view SkeletonDeath = "SkeletonDeath";
inline constexpr std::string_view SpiderDeath = "SpiderDeath";
inline constexpr std::string_view CrateBreak = "CrateBreak";
// The player's bullets, as content/weapons/guns.json names them.
inline constexpr std::array<std::string_view, 7> PlayerBullets{
    "playerBullet_Deagle", "playerBullet_AK47", "playerBullet_M4A1", "playerBullet_MAC10",
    "playerBullet_P90",    "playerBullet_AUG",  "playerBullet_AWP"};
}  // namespace TemplateNames

void RegisterGameResources();

// The synthesised sounds the scenes give their sound players. Without one (tests, --no-audio) the
// scenes are built without sound players and music.
void SetGameSoundLibrary(const engine::SoundLibrary* library);
const engine::SoundLibrary* GameSoundLibrary();
bool IsArenaScene(std::string_view name);

}  // namespace game
