#pragma once
// The guns file (content/weapons/guns.json, format in content/weapons/README.md) read into a
// WeaponCatalog. Every value is checked; an error names the file and the field
// ("guns.json: weapons[2].fireRate: ...") and unknown fields are errors, so a misspelt key never
// falls back to a default. Not here: what the game does with a gun (weapon_handler.h).
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/weapon_def.h"

namespace framework {

struct WeaponFileResult {
  WeaponCatalog catalog;  // empty when the file was refused
  std::string error;      // "<file>: <field>: <problem>"; empty on success
  explicit operator bool() const { return error.empty(); }
};

// The catalog described by `text`; `fileName` only names the source in errors.
WeaponFileResult ReadWeaponFile(std::string_view text, std::string_view fileName);

// Reads a guns file (at most 1 MiB). A failure is logged and returned.
WeaponFileResult LoadWeaponFile(const std::filesystem::path& file);

}  // namespace framework
