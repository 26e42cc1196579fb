/*
 * Turns two command-line requests into an exit code: a list of sounds on standard output, or one
 * sound rendered to a WAV file. Listing goes through the sound library, while rendering reads the
 * recipe JSON itself and passes it through the synth, the WAV encoder and an output file. Failures
 * print a message to standard error and return 1.
 */
#include "app/sound_tools.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/output_file.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/data/json_reader.h"
#include "engine/platform/application.h"

namespace app {

// Listing wins when both options are set. An empty sound name counts as no request, so the caller
// gets nullopt.
std::optional<int> RunSoundTool(const RunOptions& options) {
  if (options.listSounds) return ListSounds(engine::Application::ContentPath());
  if (!options.renderSound.empty())
    return RenderSound(engine::Application::ContentPath(), options.renderSound, options.renderSoundFile);
  return std::nullopt;
}

int ListSounds(const std::filesystem::path& contentDir) {
  engine::SoundLibrary library;
  if (!library.Load(contentDir)) return 1;  // the library said why
  OutputFile out = OutputFile::StandardOutput("sound list");
  for (const engine::SoundInfo& sound : library.List())
    out.Write(fmt::format("{:<22} {:7.3f} s\n", sound.name, double{sound.lengthSeconds}));
  // The results of the writes above are not looked at; Close alone decides the exit code.
  if (!out.Close()) {
    std::fprintf(stderr, "ossuary: %s\n", out.error().c_str());
    return 1;
  }
  return 0;
}

int RenderSound(const std::filesystem::path& contentDir, std::string_view name,
                const std::filesystem::path& file) {
  const std::filesystem::path recipesFile = contentDir / "sounds" / "recipes.json";
  const engine::data::JsonFile recipes = engine::data::ReadJsonFile(recipesFile);
  // An unreadable file becomes a null document, so the shape test below handles it too.
  const nlohmann::json doc = recipes ? *recipes.document : nlohmann::json();
  // The order matters: doc is const, and looking up an absent key in a const json object is
  // undefined.
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object()) {
    std::fprintf(stderr, "ossuary: cannot read the sound recipes in %s; nothing written\n",
                 recipesFile.string().c_str());
    return 1;
  }
  const std::string sound(name);
  // Names that start with "_" are parts that other sounds are made of, not sounds of their own.
  if (sound.empty() || sound[0] == '_' || !doc["sounds"].contains(sound)) {
    std::fprintf(stderr, "ossuary: no sound named '%s' (--list-sounds lists them); nothing written\n",
                 sound.c_str());
    return 1;
  }
  engine::SoundSynth synth(doc["sounds"]);
  std::string error;
  const engine::ClipRef clip = synth.Render(sound, error);
  if (!clip) {
    std::fprintf(stderr, "ossuary: sound '%s' does not render (%s); nothing written\n", sound.c_str(),
                 error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> wav = engine::EncodeWav(*clip);
  OutputFile out = OutputFile::Open(file.string(), "sound file");
  // Close runs only after a successful write, and either failure leaves its reason in out.error().
  if (!out.Write(std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size())) || !out.Close()) {
    std::fprintf(stderr, "ossuary: %s; no complete sound written\n", out.error().c_str());
    return 1;
  }
  // The WAV file is already closed here, so a failure from now on returns 1 although the sound was
  // written.
  OutputFile said = OutputFile::StandardOutput("confirmation");
  said.Write(fmt::format("wrote '{}' ({:.3f} s, {} Hz) to {}\n", sound, double{clip->LengthSeconds()},
                         clip->sampleRateHz, file.string()));
  if (!said.Close()) {
    std::fprintf(stderr, "ossuary: %s\n", said.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
