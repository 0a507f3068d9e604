// Renderers: what draws a mesh with materials. A MeshRenderer draws its object's MeshFilter mesh;
// a SkinnedMeshRenderer holds its own mesh and deforms it by bone objects. Material slot i draws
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
  // World-space bounds of the drawn mesh.
  Bounds bounds() const;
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

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  const Mesh* drawnMesh() const override;

 private:
  mutable std::shared_ptr<Mesh> skinned_;
  mutable std::vector<Mat4> palette_;  // kept between frames: no allocation per draw
  mutable uint64_t skinnedFrame_ = 0;
};

}  // namespace np
