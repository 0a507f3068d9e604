// icongen draws the icons of the on-screen controls as signed-distance shapes and writes them as
// PNG files (white shapes with a soft dark rim, so that they read over a bright or a dark room).
//
//   icongen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern "C" int stbi_write_png(const char* filename, int w, int h, int comp, const void* data, int stride_in_bytes);

namespace {

constexpr int kSize = 128;

struct V {
  float x, y;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float s) { return {a.x * s, a.y * s}; }
float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Len(V a) { return std::sqrt(Dot(a, a)); }

// Distances in icon units: the icon spans -1..1 on both axes, y up.
using Shape = std::function<float(V)>;

Shape Circle(V c, float r) {
  return [=](V p) { return Len(p - c) - r; };
}
Shape Ring(V c, float r, float width) {
  return [=](V p) { return std::abs(Len(p - c) - r) - width / 2; };
}
Shape Capsule(V a, V b, float r) {
  return [=](V p) {
    const V pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h) - r;
  };
}
Shape Box(V c, V half, float round) {
  return [=](V p) {
    const V d = {std::abs(p.x - c.x) - half.x + round, std::abs(p.y - c.y) - half.y + round};
    const V outside = {std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
  };
}
// A filled triangle pointing from the base centre `b` towards `tip`, `halfWidth` either side.
Shape Arrowhead(V b, V tip, float halfWidth) {
  return [=](V p) {
    const V axis = tip - b;
    const float length = Len(axis);
    const V u = axis * (1 / length), n = {-u.y, u.x};
    const V q = {Dot(p - b, n), Dot(p - b, u)};
    // Distance to the two slanted sides and the base, as a convex intersection.
    const V side = V{length, halfWidth} * (1 / Len(V{length, halfWidth}));
    const float slant = std::abs(q.x) * side.x + (q.y - length) * side.y;
    return std::max(slant, -q.y);
  };
}
Shape Union(std::vector<Shape> parts) {
  return [parts](V p) {
    float d = 1e9f;
    for (const auto& s : parts) d = std::min(d, s(p));
    return d;
  };
}
Shape Subtract(Shape a, Shape b) {
  return [=](V p) { return std::max(a(p), -b(p)); };
}

bool Write(const std::string& path, const Shape& shape) {
  std::vector<uint8_t> rgba(static_cast<size_t>(kSize * kSize * 4));
  const float pixel = 2.0f / kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const V p = {(x + 0.5f) * pixel - 1, 1 - (y + 0.5f) * pixel};
      const float d = shape(p) / pixel;  // in pixels
      const float fill = std::clamp(0.5f - d, 0.0f, 1.0f);
      const float rim = std::clamp(1 - (d - 1) / 5, 0.0f, 1.0f) * 0.55f;  // a dark halo 5 px wide
      const float alpha = fill + rim * (1 - fill);
      const float grey = alpha > 0 ? fill / alpha : 0;
      uint8_t* out = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
      out[0] = out[1] = out[2] = static_cast<uint8_t>(std::lround(grey * 245));
      out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
  return stbi_write_png(path.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4) != 0;
}

// A person: head, body and limbs as capsules.
Shape Figure(V head, V hip, V neck, std::vector<std::pair<V, V>> limbs) {
  std::vector<Shape> parts = {Circle(head, 0.16f), Capsule(neck, hip, 0.12f)};
  for (const auto& [a, b] : limbs) parts.push_back(Capsule(a, b, 0.085f));
  return Union(parts);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icongen <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Icon {
    const char* name;
    Shape shape;
  };
  const V o{0, 0};
  std::vector<Icon> icons = {
      // An open hand: the palm and four fingers, the thumb to the side.
      {"use", Union({Box({0.02f, -0.3f}, {0.36f, 0.34f}, 0.16f), Capsule({-0.27f, -0.05f}, {-0.3f, 0.5f}, 0.085f),
                     Capsule({-0.09f, -0.05f}, {-0.09f, 0.7f}, 0.09f), Capsule({0.1f, -0.05f}, {0.12f, 0.66f}, 0.09f),
                     Capsule({0.28f, -0.08f}, {0.32f, 0.48f}, 0.085f), Capsule({-0.3f, -0.42f}, {-0.66f, -0.05f}, 0.1f)})},
      // A ball thrown up and away: the ball and the arrow of its flight.
      {"throw", Union({Circle({-0.42f, -0.42f}, 0.26f), Capsule({-0.1f, -0.1f}, {0.38f, 0.38f}, 0.09f),
                       Arrowhead({0.3f, 0.3f}, {0.72f, 0.72f}, 0.28f)})},
      // Standing upright (the crouch button at rest) and crouched (while crouching).
      {"stand", Figure({0, 0.68f}, {0, -0.12f}, {0, 0.42f},
                       {{{0, -0.12f}, {-0.2f, -0.86f}}, {{0, -0.12f}, {0.2f, -0.86f}}, {{0, 0.36f}, {-0.3f, -0.08f}}, {{0, 0.36f}, {0.3f, -0.08f}}})},
      {"crouch", Figure({0.1f, 0.22f}, {-0.12f, -0.44f}, {0.02f, 0.0f},
                        {{{-0.12f, -0.44f}, {0.28f, -0.48f}}, {{0.28f, -0.48f}, {0.22f, -0.88f}}, {{-0.12f, -0.44f}, {-0.3f, -0.88f}},
                         {{0.02f, -0.04f}, {0.38f, -0.2f}}})},
      // Leaning into a stride.
      {"run", Figure({0.22f, 0.66f}, {-0.08f, -0.14f}, {0.14f, 0.42f},
                     {{{-0.08f, -0.14f}, {0.34f, -0.42f}}, {{0.34f, -0.42f}, {0.22f, -0.86f}}, {{-0.08f, -0.14f}, {-0.5f, -0.56f}},
                      {{0.12f, 0.34f}, {0.5f, 0.12f}}, {{0.12f, 0.34f}, {-0.3f, 0.18f}}})},
      // A backpack: body, carrying loop and a front pocket cut out of it.
      {"backpack", Union({Subtract(Box({0, -0.12f}, {0.52f, 0.62f}, 0.2f), Box({0, -0.36f}, {0.32f, 0.2f}, 0.08f)),
                          Box({0, -0.36f}, {0.24f, 0.12f}, 0.05f), Ring({0, 0.56f}, 0.2f, 0.1f)})},
      // A can of energy drink: the body with a lightning bolt cut out of it, the lid above.
      {"drink", Union({Subtract(Box({0, -0.14f}, {0.38f, 0.64f}, 0.14f),
                                Union({Capsule({0.14f, 0.3f}, {-0.1f, -0.08f}, 0.065f), Capsule({-0.1f, -0.08f}, {0.1f, -0.08f}, 0.065f),
                                       Capsule({0.1f, -0.08f}, {-0.14f, -0.5f}, 0.065f)})),
                       Box({0, 0.6f}, {0.3f, 0.07f}, 0.04f)})},
      {"pause", Union({Box({-0.26f, 0}, {0.14f, 0.58f}, 0.05f), Box({0.26f, 0}, {0.14f, 0.58f}, 0.05f)})},
      // The joystick's ring with its four directions, and the knob that moves inside it.
      {"joystick_ring", Union({Ring(o, 0.84f, 0.06f), Arrowhead({0, 0.52f}, {0, 0.7f}, 0.12f), Arrowhead({0, -0.52f}, {0, -0.7f}, 0.12f),
                               Arrowhead({0.52f, 0}, {0.7f, 0}, 0.12f), Arrowhead({-0.52f, 0}, {-0.7f, 0}, 0.12f)})},
      {"joystick_knob", Subtract(Circle(o, 0.86f), Ring(o, 0.56f, 0.08f))},
      {"lives", Union({Circle({-0.3f, 0.18f}, 0.34f), Circle({0.3f, 0.18f}, 0.34f), Arrowhead({0, 0.14f}, {0, -0.8f}, 0.62f)})},
      // A padlock for a day not reached yet: the body with its keyhole cut out, the shackle above.
      {"lock", Union({Subtract(Box({0, -0.3f}, {0.52f, 0.42f}, 0.1f),
                               Union({Circle({0, -0.2f}, 0.11f), Box({0, -0.4f}, {0.05f, 0.15f}, 0.02f)})),
                      Subtract(Ring({0, 0.3f}, 0.32f, 0.13f), Box({0, -0.1f}, {0.6f, 0.4f}, 0)),
                      Box({-0.32f, 0.2f}, {0.065f, 0.12f}, 0), Box({0.32f, 0.2f}, {0.065f, 0.12f}, 0)})},
  };
  int failed = 0;
  for (const Icon& icon : icons) {
    const std::string path = (dir / (std::string(icon.name) + ".png")).string();
    if (!Write(path, icon.shape)) {
      std::fprintf(stderr, "icongen: could not write %s\n", path.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
