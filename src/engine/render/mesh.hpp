// Triangle meshes: built from primitives or loaded from files (glTF 2.0, .gltf or .glb).
//
// Primitives are centred on the origin with unit size (Unity-like): Box 1 x 1 x 1, Plane 10 x 10
// facing +Y, Quad 1 x 1 facing +Z, Sphere of diameter 1, Capsule 1 wide and 2 tall, Cylinder 1
// wide and 2 tall, Cone 1 wide and 1 tall. All have normals and UVs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class PrimitiveType { Box, Plane, Quad, Sphere, Capsule, Cylinder, Cone };

class Mesh {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0, indexCount = 0;
  };

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  // One index range per material slot; empty means one slot over every index.
  std::vector<SubMesh> subMeshes;
  // Skinning (SkinnedMeshRenderer): four bones per vertex and the bind pose of each bone.
  std::vector<glm::u16vec4> boneIndices;
  std::vector<Vec4> boneWeights;
  std::vector<Mat4> bindPoses;

  Bounds bounds;
  void RecalculateBounds();
  void RecalculateNormals();
  // Call after changing the arrays so the renderer uploads them again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  // The number of indices, also while the arrays are given back.
  size_t indexCount() const { return released_ ? releasedIndices_ : indices.size(); }

  // A mesh read from a file and without bones gives its arrays back once the GPU holds them (its
  // bounds, sub-meshes and counts stay); Restore reads them from the file again, for a new context.
  // Meshes with bones keep them: the CPU poses them and their bounds.
  void ReleaseArrays() const;
  // Answers false (the mesh then has no triangles) when the file can no longer be read.
  bool Restore() const;
  bool released() const { return released_; }

  // Shared unit primitives.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1));
  static std::shared_ptr<Mesh> Plane(Vec2 size = Vec2(10), int segments = 1);
  static std::shared_ptr<Mesh> Quad(Vec2 size = Vec2(1));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24);

  // A glTF file from a full path; none (logged) when it can't be read.
  static std::shared_ptr<Mesh> LoadFile(const std::string& fullPath);
  // "Box", "Plane", "Quad", "Sphere", "Capsule", "Cylinder", "Cone", or a file under the asset
  // roots. Loaded once and shared; none (logged) when unknown.
  static std::shared_ptr<Mesh> LoadAsset(const std::string& name);

  // What scene data named to get this mesh (written back when a live object is cloned).
  std::string source;

  struct Gpu;
  Gpu* gpu() const { return gpu_.get(); }
  void SetGpu(std::unique_ptr<Gpu> gpu) const;
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

 private:
  uint64_t version_ = 1;
  mutable std::unique_ptr<Gpu> gpu_;
  std::string file_;  // the file the arrays were read from, for Restore
  mutable bool released_ = false;
  mutable size_t releasedIndices_ = 0;
};

}  // namespace np
