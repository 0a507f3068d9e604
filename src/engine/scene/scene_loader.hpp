// Reads scene and template files into scene objects, and instantiates templates and objects.
//
// File format (JSON, comments allowed):
//   { "objects": [ <object>... ] }                    a scene
//   { "object": <object> }                            a template
//   <object>   = { "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "anchor",
//                  "components": [ { "type": "ClassName", "enabled": bool, "<_field>": value... } ],
//                  "children": [ <object>... ] }
//              | { "template": "templates/x.json", "name", "id", "position", "rotation", "scale",
//                  "anchor", "active", "overrides": [ { "path": "Child/Path", "type": "ClassName", "enabled": bool,
//                  "<_field>": value } or { "path": "Child/Path", "active", "position"... } ],
//                  "components": [...], "children": [...] }
// Any other key is an error, as is a value of the wrong kind.
// References ("@id/child/path:Type") are resolved after the whole file is read; ids are scoped to
// their file (a template's ids are its own).
// Scene references ("@/Root/child/path:Type") name an object by its path from the scene's roots,
// from any file of the scene, so a day template can point at an object of a room template. They
// resolve after the whole scene is read (for Instantiate, also against the running scene). A
// template checked alone has no scene around it: there they are not errors; the scene that uses
// the template reports the ones it cannot resolve, with the template's file, path and field.
// "anchor": "House/Kitchen/Anchors/Sink" places the object at that object's world position and
// rotation (a path from the scene's roots) after the scene is read and before anything wakes; the
// object's own "position" and "rotation" are then an offset in the anchor's frame, and the
// anchor's scale is not applied. Objects that a placement depends on (a placed anchor, a placed
// parent) are placed first. A missing anchor is an error, except in a template checked alone.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

struct TemplateAsset {
  std::string path;      // as named in data (relative to an asset root)
  std::string fullPath;  // on disk
  nlohmann::json object;
};

struct LoadResult {
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
  std::string Describe() const;
};

class SceneLoader {
 public:
  // Reads a JSON file (comments allowed); answers false with a message on failure.
  static bool ReadJsonFile(const std::string& fullPath, nlohmann::json& out, std::string& error);

  // Builds a scene file's objects into a staged scene (nothing wakes). On error the scene is left
  // empty and the errors name the file, the object path and the field.
  static LoadResult LoadInto(World& world, Scene& staged, const std::string& assetPath);
  static LoadResult LoadJsonInto(World& world, Scene& staged, const nlohmann::json& data, const std::string& fileName);

  // Checks a scene or template file: every type, field, value and reference. When it loads
  // cleanly, `inspect` sees the (never woken) objects and may add errors.
  static LoadResult Check(const std::string& assetPath,
                          const std::function<void(Scene&, std::vector<std::string>&)>& inspect = {});

  static std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& assetPath, std::string& error);
  static void ClearTemplateCache();
  // Drops the cached templates nothing live refers to (kept while a scene is being built, so that
  // its repeated templates are read once).
  static void TrimTemplateCache();

  // One load (a scene, or one instantiation) builds at most this many objects (200,000); past it
  // the rest is refused with an error. Tests lower it.
  static void SetMaxObjectsPerLoad(size_t count);
  static size_t MaxObjectsPerLoad();
};

// Creates a copy of a template (or of a live object) and wakes it; none on error (logged).
GameObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& templ, Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);

// Discards a staged scene that was never made live.
void DiscardStaged(World& world, std::unique_ptr<Scene> scene);

}  // namespace np
