// Voiced sounds (meows, growls, screams, television speech) by additive synthesis: the harmonics
// of a moving pitch, each weighted by the vocal tract's formants at its frequency.
#pragma once
#include "synth.hpp"

namespace sfx {

struct Formant {
  double freq, width, gain;
};
struct Vowel {
  Formant f[3];
};

inline Vowel MixVowel(const Vowel& a, const Vowel& b, double t) {
  Vowel v;
  for (int i = 0; i < 3; ++i)
    v.f[i] = {Lerp(a.f[i].freq, b.f[i].freq, t), Lerp(a.f[i].width, b.f[i].width, t), Lerp(a.f[i].gain, b.f[i].gain, t)};
  return v;
}

struct VoiceSpec {
  double seconds = 1;
  std::function<double(double)> pitch;   // Hz over time
  std::function<Vowel(double)> vowel;    // formants over time
  std::function<double(double)> level;   // amplitude over time
  double breath = 0.05;                  // share of formant-shaped noise
  double roughness = 0;                  // irregular pitch and amplitude (growls)
  double vibratoHz = 5.5, vibratoDepth = 0.01;
  double tilt = 0.8;                     // harmonic k has 1/k^tilt before the formants
  double maxHz = 9000;
};

inline Buffer Voice(const VoiceSpec& s, Rng& rng) {
  Buffer out(Samples(s.seconds));
  double phase = 0;
  OnePole jitter(25), jitterAmp(40);
  Biquad breath;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double j = jitter(rng.Signed() * 4.0);
    double f0 = s.pitch(t) * (1 + s.vibratoDepth * std::sin(2 * kPi * s.vibratoHz * t)) * (1 + s.roughness * 0.25 * j);
    f0 = std::max(f0, 20.0);
    phase += f0 / kRate;
    phase -= std::floor(phase);
    const Vowel v = s.vowel(t);
    double sum = 0;
    const int harmonics = static_cast<int>(std::min(s.maxHz, kRate * 0.45) / f0);
    for (int k = 1; k <= harmonics; ++k) {
      const double f = k * f0;
      double g = 0;
      for (const Formant& fm : v.f) {
        const double d = (f - fm.freq) / fm.width;
        g += fm.gain / (1 + d * d);
      }
      sum += g * std::pow(k, -s.tilt) * std::sin(2 * kPi * phase * k);
    }
    if ((i & 63) == 0) breath.Set(Biquad::Kind::BandPass, v.f[1].freq, 2.0);
    const double noise = breath(rng.Signed()) * s.breath * 4;
    const double amp = s.level(t) * (1 - s.roughness * std::abs(jitterAmp(rng.Signed() * 3.0)));
    out[i] = static_cast<float>((sum * (1 - s.breath) + noise) * amp);
  }
  return out;
}

// A few vowels of a small vocal tract (a cat's), and of a person's.
inline constexpr Vowel kCatI{{{450, 120, 1.0}, {2400, 250, 0.8}, {3600, 350, 0.3}}};
inline constexpr Vowel kCatA{{{1000, 180, 1.0}, {1700, 220, 0.8}, {3300, 350, 0.35}}};
inline constexpr Vowel kCatU{{{550, 140, 1.0}, {1000, 200, 0.6}, {3000, 350, 0.2}}};
inline constexpr Vowel kGrowl{{{400, 150, 1.0}, {900, 200, 0.6}, {2300, 300, 0.25}}};
inline constexpr Vowel kManA{{{730, 90, 1.0}, {1090, 110, 0.5}, {2440, 160, 0.25}}};
inline constexpr Vowel kManE{{{530, 70, 1.0}, {1840, 120, 0.5}, {2480, 160, 0.3}}};
inline constexpr Vowel kManI{{{270, 60, 1.0}, {2290, 120, 0.4}, {3010, 180, 0.3}}};
inline constexpr Vowel kManO{{{570, 70, 1.0}, {840, 90, 0.5}, {2410, 160, 0.2}}};
inline constexpr Vowel kManU{{{300, 60, 1.0}, {870, 90, 0.4}, {2240, 160, 0.15}}};

}  // namespace sfx
