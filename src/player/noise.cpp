/*
 * Holds the single noise event, created on the first Made() call.
 */
#include "player/noise.hpp"

namespace nightpaw {

np::Event<np::Vec3, float>& PlayerNoise::Made() {
  static np::Event<np::Vec3, float> made;
  return made;
}

}  // namespace nightpaw
