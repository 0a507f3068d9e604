/*
 * Converts mesh, material and texture handles between JSON scene data and shared pointers. Null
 * clears the handle and counts as success; a string is loaded as an asset; a value of the wrong
 * kind, or an asset that fails to load, is reported to the LoadContext and answered with false.
 * Writing stores the name or path the asset carries, and only a material can be written as an
 * object of its own fields.
 */
#include "engine/render/render_fields.hpp"

#include <nlohmann/json.hpp>

namespace np {

bool FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& v, std::shared_ptr<Mesh>& out, LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) {
    ctx.Error("expected a mesh: a primitive name (Box, Plane, Quad, Sphere, Capsule, Cylinder, Cone) or a model path, got " +
              detail::DescribeJson(v));
    return false;
  }
  // The handle is overwritten even when loading fails, so it is null after that error, while a
  // value of the wrong type leaves it as it was.
  out = Mesh::LoadAsset(v.get<std::string>());
  if (!out) {
    ctx.Error("mesh \"" + v.get<std::string>() + "\" cannot be loaded");
    return false;
  }
  return true;
}

void FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& in, nlohmann::json& j, SaveContext&) {
  j = in ? nlohmann::json(in->source) : nlohmann::json(nullptr);
}

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& v, std::shared_ptr<Material>& out,
                                                  LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (v.is_string()) {
    const std::string path = v.get<std::string>();
    // Resolving first lets the error tell a path that leads nowhere from a file that is there but
    // does not load.
    if (ctx.ResolveAsset(path).empty()) {
      ctx.Error("material \"" + path + "\" not found");
      return false;
    }
    out = Material::LoadAsset(path);
    if (!out) {
      ctx.Error("material \"" + path + "\" cannot be loaded");
      return false;
    }
    return true;
  }
  if (!v.is_object()) {
    ctx.Error("expected a material file path or an object of material fields, got " + detail::DescribeJson(v));
    return false;
  }
  // Each inline object makes a material of its own, so two equal objects are not shared. The
  // handle is set before the fields are read and stays set if reading them fails.
  out = std::make_shared<Material>();
  return FieldCodec<Material>::Read(v, *out, ctx);
}

void FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& in, nlohmann::json& j,
                                                   SaveContext& ctx) {
  // A material with a source is written as that path alone, so field values changed in memory are
  // not saved with it.
  if (!in)
    j = nullptr;
  else if (!in->source.empty())
    j = in->source;
  else
    FieldCodec<Material>::Write(*in, j, ctx);
}

bool FieldCodec<std::shared_ptr<Texture>>::Read(const nlohmann::json& v, std::shared_ptr<Texture>& out,
                                                 LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) {
    ctx.Error("expected an image path or \"procedural:<kind>\", got " + detail::DescribeJson(v));
    return false;
  }
  const std::string name = v.get<std::string>();
  // Procedural names have no file to resolve: "procedural:tiles" goes straight to the loader.
  if (!name.starts_with("procedural:") && ctx.ResolveAsset(name).empty()) {
    ctx.Error("texture \"" + name + "\" not found");
    return false;
  }
  out = Texture::LoadAsset(name);
  if (!out) {
    ctx.Error("texture \"" + name + "\" cannot be loaded");
    return false;
  }
  return true;
}

void FieldCodec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& in, nlohmann::json& j, SaveContext&) {
  j = in ? nlohmann::json(in->name) : nlohmann::json(nullptr);
}

}  // namespace np
