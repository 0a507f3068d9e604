// Music, ambience loops and jump-scare stings.
#include "sounds.hpp"

namespace sfx {
namespace {

using K = Biquad::Kind;

// A soft electric-piano-like note: a few harmonics with their own decays.
Buffer Keyboard(double freq, double seconds, double level) {
  return Render(seconds, [&](double t) {
    double s = 0;
    // Harmonic k starts at 1/k² of the fundamental and dies at a rate of 1.2 + 1.5k per second:
    // 2.7 for the first, 8.7 for the fifth. The note therefore starts bright and mellows as it
    // rings.
    for (int k = 1; k <= 5; ++k) s += std::sin(2 * kPi * freq * k * t) * std::exp(-t * (1.2 + 1.5 * k)) / (k * k);
    return level * s * std::min(1.0, t / 0.004) * Gate(t, 0.0, seconds, 0.15);
  });
}

// A slow pad chord: detuned sine and triangle voices.
Buffer Pad(std::initializer_list<int> notes, double seconds, double level) {
  // The size of this list is the divisor below, so a chord needs at least one note.
  std::vector<int> ns(notes);
  return Render(seconds, [&](double t) {
    double s = 0;
    for (int n : ns) {
      const double f = NoteHz(n);
      // The two copies sit 0.3% above and below the main sine, so the voices drift in and out of
      // step: a 200 Hz note beats at about 0.6 Hz against each.
      s += std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 1.003 * t) + 0.25 * Triangle(std::fmod(f * 0.997 * t, 1.0));
    }
    return level * s / static_cast<double>(ns.size()) * Gate(t, 1.2, seconds, 1.2);
  });
}

Buffer HouseCalm(Rng& r) {
  // Four chords of four seconds; a quiet melody over them.
  const std::vector<std::vector<int>> chords = {{48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57}, {43, 50, 55, 59}};
  const int scale[] = {60, 62, 64, 67, 69, 72, 74, 76};
  // Sixteen seconds of music plus one extra second, which the recipe's overlap of 1.0 folds back
  // into the start.
  Buffer out(Samples(17.0), 0.0f);
  // The fifth pass plays the first chord again from 16 s, so the cross-faded second holds the same
  // harmony as the opening it blends into.
  for (int c = 0; c < 5; ++c) {
    const auto& ch = chords[static_cast<size_t>(c % 4)];
    // A pad lasts 5.2 s and the next begins 4 s after it, which leaves 1.2 s where the old chord
    // sinks under the new one. Starting 0.6 s early centres that change on the bass note.
    Mix(out, Pad({ch[0], ch[1], ch[2], ch[3]}, 5.2, 0.35), c * 4.0 - 0.6, 1);
    Mix(out, Keyboard(NoteHz(ch[0] - 12), 3.5, 0.5), c * 4.0, 1);
  }
  int degree = 3;
  for (double t = 0.5; t < 16.0; t += (r.Int(0, 2) == 0 ? 1.0 : 0.5)) {
    // The melody is a random walk over the scale. The clamp keeps the index inside the eight
    // entries, so a step past either end lands on the end note.
    degree = std::clamp(degree + r.Int(-2, 2), 0, 7);
    // The walk has already moved and the loop still advances the time, so a rest takes up its own
    // beat and the next note may lie further away.
    if (r.Int(0, 3) == 0) continue;  // rests
    Mix(out, Keyboard(NoteHz(scale[degree]), 1.8, 0.35), t, r.Uniform(0.6, 1));
  }
  Room(out, 0.35, 1.4, 0.4);
  // The room's tail lengthens the buffer; cutting it back keeps the loop point at 16 s.
  out.resize(Samples(17.0));
  return out;
}

Buffer MenuTheme(Rng& r) {
  // A slow A-minor lullaby over a low drone: two bars of five seconds each way round, the
  // melody falling back to the tonic so that the loop closes on itself.
  const double length = 20.0;
  Buffer out(Samples(length + 1.0), 0.0f);
  Biquad droneLp = MakeFilter(K::LowPass, 400);
  Phase d1, d2;
  Buffer drone = Render(length + 1.0, [&](double t) {
    // One breath takes 10 s, so the drone is at the same level at 20 s as at 0 s, where the loop
    // joins.
    const double breathe = 0.75 + 0.25 * std::sin(2 * kPi * t / 10.0);
    return droneLp(Saw(d1.Next(NoteHz(33))) + Saw(d2.Next(NoteHz(33) * 1.004))) * 0.18 * breathe;
  });
  Mix(out, drone, 0, 1);
  const std::vector<std::vector<int>> chords = {{45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}, {40, 47, 52, 56}};
  for (int c = 0; c < 4; ++c) {
    const auto& ch = chords[static_cast<size_t>(c)];
    // Pads of 6 s every 5 s overlap by one second. The last runs from 14.5 to 20.5 s, inside the
    // 21 s buffer.
    Mix(out, Pad({ch[0], ch[1], ch[2], ch[3]}, 6.0, 0.28), c * 5.0 - 0.5, 1);
  }
  const int melody[] = {69, 72, 76, 74, 72, 71, 69, 68, 69, 71, 72, 69, 64, 65, 64, 57};
  for (int i = 0; i < 16; ++i) {
    // Sixteen notes of 1.25 s fill the 20 s, four to a chord. The random shift of up to 20 ms
    // keeps them from sounding mechanical, and the last note still ends before 21 s.
    const double when = i * 1.25 + r.Uniform(-0.02, 0.02);
    Mix(out, Keyboard(NoteHz(melody[i] + 12), 2.2, 0.22), when, r.Uniform(0.7, 1));
  }
  Room(out, 0.45, 1.8, 0.45);
  out.resize(Samples(length + 1.0));
  return out;
}

Buffer Kick() {
  Phase p;
  // The pitch drops from 125 Hz towards 45 Hz, reaching about 74 Hz after 30 ms. A running phase
  // takes the changing frequency sample by sample, so the wave stays continuous.
  return Render(0.3, [&](double t) { return Sine(p.Next(45 + 80 * std::exp(-t / 0.03))) * Strike(t, 0.001, 0.09); });
}

Buffer Chase(Rng& r) {
  // 150 beats a minute in D minor: a driving bass, a trembling string cluster and drums.
  const double beat = 0.4;
  const int bars = 4;
  const double length = bars * 4 * beat;
  Buffer out(Samples(length + 0.3), 0.0f);
  const int bass[] = {38, 38, 41, 38, 43, 38, 44, 38};
  // Four bars of eighth notes make 32; the extra one starts at 6.4 s and repeats the first bass
  // note under the loop's cross-fade.
  for (int i = 0; i < bars * 8 + 1; ++i) {
    // In every second bar the seventh eighth drops a semitone, from 44 to 43, so the riff varies
    // over two bars.
    const double f = NoteHz(bass[i % 8] - (i / 8 % 2 == 1 && i % 8 == 6 ? 1 : 0));
    Biquad lp = MakeFilter(K::LowPass, 900, 1.2);
    Phase p1, p2;
    Buffer note = Render(beat / 2, [&](double t) {
      return lp(0.5 * Saw(p1.Next(f)) + 0.5 * Saw(p2.Next(f * 1.006))) * Gate(t, 0.005, beat / 2, 0.03);
    });
    Mix(out, note, i * beat / 2, 0.7);
  }
  Biquad stringsLp = MakeFilter(K::LowPass, 3000);
  Phase s1, s2, s3;
  Buffer strings = Render(length + 0.3, [&](double t) {
    const double trem = 0.6 + 0.4 * std::sin(2 * kPi * 12 * t);
    // The swell takes 3.2 s, half the loop, so it is back at its starting level at 6.4 s.
    const double swell = 0.6 + 0.4 * std::sin(2 * kPi * t / (length / 2));
    return stringsLp(Saw(s1.Next(NoteHz(74))) + Saw(s2.Next(NoteHz(75))) + 0.6 * Saw(s3.Next(NoteHz(81)))) * trem * swell * 0.12;
  });
  Mix(out, strings, 0, 1);
  const Buffer kick = Kick();
  Biquad hatHp = MakeFilter(K::HighPass, 6000);
  const Buffer hat = Render(0.05, [&](double t) { return hatHp(r.Signed()) * Strike(t, 0.0005, 0.012); });
  // The seventeenth beat falls at 6.4 s, in the cross-faded part, so the downbeat's kick is
  // present on both sides of the join.
  for (int i = 0; i < bars * 4 + 1; ++i) {
    Mix(out, kick, i * beat, 1.0);
    // The fourth beat of each bar gets a second, softer kick half a beat later, at 1.4 s in the
    // first bar, leading into the next.
    if (i % 4 == 3) Mix(out, kick, i * beat + beat / 2, 0.7);
    Mix(out, hat, i * beat + beat / 2, 0.35);
    Mix(out, hat, i * beat + beat / 4, 0.15);
  }
  out.resize(Samples(length + 0.3));
  return out;
}

Buffer MusicBox(Rng&) {
  // A slow waltz of our own on the comb's high tines, a little out of tune with age.
  const int melody[] = {79, 76, 72, 76, 79, 84, 83, 79, 77, 74, 71, 74, 77, 81, 79, 0,
                        79, 76, 72, 76, 79, 84, 86, 84, 83, 79, 76, 77, 74, 71, 72, 0};
  const double step = 0.42;
  Buffer out(Samples(32 * step + 0.3), 0.0f);
  for (int i = 0; i < 33; ++i) {
    const int n = melody[i % 32];
    if (!n) continue;
    // The detuning depends on the step number and not on the generator, so each run gives the same
    // box. It stays within 0.4%, about 7 cents.
    const double f = NoteHz(n) * (1 + 0.004 * std::sin(i * 1.7));
    Buffer tine = Render(1.6, [&](double t) {
      return (std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * f * 4.2 * t) * std::exp(-t * 12)) * Strike(t, 0.001, 0.5);
    });
    Mix(out, tine, i * step, i % 3 == 0 ? 1.0 : 0.75);
  }
  // The last tine starts at 13.44 s and rings for 1.6 s. The first cut drops what lies beyond the
  // loop before the room is added, and the second drops the room's own tail.
  out.resize(Samples(32 * step + 0.3));
  Room(out, 0.25, 0.7);
  out.resize(Samples(32 * step + 0.3));
  return out;
}

Buffer HouseAmbience(Rng& r) {
  PinkNoise pink(r);
  Biquad lp = MakeFilter(K::LowPass, 350);
  return Render(10.3, [&](double t) {
    // The loop repeats after 10 s. Each hum and the 0.1 Hz wavering complete whole cycles in that
    // time, so their phases match at the join.
    const double hum = 0.08 * std::sin(2 * kPi * 50 * t) + 0.05 * std::sin(2 * kPi * 100 * t) +
                       0.03 * std::sin(2 * kPi * 120 * t) * (0.6 + 0.4 * std::sin(2 * kPi * 0.1 * t));
    return lp(pink()) * 0.8 + hum;
  });
}

Buffer Wind(Rng& r) {
  PinkNoise pink(r);
  OnePole gustA(0.25), gustB(0.6);
  Biquad body, whistle;
  return Render(10.3, [&](double t) {
    const double gust = std::clamp(0.5 + gustA(r.Signed() * 60) + 0.5 * gustB(r.Signed() * 20), 0.0, 1.0);
    // Filter settings are refreshed about once in 32 samples, as gusts move slowly. The test
    // passes at t = 0, so both filters are set before their first use.
    if ((static_cast<size_t>(t * kRate) & 31) == 0) {
      body.Set(K::BandPass, 250 + 600 * gust, 1.2);
      whistle.Set(K::BandPass, 800 + 500 * gust, 25);
    }
    (void)t;
    const double x = pink();
    // Squaring the gust holds the whistle back until the wind is strong: its gain is 0.15 at half
    // strength and 0.6 at full, while the body only goes from 0.65 to 1.
    return (body(x) * (0.3 + 0.7 * gust) + whistle(x) * 0.6 * gust * gust) * 2;
  });
}

Buffer Fire(Rng& r) {
  BrownNoise brown(r);
  Biquad roarLp = MakeFilter(K::LowPass, 450);
  OnePole flicker(3);
  Buffer out = Render(6.3, [&](double) { return roarLp(brown()) * (0.7 + 0.3 * flicker(r.Signed() * 6)); });
  // The last crackle starts before 6.2 s and lasts 40 ms, so it fits in the 6.3 s bed without
  // lengthening the loop.
  for (double t = 0; t < 6.2; t += r.Uniform(0.01, 0.12)) {
    Biquad hp = MakeFilter(K::HighPass, r.Uniform(1500, 4000));
    const double decay = r.Uniform(0.001, 0.006);
    Mix(out, Render(0.04, [&](double u) { return hp(r.Signed()) * Strike(u, 0.0002, decay); }), t, r.Uniform(0.2, 1.0));
  }
  return out;
}

Buffer TapWater(Rng& r) {
  Biquad band = MakeFilter(K::BandPass, 1800, 0.8), low = MakeFilter(K::LowPass, 400);
  OnePole mod(45);
  Buffer out = Render(4.3, [&](double) {
    const double x = r.Signed();
    return band(x) * (0.6 + 0.8 * std::abs(mod(r.Signed() * 5))) + low(x) * 0.8;
  });
  for (double t = 0; t < 4.25; t += r.Uniform(0.01, 0.05)) {
    const double f = r.Uniform(900, 3000), len = r.Uniform(0.01, 0.03);
    // The squared time term makes each drop chirp upwards, from f to five times f at its end. Its
    // envelope shrinks with its length.
    Mix(out, Render(len, [&](double u) { return std::sin(2 * kPi * f * u * (1 + 2 * u / len)) * Strike(u, 0.0005, len / 3); }), t,
        r.Uniform(0.05, 0.25));
  }
  return out;
}

Buffer Steam(Rng& r) {
  Biquad hp = MakeFilter(K::HighPass, 2800), pk = MakeFilter(K::Peak, 5200, 1.2, 6);
  // The 7 Hz flutter makes 28 whole turns in the 4 s between loop points.
  return Render(4.3, [&](double t) { return pk(hp(r.Signed())) * (0.9 + 0.1 * std::sin(2 * kPi * 7 * t)); });
}

Buffer Electricity(Rng& r) {
  Biquad hp = MakeFilter(K::HighPass, 3000);
  Buffer out = Render(4.3, [&](double t) { return 0.5 * Drive(std::sin(2 * kPi * 100 * t), 4) * (0.8 + 0.2 * std::sin(2 * kPi * 0.5 * t)); });
  // Arcs: clusters of sharp crackles.
  for (double t = 0.2; t < 4.0; t += r.Uniform(0.4, 1.2))
    for (int i = 0; i < r.Int(5, 15); ++i) {
      const double decay = r.Uniform(0.0005, 0.003);
      // Each crackle lands within 150 ms of the cluster's start, so even the latest ends by 4.17
      // s, inside the bed.
      Mix(out, Render(0.02, [&](double u) { return hp(r.Signed()) * Strike(u, 0.0001, decay); }), t + r.Uniform(0, 0.15), r.Uniform(0.5, 1.5));
    }
  return out;
}

Buffer StingStab(Rng& r) {
  // A dissonant orchestral stab over a boom.
  Buffer out;
  Biquad lp = MakeFilter(K::LowPass, 4000);
  // Each saw keeps its own running phase between samples, so these live outside the lambda.
  std::vector<Phase> phases(6);
  // Three pairs of notes a semitone apart give the harshness; the growing detune below, up to 2%,
  // roughens them further.
  const int cluster[] = {50, 51, 56, 57, 62, 63};
  Mix(out, Render(2.0, [&](double t) {
        double s = 0;
        for (int i = 0; i < 6; ++i) s += Saw(phases[static_cast<size_t>(i)].Next(NoteHz(cluster[i]) * (1 + 0.004 * i)));
        return lp(s / 3) * Strike(t, 0.005, 0.5);
      }), 0, 1);
  Phase boom;
  Mix(out, Render(1.5, [&](double t) { return Sine(boom.Next(38 + 40 * std::exp(-t / 0.05))) * Strike(t, 0.002, 0.4); }), 0, 1.2);
  Biquad hp = MakeFilter(K::HighPass, 1500);
  Mix(out, Render(0.5, [&](double t) { return hp(r.Signed()) * Strike(t, 0.001, 0.08); }), 0, 0.6);
  // The layers are driven together so that they distort each other, and before the room so that
  // the reverb stays undistorted.
  for (float& v : out) v = static_cast<float>(Drive(v, 2));
  Room(out, 0.4, 1.5);
  return out;
}

Buffer StingScreech(Rng& r) {
  // A rising screech that ends in a slam.
  Buffer out;
  Phase a, b;
  Biquad band;
  Mix(out, Render(0.7, [&](double t) {
        // The pitch climbs by equal ratios: 400 Hz at the start, about 980 Hz halfway and 2400 Hz
        // at the end. The noise band follows an octave above.
        const double f = 400 * std::pow(6.0, t / 0.7);
        band.Set(K::BandPass, f * 2, 3);
        return (Saw(a.Next(f)) * 0.6 + Saw(b.Next(f * 1.06)) * 0.6 + band(r.Signed()) * 0.8) * Curve(t, {{0, 0.1}, {0.65, 1}, {0.7, 0}});
      }), 0, 0.8);
  Phase boom;
  // The slam comes in at 0.68 s, while the screech is still falling to silence at 0.7 s, so there
  // is no gap between them.
  Mix(out, Render(1.2, [&](double t) { return Sine(boom.Next(45 + 60 * std::exp(-t / 0.04))) * Strike(t, 0.001, 0.35); }), 0.68, 1.3);
  Biquad lp = MakeFilter(K::LowPass, 2500);
  Mix(out, Render(0.6, [&](double t) { return lp(r.Signed()) * Strike(t, 0.001, 0.12); }), 0.68, 0.7);
  for (float& v : out) v = static_cast<float>(Drive(v, 2.5));
  Room(out, 0.35, 1.3);
  return out;
}

Buffer StingSwell(Rng& r) {
  // Noise swelling out of nothing into a hit and a ringing, untuned bell.
  Buffer out;
  Biquad band;
  Mix(out, Render(1.0, [&](double t) {
        band.Set(K::BandPass, 300 + 3000 * t, 2);
        // The cube keeps the noise low for long and then lets it rush up: the gain is 0.25 at half
        // a second and nears 2 at the end, where the boom takes over.
        return band(r.Signed()) * std::pow(t, 3) * 2;
      }), 0, 1);
  Phase boom;
  Mix(out, Render(1.5, [&](double t) { return Sine(boom.Next(40 + 50 * std::exp(-t / 0.04))) * Strike(t, 0.001, 0.5); }), 1.0, 1.3);
  Mix(out, Render(2.0, [&](double t) {
        double s = 0;
        const double ratios[] = {1, 1.41, 2.13, 2.98, 4.07};
        // Ratios that aren't whole numbers make the bell sound untuned, and the higher ones die
        // sooner: the lowest at 1.8 per second, the highest at 4.87.
        for (double k : ratios) s += std::sin(2 * kPi * 311 * k * t) * std::exp(-t * (0.8 + k));
        return s * 0.4;
      }), 1.0, 1);
  for (float& v : out) v = static_cast<float>(Drive(v, 1.8));
  Room(out, 0.4, 1.5);
  return out;
}

}  // namespace

// A loop's last number must match the extra length its function renders past the musical loop,
// such as 0.3 for the 10.3 s wind. Change both together. The stings don't loop and leave it at the
// default.
std::vector<Recipe> MusicSounds() {
  return {
      {"music/house_calm", true, 0.7f, HouseCalm, 1.0},
      {"music/chase", true, 0.85f, Chase, 0.3},
      {"music/menu", true, 0.6f, MenuTheme, 1.0},
      {"house/music_box", true, 0.8f, MusicBox, 0.3},
      {"ambience/house", true, 0.4f, HouseAmbience, 0.3},
      {"ambience/wind", true, 0.7f, Wind, 0.3},
      {"ambience/fire", true, 0.7f, Fire, 0.3},
      {"ambience/tap_water", true, 0.6f, TapWater, 0.3},
      {"ambience/steam", true, 0.5f, Steam, 0.3},
      {"ambience/electricity", true, 0.7f, Electricity, 0.3},
      {"stings/jumpscare_1", false, 0.95f, StingStab},
      {"stings/jumpscare_2", false, 0.95f, StingScreech},
      {"stings/jumpscare_3", false, 0.95f, StingSwell},
  };
}

}  // namespace sfx
