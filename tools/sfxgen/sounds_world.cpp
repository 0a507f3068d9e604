// Footsteps, creatures, doors, items and the house's devices.
#include "sounds.hpp"
#include "voices.hpp"

namespace sfx {
namespace {

using K = Biquad::Kind;

// ---- Impacts and textures ------------------------------------------------------------------

// A noise burst through a band, with an exponential decay.
Buffer Burst(Rng& r, double seconds, double freq, double q, double attack, double decay, K kind = K::BandPass) {
  // The filter is built anew for each burst, so no ringing carries over from the one before.
  Biquad f = MakeFilter(kind, freq, q);
  Buffer b = Render(seconds, [&](double t) { return f(r.Signed()) * Strike(t, attack, decay); });
  // The decay may not have reached zero when the buffer ends; the short fade avoids a click there.
  Fade(b, 0, 0.005);
  return b;
}

// A low sine thump whose pitch falls a little.
Buffer Thump(double seconds, double freq, double decay, double drop = 0.3) {
  Phase p;
  // The pitch starts above freq by the share given in drop and settles with a 20 ms time constant:
  // 120 Hz with a drop of 0.4 starts at 168 Hz.
  Buffer b = Render(seconds, [&](double t) { return Sine(p.Next(freq * (1 + drop * std::exp(-t / 0.02)))) * Strike(t, 0.002, decay); });
  Fade(b, 0, 0.01);
  return b;
}

// Inharmonic partials of a struck metal or glass body.
Buffer Ping(double seconds, double freq, std::initializer_list<std::pair<double, double>> partials, double decay) {
  std::vector<std::pair<double, double>> ps(partials);
  Buffer b = Render(seconds, [&](double t) {
    double s = 0;
    int k = 0;
    // Decay depends on a partial's place in the list, not on its ratio: the first gets the full
    // decay, the second 1/1.5 of it, the third half. List the partials from the longest ringing to
    // the shortest.
    for (auto [ratio, amp] : ps) s += amp * std::sin(2 * kPi * freq * ratio * t) * std::exp(-t / (decay / (1 + 0.5 * k++)));
    return s * std::min(1.0, t / 0.0008);
  });
  // The fade takes a third of short pings, about 27 ms of an 80 ms one, and is capped at 0.3 s for
  // long bells.
  Fade(b, 0, std::min(0.3, seconds / 3));
  return b;
}

Buffer Bell(double seconds, double freq, double decay) {
  return Ping(seconds, freq, {{1, 1.0}, {2.0, 0.5}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.1}}, decay);
}

// Wood friction: stick-slip pulses at a wandering rate exciting a few body resonances.
Buffer Creak(Rng& r, double seconds, std::initializer_list<std::pair<double, double>> rate, double body = 1) {
  // The body factor shifts the three resonances together; 0.9 gives 585, 1035 and 1890 Hz, a
  // slightly larger piece of wood.
  Biquad a = MakeFilter(K::BandPass, 650 * body, 12), b = MakeFilter(K::BandPass, 1150 * body, 14),
         c = MakeFilter(K::BandPass, 2100 * body, 16);
  OnePole wander(6);
  std::vector<std::pair<double, double>> pts(rate);
  double phase = 0;
  return Render(seconds, [&](double t) {
    // The curve uses the first, second and last points, so a fourth point in the middle would be
    // ignored. With two points the second simply stands in twice. The list must not be empty.
    const double hz = Curve(t, {pts[0], pts[std::min<size_t>(1, pts.size() - 1)], pts.back()}) * (1 + 0.35 * wander(r.Signed() * 6));
    // The phase gathers the wandering rate and gives one pulse each time it passes 1. Subtracting
    // 1 instead of resetting keeps the remainder, so the average rate stays true.
    phase += hz / kRate;
    double x = 0;
    if (phase >= 1) {
      phase -= 1;
      x = 1 + 0.3 * r.Signed();
    }
    // Between pulses the input is zero and the three filters ring on by themselves; that ringing
    // is the sound of the wood.
    return (a(x) + b(x) * 0.8 + c(x) * 0.5) * Gate(t, 0.05, seconds, 0.15);
  });
}

// ---- Footsteps -----------------------------------------------------------------------------

struct Floor {
  // The constants below fill these by position, so a new field belongs at the end. The frequencies
  // are in Hz and decay in seconds; thumpGain, click and grit are gains, and a click or grit of
  // zero leaves that layer out.
  double freq, q, decay, thumpHz, thumpGain, click, grit;
};

Buffer Footstep(Rng& r, const Floor& f) {
  Buffer out;
  // One factor shifts both heel and toe, so a step stays one foot on one floor while the numbered
  // variants differ.
  const double vary = r.Uniform(0.9, 1.1);
  // Heel, then the softer toe.
  for (int part = 0; part < 2; ++part) {
    const double at = part == 0 ? 0.0 : r.Uniform(0.04, 0.07);
    const double g = part == 0 ? 1.0 : 0.45;
    // The toe is 20% higher and at 0.45 of the heel's level.
    Mix(out, Burst(r, 0.25, f.freq * vary * (part ? 1.2 : 1), f.q, 0.003, f.decay), at, g);
    Mix(out, Thump(0.25, f.thumpHz * vary, f.decay * 1.5), at, g * f.thumpGain);
    if (f.click > 0) Mix(out, Burst(r, 0.03, 4000, 1.5, 0.0005, 0.004), at, g * f.click);
  }
  // Twelve tiny grains scattered over 120 ms make the crunch of loose ground. On concrete, with a
  // grit of 0.5, their gains run from 0.15 to 0.5.
  if (f.grit > 0)
    for (int i = 0; i < 12; ++i) Mix(out, Burst(r, 0.01, r.Uniform(2500, 6000), 3, 0.0003, 0.002), r.Uniform(0, 0.12), f.grit * r.Uniform(0.3, 1));
  Fade(out);
  return out;
}

constexpr Floor kWood{650, 1.2, 0.035, 115, 0.9, 0.15, 0};
constexpr Floor kTile{2600, 0.9, 0.016, 190, 0.35, 0.8, 0};
// With neither click nor grit, carpet is made of the low burst and the thump alone.
constexpr Floor kCarpet{380, 0.6, 0.06, 85, 0.45, 0, 0};
constexpr Floor kConcrete{1500, 0.7, 0.028, 95, 0.5, 0.3, 0.5};
constexpr Floor kGrass{2200, 0.5, 0.07, 90, 0.2, 0, 1.0};

// ---- The pet and the enemy cat -------------------------------------------------------------

Buffer Meow(Rng& r, bool insistent) {
  const double f0 = insistent ? r.Uniform(720, 820) : r.Uniform(520, 620);
  const double len = insistent ? r.Uniform(0.85, 1.1) : r.Uniform(0.55, 0.75);
  VoiceSpec s;
  s.seconds = len;
  s.pitch = [=](double t) {
    // The contours run over 0 to 1 and so stretch with the random length of the call.
    const double u = t / len;
    // An insistent call at 800 Hz starts at 680, peaks at 1040 a quarter of the way in and falls
    // to 600. The calm one rises less and peaks a little later.
    return f0 * (insistent ? Curve(u, {{0, 0.85}, {0.25, 1.3}, {0.55, 1.2}, {1, 0.75}}) : Curve(u, {{0, 0.9}, {0.3, 1.15}, {1, 0.78}}));
  };
  s.vowel = [=](double t) {
    const double u = t / len;
    // The mouth opens from one vowel to the next and then closes. Both branches give kCatA at
    // 0.35, so the sound doesn't jump where they meet.
    return u < 0.35 ? MixVowel(kCatI, kCatA, u / 0.35) : MixVowel(kCatA, kCatU, (u - 0.35) / 0.65);
  };
  s.level = [=](double t) { return Gate(t, insistent ? 0.03 : 0.06, len, len * 0.35) * (insistent ? 1.0 : 0.8); };
  s.breath = insistent ? 0.08 : 0.12;
  s.vibratoHz = insistent ? 7 : 5;
  s.vibratoDepth = insistent ? 0.025 : 0.012;
  Buffer b = Voice(s, r);
  Fade(b);
  return b;
}

Buffer Purr(Rng& r) {
  OnePole low(350);
  const double rate = 26;
  return Render(2.0, [&](double t) {
    const double breath = 0.55 + 0.45 * std::sin(2 * kPi * t / 2.0);  // in and out once a loop
    // Each of the 26 pulses a second is half a sine, cubed to make it narrower: a quarter of the
    // way through it is at 0.35 instead of 0.71.
    const double pulse = std::pow(std::max(0.0, std::sin(kPi * std::fmod(t * rate, 1.0))), 3);
    return low(r.Signed()) * pulse * breath * 3;
  });
}

Buffer Growl(Rng& r, double len) {
  const double f0 = r.Uniform(70, 90);
  VoiceSpec s;
  s.seconds = len;
  s.pitch = [=](double t) { return f0 * Curve(t / len, {{0, 0.9}, {0.4, 1.1}, {1, 0.95}}); };
  s.vowel = [](double) { return kGrowl; };
  s.level = [=](double t) { return Gate(t, 0.15, len, 0.3) * (0.8 + 0.2 * std::sin(2 * kPi * 1.3 * t)); };
  s.breath = 0.12;
  s.roughness = 0.8;
  s.tilt = 0.6;
  s.maxHz = 5000;
  Buffer b = Voice(s, r);
  // Levelling first makes the drive below bite equally hard whatever level the voice came out at.
  Normalize(b, 1.0f);
  Biquad lp = MakeFilter(K::LowPass, 3500);
  // The filter comes after the drive so that it also softens the harmonics that the distortion
  // adds.
  for (float& v : b) v = lp(Drive(v * 1.3, 1.2));
  Fade(b);
  return b;
}

Buffer Scream(Rng& r, double len) {
  const double f0 = r.Uniform(850, 1050);
  VoiceSpec s;
  s.seconds = len;
  s.pitch = [=](double t) { return f0 * Curve(t / len, {{0, 0.7}, {0.15, 1.25}, {0.7, 1.1}, {1, 0.8}}); };
  // The vowel swings between the two cat shapes about 1.4 times a second, which makes the scream
  // waver in colour as well as in pitch.
  s.vowel = [=](double t) { return MixVowel(kCatA, kCatI, 0.5 + 0.5 * std::sin(t * 9)); };
  s.level = [=](double t) { return Gate(t, 0.02, len, 0.25); };
  s.breath = 0.1;
  s.roughness = 0.35;
  s.vibratoHz = 9;
  s.vibratoDepth = 0.06;
  s.tilt = 0.5;
  Buffer b = Voice(s, r);
  Normalize(b, 1.0f);
  for (float& v : b) v = static_cast<float>(Drive(v * 1.6, 1.5));
  Fade(b);
  return b;
}

Buffer Hiss(Rng& r) {
  Biquad hp = MakeFilter(K::HighPass, 2800, 0.8), pk = MakeFilter(K::Peak, 5500, 1.5, 8);
  // The last factor flutters the level by 20% about 6.4 times a second.
  return Render(0.9, [&](double t) { return pk(hp(r.Signed())) * Gate(t, 0.04, 0.9, 0.3) * (1 + 0.2 * std::sin(t * 40)); });
}

Buffer EnemyStep(Rng& r) {
  Buffer out;
  // The thump lies lower than any floor's in Footstep, where carpet reaches down to 76.5 Hz, so
  // the enemy can be told from the player's kind of step on every surface.
  Mix(out, Thump(0.3, r.Uniform(55, 70), 0.07, 0.5), 0, 1.0);
  Mix(out, Burst(r, 0.3, 300, 0.7, 0.004, 0.05, K::LowPass), 0, 0.7);
  Mix(out, Burst(r, 0.03, 4500, 2, 0.0005, 0.003), r.Uniform(0.01, 0.03), 0.25);  // a claw on the floor
  Fade(out);
  return out;
}

// ---- Doors ---------------------------------------------------------------------------------

Buffer Latch(Rng& r) {
  Buffer out;
  Mix(out, Burst(r, 0.05, 3200, 4, 0.0005, 0.006), 0, 1);
  // The second click and the metal ping share the same 18 ms delay, so they are heard as one part
  // striking. Callers add their own fade.
  Mix(out, Burst(r, 0.06, 1500, 5, 0.0005, 0.01), 0.018, 0.7);
  Mix(out, Ping(0.08, 2300, {{1, 1}, {2.7, 0.4}}, 0.02), 0.018, 0.3);
  return out;
}

Buffer DoorOpen(Rng& r) {
  Buffer out;
  Mix(out, Latch(r), 0, 1);
  // The creak starts 80 ms in, once the latch has let go; closing reverses this order.
  Mix(out, Creak(r, 0.7, {{0, 90}, {0.3, 240}, {0.7, 140}}), 0.08, 1.6);
  Mix(out, Burst(r, 0.8, 500, 0.5, 0.2, 0.25), 0.1, 0.15);  // air moving
  Room(out, 0.25, 0.8);
  // The fade comes after the room, as the reverb moves the end of the buffer.
  Fade(out);
  return out;
}

Buffer DoorClose(Rng& r) {
  Buffer out;
  Mix(out, Creak(r, 0.25, {{0, 160}, {0.25, 110}}), 0, 0.35);
  // The thud lands at 0.22 s, just before the short creak runs out, and the latch catches 10 ms
  // after it.
  Mix(out, Thump(0.5, 70, 0.12, 0.4), 0.22, 1.0);
  Mix(out, Burst(r, 0.4, 600, 0.6, 0.002, 0.05, K::LowPass), 0.22, 0.8);
  Mix(out, Latch(r), 0.23, 0.6);
  Room(out, 0.3, 0.9);
  Fade(out);
  return out;
}

Buffer DoorLocked(Rng& r) {
  Buffer out;
  // The gaps are uneven, 90, 120 and 90 ms, so the rattle sounds like a hand on the handle and not
  // a machine.
  for (double at : {0.0, 0.09, 0.21, 0.3}) {
    Mix(out, Burst(r, 0.05, r.Uniform(2200, 2800), 5, 0.0005, 0.008), at, 1);
    Mix(out, Thump(0.1, 160, 0.02, 0.2), at + 0.005, 0.6);
  }
  Room(out, 0.2, 0.6);
  Fade(out);
  return out;
}

Buffer DoorCreak(Rng& r) {
  Buffer b = Creak(r, 1.6, {{0, 60}, {0.8, 320}, {1.6, 120}}, 0.9);
  Room(b, 0.3, 1.0);
  Fade(b);
  return b;
}

Buffer Splinters(Rng& r, double seconds, double lo, double hi, int count) {
  Buffer out;
  for (int i = 0; i < count; ++i) {
    // Squaring the random number crowds the splinters towards the start: half of them are expected
    // in the first quarter, 0.15 s of the 0.6 s that DoorBreak asks for. Later ones are also
    // quieter.
    const double at = seconds * std::pow(r.Uniform(), 2.0);
    Mix(out, Burst(r, 0.04, r.Uniform(lo, hi), 3, 0.0003, r.Uniform(0.003, 0.012)), at, r.Uniform(0.3, 1) * (1 - at / seconds));
  }
  return out;
}

Buffer DoorBreak(Rng& r) {
  Buffer out;
  Mix(out, Thump(0.8, 50, 0.2, 0.8), 0, 1.0);
  Mix(out, Burst(r, 0.9, 1800, 0.5, 0.002, 0.2, K::LowPass), 0, 0.9);
  Mix(out, Splinters(r, 0.6, 900, 4000, 60), 0.01, 0.8);
  Mix(out, Thump(0.5, 80, 0.1, 0.3), 0.45, 0.5);  // a plank falls
  Room(out, 0.35, 1.2);
  // Here the drive follows the room, so the reverb is roughened along with the blow.
  for (float& v : out) v = static_cast<float>(Drive(v, 1.5));
  Fade(out);
  return out;
}

// ---- Items ---------------------------------------------------------------------------------

Buffer Sweep(Rng& r, double seconds, double from, double to, double q, double peakAt) {
  Biquad f;
  return Render(seconds, [&](double t) {
    const double u = t / seconds;
    // The centre moves by equal ratios, so the sweep sounds even: from 700 to 2600 Hz it passes
    // about 1350 Hz halfway. Both ends must be above zero.
    f.Set(K::BandPass, from * std::pow(to / from, u), q);
    // peakAt is a share of the length, between 0 and 1, not a time in seconds.
    return f(r.Signed()) * Curve(u, {{0, 0}, {peakAt, 1}, {1, 0}});
  });
}

Buffer Take(Rng& r) {
  Buffer out = Sweep(r, 0.18, 700, 2600, 1.2, 0.4);
  // The click follows the loudest point of the sweep, which comes at 0.072 s.
  Mix(out, Burst(r, 0.03, 3000, 3, 0.0005, 0.004), 0.12, 0.5);
  Fade(out);
  return out;
}

Buffer Drop(Rng& r) {
  Buffer out;
  Mix(out, Thump(0.3, 120, 0.06, 0.4), 0, 1);
  Mix(out, Burst(r, 0.2, 1500, 0.7, 0.001, 0.03, K::LowPass), 0, 0.8);
  Mix(out, Thump(0.2, 130, 0.04, 0.3), 0.13, 0.4);  // a small bounce
  Mix(out, Burst(r, 0.1, 1700, 0.7, 0.001, 0.02, K::LowPass), 0.13, 0.3);
  Fade(out);
  return out;
}

Buffer Throw(Rng& r) {
  Biquad f;
  Buffer b = Render(0.45, [&](double t) {
    const double u = t / 0.45;
    // The band rises to 1500 Hz and falls again as the level swells and dies, like something
    // flying past.
    f.Set(K::BandPass, Curve(u, {{0, 400}, {0.5, 1500}, {1, 600}}), 1.5);
    return f(r.Signed()) * std::sin(kPi * u);
  });
  Fade(b);
  return b;
}

Buffer Bag(Rng& r) {
  Buffer out;
  for (int i = 0; i < 40; ++i) Mix(out, Burst(r, 0.05, r.Uniform(1500, 5000), 1, 0.002, 0.01), r.Uniform(0, 0.3), r.Uniform(0.2, 0.6));
  // The zip: teeth passing quicker and quicker.
  double at = 0.32;
  // The counter goes up before the time does, so the gaps shrink from 17.6 ms to 11.2 ms and the
  // last tooth falls at about 0.565 s.
  for (int i = 0; i < 18; ++i, at += 0.018 - i * 0.0004) Mix(out, Burst(r, 0.02, 2600, 4, 0.0003, 0.003), at, 0.7);
  Fade(out);
  return out;
}

Buffer GlassBreak(Rng& r) {
  Buffer out;
  Mix(out, Burst(r, 0.3, 3000, 0.5, 0.0005, 0.04, K::HighPass), 0, 1);
  Mix(out, Thump(0.2, 200, 0.03), 0, 0.4);
  for (int i = 0; i < 45; ++i) {
    // The power gathers the shards near the impact and thins them out towards half a second.
    const double at = 0.5 * std::pow(r.Uniform(), 1.7);
    Mix(out, Ping(0.3, r.Uniform(2500, 7500), {{1, 1}, {1.58, 0.5}, {2.31, 0.3}}, r.Uniform(0.03, 0.12)), at, r.Uniform(0.1, 0.4) * (1 - at));
  }
  Room(out, 0.2, 0.7);
  Fade(out);
  return out;
}

Buffer Bubble(double freq, double seconds) {
  // The pitch rises from freq to six times freq by the end, the sound of a bubble closing.
  return Render(seconds, [&](double t) { return std::sin(2 * kPi * freq * t * (1 + 2.5 * t / seconds)) * Strike(t, 0.001, seconds / 3); });
}

Buffer Pour(Rng& r) {
  Biquad band = MakeFilter(K::BandPass, 900, 0.7);
  OnePole wobble(20);
  Buffer out = Render(1.6, [&](double t) { return band(r.Signed()) * (0.5 + 0.5 * wobble(r.Signed() * 3)) * Gate(t, 0.1, 1.6, 0.3); });
  // The latest bubble starts by 1.4 s and lasts at most 50 ms, so the pour keeps its 1.6 s length.
  for (int i = 0; i < 50; ++i) Mix(out, Bubble(r.Uniform(350, 1300), r.Uniform(0.02, 0.05)), r.Uniform(0.05, 1.4), r.Uniform(0.3, 0.9));
  Fade(out);
  return out;
}

Buffer Click(Rng& r) {
  Buffer out;
  Mix(out, Burst(r, 0.02, 3200, 3, 0.0002, 0.0025), 0, 1);
  Mix(out, Burst(r, 0.03, 1300, 4, 0.0003, 0.005), 0.004, 0.6);
  Fade(out, 0.0005, 0.005);
  return out;
}

Buffer Keys(Rng& r) {
  Buffer out;
  for (int i = 0; i < 6; ++i)
    Mix(out, Ping(0.4, r.Uniform(2000, 3400), {{1, 1}, {1.73, 0.6}, {2.52, 0.4}, {3.3, 0.2}}, r.Uniform(0.08, 0.18)), r.Uniform(0, 0.3),
        r.Uniform(0.4, 1));
  Mix(out, Latch(r), 0.45, 0.8);  // the key turns
  Fade(out);
  return out;
}

Buffer Beep(double freq, double seconds, double level = 1) {
  // The second sine is the third harmonic at a fifth of the level, which gives the tone an
  // electronic edge.
  return Render(seconds, [&](double t) { return level * (std::sin(2 * kPi * freq * t) + 0.2 * std::sin(6 * kPi * freq * t)) * Gate(t, 0.004, seconds, 0.01); });
}

Buffer Success(Rng&) {
  Buffer out;
  const double notes[] = {NoteHz(84), NoteHz(88), NoteHz(91)};
  // Notes of 90 ms every 100 ms leave a small gap between them; the third is held for 0.3 s to
  // close the figure.
  for (int i = 0; i < 3; ++i) Mix(out, Beep(notes[i], i == 2 ? 0.3 : 0.09), i * 0.1, 0.8);
  Fade(out);
  return out;
}

Buffer Error(Rng&) {
  Buffer out;
  OnePole low(1800);
  Phase p;
  // The buzz is rendered once and mixed twice, so both pulses are identical, with 60 ms of silence
  // between them.
  Buffer buzz = Render(0.16, [&](double t) { return low(Square(p.Next(180))) * Gate(t, 0.005, 0.16, 0.02); });
  Mix(out, buzz, 0, 1);
  Mix(out, buzz, 0.22, 1);
  Fade(out);
  return out;
}

Buffer Coins(Rng& r) {
  Buffer out;
  // The random shift of up to 50 ms is larger than the 40 ms spacing, so neighbouring coins may
  // swap places and the jingle isn't regular.
  for (int i = 0; i < 7; ++i)
    Mix(out, Ping(0.5, r.Uniform(2800, 4600), {{1, 1}, {1.62, 0.5}, {2.38, 0.35}, {3.15, 0.2}}, r.Uniform(0.1, 0.25)),
        0.04 * i + r.Uniform(0, 0.05), r.Uniform(0.4, 1));
  Fade(out);
  return out;
}

Buffer Banknote(Rng& r) {
  Buffer out;
  for (int i = 0; i < 25; ++i) Mix(out, Burst(r, 0.04, r.Uniform(2500, 7000), 1.5, 0.001, 0.006), r.Uniform(0, 0.35), r.Uniform(0.3, 1));
  Mix(out, Sweep(r, 0.12, 3000, 6000, 1, 0.2), 0.3, 0.8);  // the snap
  Fade(out);
  return out;
}

// ---- The house's devices -------------------------------------------------------------------

Buffer Doorbell(Rng&) {
  Buffer out;
  Mix(out, Bell(1.6, NoteHz(76), 0.7), 0, 1);
  // The lower note starts at 0.6 s while the first bell is still ringing.
  Mix(out, Bell(1.8, NoteHz(72), 0.8), 0.6, 1);
  Room(out, 0.3, 1.0);
  Fade(out);
  return out;
}

Buffer AlarmClock(Rng& r) {
  // Two bells struck in turn by the hammer: 0.8 s of ringing, 0.2 s of quiet, twice per loop.
  Buffer out(Samples(2.05), 0.0f);
  // The third cycle starts at 2.0 s only to fill the 50 ms of cross-fade with the same ringing as
  // the loop's start; the resize cuts off the rest.
  for (int cycle = 0; cycle < 3; ++cycle)
    for (int i = 0; i < 15; ++i) {
      // Fifteen strikes 1/18 s apart put the last at about 0.78 s, and its quick decay leaves the
      // quiet before the next cycle.
      const double at = cycle * 1.0 + i / 18.0;
      Mix(out, Ping(0.25, i % 2 ? 2650 : 2250, {{1, 1}, {2.3, 0.4}, {3.9, 0.2}}, 0.06), at, r.Uniform(0.8, 1));
    }
  out.resize(Samples(2.05));  // the loop's cross-fade takes the extra 50 ms
  return out;
}

Buffer Television(Rng& r) {
  // Speech through a small speaker, under a little hiss.
  const Vowel vowels[] = {kManA, kManE, kManI, kManO, kManU};
  std::vector<std::pair<double, int>> syllables;
  // The first syllable always starts at 0, so the list is never empty and the lookups below have
  // an entry for any t.
  for (double t = 0; t < 5.0; t += r.Uniform(0.15, 0.28)) syllables.emplace_back(t, r.Int(0, 4));
  VoiceSpec s;
  s.seconds = 5.0;
  s.pitch = [](double t) { return 125 * (1 + 0.15 * std::sin(t * 2.1) + 0.08 * std::sin(t * 5.3)); };
  s.vowel = [&](double t) {
    // Finds the last syllable that has started by t; the level function repeats the same search so
    // that vowel and loudness change together.
    size_t i = 0;
    while (i + 1 < syllables.size() && syllables[i + 1].first <= t) ++i;
    return vowels[syllables[i].second];
  };
  s.level = [&](double t) {
    size_t i = 0;
    while (i + 1 < syllables.size() && syllables[i + 1].first <= t) ++i;
    // A syllable is a 0.2 s hump. The clamp keeps it silent when the next comes later, and one
    // that comes sooner cuts it short.
    const double u = (t - syllables[i].first) / 0.2;
    // Some syllables are muted to break up the speech: those with the last vowel whose index is a
    // multiple of five.
    const bool pause = syllables[i].second == 4 && (i % 5 == 0);
    return pause ? 0.0 : std::sin(kPi * std::clamp(u, 0.0, 1.0));
  };
  s.breath = 0.15;
  s.maxHz = 4000;
  Buffer b = Voice(s, r);
  Biquad hp = MakeFilter(K::HighPass, 300), lp = MakeFilter(K::LowPass, 3400), hiss = MakeFilter(K::HighPass, 5000);
  // The voice is squeezed into 300 to 3400 Hz like a small speaker. The hiss is added after that
  // filter, which would otherwise remove most of it.
  for (float& v : b) v = static_cast<float>(lp(hp(v)) + 0.04 * hiss(r.Signed()));
  return b;
}

Buffer TelevisionStatic(Rng& r) {
  Biquad band = MakeFilter(K::BandPass, 4000, 0.4);
  // With the default overlap the loop repeats after 2.7 s, which holds 162 whole cycles of the 60
  // Hz flicker.
  return Render(3.0, [&](double t) { return band(r.Signed()) * (0.85 + 0.15 * std::sin(2 * kPi * 60 * t)); });
}

}  // namespace

std::vector<Recipe> WorldSounds() {
  std::vector<Recipe> out;
  struct FloorName {
    const char* name;
    Floor floor;
  } floors[] = {{"wood", kWood}, {"tile", kTile}, {"carpet", kCarpet}, {"concrete", kConcrete}, {"grass", kGrass}};
  // Each recipe copies its floor into the lambda, because the array is gone by the time the sound
  // is made.
  for (const auto& f : floors)
    for (int i = 1; i <= 4; ++i) out.push_back({std::string("steps/") + f.name + "_" + std::to_string(i), false, 0.89f,
                                                [f](Rng& r) { return Footstep(r, f.floor); }});
  // The numbered variants share one function and differ only through the random numbers they are
  // given.
  for (int i = 1; i <= 3; ++i) out.push_back({"pet/meow_calm_" + std::to_string(i), false, 0.89f, [](Rng& r) { return Meow(r, false); }});
  for (int i = 1; i <= 3; ++i)
    out.push_back({"pet/meow_insistent_" + std::to_string(i), false, 0.89f, [](Rng& r) { return Meow(r, true); }});
  out.push_back({"pet/purr", true, 0.7f, Purr});
  // The number also sets the length here: growls of 1.9 and 2.4 s, and screams below of 1.4 and
  // 1.8 s.
  for (int i = 1; i <= 2; ++i)
    out.push_back({"enemy/growl_" + std::to_string(i), false, 0.89f, [i](Rng& r) { return Growl(r, 1.4 + 0.5 * i); }});
  for (int i = 1; i <= 2; ++i)
    out.push_back({"enemy/scream_" + std::to_string(i), false, 0.89f, [i](Rng& r) { return Scream(r, 1.0 + 0.4 * i); }});
  out.push_back({"enemy/hiss", false, 0.89f, Hiss});
  for (int i = 1; i <= 4; ++i) out.push_back({"enemy/step_" + std::to_string(i), false, 0.89f, EnemyStep});
  out.push_back({"doors/open", false, 0.89f, DoorOpen});
  out.push_back({"doors/close", false, 0.89f, DoorClose});
  out.push_back({"doors/locked", false, 0.89f, DoorLocked});
  out.push_back({"doors/creak", false, 0.89f, DoorCreak});
  out.push_back({"doors/break", false, 0.89f, DoorBreak});
  out.push_back({"items/take", false, 0.89f, Take});
  out.push_back({"items/drop", false, 0.89f, Drop});
  out.push_back({"items/throw", false, 0.89f, Throw});
  out.push_back({"items/bag", false, 0.89f, Bag});
  out.push_back({"items/break", false, 0.89f, GlassBreak});
  out.push_back({"items/pour", false, 0.89f, Pour});
  out.push_back({"items/click", false, 0.89f, Click});
  out.push_back({"items/key", false, 0.89f, Keys});
  out.push_back({"items/keypad_beep", false, 0.7f, [](Rng&) { return Beep(1209, 0.09); }});
  out.push_back({"items/success", false, 0.8f, Success});
  out.push_back({"items/error", false, 0.8f, Error});
  out.push_back({"money/coins", false, 0.89f, Coins});
  out.push_back({"money/banknote", false, 0.89f, Banknote});
  out.push_back({"house/doorbell", false, 0.89f, Doorbell});
  // The overlap of 0.05 matches the 50 ms that AlarmClock renders past its two seconds; the
  // default would eat into the ringing.
  out.push_back({"house/alarm_clock", true, 0.89f, AlarmClock, 0.05});
  out.push_back({"house/tv", true, 0.7f, Television});
  out.push_back({"house/tv_static", true, 0.5f, TelevisionStatic});
  out.push_back({"ui/button", false, 0.7f, Click});
  return out;
}

}  // namespace sfx
