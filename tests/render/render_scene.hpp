// A small dark room for the renderer's tests: a wooden floor, walls, a box and a lamp.
#pragma once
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

}  // namespace np::test
