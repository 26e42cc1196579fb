/*
 * Keeps one optional answer for the whole process; while it is empty, the query reports no notch.
 */
#include "sdk/notch/notch_screen_helper.h"

namespace sdk::notch {
namespace {
std::optional<bool>& Answer() {
  static std::optional<bool> answer;
  return answer;
}
}  // namespace

bool NotchScreenHelper::hasNotch() {
  return Answer().value_or(false);
}

void NotchScreenHelper::SetHasNotch(std::optional<bool> answer) {
  Answer() = answer;
}

}  // namespace sdk::notch
