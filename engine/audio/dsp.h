#pragma once
// The synthesiser's signal blocks: breakpoint curves, envelopes, band-limited oscillators, biquad
// filters and a few effects, all on mono float buffers. Recipes and their parsing live in synth.h.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::dsp {

using Buffer = std::vector<float>;

// A value over time (seconds). One point is a constant; more are breakpoints joined linearly, or
// exponentially when `exponential` is set and both ends are positive; held outside the first and last.
struct Curve {
  std::vector<std::pair<double, double>> points{{0.0, 0.0}};  // (seconds, value), ascending times
  bool exponential = false;

  static Curve Constant(double value) {
    Curve c;
    c.points = {{0.0, value}};
    return c;
  }
  bool IsConstant() const { return points.size() == 1; }
  double First() const { return points.front().second; }
  // `hint` is the caller's cursor: evaluating at increasing times costs O(1) each.
  double At(double t, size_t& hint) const;
};

// Either attack/decay/sustain/release (seconds; sustain is a level 0..1, the release starts when the
// gate closes) or a breakpoint level curve.
struct Envelope {
  bool breakpoints = false;
  Curve curve;
  double attack = 0.002, decay = 0.0, sustain = 1.0, release = 0.01;

  double Release() const { return breakpoints ? 0.0 : release; }
  // Level at time t of a sound whose gate closes at `gate` seconds.
  double At(double t, double gate, size_t& hint) const;

 private:
  double Held(double t) const;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class NoiseColor { White, Pink, Brown };

struct ToneSpec {
  Wave wave = Wave::Sine;
  NoiseColor color = NoiseColor::White;
  double duty = 0.5;                  // square: share of the period spent high
  Curve freq = Curve::Constant(440);  // Hz
  bool fm = false;                    // sine only: phase modulation by a sine at fmRatio x freq
  double fmRatio = 1;
  Curve fmIndex = Curve::Constant(1);  // radians of phase deviation
  Envelope env;
  double gain = 1;
  uint64_t seed = 1;  // noise
};

// Adds `seconds` of the tone (its envelope's release included) to out[0 .. count), at `freqScale`
// times its frequency curve. Saw and square are band-limited (polynomial BLEP).
void AddTone(const ToneSpec& tone, double seconds, float* out, size_t count, int rate,
             double freqScale = 1.0);

enum class FilterKind { Lowpass, Highpass, Bandpass };
// RBJ biquad, 12 dB/octave; a bandpass peaks at 0 dB. A sweeping cutoff is followed every 32 samples.
void Filter(Buffer& buf, FilterKind kind, const Curve& cutoffHz, double q, int rate);
// tanh saturation; `amount` 0 is gentle, 50 is near-square. Full scale stays full scale.
void Drive(Buffer& buf, double amount);
// A feedback echo: `mix` 0 is dry only, 1 is echoes only.
void Delay(Buffer& buf, double seconds, double feedback, double mix, int rate);
// A small Schroeder reverb in the Freeverb layout (damped combs in parallel, allpasses after).
void Reverb(Buffer& buf, double size, double damp, double mix, int rate);
// Amplitude wobble: the level dips by `depth` once per cycle.
void Tremolo(Buffer& buf, double hz, double depth, int rate);
void Gain(Buffer& buf, const Curve& gain, int rate);
// Removes DC (asymmetric waves and drive leave some) with a 10 Hz highpass. A loop's filter starts warm
// from a first pass, so that its start joins its end smoothly.
void RemoveDc(Buffer& buf, int rate, bool loop);

}  // namespace engine::dsp
