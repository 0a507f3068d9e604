// The game's sound set: one recipe per file.
#pragma once
#include <string>
#include <vector>

#include "synth.hpp"

namespace sfx {

struct Recipe {
  std::string path;  // under sounds/, without the extension
  bool loop = false;
  float peak = 0.89f;  // normalised peak (-1 dBFS; ambience sits lower)
  std::function<Buffer(Rng&)> make;
  double overlap = 0.3;  // loops: seconds cross-faded from the end into the start
};

std::vector<Recipe> WorldSounds();   // steps, creatures, doors, items, devices
std::vector<Recipe> MusicSounds();   // music, ambience, stings
std::vector<Recipe> HouseSounds();   // room tones and the creaks of the house

}  // namespace sfx
