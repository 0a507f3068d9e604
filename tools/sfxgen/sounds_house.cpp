// The house's room tones: the quiet beds each room loops under everything else (the hall's clock,
// the kitchen's fridge, the pipes, the cellar's drone, the wind at a window) and the creaks and
// knocks that the house lets out at random.
#include "sounds.hpp"

namespace sfx {
namespace {

using K = Biquad::Kind;

// A dark bed of air that every room tone sits on, so that no room is ever digitally silent.
Buffer Air(Rng& r, double seconds, double cutoff, double level) {
  BrownNoise brown(r);
  Biquad lp = MakeFilter(K::LowPass, cutoff);
  return Render(seconds, [&](double) { return lp(brown()) * level; });
}

Buffer HallClock(Rng& r) {
  // A long-case clock: tick and tock a second apart, each a wooden knock and a small bright click.
  Buffer out = Air(r, 6.3, 300, 0.15);
  for (int beat = 0; beat < 6; ++beat) {
    const bool tock = beat % 2 == 1;
    Biquad wood = MakeFilter(K::BandPass, tock ? 1400 : 1700, 6);
    Biquad click = MakeFilter(K::HighPass, 4000);
    Mix(out, Render(0.12, [&](double t) {
          return wood(r.Signed()) * Strike(t, 0.0005, 0.02) * 2.5 + click(r.Signed()) * Strike(t, 0.0002, 0.004);
        }), beat * 1.0 + 0.05, 0.9);
  }
  Room(out, 0.35, 1.2);
  out.resize(Samples(6.3));  // the room's tail would stretch the loop past the sixth beat
  return out;
}

Buffer FridgeHum(Rng& r) {
  // The compressor's mains hum and its harmonics, a slow beating, and the rattle of a loose panel.
  PinkNoise pink(r);
  Biquad lp = MakeFilter(K::LowPass, 500);
  OnePole rattle(4);
  return Render(6.3, [&](double t) {
    const double wobble = 0.75 + 0.25 * std::sin(2 * kPi * 0.5 * t);
    const double hum = 0.5 * std::sin(2 * kPi * 50 * t) + 0.35 * std::sin(2 * kPi * 100 * t) * wobble +
                       0.15 * std::sin(2 * kPi * 150 * t) + 0.08 * std::sin(2 * kPi * 200 * t + 0.7);
    const double buzz = std::max(0.0, static_cast<double>(rattle(r.Signed() * 4))) * Square(std::fmod(100 * t, 1.0)) * 0.05;
    return hum * 0.6 + lp(pink()) * 0.2 + buzz;
  });
}

Buffer Pipes(Rng& r) {
  // Water moving in the pipes: a low gurgle of band-passed noise and drips now and then.
  Buffer out;
  PinkNoise pink(r);
  Biquad band;
  OnePole flow(0.8);
  Mix(out, Render(6.3, [&](double t) {
        const double f = std::clamp(0.5 + static_cast<double>(flow(r.Signed() * 30)), 0.1, 1.0);
        if ((static_cast<size_t>(t * kRate) & 63) == 0) band.Set(K::BandPass, 180 + 420 * f, 3);
        return band(pink()) * (0.4 + 0.6 * f) * 1.5;
      }), 0, 1);
  for (double t = 0.6; t < 5.8; t += r.Uniform(0.7, 1.9)) {
    Phase p;
    const double f0 = r.Uniform(700, 1300);
    Mix(out, Render(0.15, [&](double s) { return Sine(p.Next(f0 * (1 + 2 * s))) * Strike(s, 0.001, 0.03); }), t, 0.5);
  }
  Room(out, 0.3, 1.0);
  out.resize(Samples(6.3));
  return out;
}

Buffer CellarDrone(Rng& r) {
  // The cellar: a deep, slow rumble with the boiler's burner roaring far away.
  BrownNoise brown(r);
  Biquad lp = MakeFilter(K::LowPass, 160);
  return Render(6.3, [&](double t) {
    const double swell = 0.7 + 0.3 * std::sin(2 * kPi * t / 6.0);  // one swell a loop
    return lp(brown()) * swell * 1.5 + 0.15 * std::sin(2 * kPi * 38 * t) * swell;
  });
}

Buffer WindowWind(Rng& r) {
  // Wind pressing on a window: a breathy hiss through the gaps and the panes' faint rattle.
  PinkNoise pink(r);
  OnePole gust(0.3);
  Biquad body, gap;
  return Render(6.3, [&](double t) {
    const double g = std::clamp(0.5 + static_cast<double>(gust(r.Signed() * 50)), 0.0, 1.0);
    if ((static_cast<size_t>(t * kRate) & 31) == 0) {
      body.Set(K::BandPass, 300 + 500 * g, 0.9);
      gap.Set(K::BandPass, 1500 + 900 * g, 12);
    }
    const double x = pink();
    return body(x) * (0.35 + 0.65 * g) * 1.6 + gap(x) * g * g * 0.9;
  });
}

Buffer Creak(Rng& r, double length, double pitch) {
  // Old wood under load: a slow stick-slip of little pulses through a hollow body.
  Buffer out;
  Biquad body = MakeFilter(K::BandPass, pitch, 4);
  Biquad low = MakeFilter(K::BandPass, pitch * 0.5, 2);
  double next = 0;
  Mix(out, Render(length, [&](double t) {
        double pulse = 0;
        if (t >= next) {
          pulse = 1;
          next = t + 1.0 / (40 + 60 * std::sin(kPi * t / length)) * r.Uniform(0.8, 1.2);
        }
        const double env = Curve(t, {{0, 0}, {0.1 * length, 1}, {0.8 * length, 0.8}, {length, 0}});
        return (body(pulse) * 3 + low(pulse) * 2) * env;
      }), 0, 1);
  Room(out, 0.4, 1.4);
  return out;
}

Buffer Knock(Rng& r) {
  // Something settling in a wall: two dull knocks.
  Buffer out;
  for (double at : {0.0, r.Uniform(0.18, 0.3)}) {
    Biquad lp = MakeFilter(K::LowPass, 600);
    Phase p;
    Mix(out, Render(0.3, [&](double t) { return lp(r.Signed()) * Strike(t, 0.001, 0.03) + Sine(p.Next(110)) * Strike(t, 0.001, 0.06); }),
        at, 0.8);
  }
  Room(out, 0.45, 1.5);
  return out;
}

}  // namespace

std::vector<Recipe> HouseSounds() {
  return {
      {"ambience/hall_clock", true, 0.6f, HallClock, 0.3},
      {"ambience/fridge_hum", true, 0.45f, FridgeHum, 0.3},
      {"ambience/pipes", true, 0.4f, Pipes, 0.3},
      {"ambience/cellar_drone", true, 0.5f, CellarDrone, 0.3},
      {"ambience/window_wind", true, 0.45f, WindowWind, 0.3},
      {"house/creak_1", false, 0.6f, [](Rng& r) { return Creak(r, 1.4, 520); }},
      {"house/creak_2", false, 0.6f, [](Rng& r) { return Creak(r, 0.9, 780); }},
      {"house/creak_3", false, 0.6f, [](Rng& r) { return Creak(r, 2.0, 380); }},
      {"house/knock", false, 0.6f, Knock},
  };
}

}  // namespace sfx
