#pragma once
// The sound library: reads the recipe file of the content folder and renders every clip once at
// start-up, then hands clips out by name. Parts (recipes named "_...") are used by other recipes and
// not listed. A broken recipe is logged (recipe and field) and its clip is left out.
#include "engine/audio/clip.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundInfo {
  std::string name;
  float lengthSeconds = 0;
};

class SoundLibrary {
 public:
  explicit SoundLibrary(int sampleRateHz = 44100);

  // Reads <contentDir>/sounds/recipes.json and renders its clips. Returns false (logged) when the
  // file is missing or is not a recipe file; clips of broken recipes are skipped, not fatal.
  bool Load(const std::filesystem::path& contentDir);
  // The same from recipe text ({"sounds": {...}}); `source` names it in log lines.
  bool LoadText(std::string_view text, std::string_view source = "recipes");

  // The clip, or null (with a warning naming it) when there is no such sound.
  ClipRef Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // Every clip, sorted by name.
  std::vector<SoundInfo> List() const;
  int SampleRateHz() const { return sampleRateHz_; }
  // Wall time the last load spent rendering, in seconds.
  double RenderSeconds() const { return renderSeconds_; }

 private:
  int sampleRateHz_;
  std::map<std::string, ClipRef, std::less<>> clips_;
  double renderSeconds_ = 0;
};

}  // namespace engine
