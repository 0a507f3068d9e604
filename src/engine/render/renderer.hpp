// Renderers: what draws a mesh with materials. A MeshRenderer draws its object's MeshFilter mesh;
// a SkinnedMeshRenderer holds its own mesh and deforms it by bone objects (on the GPU: the
// bind-pose mesh is uploaded once and the bone matrices go with each draw). Material slot i draws
// sub-mesh i; a renderer with more materials than sub-meshes draws the extra ones over the last.
//
// material() is this renderer's own copy (made on first call, so changing it changes only this
// renderer); sharedMaterial() is the one the data named, shared with every renderer that uses it.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace np {

class GameObject;

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> _mesh;

  const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
};

class Renderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> _materials;
  bool _castShadows = true;
  bool _receiveShadows = true;

  Material* material();
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material);  // replaces slot 0
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  // The mesh drawn this frame (none draws nothing).
  virtual const Mesh* drawnMesh() const = 0;
  // Bounds of what is drawn, in the renderer's own space (a skinned mesh's as posed this frame).
  virtual Bounds localBounds() const;
  // World-space bounds of what is drawn.
  Bounds bounds() const;
  // The bone matrices the GPU deforms drawnMesh() by this frame; none for a mesh drawn as it stands.
  virtual const std::vector<Mat4>* gpuSkinMatrices() const { return nullptr; }
  // Whether any camera drew it in the last rendered frame.
  bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ + 1 >= lastFrame_; }

  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping for the renderer (frame numbers of the last draw).
  void MarkVisible(uint64_t frame) { visibleFrame_ = lastFrame_ = frame; }
  void MarkFrame(uint64_t frame) { lastFrame_ = frame; }

 private:
  bool ownsMaterial_ = false;
  uint64_t visibleFrame_ = 0, lastFrame_ = 0;
};

class MeshRenderer : public Renderer {
 public:
  const Mesh* drawnMesh() const override;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> _mesh;
  // One object per bone of the mesh, in the mesh's bone order; their poses deform the mesh.
  std::vector<Ref<GameObject>> _bones;

  // The GPU takes this many bones a draw (the uniforms a GLES 3.0 vertex shader is sure to have);
  // a mesh with more is deformed on the CPU.
  static constexpr int kMaxGpuBones = 64;

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // The bind-pose mesh when the GPU deforms it, else the mesh posed on the CPU.
  const Mesh* drawnMesh() const override;
  Bounds localBounds() const override;
  const std::vector<Mat4>* gpuSkinMatrices() const override;
  // Whether the mesh has bones and weights to follow.
  bool canSkin() const;
  // This frame's bone matrices: from each bone's bind pose to the renderer's own space.
  const std::vector<Mat4>& skinMatrices() const;
  // The mesh as posed this frame, deformed on the CPU (tests, tools, and meshes with too many
  // bones for the GPU). Weights are taken in proportion to their sum.
  void BakeMesh(Mesh& out) const;

 private:
  void UpdateBoneBoxes() const;

  mutable std::shared_ptr<Mesh> skinned_;  // the CPU-posed mesh, only for too many bones
  mutable uint64_t skinnedFrame_ = 0;
  mutable std::vector<Mat4> palette_;  // kept between frames: no allocation per draw
  mutable uint64_t paletteFrame_ = 0;
  // The bind-pose box of the vertices each bone moves (plus one for unweighted vertices): the
  // posed mesh lies inside the union of these boxes moved by their bones.
  mutable std::vector<Bounds> boneBoxes_;
  mutable std::vector<bool> boneBoxUsed_;
  mutable const Mesh* boxesMesh_ = nullptr;
  mutable uint64_t boxesVersion_ = 0;
};

}  // namespace np
