/*
 * Makes meshes from code or from glTF files, and manages the memory of their vertex arrays. The
 * primitives fill a Builder, which collects vertices and triangles and hands them over as a
 * finished mesh with bounds. Meshes read from a file remember its path, so ReleaseArrays can drop
 * their arrays and Restore can read them again when needed. Code that works on the arrays must
 * call Restore first, as the two Recalculate methods do.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/render/impl/gpu_types.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

// ---- Mesh ----

Mesh::Mesh() = default;
// Defaulted here and not in the header, because destroying the owned Gpu needs its full type.
Mesh::~Mesh() = default;
void Mesh::SetGpu(std::unique_ptr<Gpu> gpu) const { gpu_ = std::move(gpu); }

void Mesh::RecalculateBounds() {
  Restore();
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // The limits start inside out, so the first vertex sets both. The result is a centre and half
  // sizes: x from -1 to 3 gives centre 1 and half size 2.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::RecalculateNormals() {
  Restore();
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left at its full length, which is twice the triangle's area, so large triangles count for
    // more in the normals of the vertices they share.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex without a usable triangle has a sum near zero, which can't be normalized, so it
  // points up.
  for (Vec3& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : kUp;
  ++version_;
}

// A mesh without submeshes is treated as one range over all its indices. Otherwise an index out of
// range gives the nearest submesh.
Mesh::SubMesh Mesh::GetSubMesh(int i) const {
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(indexCount())};
  return subMeshes[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(subMeshes.size()) - 1))];
}

namespace {

// Builds meshes; triangles are turned to face along their vertices' normals, so every primitive
// winds counter-clockwise seen from outside.
struct Builder {
  // The first three arrays run in parallel: one index names a vertex's position, normal and
  // texture coordinates.
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t Vertex(Vec3 pos, Vec3 normal, Vec2 t) {
    p.push_back(pos);
    n.push_back(glm::normalize(normal));
    uv.push_back(t);
    return static_cast<uint32_t>(p.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    // Compares the side the triangle faces with the sum of its vertex normals and swaps two
    // corners if they disagree, so callers may give the corners in either direction.
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the quad
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Revolves a profile of (radius, height, normal in the radius-height plane) around Y.
  void Lathe(const std::vector<Vec4>& profile, int segments) {
    // Remembers where this surface starts, so a builder can hold several parts. The profile needs
    // at least two rows, as the texture coordinate divides by rows - 1.
    const auto first = static_cast<uint32_t>(p.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i) {
      const Vec4 q = profile[static_cast<size_t>(i)];
      // One column more than there are segments: the last lies on the first but has texture
      // coordinate 1 instead of 0, so the texture doesn't run backwards across the seam.
      for (int j = 0; j <= segments; ++j) {
        const float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
        const float c = std::cos(a), s = std::sin(a);
        Vertex({q.x * c, q.y, q.x * s}, {q.z * c, q.w, q.z * s},
               {static_cast<float>(j) / static_cast<float>(segments), 1 - static_cast<float>(i) / static_cast<float>(rows - 1)});
      }
    }
    // Vertices lie row by row. With 4 segments the stride is 5, so column 2 of row 1 is first + 7,
    // right after column 2 of row 0 at first + 2.
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
      for (int j = 0; j < segments; ++j) {
        const uint32_t a = first + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
        if (glm::distance(p[a], p[a + stride]) < 1e-7f) continue;  // a flat step between profiles
        QuadFace(a, a + 1, a + stride + 1, a + stride);
      }
  }
  void Cap(float radius, float y, float ny, int segments) {
    // The cap has its own vertices with a straight up or down normal, which keeps the edge to the
    // side sharp in the lighting.
    const uint32_t centre = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(p.size());
    for (int j = 0; j <= segments; ++j) {
      const float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
             {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a) * ny});
    }
    for (int j = 0; j < segments; ++j) Tri(centre, first + static_cast<uint32_t>(j), first + static_cast<uint32_t>(j) + 1);
  }
  // Moves the arrays out, so a builder makes one mesh only. The name is copied before it is moved
  // into the source.
  std::shared_ptr<Mesh> Build(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->source = std::move(name);
    m->positions = std::move(p);
    m->normals = std::move(n);
    m->uvs = std::move(uv);
    m->indices = std::move(idx);
    m->RecalculateBounds();
    return m;
  }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      // Each face gets four vertices of its own, 24 in all, because corners shared between faces
      // couldn't have a flat normal for each. On the negative sides the corners run the other way
      // round, and Tri turns them.
      const Vec3 nrm = axes[axis] * sign;
      const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      const Vec3 c = nrm * h;
      const Vec3 du = u * h, dv = v * h;
      const uint32_t a = b.Vertex(c - du - dv, nrm, {0, 1});
      const uint32_t bb = b.Vertex(c + du - dv, nrm, {1, 1});
      const uint32_t cc = b.Vertex(c + du + dv, nrm, {1, 0});
      const uint32_t d = b.Vertex(c - du + dv, nrm, {0, 0});
      b.QuadFace(a, bb, cc, d);
    }
  return b.Build("Box");
}

std::shared_ptr<Mesh> Mesh::Plane(Vec2 size, int segments) {
  Builder b;
  // The upper limit gives 257 x 257 = 66049 vertices, just more than 16-bit indices can reach; 255
  // segments give exactly 65536.
  segments = std::clamp(segments, 1, 256);
  const auto s = static_cast<uint32_t>(segments + 1);
  for (int z = 0; z <= segments; ++z)
    for (int x = 0; x <= segments; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(segments);
      const float fz = static_cast<float>(z) / static_cast<float>(segments);
      b.Vertex({(fx - 0.5f) * size.x, 0, (fz - 0.5f) * size.y}, kUp, {fx, fz});
    }
  for (uint32_t z = 0; z < static_cast<uint32_t>(segments); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(segments); ++x) {
      // With 2 segments a row has 3 vertices, so the cell at x = 1, z = 1 starts at 4 and has the
      // corners 4, 5, 8 and 7.
      const uint32_t a = z * s + x;
      b.QuadFace(a, a + 1, a + s + 1, a + s);
    }
  return b.Build("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(Vec2 size) {
  Builder b;
  const Vec2 h = size * 0.5f;
  const Vec3 nrm(0, 0, 1);
  const uint32_t a = b.Vertex({-h.x, -h.y, 0}, nrm, {0, 1});
  const uint32_t c1 = b.Vertex({h.x, -h.y, 0}, nrm, {1, 1});
  const uint32_t c2 = b.Vertex({h.x, h.y, 0}, nrm, {1, 0});
  const uint32_t d = b.Vertex({-h.x, h.y, 0}, nrm, {0, 0});
  b.QuadFace(a, c1, c2, d);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  segments = std::clamp(segments, 3, 256);
  rings = std::clamp(rings, 2, 256);
  std::vector<Vec4> profile;
  for (int i = 0; i <= rings; ++i) {
    // Goes from the bottom pole at -90 degrees to the top at 90. With 2 rings the rows are at -90,
    // 0 and 90 degrees.
    const float phi = -1.5707963f + 3.1415927f * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Builder b;
  b.Lathe(profile, segments);
  return b.Build("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
  segments = std::clamp(segments, 3, 256);
  rings = std::clamp(rings, 1, 128);
  // The height includes both round ends: radius 0.5 and height 2 leave 0.5 on each side of the
  // middle. A height below twice the radius gives a plain sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Vec4> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -1.5707963f + 1.5707963f * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  // Starts with the equator again, now at +half, so Lathe joins the two equators into the straight
  // wall. When half is 0 they coincide, and Lathe skips that band.
  for (int i = 0; i <= rings; ++i) {
    const float phi = 1.5707963f * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Builder b;
  b.Lathe(profile, segments);
  return b.Build("Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 256);
  const float h = height * 0.5f;
  Builder b;
  b.Lathe({{radius, -h, 1, 0}, {radius, h, 1, 0}}, segments);
  b.Cap(radius, h, 1, segments);
  b.Cap(radius, -h, -1, segments);
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 256);
  const float h = height * 0.5f;
  // The side runs by (-radius, height) from rim to tip, and (height, radius) is perpendicular to
  // it. Radius 3 and height 4 give the normal (0.8, 0.6).
  const Vec2 slope = glm::normalize(Vec2(height, radius));
  Builder b;
  b.Lathe({{radius, -h, slope.x, slope.y}, {0, h, slope.x, slope.y}}, segments);
  b.Cap(radius, -h, -1, segments);
  return b.Build("Cone");
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // One slot for each primitive type, filled on first use and kept. All users share the mesh, so
  // editing its arrays changes it for everyone.
  static std::shared_ptr<Mesh> cache[7];
  auto& slot = cache[static_cast<int>(type)];
  if (slot) return slot;
  switch (type) {
    case PrimitiveType::Box: slot = Box(); break;
    case PrimitiveType::Plane: slot = Plane(); break;
    case PrimitiveType::Quad: slot = Quad(); break;
    case PrimitiveType::Sphere: slot = Sphere(); break;
    case PrimitiveType::Capsule: slot = Capsule(); break;
    case PrimitiveType::Cylinder: slot = Cylinder(); break;
    case PrimitiveType::Cone: slot = Cone(); break;
  }
  return slot;
}

std::shared_ptr<Mesh> LoadGltfMesh(const std::string& fullPath);  // gltf_loader.cpp

std::shared_ptr<Mesh> Mesh::LoadFile(const std::string& fullPath) {
  auto m = LoadGltfMesh(fullPath);
  // The path marks the mesh as one that can be read again, which ReleaseArrays requires.
  if (m) m->file_ = fullPath;
  return m;
}

// Meshes are only ever made by make_shared, never as const objects: giving back and reading again
// the arrays of one seen through a const reference (the renderer's) is sound.
void Mesh::ReleaseArrays() const {
  // Generated meshes have no file to come back from, and meshes with bind poses keep their arrays
  // as well.
  if (released_ || file_.empty() || !bindPoses.empty()) return;
  auto& self = const_cast<Mesh&>(*this);
  releasedIndices_ = indices.size();
  released_ = true;
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<Vec3>().swap(self.positions);
  std::vector<Vec3>().swap(self.normals);
  std::vector<Vec2>().swap(self.uvs);
  std::vector<uint32_t>().swap(self.indices);
}

bool Mesh::Restore() const {
  if (!released_) return true;
  // Cleared before reading, so a file that can't be read isn't tried again on every call.
  released_ = false;
  const auto fresh = LoadGltfMesh(file_);
  // The submeshes were never released and still hold ranges into the old indices, so a different
  // index count means they may no longer fit.
  if (!fresh || fresh->indices.size() != releasedIndices_) {
    Log::Error("Mesh \"", file_, "\" changed or can no longer be read: it is not drawn");
    return false;
  }
  auto& self = const_cast<Mesh&>(*this);
  self.positions = std::move(fresh->positions);
  self.normals = std::move(fresh->normals);
  self.uvs = std::move(fresh->uvs);
  self.indices = std::move(fresh->indices);
  return true;
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& name) {
  static const std::pair<const char*, PrimitiveType> kPrimitives[] = {
      {"Box", PrimitiveType::Box},       {"Cube", PrimitiveType::Box},         {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad},     {"Sphere", PrimitiveType::Sphere},    {"Capsule", PrimitiveType::Capsule},
      {"Cylinder", PrimitiveType::Cylinder}, {"Cone", PrimitiveType::Cone}};
  // Primitive names are checked first, so a file with such a name can't be reached by it.
  for (const auto& [n, t] : kPrimitives)
    if (name == n) return Primitive(t);
  // Holds weak references: a mesh is freed with its last user, and the next request loads it again
  // and replaces the expired entry.
  static std::unordered_map<std::string, std::weak_ptr<Mesh>> cache;
  if (auto it = cache.find(name); it != cache.end())
    if (auto m = it->second.lock()) return m;
  const std::string full = Assets::Resolve(name);
  if (full.empty()) {
    Log::Error("Mesh \"", name, "\" not found (primitives: Box, Plane, Quad, Sphere, Capsule, Cylinder, Cone)");
    return nullptr;
  }
  auto m = LoadFile(full);
  if (!m) return nullptr;
  m->source = name;
  cache[name] = m;
  return m;
}

}  // namespace np
