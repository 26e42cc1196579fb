#pragma once
// The localisation keys of the aids' texts: a caption is "Aid.Caption" with the enemy, its sound and
// the side filled in ("Skeleton (strike), left"). Drawing them is the client's.
#include <array>
#include <string_view>

#include "game/aids/aid_feed.h"

namespace game::AidTexts {

inline constexpr std::string_view kCaption = "Aid.Caption";  // {0} enemy, {1} sound, {2} side

std::string_view KindKey(EnemyKind kind);
std::string_view SoundKey(EnemySound sound);
std::string_view SideKey(Side side);

// Every key above, for the table's test.
inline constexpr std::array<std::string_view, 12> kAll{
    kCaption,   "Aid.Skeleton", "Aid.MagicSkeleton", "Aid.Spider", "Aid.Strike", "Aid.Shot",
    "Aid.Spit", "Aid.Death",    "Aid.Left",          "Aid.Right",  "Aid.Ahead",  "Aid.Behind"};

}  // namespace game::AidTexts
