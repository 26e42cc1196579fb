#pragma once
// The command line's sound tools: listing every synthesised sound with its length, and writing one of
// them to a WAV file. They read the sound recipes of the content folder and need no window or world.
#include <filesystem>
#include <optional>
#include <string_view>

namespace app {

struct RunOptions;

// Runs the sound tool the options ask for and returns the exit code; nothing when they ask for none.
std::optional<int> RunSoundTool(const RunOptions& options);

// Prints "name  length s" per sound, sorted by name. Exit code 0, or 1 when the recipes cannot be read.
int ListSounds(const std::filesystem::path& contentDir);
// Renders one sound (not a part of other sounds) and writes it as a 16-bit mono WAV file.
int RenderSound(const std::filesystem::path& contentDir, std::string_view name,
                const std::filesystem::path& file);

}  // namespace app
