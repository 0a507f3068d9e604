/*
 * Settles what each renderer draws: its materials, its mesh and the bounds used for culling. A
 * skinned mesh goes one of three ways: drawn as it stands when it cannot be skinned, drawn in bind
 * pose with bone matrices for the GPU, or baked into a posed copy on the CPU. Matrices and the
 * baked copy are cached by frame number, so bones moved after the first query in a frame show in
 * the next one. The const methods fill these caches without locking, so one renderer must not be
 * queried from several threads at once.
 */
#include "engine/render/renderer.hpp"

#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

namespace np {

Material* Renderer::material() {
  if (_materials.empty()) _materials.push_back(Material::Default());
  // Only slot 0 is copied; the other slots stay shared. Later calls return the same copy until a
  // setter clears the flag.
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
  // The new material belongs to the caller, so the next material() call must copy it again and not
  // change it in place.
  ownsMaterial_ = false;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  ownsMaterial_ = false;
}

Bounds Renderer::localBounds() const {
  const Mesh* m = drawnMesh();
  return m ? m->bounds : Bounds{};
}

Bounds Renderer::bounds() const {
  // Without a mesh the bounds shrink to a point at the object, not a box at the world origin.
  if (!drawnMesh()) return {transform().position(), Vec3(0)};
  return localBounds().Transformed(transform().localToWorldMatrix());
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
  // The baked copy and the bone boxes describe the old mesh. The pointer has to be cleared because
  // a new mesh could be allocated at the old one's address with an equal version.
  skinned_.reset();
  boxesMesh_ = nullptr;
}

bool SkinnedMeshRenderer::canSkin() const {
  if (!_mesh || _bones.empty() || _mesh->bindPoses.empty()) return false;
  // Weights made in code may not cover every vertex: such a mesh is drawn as it stands.
  const size_t n = _mesh->positions.size();
  // BakeMesh and UpdateBoneBoxes index the weights by vertex without checking again, so the sizes
  // must match exactly.
  return n > 0 && _mesh->boneWeights.size() == n && _mesh->boneIndices.size() == n;
}

const std::vector<Mat4>& SkinnedMeshRenderer::skinMatrices() const {
  const uint64_t frame = World::Current().frame();
  // The size is compared too, so a palette with the wrong number of bones is rebuilt within the
  // same frame.
  if (paletteFrame_ == frame && palette_.size() == (_mesh ? _mesh->bindPoses.size() : 0)) return palette_;
  paletteFrame_ = frame;
  // Bones that are missing or gone keep the identity, which leaves their vertices in bind pose.
  palette_.assign(_mesh ? _mesh->bindPoses.size() : 0, Mat4(1));
  const Mat4 toLocal = transform().worldToLocalMatrix();
  for (size_t b = 0; b < palette_.size(); ++b) {
    GameObject* bone = b < _bones.size() ? _bones[b].Get() : nullptr;
    // Read from right to left: mesh space to bone space, bone to world, world to the renderer's
    // own space. The object's own matrix is still to be applied when drawing.
    if (bone) palette_[b] = toLocal * bone->transform().localToWorldMatrix() * _mesh->bindPoses[b];
  }
  return palette_;
}

const std::vector<Mat4>* SkinnedMeshRenderer::gpuSkinMatrices() const {
  // A mesh with 64 bind poses still goes to the GPU; one with 65 is posed on the CPU.
  if (!canSkin() || _mesh->bindPoses.size() > static_cast<size_t>(kMaxGpuBones)) return nullptr;
  if (const auto* rs = World::Current().FindSystem<RenderSystem>(); rs && !rs->gpuSkinning) return nullptr;
  return &skinMatrices();
}

namespace {

// A vertex's blend of its bones' matrices, the weights taken in proportion to their sum; the
// identity when no weight counts.
Mat4 BlendedBone(const std::vector<Mat4>& palette, glm::u16vec4 bi, Vec4 w) {
  Mat4 m(0);
  float total = 0;
  for (int k = 0; k < 4; ++k) {
    // Written as a negation so that NaN weights are skipped too. An index past the palette is
    // dropped and its share falls to the other bones.
    if (!(w[k] > 0) || bi[k] >= palette.size()) continue;
    m += palette[bi[k]] * w[k];
    total += w[k];
  }
  // Weights 0.5 and 0.3 sum to 0.8, so they count as 0.625 and 0.375.
  return total > 0 ? m * (1 / total) : Mat4(1);
}

}  // namespace

// The target must not be this renderer's own mesh, because its positions are cleared before the
// source is read.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  out.positions.clear();
  out.normals.clear();
  if (!_mesh) return;
  const Mesh& src = *_mesh;
  out.name = src.name;
  out.uvs = src.uvs;
  out.indices = src.indices;
  out.subMeshes = src.subMeshes;
  if (!canSkin()) {
    out.positions = src.positions;
    out.normals = src.normals;
    out.RecalculateBounds();
    out.MarkChanged();
    return;
  }
  const std::vector<Mat4>& palette = skinMatrices();
  out.positions.resize(src.positions.size());
  out.normals.resize(src.positions.size());
  for (size_t i = 0; i < src.positions.size(); ++i) {
    const Mat4 m = BlendedBone(palette, src.boneIndices[i], src.boneWeights[i]);
    const Vec3 n = i < src.normals.size() ? src.normals[i] : kUp;
    out.positions[i] = Vec3(m * Vec4(src.positions[i], 1));
    // The 3 by 3 part leaves out translation, which must not move a direction. Blending and scale
    // change the length, so the result is normalized again.
    out.normals[i] = glm::normalize(glm::mat3(m) * n);
  }
  out.RecalculateBounds();
  out.MarkChanged();
}

const Mesh* SkinnedMeshRenderer::drawnMesh() const {
  if (!_mesh) return nullptr;
  if (!canSkin() || gpuSkinMatrices()) return _mesh.get();
  const uint64_t frame = World::Current().frame();
  // The mesh is baked once a frame however often it is asked for, and the same Mesh object is
  // reused in later frames.
  if (skinned_ && skinnedFrame_ == frame) return skinned_.get();
  if (!skinned_) skinned_ = std::make_shared<Mesh>();
  BakeMesh(*skinned_);
  skinnedFrame_ = frame;
  return skinned_.get();
}

void SkinnedMeshRenderer::UpdateBoneBoxes() const {
  const Mesh& src = *_mesh;
  if (boxesMesh_ == &src && boxesVersion_ == src.version()) return;
  boxesMesh_ = &src;
  boxesVersion_ = src.version();
  const size_t bones = src.bindPoses.size();
  // The extra last box is for vertices that follow no bone. Starting from inverted limits lets the
  // first point set both corners.
  std::vector<Vec3> lo(bones + 1, Vec3(std::numeric_limits<float>::max()));
  std::vector<Vec3> hi(bones + 1, Vec3(std::numeric_limits<float>::lowest()));
  boneBoxUsed_.assign(bones + 1, false);
  auto add = [&](size_t box, Vec3 p) {
    lo[box] = glm::min(lo[box], p);
    hi[box] = glm::max(hi[box], p);
    boneBoxUsed_[box] = true;
  };
  for (size_t i = 0; i < src.positions.size(); ++i) {
    const glm::u16vec4 bi = src.boneIndices[i];
    const Vec4 w = src.boneWeights[i];
    bool weighted = false;
    // A blended vertex lies between its bones' placings of it, so it is inside every one of their boxes' union.
    for (int k = 0; k < 4; ++k)
      if (w[k] > 0 && bi[k] < bones) {
        add(bi[k], src.positions[i]);
        weighted = true;
      }
    // Vertices whose weights are all zero or name missing bones do not move, as BlendedBone gives
    // them the identity.
    if (!weighted) add(bones, src.positions[i]);
  }
  boneBoxes_.assign(bones + 1, Bounds{});
  for (size_t b = 0; b <= bones; ++b)
    if (boneBoxUsed_[b]) boneBoxes_[b] = Bounds::FromMinMax(lo[b], hi[b]);
}

Bounds SkinnedMeshRenderer::localBounds() const {
  if (!_mesh) return {};
  // Off the GPU path the drawn mesh already has bounds that fit it, so the boxes are not needed.
  if (!gpuSkinMatrices()) return drawnMesh()->bounds;
  UpdateBoneBoxes();
  const std::vector<Mat4>& palette = skinMatrices();
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (size_t b = 0; b < boneBoxes_.size(); ++b) {
    if (!boneBoxUsed_[b]) continue;
    // With 3 bones, boxes 0 to 2 move with their matrices, while box 3, the unweighted one, lies
    // past the palette and stays put.
    const Bounds moved = b < palette.size() ? boneBoxes_[b].Transformed(palette[b]) : boneBoxes_[b];
    lo = glm::min(lo, moved.min());
    hi = glm::max(hi, moved.max());
  }
  // If no box was added, the corners are still inverted and the mesh's own bounds are used.
  return lo.x <= hi.x ? Bounds::FromMinMax(lo, hi) : _mesh->bounds;
}

}  // namespace np

using np::MeshFilter;
using np::MeshRenderer;
using np::Renderer;
using np::SkinnedMeshRenderer;

NP_REGISTER(MeshFilter, Component) { type.Field("_mesh", &MeshFilter::_mesh); }
// Registered as abstract because drawnMesh() has no body here; both concrete renderers name this
// type as their base.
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
