// A 20 m x 20 m two-storey house of about 500 boxes for the physics and navigation benchmarks:
// floor slabs, outer and inner walls in 1 m segments with doorways, a staircase to the upper floor
// and furniture.
#pragma once
#include <cmath>
#include <random>
#include <string>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"

namespace bench {

inline int BuildHouse(np::World& world) {
  int boxes = 0;
  auto box = [&](np::Vec3 centre, np::Vec3 size) {
    np::GameObject* g = world.CreateObject("Box" + std::to_string(boxes++));
    g->transform().SetPosition(centre);
    g->AddComponent<np::BoxCollider>()->SetSize(size);
  };
  const float storey = 3.0f, slab = 0.2f;
  for (int level = 0; level < 2; ++level) {
    const float top = level * storey;
    // Floor in 4 m squares; the upper floor leaves the stairwell open.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        if (level == 1 && i >= 3 && j == 0) continue;
        box(np::Vec3(-8 + i * 4.0f, top - slab / 2, -8 + j * 4.0f), np::Vec3(4, slab, 4));
      }
    const float wallY = top + (storey - slab) / 2, wallH = storey - slab;
    // Outer walls in 1 m segments.
    for (int k = 0; k < 20; ++k) {
      const float c = -9.5f + k;
      box(np::Vec3(c, wallY, -10), np::Vec3(1, wallH, 0.2f));
      box(np::Vec3(c, wallY, 10), np::Vec3(1, wallH, 0.2f));
      box(np::Vec3(-10, wallY, c), np::Vec3(0.2f, wallH, 1));
      box(np::Vec3(10, wallY, c), np::Vec3(0.2f, wallH, 1));
    }
    // Inner walls every 5 m, with a 2 m doorway into every room.
    for (float line : {-5.0f, 0.0f, 5.0f})
      for (int k = 0; k < 20; ++k) {
        if (k % 5 == 2 || k % 5 == 3) continue;
        const float c = -9.5f + k;
        box(np::Vec3(c, wallY, line), np::Vec3(1, wallH, 0.15f));
        box(np::Vec3(line, wallY, c), np::Vec3(0.15f, wallH, 1));
      }
  }
  // Stairs up to the upper floor, rising towards +X through a doorway, and a landing that joins
  // the upper floor beside the stairwell.
  for (int i = 0; i < 15; ++i) {
    const float rise = 0.2f * (i + 1), x0 = 3.0f + i * 0.26f;
    box(np::Vec3(x0 + 0.13f, rise / 2, -7.3f), np::Vec3(0.26f, rise, 1.2f));
  }
  box(np::Vec3(8.4f, 2.9f, -6.95f), np::Vec3(3.0f, 0.2f, 1.9f));
  // Furniture: random boxes standing on both floors, away from the stairs.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-9.2f, 9.2f), wide(0.3f, 1.4f), tall(0.3f, 1.0f);
  while (boxes < 500) {
    const np::Vec3 size(wide(rng), tall(rng), wide(rng));
    const np::Vec3 at(pos(rng), 0, pos(rng));
    if (at.x > 1 && at.z < -4) continue;  // the stairs
    if (std::abs(at.x + 8) < 1.8f && std::abs(std::abs(at.z) - 8) < 1.8f) continue;  // where paths start and end
    bool inDoorway = false;
    for (float line : {-5.0f, 0.0f, 5.0f})
      for (float door : {-7.0f, -2.0f, 3.0f, 8.0f})
        inDoorway = inDoorway || glm::length(np::Vec2(at.x - door, at.z - line)) < 2.2f ||
                    glm::length(np::Vec2(at.x - line, at.z - door)) < 2.2f;
    if (inDoorway) continue;
    const float floor = (boxes % 2) * storey;
    box(np::Vec3(at.x, floor + size.y / 2, at.z), size);
  }
  return boxes;
}

}  // namespace bench
