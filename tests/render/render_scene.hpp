// A small dark room for the renderer's tests: a wooden floor, walls, a box and a lamp.
#pragma once
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace np::test {

inline MeshRenderer* AddMesh(World& world, const char* name, std::shared_ptr<Mesh> mesh, Vec3 pos, Vec3 scale,
                             std::shared_ptr<Material> material, int layer = 0) {
  GameObject* g = world.CreateObject(name);
  g->transform().SetPosition(pos);
  g->transform().SetLocalScale(scale);
  g->SetLayer(layer);
  g->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  auto* r = g->AddComponent<MeshRenderer>();
  r->SetMaterial(std::move(material));
  return r;
}

inline std::shared_ptr<Material> Colored(Color c, const char* texture = nullptr) {
  auto m = std::make_shared<Material>();
  m->color = c;
  if (texture) m->mainTexture = Texture::LoadAsset(texture);
  return m;
}

inline Camera* AddCamera(World& world, const char* name, Vec3 pos, Vec3 euler) {
  GameObject* g = world.CreateObject(name);
  g->transform().SetPosition(pos);
  g->transform().SetEulerAngles(euler);
  return g->AddComponent<Camera>();
}

inline Light* AddLight(World& world, LightType type, Vec3 pos, Vec3 euler, Color color, float intensity, float range) {
  GameObject* g = world.CreateObject("Light");
  g->transform().SetPosition(pos);
  g->transform().SetEulerAngles(euler);
  auto* l = g->AddComponent<Light>();
  l->_type = type;
  l->_color = color;
  l->_intensity = intensity;
  l->_range = range;
  return l;
}

// A strip of vertices along +Y, each weighted between two of a chain of bones (some weights not
// summing to one, some vertices without any), posed by turning and moving the bones.
struct SkinnedStrip {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  std::vector<GameObject*> bones;
  SkinnedMeshRenderer* skin = nullptr;
  SkinnedStrip(World& world, int boneCount) {
    GameObject* body = world.CreateObject("Body");
    Transform* parent = &body->transform();
    for (int b = 0; b < boneCount; ++b) {
      GameObject* bone = world.CreateObject("Bone", parent);
      bone->transform().SetLocalPosition({0, b == 0 ? 0.0f : 1.0f, 0});
      bones.push_back(bone);
      parent = &bone->transform();
      // The bind pose: from the mesh's space into the bone's, the bone standing b metres up.
      mesh->bindPoses.push_back(glm::translate(Mat4(1), Vec3(0, -static_cast<float>(b), 0)));
    }
    for (int i = 0; i <= boneCount * 4; ++i) {
      const float y = static_cast<float>(i) * 0.25f;
      for (float x : {-0.2f, 0.2f}) {
        mesh->positions.push_back({x, y, 0});
        mesh->normals.push_back({0, 0, 1});
        const auto b = static_cast<uint16_t>(std::min(i / 4, boneCount - 1));
        const auto next = static_cast<uint16_t>(std::min(b + 1, boneCount - 1));
        const float t = static_cast<float>(i % 4) * 0.25f;
        if (i == 1) {
          mesh->boneIndices.push_back({0, 0, 0, 0});
          mesh->boneWeights.push_back(Vec4(0));  // no weight: stays where it is
        } else if (i % 3 == 0) {
          mesh->boneIndices.push_back({b, next, 0, 0});
          mesh->boneWeights.push_back({(1 - t) * 0.5f, t * 0.5f, 0, 0});  // sums to a half
        } else {
          mesh->boneIndices.push_back({b, next, 0, 0});
          mesh->boneWeights.push_back({1 - t, t, 0, 0});
        }
      }
    }
    mesh->uvs.assign(mesh->positions.size(), Vec2(0));
    for (uint32_t i = 0; i + 3 < mesh->positions.size(); i += 2) mesh->indices.insert(mesh->indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    mesh->RecalculateBounds();
    skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->SetMesh(mesh);
    for (GameObject* b : bones) skin->_bones.emplace_back(b);
  }
  void Pose(float bend, Vec3 shift) {
    bones[0]->transform().SetLocalPosition(shift);
    for (size_t b = 1; b < bones.size(); ++b) bones[b]->transform().SetLocalEulerAngles({bend, 0, bend * 0.5f});
  }
};

}  // namespace np::test
