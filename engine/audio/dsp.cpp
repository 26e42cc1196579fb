/*
 * Generates and shapes mono sound in float buffers. AddTone adds an oscillator or noise into a
 * buffer, with level and pitch read from envelopes and curves; the other functions rework a whole
 * buffer in place. Phases, filter memories and delay lines start afresh on each call, so a sound
 * has to be passed as one buffer, not in chunks. Each curve being followed needs a cursor of its
 * own, starting at 0.
 */
#include "engine/audio/dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::dsp {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

// The early returns leave t strictly between the first and last times, so hint + 1 is a valid
// point once the cursor settles. With points (0, 0), (1, 10), (3, 20) and t = 2 the cursor stops
// at 1, x is 0.5 and the result 15. The second loop lets a caller step back in time.
double Curve::At(double t, size_t& hint) const {
  if (points.size() == 1 || t <= points.front().first) return points.front().second;
  if (t >= points.back().first) return points.back().second;
  while (hint + 1 < points.size() && points[hint + 1].first < t) ++hint;
  while (hint > 0 && points[hint].first > t) --hint;
  const auto& [t0, v0] = points[hint];
  const auto& [t1, v1] = points[hint + 1];
  const double x = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
  // Equal times give equal ratios: halfway from 100 to 400 is 200, not 250. A zero or negative end
  // has no such ratio and falls through to the linear form.
  if (exponential && v0 > 0 && v1 > 0) return v0 * std::pow(v1 / v0, x);
  return v0 + (v1 - v0) * x;
}

double Envelope::At(double t, double gate, size_t& hint) const {
  if (breakpoints) return curve.At(t, hint);
  if (t >= gate) {
    const double x = release > 0 ? (t - gate) / release : 1.0;
    if (x >= 1) return 0.0;
    return Held(gate) * (1 - x) * (1 - x);
  }
  return Held(t);
}

// Linear attack, then a quadratic fall to the sustain level.
double Envelope::Held(double t) const {
  // A zero attack never reaches this division, because t is not negative.
  if (t < attack) return t / attack;
  const double x = decay > 0 ? (t - attack) / decay : 1.0;
  if (x >= 1) return sustain;
  return sustain + (1 - sustain) * (1 - x) * (1 - x);
}

namespace {

// A small, fast generator; noise needs no statistical finesse, only repeatability.
struct Noise {
  uint64_t state;
  // The added constant keeps seed 0 from giving a zero state, which the xor shifts could never
  // leave.
  explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 53 bits fit a double exactly and are scaled to the range -1 to 1.
    return static_cast<float>(static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }
};

// Band-limiting correction for the jumps of saw and square waves (polynomial BLEP).
double Blep(double t, double dt) {
  // `t` is the phase and `dt` the phase step per sample. The correction is nonzero only within one
  // sample of the wrap: it rises from 0 to 1 just before it and from -1 to 0 just after. A `dt` of
  // 0 takes neither branch, so nothing divides by it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

void AddTone(const ToneSpec& tone, double seconds, float* out, size_t count, int rate, double freqScale) {
  const size_t n = std::min(count, static_cast<size_t>(std::llround(seconds * rate)));
  // The release is part of `seconds`: a 0.5 s tone with a 0.1 s release closes its gate at 0.4 s.
  const double gate = std::max(0.0, seconds - tone.env.Release());
  Noise noise(tone.seed);
  double pink0 = 0, pink1 = 0, pink2 = 0, brown = 0;
  double phase = 0, modPhase = 0;
  size_t freqHint = 0, envHint = 0, fmHint = 0;
  const double invRate = 1.0 / rate;
  const double fixedFreq = tone.freq.First() * freqScale;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * invRate;
    const double level = tone.env.At(t, gate, envHint) * tone.gain;
    double s = 0;
    if (tone.wave == Wave::Noise) {
      const double w = noise.Next();
      switch (tone.color) {
        case NoiseColor::White:
          s = w;
          break;
        case NoiseColor::Pink:
          // Three one-pole lowpasses with memories of different length, plus a little raw noise,
          // add up to a roughly pink slope.
          pink0 = 0.99765 * pink0 + w * 0.0990460;
          pink1 = 0.96300 * pink1 + w * 0.2965164;
          pink2 = 0.57000 * pink2 + w * 1.0526913;
          s = (pink0 + pink1 + pink2 + w * 0.1848) * 0.25;
          break;
        case NoiseColor::Brown:
          // A leaky running sum: dividing by 1.02 keeps it within -1 to 1, where a plain sum would
          // wander off.
          brown = (brown + 0.02 * w) / 1.02;
          s = brown * 3.5;
          break;
      }
    } else {
      const double f = tone.freq.IsConstant() ? fixedFreq : tone.freq.At(t, freqHint) * freqScale;
      // The cap is half the sample rate, the highest pitch the buffer can hold. It also keeps the
      // phase wrap below to a single subtraction.
      const double dt = std::min(0.5, std::abs(f) * invRate);
      switch (tone.wave) {
        case Wave::Sine:
          if (tone.fm) {
            s = std::sin(kTwoPi * phase + tone.fmIndex.At(t, fmHint) * std::sin(kTwoPi * modPhase));
            modPhase += dt * tone.fmRatio;
            modPhase -= std::floor(modPhase);  // the ratio may take it past 1 in one step
          } else {
            s = std::sin(kTwoPi * phase);
          }
          break;
        case Wave::Saw:
          // The saw drops by 2 at the wrap, so the correction is subtracted; the square rises
          // there and adds it.
          s = 2.0 * phase - 1.0 - Blep(phase, dt);
          break;
        case Wave::Square: {
          s = phase < tone.duty ? 1.0 : -1.0;
          s += Blep(phase, dt);
          // Phase measured from the falling edge: with duty 0.25, phase 0.3 becomes 1.05 and wraps
          // to 0.05, just past the edge.
          const double shifted = phase + 1.0 - tone.duty;
          s -= Blep(shifted >= 1.0 ? shifted - 1.0 : shifted, dt);
          break;
        }
        case Wave::Triangle:
          // -1 at phase 0 and 1 at phase 0.5. It has no jumps, so it needs no correction.
          s = 1.0 - 4.0 * std::abs(phase - 0.5);
          break;
        case Wave::Noise:
          break;
      }
      phase += dt;  // dt <= 0.5, so one wrap is enough
      if (phase >= 1.0) phase -= 1.0;
    }
    out[i] += static_cast<float>(s * level);
  }
}

namespace {

// A second-order filter whose memory is z1 and z2. Tune replaces only the coefficients, so a sweep
// goes on from the current memory without a restart.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  FilterKind kind = FilterKind::Lowpass;

  void Tune(double cutoff, double q, int rate) {
    // Keeps the cutoff above zero and below half the rate, where alpha would vanish: 10 to 19845
    // Hz at a rate of 44100.
    const double f = std::clamp(cutoff, 10.0, 0.45 * rate);
    const double w0 = kTwoPi * f / rate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    switch (kind) {
      case FilterKind::Lowpass:
        b0 = (1 - cosw) / 2;
        b1 = 1 - cosw;
        b2 = b0;
        break;
      case FilterKind::Highpass:
        b0 = (1 + cosw) / 2;
        b1 = -(1 + cosw);
        b2 = b0;
        break;
      case FilterKind::Bandpass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;  // 0 dB peak gain
    }
    // Dividing by a0 here spares Run a division per sample.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2 * cosw / a0;
    a2 = (1 - alpha) / a0;
  }
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

}  // namespace

void Filter(Buffer& buf, FilterKind kind, const Curve& cutoff, double q, int rate) {
  Biquad bq;
  bq.kind = kind;
  size_t hint = 0;
  constexpr size_t kRetune = 32;  // samples between coefficient updates of a sweeping cutoff
  bq.Tune(cutoff.First(), q, rate);
  for (size_t i = 0; i < buf.size(); ++i) {
    if (!cutoff.IsConstant() && i % kRetune == 0)
      bq.Tune(cutoff.At(static_cast<double>(i) / rate, hint), q, rate);
    buf[i] = static_cast<float>(bq.Run(buf[i]));
  }
}

void Delay(Buffer& buf, double time, double feedback, double mix, int rate) {
  const size_t length = std::max<size_t>(1, static_cast<size_t>(std::llround(time * rate)));
  std::vector<double> line(length, 0.0);
  size_t pos = 0;
  for (float& x : buf) {
    // The ring is read before it is overwritten, so `delayed` is exactly `length` samples old.
    // With feedback 0.5 a click of 1 returns as 1, 0.5, 0.25. The buffer does not grow, so echoes
    // past its end are dropped.
    const double delayed = line[pos];
    line[pos] = x + feedback * delayed;
    if (++pos == length) pos = 0;
    x = static_cast<float>(x * (1 - mix) + delayed * mix);
  }
}

void Reverb(Buffer& buf, double size, double damp, double mix, int rate) {
  // The line lengths below are counted at 44100 Hz; at 22050 the 1557 line becomes 778 samples,
  // which keeps its time the same.
  const double scale = rate / 44100.0;
  struct Line {
    std::vector<double> data;
    size_t pos = 0;
    double store = 0;
  };
  auto make = [&](int samples) {
    return Line{std::vector<double>(static_cast<size_t>(std::max(1.0, samples * scale)), 0.0), 0, 0};
  };
  std::vector<Line> combs;
  for (int d : {1557, 1617, 1491, 1422, 1277, 1356}) combs.push_back(make(d));
  std::vector<Line> allpasses;
  for (int d : {556, 441}) allpasses.push_back(make(d));
  // Sizes 0 to 1 give 0.7 to 0.98. Staying below 1 is what makes the tail die away.
  const double feedback = 0.7 + 0.28 * size;
  for (float& x : buf) {
    const double in = x * 0.2;
    double wet = 0;
    for (Line& c : combs) {
      const double y = c.data[c.pos];
      // A lowpass inside the loop: each trip round loses more treble, the more so with a higher
      // `damp`.
      c.store = y * (1 - damp) + c.store * damp;
      c.data[c.pos] = in + c.store * feedback;
      if (++c.pos == c.data.size()) c.pos = 0;
      wet += y;
    }
    for (Line& a : allpasses) {
      const double y = a.data[a.pos];
      a.data[a.pos] = wet + y * 0.5;
      if (++a.pos == a.data.size()) a.pos = 0;
      wet = y - wet;
    }
    x = static_cast<float>(x * (1 - mix) + wet * mix);
  }
}

void Drive(Buffer& buf, double amount) {
  const double drive = 1.0 + amount;
  // Dividing by tanh(drive) maps an input of 1 back to 1.
  const double norm = 1.0 / std::tanh(drive);
  for (float& x : buf) x = static_cast<float>(std::tanh(x * drive) * norm);
}

void Tremolo(Buffer& buf, double hz, double depth, int rate) {
  // A rotating phasor instead of a cosine per sample.
  const double c = std::cos(kTwoPi * hz / rate), sn = std::sin(kTwoPi * hz / rate);
  // `re` is the cosine of the wobble: it starts at 1, full level, and half a cycle later reaches
  // -1, where the gain is 1 - depth.
  double re = 1, im = 0;
  for (float& x : buf) {
    x *= static_cast<float>(1.0 - depth * (0.5 - 0.5 * re));
    // Kept aside because the next line still needs the old `re`.
    const double turned = re * c - im * sn;
    im = re * sn + im * c;
    re = turned;
  }
}

void Gain(Buffer& buf, const Curve& gain, int rate) {
  size_t hint = 0;
  for (size_t s = 0; s < buf.size(); ++s)
    buf[s] *= static_cast<float>(gain.At(static_cast<double>(s) / rate, hint));
}

void RemoveDc(Buffer& buf, int rate, bool loop) {
  const double r = 1.0 - kTwoPi * 10.0 / rate;
  double x1 = 0, y1 = 0;
  if (loop)
    for (float x : buf) {
      // This pass leaves the samples alone and only brings x1 and y1 to their values at the loop's
      // end.
      y1 = x - x1 + r * y1;
      x1 = x;
    }
  for (float& x : buf) {
    const double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = static_cast<float>(y);
  }
}

}  // namespace engine::dsp
