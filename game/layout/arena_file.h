#pragma once
// The arena layout file reader (content/arenas/<Name>.json, format in content/arenas/README.md): reads
// the fields and their types into an ArenaLayout, has it validated (arena_validation.h) and logs one
// error line for the first fault. Building scene objects from a layout is the arena builder's job.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/layout/arena_layout.h"

namespace game {

// content/arenas/<name>.json under `contentDir`.
std::filesystem::path ArenaFilePath(const std::filesystem::path& contentDir, std::string_view name);

// 64-bit FNV-1a of `bytes`.
std::uint64_t Fnv1a64(std::string_view bytes);

// Reads and validates an arena file. On any fault writes one error line naming the file, the field
// and what is wrong, and returns nullopt.
std::optional<ArenaLayout> LoadArenaLayout(const std::filesystem::path& file);

// Same as LoadArenaLayout for text already in memory; `fileName` is used in messages.
std::optional<ArenaLayout> ParseArenaLayout(std::string_view text, std::string_view fileName);

}  // namespace game
