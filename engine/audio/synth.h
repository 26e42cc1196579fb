#pragma once
// The sound synthesiser: renders a clip from a recipe, a small JSON language of layered oscillators,
// envelopes, filters and effects. Owns the recipe text and a cache of clips that other recipes reuse;
// it knows nothing of files (SoundLibrary reads them) or playback (Mixer).
//
// A recipe (all times in seconds, frequencies in Hz):
//   { "length": 0.3,                     clip length; optional when every layer has a length
//     "peak": 0.89,                      the finished clip is scaled so that its peak is this (0..0.99)
//     "fade": 0.005,                     fade-out at the end against clicks (not for loops)
//     "loop": "tail" | "crossfade",      loopable clip: the render runs on for "loopSeconds" (default 2)
//                                        and that overflow is added onto the start ("tail": reverb and
//                                        release tails ring into the next round) or cross-faded into
//                                        it ("crossfade": continuous drones and noise beds)
//     "layers": [ ... ], "effects": [ ... ] }      effects run over the mixed layers
// A layer is one of
//   tone:  { "osc": "sine|square|saw|triangle|noise", "freq": CURVE, "duty": 0.5 (square),
//            "color": "white|pink|brown" (noise), "fm": { "ratio": 1.4, "index": CURVE } (sine),
//            "env": ENVELOPE, "length": s (default: to the end of the clip), "seed": 0 (noise), ... }
//   notes: { "osc": ..., "notes": "A3 - C4 . E4+G4 | ...", "bpm": 96, "step": 0.5 (beats per token),
//            "gate": 0.9, "repeat": 1, "detune": [0, 7] (cents, one voice each), "env": ENVELOPE, ... }
//            a token is a note or a "+"-joined chord (C4, F#3, Bb2), "-" holds the previous one, "." rests
//   sound: { "sound": "other_recipe", "pitch": 1.0 (playback speed), ... }
// and every layer takes "gain" (1), "effects" and "at": a start time, or a list of start times
// and [time, gain] pairs (the layer is rendered once and placed at each).
// CURVE: a number; { "from": a, "to": b, "curve": "exp|lin", "time": s (default: the layer's length) };
//        or breakpoints [[t, v], ...] (linear between, held after the last).
// ENVELOPE: { "attack", "decay", "sustain" (level 0..1), "release" } with the release inside the
//        layer's length (a note's release follows its gate), or breakpoints [[t, level], ...].
// Effects, in order: { "type": "lowpass|highpass|bandpass", "cutoff": CURVE, "q": 0.707 },
//   { "type": "drive", "amount": 0..50 } (tanh saturation), { "type": "delay", "time", "feedback", "mix" },
//   { "type": "reverb", "size": 0..1, "damp": 0..1, "mix": 0..1 }, { "type": "tremolo", "rate", "depth" },
//   { "type": "gain", "value": CURVE }. Curves of effects count from the start of what they process.
// Recipes and layers may carry "about": free text for the reader. Unknown fields are errors (a misspelt field
// would otherwise be silently ignored). Rendering is deterministic: noise is seeded from the recipe's
// name and the layer's index.
#include "engine/audio/clip.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

namespace engine {

class SoundSynth {
 public:
  // `recipes`: an object of recipe name -> recipe. Names that start with "_" are parts for other
  // recipes; they render like any other.
  explicit SoundSynth(nlohmann::json recipes, int sampleRateHz = 44100);

  // Renders recipe `name`. On a recipe error returns null and sets `error` to "<field>: <what went
  // wrong>" (field "" for the recipe as a whole).
  ClipRef Render(const std::string& name, std::string& error);

  bool Has(const std::string& name) const { return recipes_.contains(name); }
  int SampleRateHz() const { return sampleRateHz_; }

 private:
  ClipRef RenderCached(const std::string& name);  // throws the recipe error

  nlohmann::json recipes_;
  int sampleRateHz_;
  std::map<std::string, ClipRef> cache_;
  std::set<std::string> rendering_;  // recipes on the current render path, to refuse cycles
};

}  // namespace engine
