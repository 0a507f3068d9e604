// Materials: how a surface looks. Authored as data, either as a file under assets/materials/ or
// inline in a renderer's "_materials" list:
//
//   { "color": "#8a6a4a", "texture": "procedural:wood", "tiling": [4, 4],
//     "emission": [0, 0, 0], "mode": "Opaque", "smoothness": 0.2 }
//
// Fields (all optional): "name"; "color" (base colour, sRGB, alpha used by Transparent and
// Cutout); "texture" (an image under the asset roots or "procedural:<kind>"); "tiling" and
// "offset" of the texture coordinates; "emission" (colour added unlit, HDR allowed); "mode"
// ("Opaque", "Cutout", "Transparent", "Additive"); "cutoff" (Cutout threshold, 0.5);
// "smoothness" (0..1, the size and strength of highlights); "unlit" (no lighting or fog, e.g.
// screens and bulbs); "doubleSided"; "fog" (false to ignore fog).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"

namespace np {

class Texture;

enum class MaterialMode { Opaque, Cutout, Transparent, Additive };

class Material {
 public:
  Material();
  Material(const Material& other);  // a copy with its own id (per-renderer instances)
  Material& operator=(const Material&) = delete;

  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;  // none: white
  std::string texturePath;               // what data named for mainTexture
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};
  Color emission = Color::Black();
  MaterialMode mode = MaterialMode::Opaque;
  float cutoff = 0.5f;
  float smoothness = 0.2f;
  bool unlit = false;
  bool doubleSided = false;
  bool fog = true;

  bool transparent() const { return mode == MaterialMode::Transparent || mode == MaterialMode::Additive; }
  // Unique per material object: draws are batched by it.
  uint32_t id() const { return id_; }
  // Where the material came from when it was a file ("" for inline materials).
  std::string source;

  // Reads the fields above from JSON; unknown fields and bad values are reported in `error`
  // ("material: color: expected ..."; the material keeps defaults for them).
  static std::shared_ptr<Material> FromJson(const nlohmann::json& data, std::string& error);
  void ToJson(nlohmann::json& out) const;
  // A file under the asset roots, loaded once and shared; none (logged) on error.
  static std::shared_ptr<Material> LoadAsset(const std::string& path);
  // The material renderers use when they have none (light grey, lit).
  static const std::shared_ptr<Material>& Default();

 private:
  uint32_t id_;
};

}  // namespace np

NP_DECLARE_RECORD(np::Material)
