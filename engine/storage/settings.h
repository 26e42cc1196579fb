#pragma once
// The engine's stored settings: int, float and string values by key in settings.db of the data
// folder. Reads come from memory; every write is committed before it returns. Before Open (and after
// Close) an in-memory store serves, so code that runs early reads defaults instead of failing.
// Process-wide: one settings store per data folder, shared by every world.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class KvDatabase;

// Main thread only.
class Settings {
 public:
  // Opens (or creates) `dataDir`/settings.db, replacing whatever store served so far.
  static void Open(const std::filesystem::path& dataDir);
  // Closes the file; an empty in-memory store serves until the next Open.
  static void Close();

  // A missing key, or one stored with another type, reads as `fallback`. Every change is true once it
  // is committed to the file; false (with a logged error) when it is not, though the value is still
  // held for this run.
  static int GetInt(std::string_view key, int fallback = 0);
  static bool SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  // NaN is refused (it cannot be stored) with a warning; the key keeps its value.
  static bool SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static bool SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();

  // The database behind the settings (diagnostics, tests).
  static KvDatabase& Database();
};

}  // namespace engine
