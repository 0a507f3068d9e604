// Scene-data fields of the renderer's asset types, for components that hold meshes, materials or
// textures:
//   "_mesh": "Box" | "Sphere" | ... | "models/chair.gltf"
//   "_material": "materials/wood.json" | { inline material fields, see material.hpp }
//   "_texture": "textures/x.png" | "procedural:tiles"
#pragma once
#include <memory>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static std::string TypeName() { return "mesh"; }
  static bool Read(const nlohmann::json& v, std::shared_ptr<Mesh>& out, LoadContext& ctx);
  static void Write(const std::shared_ptr<Mesh>& in, nlohmann::json& j, SaveContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string TypeName() { return "material"; }
  static bool Read(const nlohmann::json& v, std::shared_ptr<Material>& out, LoadContext& ctx);
  static void Write(const std::shared_ptr<Material>& in, nlohmann::json& j, SaveContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static std::string TypeName() { return "texture"; }
  static bool Read(const nlohmann::json& v, std::shared_ptr<Texture>& out, LoadContext& ctx);
  static void Write(const std::shared_ptr<Texture>& in, nlohmann::json& j, SaveContext& ctx);
};

// Gradients: [{"time": 0, "color": "#ffcc88"}, {"time": 1, "color": [1, 0.2, 0, 0]}].
template <>
struct FieldCodec<Gradient> {
  static std::string TypeName() { return "gradient"; }
  static bool Read(const nlohmann::json& v, Gradient& out, LoadContext& ctx);
  static void Write(const Gradient& in, nlohmann::json& j, SaveContext& ctx);
};

// Bursts: {"time": 0, "count": 30}.
template <>
struct FieldCodec<ParticleBurst> {
  static std::string TypeName() { return "burst"; }
  static bool Read(const nlohmann::json& v, ParticleBurst& out, LoadContext& ctx);
  static void Write(const ParticleBurst& in, nlohmann::json& j, SaveContext& ctx);
};

}  // namespace np
