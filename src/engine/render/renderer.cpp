#include "engine/render/renderer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

namespace np {

Material* Renderer::material() {
  if (_materials.empty()) _materials.push_back(Material::Default());
  if (!ownsMaterial_) {
    _materials[0] = std::make_shared<Material>(*_materials[0]);
    ownsMaterial_ = true;
  }
  return _materials[0].get();
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  return _materials.empty() || !_materials[0] ? Material::Default() : _materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  if (_materials.empty())
    _materials.push_back(std::move(m));
  else
    _materials[0] = std::move(m);
  ownsMaterial_ = false;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  ownsMaterial_ = false;
}

Bounds Renderer::bounds() const {
  const Mesh* m = drawnMesh();
  if (!m) return {transform().position(), Vec3(0)};
  return m->bounds.Transformed(transform().localToWorldMatrix());
}

void Renderer::OnEnable() { RenderSystem::Get().Add(this); }
void Renderer::OnDisable() {
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

const Mesh* MeshRenderer::drawnMesh() const {
  const auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->mesh().get() : nullptr;
}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  skinned_.reset();
}

const Mesh* SkinnedMeshRenderer::drawnMesh() const {
  if (!_mesh) return nullptr;
  const Mesh& src = *_mesh;
  const bool canSkin = !src.boneWeights.empty() && !_bones.empty() && !src.bindPoses.empty();
  if (!canSkin) return &src;
  const uint64_t frame = World::Current().frame();
  if (skinned_ && skinnedFrame_ == frame) return skinned_.get();
  // Deforms on the CPU: the house's few animated characters have small meshes.
  if (!skinned_) {
    skinned_ = std::make_shared<Mesh>();
    skinned_->name = src.name;
    skinned_->uvs = src.uvs;
    skinned_->indices = src.indices;
    skinned_->subMeshes = src.subMeshes;
  }
  const Mat4 toLocal = transform().worldToLocalMatrix();
  palette_.assign(src.bindPoses.size(), Mat4(1));
  for (size_t b = 0; b < palette_.size(); ++b) {
    GameObject* bone = b < _bones.size() ? _bones[b].Get() : nullptr;
    palette_[b] = bone ? toLocal * bone->transform().localToWorldMatrix() * src.bindPoses[b] : Mat4(1);
  }
  const size_t bones = palette_.size();
  skinned_->positions.resize(src.positions.size());
  skinned_->normals.resize(src.positions.size());
  for (size_t i = 0; i < src.positions.size(); ++i) {
    const glm::u16vec4 bi = src.boneIndices[i];
    const Vec4 w = src.boneWeights[i];
    const Vec3 n = i < src.normals.size() ? src.normals[i] : kUp;
    // Most vertices follow one bone: no blending to do.
    if (w[1] <= 0 && w[2] <= 0 && w[3] <= 0 && w[0] > 0 && bi[0] < bones) {
      const Mat4& m = palette_[bi[0]];
      skinned_->positions[i] = Vec3(m * Vec4(src.positions[i], 1));
      skinned_->normals[i] = glm::normalize(glm::mat3(m) * n);
      continue;
    }
    Mat4 m(0);
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      if (w[k] <= 0 || bi[k] >= bones) continue;
      m += palette_[bi[k]] * w[k];
      total += w[k];
    }
    if (total <= 0) m = Mat4(1);
    skinned_->positions[i] = Vec3(m * Vec4(src.positions[i], 1));
    skinned_->normals[i] = glm::normalize(glm::mat3(m) * n);
  }
  skinned_->RecalculateBounds();
  skinned_->MarkChanged();
  skinnedFrame_ = frame;
  return skinned_.get();
}

}  // namespace np

using np::MeshFilter;
using np::MeshRenderer;
using np::Renderer;
using np::SkinnedMeshRenderer;

NP_REGISTER(MeshFilter, Component) { type.Field("_mesh", &MeshFilter::_mesh); }
NP_REGISTER_ABSTRACT(Renderer, Component) {
  type.Field("_materials", &Renderer::_materials);
  type.Field("_castShadows", &Renderer::_castShadows);
  type.Field("_receiveShadows", &Renderer::_receiveShadows);
}
NP_REGISTER(MeshRenderer, Renderer) {}
NP_REGISTER(SkinnedMeshRenderer, Renderer) {
  type.Field("_mesh", &SkinnedMeshRenderer::_mesh);
  type.Field("_bones", &SkinnedMeshRenderer::_bones);
}
