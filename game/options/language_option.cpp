/*
 * Passes the language name to and from the settings as it stands, without checking it against the
 * localisation table.
 */
#include "game/options/language_option.h"

#include "engine/storage/settings.h"

namespace game {

std::string StoredLanguageName() {
  return engine::Settings::GetString(kLanguageKey);
}

void StoreLanguageName(std::string_view name) {
  engine::Settings::SetString(kLanguageKey, name);
}

}  // namespace game
