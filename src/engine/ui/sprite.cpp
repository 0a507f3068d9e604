/*
 * Builds sprites from textures, atlas files and scene data, and writes them back to scene data.
 * FromAtlas and the codec's Read both go through LoadFromAtlas, and ReadRegion parses the
 * rectangle and border for atlas entries and inline sprites alike. These helpers return an error
 * text, empty on success, and leave reporting to the caller: FromAtlas logs it and returns an
 * empty sprite, while Read passes it to the load context and returns false.
 */
#include "engine/ui/sprite_codec.hpp"

#include "engine/core/log.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {

Vec2 Sprite::size() const {
  if (!texture) return {0, 0};
  // Both sides must be positive; a rectangle with one zero side counts as the whole texture, as in
  // uv().
  if (rect.z > 0 && rect.w > 0) return {rect.z, rect.w};
  return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Vec4 Sprite::uv() const {
  if (!texture || rect.z <= 0 || rect.w <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // A region at (64, 0) of 32 x 32 in a 128 x 64 texture gives (0.5, 0, 0.75, 0.5).
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

Sprite Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  Sprite s;
  s.texture = std::move(texture);
  return s;
}

namespace {

// Reads "rect" and "border" of a sprite entry; answers an error text or "".
std::string ReadRegion(const nlohmann::json& v, Sprite& out) {
  for (const char* key : {"rect", "border"}) {
    // Both keys are optional, and a missing one leaves its field in out as it was. The test must
    // precede the lookup, since operator[] on const JSON requires the key to exist.
    if (!v.contains(key)) continue;
    const auto& a = v[key];
    if (!a.is_array() || a.size() != 4) return std::string("\"") + key + "\" must be 4 numbers";
    // Gathered here first, so that a bad number leaves this field of out untouched.
    Vec4 f;
    for (int i = 0; i < 4; ++i) {
      if (!a[static_cast<size_t>(i)].is_number()) return std::string("\"") + key + "\" must be 4 numbers";
      f[i] = a[static_cast<size_t>(i)].get<float>();
      if (f[i] < 0) return std::string("\"") + key + "\" must not be negative";
    }
    (std::string(key) == "rect" ? out.rect : out.border) = f;
  }
  return "";
}

// Loads a named sprite of an atlas file; answers an error text or "".
std::string LoadFromAtlas(const std::string& fullPath, const std::string& atlas, const std::string& name, Sprite& out) {
  nlohmann::json data;
  std::string error;
  if (!SceneLoader::ReadJsonFile(fullPath, data, error)) return "atlas \"" + atlas + "\": " + error;
  // The order matters: each test relies on the ones before it, and the typed reads below would
  // throw on another type.
  if (!data.is_object() || !data.contains("texture") || !data["texture"].is_string() || !data.contains("sprites") ||
      !data["sprites"].is_object())
    return "atlas \"" + atlas + "\" needs \"texture\" and \"sprites\"";
  if (!data["sprites"].contains(name)) return "atlas \"" + atlas + "\" has no sprite \"" + name + "\"";
  // From here on out is filled step by step, so a later error leaves it partly set.
  out.texture = Texture::LoadAsset(data["texture"].get<std::string>());
  if (!out.texture) return "atlas \"" + atlas + "\": texture \"" + data["texture"].get<std::string>() + "\" cannot be loaded";
  // Keeps the path as it was given, not the resolved one, so that Write can put the same reference
  // back.
  out.atlas = atlas;
  out.name = name;
  if (std::string e = ReadRegion(data["sprites"][name], out); !e.empty()) return "atlas \"" + atlas + "\" sprite \"" + name + "\": " + e;
  return "";
}

}  // namespace

Sprite Sprite::FromAtlas(const std::string& atlasPath, const std::string& name) {
  Sprite s;
  const std::string full = Assets::Resolve(atlasPath);
  if (full.empty()) {
    Log::Error("Sprite atlas \"", atlasPath, "\" not found");
    return {};
  }
  if (std::string e = LoadFromAtlas(full, atlasPath, name, s); !e.empty()) {
    Log::Error("Sprite: ", e);
    // Returns a new sprite rather than s, which may already hold the texture when its region was
    // bad.
    return {};
  }
  return s;
}

bool FieldCodec<Sprite>::Read(const nlohmann::json& v, Sprite& out, LoadContext& ctx) {
  // Reset first, so null means no sprite and no old region or atlas name survives a second read.
  out = {};
  if (v.is_null()) return true;
  if (v.is_string()) return FieldCodec<std::shared_ptr<Texture>>::Read(v, out.texture, ctx);
  if (!v.is_object()) {
    ctx.Error("expected a sprite (an image path or {\"texture\"...} or {\"atlas\", \"name\"}), got " + detail::DescribeJson(v));
    return false;
  }
  // The atlas wins when an object has both "atlas" and "texture"; any "rect" or "border" beside it
  // is ignored.
  if (v.contains("atlas")) {
    if (!v["atlas"].is_string() || !v.contains("name") || !v["name"].is_string()) {
      ctx.Error("an atlas sprite needs \"atlas\" and \"name\" texts");
      return false;
    }
    const std::string atlas = v["atlas"].get<std::string>();
    const std::string full = ctx.ResolveAsset(atlas);
    if (full.empty()) {
      ctx.Error("sprite atlas \"" + atlas + "\" not found");
      return false;
    }
    if (std::string e = LoadFromAtlas(full, atlas, v["name"].get<std::string>(), out); !e.empty()) {
      ctx.Error(e);
      return false;
    }
    return true;
  }
  if (!v.contains("texture")) {
    ctx.Error("a sprite needs \"texture\" or \"atlas\"");
    return false;
  }
  if (!FieldCodec<std::shared_ptr<Texture>>::Read(v["texture"], out.texture, ctx)) return false;
  if (std::string e = ReadRegion(v, out); !e.empty()) {
    ctx.Error("sprite: " + e);
    return false;
  }
  return true;
}

void FieldCodec<Sprite>::Write(const Sprite& in, nlohmann::json& j, SaveContext&) {
  if (!in.texture) {
    j = nullptr;
  } else if (!in.atlas.empty()) {
    // The region and border are left out, because Read takes them from the atlas again. Changes
    // made to them on the sprite are therefore not saved.
    j = {{"atlas", in.atlas}, {"name", in.name}};
  } else if (in.rect == Vec4(0) && in.border == Vec4(0)) {
    // A whole texture without a border is written in the short form, which Read accepts as a plain
    // string.
    j = in.texture->name;
  } else {
    j = {{"texture", in.texture->name},
         {"rect", {in.rect.x, in.rect.y, in.rect.z, in.rect.w}},
         {"border", {in.border.x, in.border.y, in.border.z, in.border.w}}};
  }
}

}  // namespace np
