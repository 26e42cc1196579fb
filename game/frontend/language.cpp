/*
 * Shows one of two object lists and hides the other.
 */
#include "game/frontend/language.h"

#include "game/state/xm_data.h"

namespace game {
namespace {

void SetAll(const std::vector<engine::Ref<engine::Object>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

}  // namespace

void Language::Apply() {
  switch (GameData.language) {
    case GameDataState::Language::ChineseSimplified:
      // The English list comes last in both cases, so an object in both lists ends hidden here and
      // shown for English.
      SetAll(ChineseSimplified, true);
      SetAll(English, false);
      return;
    case GameDataState::Language::English:
      SetAll(ChineseSimplified, false);
      SetAll(English, true);
      return;
    case GameDataState::Language::NotSet:
      return;
  }
}

}  // namespace game
