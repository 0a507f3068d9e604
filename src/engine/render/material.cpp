/*
 * Builds materials from JSON, from files or as copies, and writes them back to JSON. Both ways of
 * reading go through the record registered at the end, whose last step tidies the values. FromJson
 * always returns a material and hands the errors to its caller, while LoadAsset logs them and
 * returns none if the file is unusable.
 */
#include "engine/render/material.hpp"

#include <atomic>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/record.hpp"

using np::MaterialMode;
NP_ENUM(MaterialMode, Opaque, Cutout, Transparent, Additive)

namespace np {
namespace {
// Atomic, so materials made on different threads still get different ids.
uint32_t NextId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}
}  // namespace

Material::Material() : id_(NextId()) {}

// The fields are listed by hand because the id must be new and the source empty. A field added to
// the class must be added here too, or copies silently get its default.
Material::Material(const Material& o)
    : name(o.name), color(o.color), mainTexture(o.mainTexture), texturePath(o.texturePath), tiling(o.tiling),
      offset(o.offset), emission(o.emission), mode(o.mode), cutoff(o.cutoff), smoothness(o.smoothness), unlit(o.unlit),
      doubleSided(o.doubleSided), fog(o.fog), source(), id_(NextId()) {}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& data, std::string& error) {
  auto m = std::make_shared<Material>();
  std::vector<std::string> errors;
  ReadRecordValue(data, "material", *m, errors);
  // Appends to what `error` already holds, with "; " between messages.
  for (const std::string& e : errors) error += (error.empty() ? "" : "; ") + e;
  return m;
}

// Most fields are written only when they differ from their defaults; colour, mode and smoothness
// always are.
void Material::ToJson(nlohmann::json& out) const {
  out = nlohmann::json::object();
  if (!name.empty()) out["name"] = name;
  out["color"] = {color.r, color.g, color.b, color.a};
  if (!texturePath.empty()) out["texture"] = texturePath;
  if (tiling != Vec2(1)) out["tiling"] = {tiling.x, tiling.y};
  if (offset != Vec2(0)) out["offset"] = {offset.x, offset.y};
  if (emission != Color::Black()) out["emission"] = {emission.r, emission.g, emission.b};
  // Indexed by the enum's value, so the names must stay in the order of MaterialMode.
  static const char* kModes[] = {"Opaque", "Cutout", "Transparent", "Additive"};
  out["mode"] = kModes[static_cast<int>(mode)];
  if (mode == MaterialMode::Cutout) out["cutoff"] = cutoff;
  out["smoothness"] = smoothness;
  if (unlit) out["unlit"] = true;
  if (doubleSided) out["doubleSided"] = true;
  if (!fog) out["fog"] = false;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<Material>> cache;
  // The cache holds its materials until the program ends, and every caller gets the same object,
  // so a change made through one shows everywhere. Failures aren't cached: the next call reads the
  // file again.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto m = std::make_shared<Material>();
  std::vector<std::string> errors;
  const bool usable = ReadRecordFile(path, *m, errors);
  for (const std::string& e : errors) Log::Error("Material ", e);
  if (!usable) return nullptr;
  m->source = path;
  if (m->name.empty()) m->name = path;
  cache[path] = m;
  return m;
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> m = [] {
    auto d = std::make_shared<Material>();
    d->name = "Default";
    d->color = {0.7f, 0.7f, 0.7f, 1};
    return d;
  }();
  return m;
}

NP_RECORD(Material) {
  type.Field("name", &Material::name)
      .Field("color", &Material::color)
      .Field("texture", &Material::mainTexture)
      .Field("tiling", &Material::tiling)
      .Field("offset", &Material::offset)
      .Field("emission", &Material::emission)
      .FieldAs<EnumNames<MaterialMode>>("mode", &Material::mode)
      .Field("cutoff", &Material::cutoff)
      .Field("smoothness", &Material::smoothness)
      .Field("unlit", &Material::unlit)
      .Field("doubleSided", &Material::doubleSided)
      .Field("fog", &Material::fog)
      .AfterRead([](Material& m, LoadContext&) {
        // ToJson writes the texture from this path, not from mainTexture, so the two are brought
        // in line after each read.
        m.texturePath = m.mainTexture ? m.mainTexture->name : "";
        m.cutoff = std::clamp(m.cutoff, 0.0f, 1.0f);
        m.smoothness = std::clamp(m.smoothness, 0.0f, 1.0f);
        return true;
      });
}

}  // namespace np
