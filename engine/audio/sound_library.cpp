/*
 * Turns recipe JSON into a map of finished clips. Load reads the file and passes its text to
 * LoadText, which parses it, renders the recipes on several threads and fills clips_ on the
 * calling thread after they have joined. Find and List then only read that map. The workers share
 * a counter and write to separate slots of the result vectors, so they need no lock.
 */
#include "engine/audio/sound_library.h"

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/data/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace engine {
namespace {
constexpr std::size_t kMaxRecipeBytes = 4u << 20;  // the recipes are text of a few dozen kilobytes
}  // namespace

SoundLibrary::SoundLibrary(int sampleRateHz) : sampleRateHz_(sampleRateHz > 0 ? sampleRateHz : 44100) {}

bool SoundLibrary::Load(const std::filesystem::path& contentDir) {
  const std::filesystem::path file = contentDir / "sounds" / "recipes.json";
  const data::FileBytes bytes = data::ReadFileBytes(file, kMaxRecipeBytes);
  if (bytes.status != data::FileStatus::Read) {
    Log::Errorf("sound library: cannot read {} ({}); the game runs without sounds", LogValue(file),
                bytes.reason);
    return false;
  }
  return LoadText(bytes.bytes, file.string());
}

bool SoundLibrary::LoadText(std::string_view text, std::string_view source) {
  const auto started = std::chrono::steady_clock::now();
  // Cleared before parsing, so a failed load leaves the library empty instead of keeping the old
  // clips.
  clips_.clear();
  data::JsonParse parsed = data::ParseJson(text, {.maxBytes = kMaxRecipeBytes});
  if (!parsed) {
    Log::Errorf("sound library: {}: {}; the game runs without sounds", LogValue(source),
                LogValue(parsed.error));
    return false;
  }
  const nlohmann::json doc = std::move(*parsed.document);
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object()) {
    Log::Errorf("sound library: {} is not JSON with a \"sounds\" object; the game runs without sounds",
                LogValue(source));
    return false;
  }
  std::vector<std::string> names;
  for (const auto& [name, recipe] : doc["sounds"].items())
    if (!name.empty() && name[0] != '_') names.push_back(name);

  // Clips are independent, so they render on a few threads, each with its own synthesiser (parts that
  // several recipes share may render once per thread; they are short). The longest recipes go first so
  // that no thread is left with a long piece of music at the end.
  auto declaredLength = [&](const std::string& name) {
    // A missing or non-numeric length counts as 0 and sorts last; the synthesiser checks the field
    // itself when it renders.
    const nlohmann::json& recipe = doc["sounds"][name];
    return recipe.is_object() && recipe.contains("length") && recipe["length"].is_number()
               ? recipe["length"].get<double>()
               : 0.0;
  };
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return declaredLength(a) > declaredLength(b);
  });
  std::vector<ClipRef> rendered(names.size());
  std::vector<std::string> errors(names.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    SoundSynth synth(doc["sounds"], sampleRateHz_);
    // The atomic increment gives each index to one thread, and a thread stops once it draws an
    // index past the last name.
    for (size_t i = next++; i < names.size(); i = next++) rendered[i] = synth.Render(names[i], errors[i]);
  };
  // One less than the thread count, because the caller renders too: 8 or more hardware threads
  // give 7 helpers, and an unknown count, reported as 0, gives none.
  const size_t helpers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) - 1;
  std::vector<std::thread> workers;
  try {
    for (size_t t = 0; t < std::min(helpers, names.size()); ++t) workers.emplace_back(work);
  } catch (const std::system_error& e) {  // the threads that did start and this one share the work
    Log::Warningf("sound library: could not start a render thread ({}); rendering on fewer", e.what());
  }
  work();
  // Joining also makes the workers' results visible to this thread before they are read below.
  for (std::thread& worker : workers) worker.join();

  for (size_t i = 0; i < names.size(); ++i) {
    if (rendered[i]) {
      clips_.emplace(names[i], rendered[i]);
    } else {
      // A null clip marks a recipe that failed; it costs only that clip, and the load still
      // returns true.
      Log::Warningf("sound recipe '{}' in {}: {}; clip skipped", LogValue(names[i]), LogValue(source),
                    LogValue(errors[i]));
    }
  }
  renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Log::Infof("sound library: {} clips rendered from {} in {:.0f} ms", clips_.size(), LogValue(source),
             renderSeconds_ * 1000);
  return true;
}

ClipRef SoundLibrary::Find(std::string_view name) const {
  const auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  Log::Warningf("sound library: no sound named '{}'; nothing plays", name);
  return nullptr;
}

std::vector<SoundInfo> SoundLibrary::List() const {
  std::vector<SoundInfo> list;
  list.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) list.push_back({name, clip->LengthSeconds()});
  return list;
}

}  // namespace engine
