#include "engine/render/material.hpp"

#include <atomic>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {
namespace {
uint32_t NextId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

bool ReadColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned long bits = 0;
    try {
      bits = std::stoul(s.substr(1), nullptr, 16);
    } catch (...) {
      return false;
    }
    if (s.size() == 7) bits = (bits << 8) | 0xff;
    out = {((bits >> 24) & 0xff) / 255.0f, ((bits >> 16) & 0xff) / 255.0f, ((bits >> 8) & 0xff) / 255.0f,
           (bits & 0xff) / 255.0f};
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    c[i] = v[i].get<float>();
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadVec2(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}
}  // namespace

Material::Material() : id_(NextId()) {}

Material::Material(const Material& o)
    : name(o.name), color(o.color), mainTexture(o.mainTexture), texturePath(o.texturePath), tiling(o.tiling),
      offset(o.offset), emission(o.emission), mode(o.mode), cutoff(o.cutoff), smoothness(o.smoothness), unlit(o.unlit),
      doubleSided(o.doubleSided), fog(o.fog), source(), id_(NextId()) {}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& data, std::string& error) {
  auto m = std::make_shared<Material>();
  if (!data.is_object()) {
    error = "a material is an object of fields or a file path";
    return m;
  }
  auto bad = [&](const std::string& field, const std::string& what) {
    if (!error.empty()) error += "; ";
    error += "\"" + field + "\": " + what;
  };
  for (const auto& [key, v] : data.items()) {
    if (key == "name") {
      if (v.is_string()) m->name = v.get<std::string>(); else bad(key, "expected text");
    } else if (key == "color") {
      if (!ReadColor(v, m->color)) bad(key, "expected [r, g, b(, a)] or \"#rrggbb\"");
    } else if (key == "emission") {
      if (!ReadColor(v, m->emission)) bad(key, "expected [r, g, b] or \"#rrggbb\"");
    } else if (key == "texture") {
      if (v.is_null()) continue;
      if (!v.is_string()) {
        bad(key, "expected an image path or \"procedural:<kind>\"");
        continue;
      }
      m->texturePath = v.get<std::string>();
      m->mainTexture = Texture::LoadAsset(m->texturePath);
      if (!m->mainTexture) bad(key, "texture \"" + m->texturePath + "\" cannot be loaded");
    } else if (key == "tiling") {
      if (!ReadVec2(v, m->tiling)) bad(key, "expected [u, v]");
    } else if (key == "offset") {
      if (!ReadVec2(v, m->offset)) bad(key, "expected [u, v]");
    } else if (key == "mode") {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "Opaque") m->mode = MaterialMode::Opaque;
      else if (s == "Cutout") m->mode = MaterialMode::Cutout;
      else if (s == "Transparent") m->mode = MaterialMode::Transparent;
      else if (s == "Additive") m->mode = MaterialMode::Additive;
      else bad(key, "expected Opaque, Cutout, Transparent or Additive");
    } else if (key == "cutoff" || key == "smoothness") {
      if (!v.is_number()) {
        bad(key, "expected a number");
        continue;
      }
      (key == "cutoff" ? m->cutoff : m->smoothness) = std::clamp(v.get<float>(), 0.0f, 1.0f);
    } else if (key == "unlit" || key == "doubleSided" || key == "fog") {
      if (!v.is_boolean()) {
        bad(key, "expected true or false");
        continue;
      }
      (key == "unlit" ? m->unlit : key == "fog" ? m->fog : m->doubleSided) = v.get<bool>();
    } else {
      bad(key, "unknown material field");
    }
  }
  return m;
}

void Material::ToJson(nlohmann::json& out) const {
  out = nlohmann::json::object();
  if (!name.empty()) out["name"] = name;
  out["color"] = {color.r, color.g, color.b, color.a};
  if (!texturePath.empty()) out["texture"] = texturePath;
  if (tiling != Vec2(1)) out["tiling"] = {tiling.x, tiling.y};
  if (offset != Vec2(0)) out["offset"] = {offset.x, offset.y};
  if (emission != Color::Black()) out["emission"] = {emission.r, emission.g, emission.b};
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
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const std::string full = Assets::Resolve(path);
  nlohmann::json data;
  std::string error;
  if (full.empty()) {
    Log::Error("Material \"", path, "\" not found");
    return nullptr;
  }
  if (!SceneLoader::ReadJsonFile(full, data, error)) {
    Log::Error("Material \"", path, "\": ", error);
    return nullptr;
  }
  auto m = FromJson(data, error);
  if (!error.empty()) Log::Error("Material \"", path, "\": ", error);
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

}  // namespace np
