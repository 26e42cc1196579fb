/*
 * Maps each aid enum to its localisation key through one switch per enum. The views point at
 * string literals, so they stay valid for the whole run. A key added here also belongs in kAll,
 * the list meant for the table's test.
 */
#include "game/aids/aid_texts.h"

namespace game::AidTexts {

std::string_view KindKey(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Skeleton:
      return "Aid.Skeleton";
    case EnemyKind::MagicSkeleton:
      return "Aid.MagicSkeleton";
    case EnemyKind::Spider:
      return "Aid.Spider";
  }
  // Reached only by a value outside the enumerators.
  return "Aid.Skeleton";
}

std::string_view SoundKey(EnemySound sound) {
  switch (sound) {
    case EnemySound::Strike:
      return "Aid.Strike";
    case EnemySound::Shot:
      return "Aid.Shot";
    case EnemySound::Spit:
      return "Aid.Spit";
    case EnemySound::Death:
      return "Aid.Death";
  }
  return "Aid.Strike";
}

std::string_view SideKey(Side side) {
  switch (side) {
    case Side::Ahead:
      return "Aid.Ahead";
    case Side::Right:
      return "Aid.Right";
    case Side::Behind:
      return "Aid.Behind";
    case Side::Left:
      return "Aid.Left";
  }
  return "Aid.Ahead";
}

}  // namespace game::AidTexts
