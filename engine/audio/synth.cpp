/*
 * Renders a named JSON recipe into a clip. RenderCached checks the recipe, renders each layer to
 * its own buffer, mixes them, applies the recipe's effects, closes the loop or fades the end,
 * removes DC and normalises. A layer is a tone, a note sequence or another recipe, and the last
 * calls back into RenderCached. cache_ holds finished clips and rendering_ the names in progress;
 * nothing here locks them, so each thread needs its own SoundSynth. Field errors travel as
 * RecipeError exceptions up to Render, which turns them into a null clip and an error text.
 */
#include "engine/audio/synth.h"

#include "engine/audio/dsp.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <sstream>
#include <utility>
#include <vector>

namespace engine {

namespace {

using json = nlohmann::json;
using dsp::Buffer;
using dsp::Curve;
using dsp::Envelope;
using dsp::FilterKind;
using dsp::NoiseColor;
using dsp::ToneSpec;
using dsp::Wave;

// No layer renders longer than this (a 120 s clip plus its loop overflow), whatever its fields say.
constexpr double kLongestLayerSeconds = 150;

// A recipe error: the field's path inside the recipe and what is wrong with it.
struct RecipeError {
  std::string field;
  std::string what;
};

// Being noreturn lets Choice and ParseCurve end with a call to it and no return value.
[[noreturn]] void Fail(const std::string& field, std::string what) {
  throw RecipeError{field, std::move(what)};
}

// At the recipe's top level the path is empty and the key stands alone; below it, "layers[0]" and
// "env" give "layers[0].env".
std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
  return fmt::format("{}[{}]", path, i);
}

// Refuses fields the caller does not list, so a misspelt one is reported instead of quietly
// leaving its default in force. It also refuses non-objects, which the key lookups after it depend
// on.
void CheckKeys(const json& object, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!object.is_object()) Fail(path, "must be an object");
  for (const auto& item : object.items()) {
    // A plain name rather than a structured binding: clang 14 cannot capture bindings in lambdas.
    const std::string& key = item.key();
    const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
    if (!known) Fail(Join(path, key), "unknown field");
  }
}

// The fallback is returned without a range check. Callers use this to mark a missing field with a
// value the range excludes, such as 0 for a length that must be at least 0.001.
double Number(const json& object, const std::string& path, const char* key, double fallback, double lo,
              double hi) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(Join(path, key), "must be a number");
  const double v = it->get<double>();
  // Negated so that a NaN, for which both comparisons are false, is refused as well.
  if (!(v >= lo && v <= hi)) Fail(Join(path, key), fmt::format("{} is outside {} .. {}", v, lo, hi));
  return v;
}

double RequiredNumber(const json& object, const std::string& path, const char* key, double lo, double hi) {
  if (!object.contains(key)) Fail(Join(path, key), "is required");
  return Number(object, path, key, 0, lo, hi);
}

std::string Text(const json& object, const std::string& path, const char* key, const std::string& fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_string()) Fail(Join(path, key), "must be a string");
  return it->get<std::string>();
}

template <typename E>
E Choice(const std::string& value, const std::string& field,
         std::initializer_list<std::pair<const char*, E>> options) {
  std::string names;
  for (const auto& [name, e] : options) {
    if (value == name) return e;
    // Collected while searching, so that the error can list the choices.
    names += names.empty() ? name : std::string(", ") + name;
  }
  Fail(field, fmt::format("'{}' is not one of {}", value, names));
}

// ---------------------------------------------------------------------------------------------------
// Curves and envelopes from their fields.

Curve ParseCurve(const json& value, const std::string& field, double span, double lo, double hi) {
  // A plain number becomes a single point at time 0, a sweep object two points, and a list one
  // point for each breakpoint. The caller's lo and hi apply to the values in all three forms, not
  // to the times.
  Curve curve;
  auto checked = [&](double v, const std::string& where) {
    if (!(v >= lo && v <= hi)) Fail(where, fmt::format("{} is outside {} .. {}", v, lo, hi));
    return v;
  };
  if (value.is_number()) {
    curve.points = {{0.0, checked(value.get<double>(), field)}};
    return curve;
  }
  if (value.is_object()) {
    CheckKeys(value, field, {"from", "to", "curve", "time"});
    // The wide range here only tests that the number is present and finite in practice; the
    // checked call applies the caller's own limits.
    const double from = checked(RequiredNumber(value, field, "from", -1e9, 1e9), Join(field, "from"));
    const double to = checked(RequiredNumber(value, field, "to", -1e9, 1e9), Join(field, "to"));
    // A sweep without a time of its own lasts for the whole span the caller gives.
    const double time = Number(value, field, "time", span, 1e-4, 600);
    curve.points = {{0.0, from}, {time, to}};
    // An exponential sweep multiplies its way from one end to the other and so cannot touch or
    // cross 0. 200 to 50 therefore defaults to exp and 1 to 0 to lin.
    const bool positive = from > 0 && to > 0;
    curve.exponential = Choice<bool>(Text(value, field, "curve", positive ? "exp" : "lin"),
                                     Join(field, "curve"), {{"exp", true}, {"lin", false}});
    if (curve.exponential && !positive) Fail(Join(field, "curve"), "an exp sweep needs two positive ends");
    return curve;
  }
  if (value.is_array() && !value.empty()) {
    // Emptied so that back() in the order check sees only breakpoints from this list.
    curve.points.clear();
    for (size_t i = 0; i < value.size(); ++i) {
      const json& p = value[i];
      const std::string where = Index(field, i);
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        Fail(where, "a breakpoint is [time, value]");
      const double t = p[0].get<double>();
      // Equal times pass, so two breakpoints may share one moment.
      if (t < 0 || (!curve.points.empty() && t < curve.points.back().first))
        Fail(where, "breakpoint times must start at 0 or later and not go back");
      curve.points.emplace_back(t, checked(p[1].get<double>(), where));
    }
    return curve;
  }
  Fail(field, "must be a number, a {from, to} sweep or a list of [time, value] breakpoints");
}

Curve CurveField(const json& object, const std::string& path, const char* key, double fallback, double span,
                 double lo, double hi) {
  const auto it = object.find(key);
  if (it == object.end()) return Curve::Constant(fallback);
  return ParseCurve(*it, Join(path, key), span, lo, hi);
}

Envelope ParseEnvelope(const json& layer, const std::string& path, const Envelope& fallback, double span) {
  const auto it = layer.find("env");
  // A list replaces the envelope with a breakpoint curve held to 0 .. 1. An object overrides
  // single fields, and those it leaves out keep the caller's fallback.
  if (it == layer.end()) return fallback;
  const std::string field = Join(path, "env");
  Envelope env;
  if (it->is_array()) {
    env.breakpoints = true;
    env.curve = ParseCurve(*it, field, span, 0, 1);
    return env;
  }
  CheckKeys(*it, field, {"attack", "decay", "sustain", "release"});
  env.attack = Number(*it, field, "attack", fallback.attack, 0, 60);
  env.decay = Number(*it, field, "decay", fallback.decay, 0, 60);
  env.sustain = Number(*it, field, "sustain", fallback.sustain, 0, 1);
  env.release = Number(*it, field, "release", fallback.release, 0, 60);
  return env;
}

// ---------------------------------------------------------------------------------------------------
// Effects.

void ApplyEffects(const json& layer, const std::string& path, Buffer& buf, int rate) {
  // Effects run in list order, each on what the one before left in the buffer, so a drive before a
  // lowpass sounds different from one after it. The buffer keeps its size here, so tails need room
  // that was added earlier.
  const auto it = layer.find("effects");
  if (it == layer.end()) return;
  const std::string field = Join(path, "effects");
  if (!it->is_array()) Fail(field, "must be a list");
  // Default duration for cutoff and gain sweeps: the whole buffer, including room kept for tails.
  // 88200 samples at 44100 Hz give 2 s.
  const double span = static_cast<double>(buf.size()) / rate;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& fx = (*it)[i];
    const std::string where = Index(field, i);
    if (!fx.is_object()) Fail(where, "must be an object");
    const std::string type = Text(fx, where, "type", "");
    if (type == "lowpass" || type == "highpass" || type == "bandpass") {
      // The allowed fields depend on the type, so a "q" on a drive is an unknown field.
      CheckKeys(fx, where, {"type", "cutoff", "q"});
      if (!fx.contains("cutoff")) Fail(Join(where, "cutoff"), "is required");
      const Curve cutoff = ParseCurve(fx["cutoff"], Join(where, "cutoff"), span, 10, 30000);
      const double q = Number(fx, where, "q", 0.707, 0.1, 40);
      const auto kind = type == "lowpass"    ? FilterKind::Lowpass
                        : type == "highpass" ? FilterKind::Highpass
                                             : FilterKind::Bandpass;
      dsp::Filter(buf, kind, cutoff, q, rate);
    } else if (type == "drive") {
      CheckKeys(fx, where, {"type", "amount"});
      dsp::Drive(buf, RequiredNumber(fx, where, "amount", 0, 50));
    } else if (type == "delay") {
      CheckKeys(fx, where, {"type", "time", "feedback", "mix"});
      // Feedback ends at 0.95 because at 1 the echoes of a feedback delay would never die away.
      dsp::Delay(buf, RequiredNumber(fx, where, "time", 0.001, 5),
                 Number(fx, where, "feedback", 0.3, 0, 0.95), Number(fx, where, "mix", 0.3, 0, 1), rate);
    } else if (type == "reverb") {
      CheckKeys(fx, where, {"type", "size", "damp", "mix"});
      dsp::Reverb(buf, Number(fx, where, "size", 0.5, 0, 1), Number(fx, where, "damp", 0.4, 0, 1),
                  Number(fx, where, "mix", 0.3, 0, 1), rate);
    } else if (type == "tremolo") {
      CheckKeys(fx, where, {"type", "rate", "depth"});
      dsp::Tremolo(buf, RequiredNumber(fx, where, "rate", 0.01, 1000), Number(fx, where, "depth", 0.5, 0, 1),
                   rate);
    } else if (type == "gain") {
      CheckKeys(fx, where, {"type", "value"});
      if (!fx.contains("value")) Fail(Join(where, "value"), "is required");
      const Curve value = ParseCurve(fx["value"], Join(where, "value"), span, 0, 16);
      dsp::Gain(buf, value, rate);
    } else {
      Fail(Join(where, "type"),
           fmt::format("'{}' is not one of lowpass, highpass, bandpass, drive, delay, reverb, "
                       "tremolo, gain",
                       type));
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Note sequences.

struct Note {
  double start = 0;     // seconds
  double duration = 0;  // seconds the gate stays open
  // In Hz, one entry for each member of a chord: "C4+E4" gives two.
  std::vector<double> freqs;
};

// Returns 0 for a name it cannot read, which ParseNotes reports as an error. Other names go
// through MIDI numbers, where A4 is 69 at 440 Hz: C4 is (4 + 1) * 12 + 0 = 60, nine semitones
// lower, about 261.6 Hz.
double NoteFrequency(const std::string& name) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // The letter range keeps the table index within 0 .. 6, and the length test makes name[1]
  // readable.
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  // An accidental may leave the octave without special handling: Cb4 becomes 59, which is B3, and
  // B#4 becomes 72, which is C5.
  if (name[i] == '#')
    semitone += 1, ++i;
  else if (name[i] == 'b')
    semitone -= 1, ++i;
  // The length is tested first: for "C#" i is already 2, and the function returns before reading a
  // digit.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;  // one octave digit, 0 .. 9
  const int octave = name[i] - '0';
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Note> ParseNotes(const std::string& text, const std::string& field, double tokenSeconds,
                             int repeat, double& totalSeconds) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string token; in >> token;)
    if (token != "|") tokens.push_back(token);
  std::vector<Note> pattern;
  bool open = false;  // whether "-" may extend the last note
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const double start = static_cast<double>(i) * tokenSeconds;
    if (token == ".") {
      // A rest ends the note, so a hold directly after it is an error and does not lengthen the
      // earlier note.
      open = false;
      continue;
    }
    if (token == "-") {
      if (!open) Fail(field, fmt::format("token {} '-' holds nothing (no note before it)", i + 1));
      pattern.back().duration += tokenSeconds;
      continue;
    }
    Note note{start, tokenSeconds, {}};
    std::istringstream chord(token);
    for (std::string name; std::getline(chord, name, '+');) {
      const double f = NoteFrequency(name);
      if (f <= 0) Fail(field, fmt::format("token {} '{}' is not a note like C4, F#3 or Bb2", i + 1, token));
      note.freqs.push_back(f);
    }
    if (note.freqs.empty()) Fail(field, fmt::format("token {} '{}' is not a note", i + 1, token));
    pattern.push_back(std::move(note));
    open = true;
  }
  // Counted from the tokens and not from the last note's end, so trailing rests keep their time
  // between repeats.
  const double patternSeconds = static_cast<double>(tokens.size()) * tokenSeconds;
  totalSeconds = patternSeconds * repeat;
  std::vector<Note> notes;
  for (int r = 0; r < repeat; ++r)
    for (Note note : pattern) {
      note.start += r * patternSeconds;
      notes.push_back(std::move(note));
    }
  return notes;
}

// ---------------------------------------------------------------------------------------------------
// Layer fields.

uint64_t Seed(const std::string& recipe, size_t layer) {
  // Gives each layer of a recipe a different seed that stays the same within a run. The multiplier
  // is odd, so two layer indexes cannot give the same product, and the + 1 keeps layer 0 from
  // leaving the bare name hash.
  return std::hash<std::string>{}(recipe) ^ (0x9E3779B97F4A7C15ull * (layer + 1));
}

// Reads the oscillator fields shared by tone and note layers. Here span is the default duration of
// sweeps: the layer's length for a tone, one token for notes. Note layers pass needFreq as false
// because their pitch comes from the notes.
ToneSpec ParseTone(const json& layer, const std::string& path, double span, const Envelope& envFallback,
                   bool needFreq) {
  ToneSpec tone;
  // The empty default is not among the choices, so a layer without "osc" fails here with the list
  // of wave names.
  tone.wave = Choice<Wave>(Text(layer, path, "osc", ""), Join(path, "osc"),
                           {{"sine", Wave::Sine},
                            {"square", Wave::Square},
                            {"saw", Wave::Saw},
                            {"triangle", Wave::Triangle},
                            {"noise", Wave::Noise}});
  tone.color = Choice<NoiseColor>(
      Text(layer, path, "color", "white"), Join(path, "color"),
      {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
  // Noise has no pitch, so a "freq" given with it is accepted but not read.
  if (needFreq && tone.wave != Wave::Noise) {
    if (!layer.contains("freq")) Fail(Join(path, "freq"), "is required for a tone");
    tone.freq = ParseCurve(layer["freq"], Join(path, "freq"), span, 1, 20000);
  }
  tone.duty = Number(layer, path, "duty", 0.5, 0.01, 0.99);
  if (const auto fm = layer.find("fm"); fm != layer.end()) {
    const std::string field = Join(path, "fm");
    CheckKeys(*fm, field, {"ratio", "index"});
    tone.fm = true;
    tone.fmRatio = RequiredNumber(*fm, field, "ratio", 0.01, 32);
    tone.fmIndex = CurveField(*fm, field, "index", 1.0, span, 0, 100);
  }
  tone.env = ParseEnvelope(layer, path, envFallback, span);
  return tone;
}

// Seconds from the clip's start, and a factor on the layer's samples. The factor is not limited,
// so a negative one inverts that copy.
struct Placement {
  double time;
  double gain;
};

// A bare 0.5 is one start, while [0, [1, 0.5]] is two, the second at half gain. The times need not
// be in order, so RenderLayer searches for the earliest.
std::vector<Placement> ParsePlacements(const json& layer, const std::string& path) {
  const auto it = layer.find("at");
  if (it == layer.end()) return {{0.0, 1.0}};
  const std::string field = Join(path, "at");
  auto time = [&](const json& v, const std::string& where) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 120)
      Fail(where, "a start time is 0 .. 120 s");
    return v.get<double>();
  };
  if (it->is_number()) return {{time(*it, field), 1.0}};
  if (!it->is_array() || it->empty()) Fail(field, "must be a time or a list of times and [time, gain] pairs");
  std::vector<Placement> placements;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& p = (*it)[i];
    const std::string where = Index(field, i);
    if (p.is_array()) {
      if (p.size() != 2 || !p[1].is_number()) Fail(where, "a placement is [time, gain]");
      placements.push_back({time(p[0], where), p[1].get<double>()});
    } else {
      placements.push_back({time(p, where), 1.0});
    }
  }
  return placements;
}

// ---------------------------------------------------------------------------------------------------
// Layers and the finished clip.

enum class Loop { None, Tail, Crossfade };

// Renders another recipe for a layer, or fails naming the layer's field.
using PartRenderer = std::function<ClipRef(const std::string& name, const std::string& field)>;

// Refers to the recipe's name without copying it, so it must not outlive the RenderCached call
// that builds it.
struct LayerContext {
  const std::string& recipe;
  size_t index;
  std::string path;  // "layers[i]"
  double span;       // seconds the clip renders (with a loop's overflow); 0 when only the layers tell
  int rate;
};

// A layer's samples, from its earliest start time, and where (and how loud) each copy goes.
struct PlacedLayer {
  Buffer samples;
  std::vector<Placement> at;
};

Buffer RenderPartLayer(const json& layer, const LayerContext& c, double gain, double room,
                       const PartRenderer& render) {
  CheckKeys(layer, c.path, {"sound", "pitch", "gain", "at", "effects", "about"});
  const std::string other = Text(layer, c.path, "sound", "");
  const double pitch = Number(layer, c.path, "pitch", 1.0, 0.05, 20);
  // A recipe that cannot be rendered throws from this call, so the result needs no null test.
  const ClipRef part = render(other, Join(c.path, "sound"));
  // Tested before the buffer is sized, since a low pitch stretches the part: at 0.05 a 10 s part
  // would last 200 s.
  if (part->LengthSeconds() / pitch > kLongestLayerSeconds)
    Fail(Join(c.path, "pitch"), fmt::format("slows '{}' to over {} s", other, kLongestLayerSeconds));
  // How far each output sample moves through the part. At equal rates pitch 2 gives step 2 and
  // half the length, and pitch 0.5 gives step 0.5 and twice the length.
  const double step = pitch * part->sampleRateHz / c.rate;
  // Rounding down puts the last read position at least about one step before the part's end, which
  // keeps index in range.
  const auto length = static_cast<size_t>(static_cast<double>(part->samples.size()) / step);
  Buffer buf(std::max(length, static_cast<size_t>(room * c.rate)), 0.0f);
  for (size_t s = 0; s < length; ++s) {
    const double pos = static_cast<double>(s) * step;
    const auto index = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(index));
    const float s0 = part->samples[index];
    // Beyond the last sample the interpolation heads for 0.
    const float s1 = index + 1 < part->samples.size() ? part->samples[index + 1] : 0.0f;
    buf[s] = static_cast<float>((s0 + (s1 - s0) * frac) * gain);
  }
  // Slowed down, linear interpolation leaves images of the part's spectrum above its new top.
  if (step < 0.95) {
    // Sits just below the part's shifted upper limit. At 44100 Hz and step 0.5 that limit drops
    // from 22050 to 11025 Hz, and the cutoff is 9922.5 Hz. The second pass makes the slope
    // steeper.
    const Curve top = Curve::Constant(0.45 * c.rate * step);
    for (int pass = 0; pass < 2; ++pass) dsp::Filter(buf, FilterKind::Lowpass, top, 0.707, c.rate);
  }
  return buf;
}

// Adds every note, chord member and detuned copy into one buffer, reusing a single ToneSpec in
// which only the seed changes; the duration and frequency factor go to AddTone as arguments.
Buffer RenderNotesLayer(const json& layer, const LayerContext& c, double gain, double room) {
  CheckKeys(layer, c.path,
            {"osc", "color", "duty", "fm", "notes", "bpm", "step", "gate", "repeat", "detune", "env", "gain",
             "at", "effects", "about"});
  const double bpm = Number(layer, c.path, "bpm", 120, 10, 400);
  // The step is in beats: 0.5 at 120 bpm gives 0.5 * 60 / 120 = 0.25 s for each token.
  const double tokenSeconds = Number(layer, c.path, "step", 1, 0.0625, 16) * 60.0 / bpm;
  const double gateFraction = Number(layer, c.path, "gate", 0.9, 0.05, 1);
  // A fraction is cut off, so 2.9 plays the pattern twice.
  const int repeat = static_cast<int>(Number(layer, c.path, "repeat", 1, 1, 64));
  // Fallback for the envelope fields a recipe leaves out.
  Envelope noteEnv;
  noteEnv.attack = 0.005;
  noteEnv.decay = 0.1;
  noteEnv.sustain = 0.7;
  noteEnv.release = 0.1;
  ToneSpec tone = ParseTone(layer, c.path, tokenSeconds, noteEnv, false);
  // The tail below is taken from the release time, which a breakpoint list does not set.
  if (tone.env.breakpoints) Fail(Join(c.path, "env"), "notes take an attack/decay/sustain/release envelope");
  tone.freq.points = {{0.0, 1.0}};  // scaled by each note's frequency
  tone.gain = gain;
  std::vector<double> detune{0.0};
  if (const auto d = layer.find("detune"); d != layer.end()) {
    if (!d->is_array() || d->empty() ||
        !std::all_of(d->begin(), d->end(), [](const json& cents) { return cents.is_number(); }))
      Fail(Join(c.path, "detune"), "must be a list of cents");
    detune = d->get<std::vector<double>>();
  }
  // Indexing a const json object requires the key to exist; RenderLayer chose this function
  // because it does.
  if (!layer["notes"].is_string()) Fail(Join(c.path, "notes"), "must be a string of notes");
  double seconds = 0;
  const std::vector<Note> notes =
      ParseNotes(layer["notes"].get<std::string>(), Join(c.path, "notes"), tokenSeconds, repeat, seconds);
  const double tail = tone.env.release;
  if (seconds + tail > kLongestLayerSeconds)
    Fail(Join(c.path, "notes"),
         fmt::format("last {:.0f} s, over {} s", seconds + tail, kLongestLayerSeconds));

  // Leaves room for the last note's release after the pattern, or for the rest of the clip if that
  // is longer.
  Buffer buf(static_cast<size_t>(std::max(seconds + tail, room) * c.rate), 0.0f);
  uint64_t voice = Seed(c.recipe, c.index);
  for (const Note& note : notes) {
    const auto start = static_cast<size_t>(note.start * c.rate);
    // Keeps the pointer and the remaining length handed to AddTone valid.
    if (start >= buf.size()) continue;
    for (double f : note.freqs)
      for (double cents : detune) {
        tone.seed = ++voice;
        // The gated part of the note plus its release: 0.5 s at gate 0.9 with a release of 0.1
        // asks for 0.55 s. Cents are hundredths of a semitone, so 1200 doubles the frequency and
        // -1200 halves it.
        dsp::AddTone(tone, note.duration * gateFraction + tail, buf.data() + start, buf.size() - start,
                     c.rate, f * std::pow(2.0, cents / 1200.0));
      }
  }
  // Detuned copies add up like uncorrelated voices: keep the level of one.
  const double voices = static_cast<double>(detune.size());
  // Four detuned copies are divided by 2. Chord members are not counted, so a chord keeps the
  // summed level of its notes.
  for (float& s : buf) s = static_cast<float>(s / std::sqrt(voices));
  return buf;
}

Buffer RenderToneLayer(const json& layer, const LayerContext& c, double gain, double first, double room) {
  CheckKeys(
      layer, c.path,
      {"osc", "color", "freq", "duty", "fm", "env", "gain", "at", "length", "seed", "effects", "about"});
  // A given length is at least 0.0005, so 0 can only mean that the field is missing.
  double length = Number(layer, c.path, "length", 0, 0.0005, 120);
  if (length <= 0) {
    if (c.span <= 0) Fail(Join(c.path, "length"), "is required when the sound has no length");
    // Without its own length the tone runs from the layer's earliest start to the end of the span:
    // starting at 1.5 s in 4 s gives 2.5 s. The floor keeps the length above 0 for a layer that
    // starts at or after the end.
    length = std::max(0.0005, c.span - first);
  }
  ToneSpec tone = ParseTone(layer, c.path, length, Envelope{}, true);
  tone.gain = gain;
  // The recipe's seed shifts the layer's own, so changing it varies the noise. A double holds
  // whole numbers exactly up to 1e15 and beyond, so different whole seeds stay different.
  tone.seed = static_cast<uint64_t>(Number(layer, c.path, "seed", 0, 0, 1e15)) + Seed(c.recipe, c.index);
  Buffer buf(static_cast<size_t>(std::max(length, room) * c.rate), 0.0f);
  dsp::AddTone(tone, length, buf.data(), buf.size(), c.rate);
  return buf;
}

// Renders the samples once, long enough for the earliest placement; MixLayers adds the same
// samples at each start and cuts later copies at the clip's end. Placement gains are applied there
// too, after the effects, so a drive distorts every copy alike.
PlacedLayer RenderLayer(const json& layer, const LayerContext& c, const PartRenderer& render) {
  if (!layer.is_object()) Fail(c.path, "must be an object");
  PlacedLayer placed{{}, ParsePlacements(layer, c.path)};
  const double gain = Number(layer, c.path, "gain", 1.0, 0, 16);
  double first = placed.at.front().time;
  for (const Placement& p : placed.at) first = std::min(first, p.time);
  // Room from the layer's start to the end of the clip, so that effect tails are kept.
  const double room = c.span > 0 ? std::max(0.0, c.span - first) : 0.0;
  // The order decides which kind a layer is. Notes are tested before osc because a note layer
  // carries an "osc" field as well.
  if (layer.contains("sound")) {
    placed.samples = RenderPartLayer(layer, c, gain, room, render);
  } else if (layer.contains("notes")) {
    placed.samples = RenderNotesLayer(layer, c, gain, room);
  } else if (layer.contains("osc")) {
    placed.samples = RenderToneLayer(layer, c, gain, first, room);
  } else {
    Fail(c.path, "needs one of 'osc' (a tone), 'notes' (a sequence) or 'sound' (another recipe)");
  }
  ApplyEffects(layer, c.path, placed.samples, c.rate);
  return placed;
}

Buffer MixLayers(const std::vector<PlacedLayer>& layers, double span, int rate) {
  // A known span fixes the size, and copies are cut there. With none, the furthest end of a copy
  // decides: one second of samples placed at 0 and 2 s gives 3 s.
  auto total = static_cast<size_t>(std::llround(span * rate));
  if (span <= 0)
    for (const PlacedLayer& layer : layers)
      for (const Placement& at : layer.at)
        total = std::max(total, static_cast<size_t>(at.time * rate) + layer.samples.size());
  Buffer mix(total, 0.0f);
  for (const PlacedLayer& layer : layers)
    for (const Placement& at : layer.at) {
      const auto offset = static_cast<size_t>(at.time * rate);
      for (size_t s = 0; s < layer.samples.size() && offset + s < total; ++s)
        mix[offset + s] += static_cast<float>(layer.samples[s] * at.gain);
    }
  return mix;
}

// Cuts the render to `length` samples; for a loop, what was rendered past the end joins the start.
void CloseLoop(Buffer& mix, size_t length, Loop loop) {
  // The sizes are unsigned, so a mix shorter than length would make the subtraction below wrap to
  // a huge overflow.
  mix.resize(std::max(mix.size(), length), 0.0f);
  const size_t overflow = mix.size() - length;
  if (loop == Loop::Tail) {
    // The modulo lets a tail longer than the clip go round more than once: with length 100,
    // overflow sample 250 is added to sample 50.
    for (size_t s = 0; s < overflow; ++s) mix[s % length] += mix[length + s];
  } else if (loop == Loop::Crossfade) {
    // Equal-power: the head fades in as the overflow (the continuation of the end) fades out.
    for (size_t s = 0; s < overflow && s < length; ++s) {
      // At s = 0 only the overflow sounds, and since it continues the clip's last sample, the jump
      // back to the start is smooth. Halfway through the overflow both factors are about 0.707, so
      // their squares add up to 1.
      const double x = static_cast<double>(s) / static_cast<double>(overflow) * std::numbers::pi / 2;
      mix[s] = static_cast<float>(mix[s] * std::sin(x) + mix[length + s] * std::cos(x));
    }
  }
  mix.resize(length);
}

// Works backwards from the last sample, which becomes 0. A fade of 4 samples scales the final four
// by 0.75, 0.5, 0.25 and 0. With 0 samples the loop does not run, so nothing is divided by 0.
void FadeOut(Buffer& mix, size_t samples) {
  samples = std::min(samples, mix.size());
  for (size_t s = 0; s < samples; ++s)
    mix[mix.size() - 1 - s] *= static_cast<float>(static_cast<double>(s) / static_cast<double>(samples));
}

void Normalize(Buffer& mix, double peak) {
  float loudest = 0;
  for (float s : mix) {
    // Tested on each sample because the std::max below would pass over a NaN without a trace.
    if (!std::isfinite(s)) Fail("", "rendering produced an invalid sample (an unstable filter or feedback?)");
    loudest = std::max(loudest, std::abs(s));
  }
  // Also keeps the division below from using 0 or from raising rounding noise to full level.
  if (loudest < 1e-6f) Fail("layers", "the sound renders as silence");
  // Scales up as well as down: a loudest sample of 0.445 and a peak of 0.89 double everything.
  // Layer gains therefore set the balance between layers, not the clip's final level.
  const float scale = static_cast<float>(peak) / loudest;
  for (float& s : mix) s *= scale;
}

}  // namespace

// A value that is not an object is replaced by an empty one, so each later Render reports a
// missing recipe.
SoundSynth::SoundSynth(nlohmann::json recipes, int sampleRateHz)
    : recipes_(recipes.is_object() ? std::move(recipes) : json::object()),
      sampleRateHz_(sampleRateHz > 0 ? sampleRateHz : 44100) {}

// Standard exceptions and recipe errors stop here and become text, with the field's path in front
// when there is one. On success error is left as it was.
ClipRef SoundSynth::Render(const std::string& name, std::string& error) {
  try {
    return RenderCached(name);
  } catch (const RecipeError& e) {
    error = e.field.empty() ? e.what : e.field + ": " + e.what;
  } catch (const std::exception& e) {  // e.g. a json type error inside a value we did not pre-check
    error = e.what();
  }
  return nullptr;
}

// Finished clips are kept by name, so a part used by several recipes is rendered once for each
// SoundSynth. Failures are not kept, so a broken part is tried again by the next recipe that uses
// it.
ClipRef SoundSynth::RenderCached(const std::string& name) {
  if (const auto hit = cache_.find(name); hit != cache_.end()) return hit->second;
  const auto found = recipes_.find(name);
  if (found == recipes_.end()) Fail("", fmt::format("no recipe named '{}'", name));
  const json& recipe = *found;
  const int rate = sampleRateHz_;
  CheckKeys(recipe, "", {"length", "peak", "fade", "loop", "loopSeconds", "layers", "effects", "about"});

  // 0 stands for no declared length, in which case the layers decide how long the clip is.
  const double declaredLength = Number(recipe, "", "length", 0, 0.001, 120);
  const double peak = Number(recipe, "", "peak", 0.89, 0.01, 0.99);
  const double fade = Number(recipe, "", "fade", 0.005, 0, 1);
  const Loop loop = recipe.contains("loop")
                        ? Choice<Loop>(Text(recipe, "", "loop", ""), "loop",
                                       {{"tail", Loop::Tail}, {"crossfade", Loop::Crossfade}})
                        : Loop::None;
  const double loopSeconds = Number(recipe, "", "loopSeconds", 2.0, 0.01, 30);
  if (loop != Loop::None && declaredLength <= 0) Fail("length", "a loop needs its length");
  // A 4 s loop with the default loopSeconds renders 6 s, and CloseLoop works the last 2 s into the
  // start.
  const double span = declaredLength + (loop != Loop::None ? loopSeconds : 0.0);  // 0: unknown yet

  const auto layers = recipe.find("layers");
  if (layers == recipe.end() || !layers->is_array() || layers->empty())
    Fail("layers", "must be a non-empty list");

  // Marks the recipe as in progress before its layers are rendered, since they may ask for other
  // recipes.
  rendering_.insert(name);
  // The destructor removes the mark on exceptions too. A mark left behind by a failed recipe would
  // make later uses of it look like a cycle.
  struct Unmark {
    std::set<std::string>& set;
    const std::string& name;
    ~Unmark() { set.erase(name); }
  } unmark{rendering_, name};
  const PartRenderer part = [this](const std::string& other, const std::string& field) {
    // If A uses B and B uses A, both are marked when B's layer asks for A, and it fails here
    // instead of recursing without end.
    if (rendering_.count(other)) Fail(field, fmt::format("'{}' would use itself", other));
    try {
      return RenderCached(other);
    } catch (const RecipeError& e) {
      // Wraps the inner error in the field that asked for the part, so a failure several recipes
      // deep names each one on the way. Other exceptions pass through to Render unchanged.
      Fail(field,
           fmt::format("recipe '{}' failed ({}{}{})", other, e.field, e.field.empty() ? "" : ": ", e.what));
    }
  };

  std::vector<PlacedLayer> placed;
  for (size_t i = 0; i < layers->size(); ++i)
    placed.push_back(RenderLayer((*layers)[i], LayerContext{name, i, Index("layers", i), span, rate}, part));
  Buffer mix = MixLayers(placed, span, rate);
  // Runs before CloseLoop, so for a loop the effects' tails in the overflow are carried into the
  // start as well.
  ApplyEffects(recipe, "", mix, rate);

  // Rounded the same way as the span in MixLayers, so without a loop the mix already has this
  // length.
  const size_t length =
      declaredLength > 0 ? static_cast<size_t>(std::llround(declaredLength * rate)) : mix.size();
  if (length == 0) Fail("length", "the sound is empty");
  CloseLoop(mix, length, loop);
  // A loop gets no fade, which would be heard as a dip at the end of each round.
  if (loop == Loop::None) FadeOut(mix, static_cast<size_t>(fade * rate));
  dsp::RemoveDc(mix, rate, loop != Loop::None);
  // Comes last because the mixing, fading and DC removal before it all change the peak.
  Normalize(mix, peak);

  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRateHz = rate;
  clip->samples = std::move(mix);
  // Stored only when complete, so a render that throws leaves no entry; the cache and the callers
  // share one clip object.
  cache_[name] = clip;
  return clip;
}

}  // namespace engine
