// Small synthesis toolkit for the game's sounds: oscillators, noise, filters, envelopes and
// buffer helpers. Everything is mono float at one sample rate; randomness is seeded per sound so
// every build makes the same files.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace sfx {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline size_t Samples(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }
inline double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }

class Rng {
 public:
  explicit Rng(uint32_t seed) : gen_(seed) {}
  double Uniform(double lo = 0, double hi = 1) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
  double Signed() { return Uniform(-1, 1); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

 private:
  std::mt19937 gen_;
};

// ---- Filters -----------------------------------------------------------------------------

// RBJ biquad; the coefficients can be recomputed every sample for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass, Peak };
  void Set(Kind kind, double freq, double q, double gainDb = 0) {
    freq = std::clamp(freq, 10.0, kRate * 0.49);
    const double w = 2 * kPi * freq / kRate, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
      case Kind::LowPass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
      case Kind::HighPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
      case Kind::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
      case Kind::Peak: {
        const double A = std::pow(10, gainDb / 40);
        b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A; a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A;
        break;
      }
    }
    b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0; a1_ = a1 / a0; a2_ = a2 / a0;
  }
  float operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline Biquad MakeFilter(Biquad::Kind kind, double freq, double q = 0.707, double gainDb = 0) {
  Biquad b;
  b.Set(kind, freq, q, gainDb);
  return b;
}

// One-pole smoother (also a gentle low-pass).
class OnePole {
 public:
  explicit OnePole(double cutoff = 1000) { SetCutoff(cutoff); }
  void SetCutoff(double cutoff) { a_ = std::exp(-2 * kPi * cutoff / kRate); }
  float operator()(double x) { return static_cast<float>(y_ = x + a_ * (y_ - x)); }

 private:
  double a_ = 0, y_ = 0;
};

// ---- Sources -----------------------------------------------------------------------------

// Pink-ish noise (Paul Kellet's economy filter over white noise).
class PinkNoise {
 public:
  explicit PinkNoise(Rng& rng) : rng_(rng) {}
  float operator()() {
    const double w = rng_.Signed();
    b0_ = 0.99765 * b0_ + w * 0.0990460;
    b1_ = 0.96300 * b1_ + w * 0.2965164;
    b2_ = 0.57000 * b2_ + w * 1.0526913;
    return static_cast<float>((b0_ + b1_ + b2_ + w * 0.1848) * 0.25);
  }

 private:
  Rng& rng_;
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

class BrownNoise {
 public:
  explicit BrownNoise(Rng& rng) : rng_(rng) {}
  float operator()() {
    y_ = (y_ + 0.02 * rng_.Signed()) * 0.998;
    return static_cast<float>(y_ * 3.5);
  }

 private:
  Rng& rng_;
  double y_ = 0;
};

// A phase accumulator for oscillators whose frequency changes over time.
class Phase {
 public:
  double Next(double freq) {
    const double p = phase_;
    phase_ += freq / kRate;
    phase_ -= std::floor(phase_);
    return p;
  }

 private:
  double phase_ = 0;
};

inline double Sine(double phase) { return std::sin(2 * kPi * phase); }
inline double Saw(double phase) { return 2 * phase - 1; }
inline double Square(double phase, double duty = 0.5) { return phase < duty ? 1 : -1; }
inline double Triangle(double phase) { return 1 - 4 * std::abs(phase - 0.5); }

// ---- Envelopes ---------------------------------------------------------------------------

// Attack, then exponential decay with time constant `decay` seconds.
inline double Strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Linear attack, sustain, linear release over a total length.
inline double Gate(double t, double attack, double length, double release) {
  if (t < 0 || t > length) return 0;
  if (t < attack) return t / attack;
  if (t > length - release) return (length - t) / release;
  return 1;
}

inline double Smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Piecewise-linear curve through (time, value) points.
inline double Curve(double t, std::initializer_list<std::pair<double, double>> points) {
  const std::pair<double, double>* prev = nullptr;
  for (const auto& p : points) {
    if (t <= p.first) {
      if (!prev) return p.second;
      const double u = (t - prev->first) / std::max(1e-9, p.first - prev->first);
      return Lerp(prev->second, p.second, u);
    }
    prev = &p;
  }
  return prev ? prev->second : 0;
}

// ---- Buffers -----------------------------------------------------------------------------

// Adds `src` into `dst` starting at `at` seconds, scaled by `gain` (grows dst as needed).
inline void Mix(Buffer& dst, const Buffer& src, double at, double gain = 1) {
  const size_t start = Samples(at);
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

// Fills a buffer of `seconds` with f(t, i).
inline Buffer Render(double seconds, const std::function<double(double)>& f) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(f(TimeOf(i)));
  return b;
}

inline float Peak(const Buffer& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  return p;
}

inline double Rms(const Buffer& b) {
  double s = 0;
  for (float v : b) s += static_cast<double>(v) * v;
  return b.empty() ? 0 : std::sqrt(s / static_cast<double>(b.size()));
}

inline void Normalize(Buffer& b, float peak) {
  const float p = Peak(b);
  if (p <= 0) return;
  for (float& v : b) v *= peak / p;
}

// Short fades at both ends so that nothing clicks.
inline void Fade(Buffer& b, double in = 0.002, double out = 0.01) {
  const size_t ni = std::min(b.size(), Samples(in)), no = std::min(b.size(), Samples(out));
  for (size_t i = 0; i < ni; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(ni);
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(no);
}

// Makes a seamless loop: the last `overlap` seconds are cross-faded into the start and cut off.
inline void MakeLoop(Buffer& b, double overlap) {
  const size_t n = std::min(Samples(overlap), b.size() / 2);
  const size_t keep = b.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double fadeIn = std::sin(t * kPi / 2), fadeOut = std::cos(t * kPi / 2);
    b[i] = static_cast<float>(b[i] * fadeIn + b[keep + i] * fadeOut);
  }
  b.resize(keep);
}

// Soft saturation.
inline double Drive(double x, double amount) { return std::tanh(x * amount) / std::tanh(amount); }

// A cheap room: a few feedback combs and an all-pass, mixed in at `wet`.
inline void Room(Buffer& b, double wet, double size = 1.0, double damp = 0.3) {
  const int delays[] = {1116, 1188, 1277, 1356};
  Buffer out(b.size() + Samples(0.6 * size), 0.0f);
  std::copy(b.begin(), b.end(), out.begin());
  Buffer wetBuf(out.size(), 0.0f);
  for (int d0 : delays) {
    const size_t d = static_cast<size_t>(d0 * size * 0.5);
    std::vector<float> line(d, 0.0f);
    size_t pos = 0;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const double x = i < b.size() ? b[i] : 0.0;
      const double y = line[pos];
      low = y * (1 - damp) + low * damp;
      line[pos] = static_cast<float>(x + low * 0.78);
      pos = (pos + 1) % d;
      wetBuf[i] += static_cast<float>(y * 0.25);
    }
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(out[i] + wetBuf[i] * wet);
  b = std::move(out);
  Fade(b, 0, 0.1 * size);
}

inline double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace sfx
