/*
 * Turns scene and template files into live objects, and live objects into copies. A file is found
 * under the asset roots, read with limits and parsed; the Builder then creates its objects in a
 * staged scene, noting references and anchors as it goes. Once the whole tree exists, anchored
 * objects are placed and references looked up. Errors are gathered in a list instead of stopping
 * the load, and the caller decides what to do with the staged scene. Copying a live object writes
 * it as the same JSON a file would hold and sends it through the same Builder.
 */
#include "engine/scene/scene_loader.hpp"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_text.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"

namespace np {
namespace fs = std::filesystem;
using json = nlohmann::json;

// ---- Asset roots ---------------------------------------------------------------------------

namespace {
std::vector<std::string>& RootList() {
  static std::vector<std::string> roots;
  return roots;
}
}  // namespace

void Assets::SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }

// An empty list means "not set yet", so setting no roots brings the defaults back on the next
// call. The defaults end in "assets" when nothing else is given, so the answer is never empty.
const std::vector<std::string>& Assets::Roots() {
  if (RootList().empty()) SetDefaultRootsFromEnvironment();
  return RootList();
}

// The order is the order of search: Resolve takes the first root that has the file, so the
// environment's roots come before the built-in ones.
void Assets::SetDefaultRootsFromEnvironment() {
  std::vector<std::string> roots;
  if (const char* a = std::getenv("NIGHTPAW_ASSETS")) roots.emplace_back(a);
  if (const char* g = std::getenv("NIGHTPAW_GENERATED")) roots.emplace_back(g);
#ifdef NIGHTPAW_DEFAULT_ASSETS
  roots.emplace_back(NIGHTPAW_DEFAULT_ASSETS);
#endif
#ifdef NIGHTPAW_DEFAULT_GENERATED
  roots.emplace_back(NIGHTPAW_DEFAULT_GENERATED);
#endif
  if (roots.empty()) roots.emplace_back("assets");
  RootList() = std::move(roots);
}

// Answers a path that can be opened, or an empty string when there is none; callers test for the
// empty string. A relative path must name a regular file under a root, so a directory does not
// count.
std::string Assets::Resolve(const std::string& path) {
  if (path.empty()) return "";
  if (path.find("..") != std::string::npos) return "";  // data may only name files inside the roots
  if (fs::path(path).is_absolute()) return fs::exists(path) ? path : "";
  for (const auto& r : Roots()) {
    fs::path p = fs::path(r) / path;
    // With an error code, a root that cannot be read counts as not having the file instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

std::string LoadResult::Describe() const {
  std::string s;
  for (const auto& e : errors) s += e + "\n";
  return s;
}

// Leaves `out` alone unless the parse succeeds, and sets `error` only on failure. The message has
// no file name; the callers put the asset path in front.
bool SceneLoader::ReadJsonFile(const std::string& fullPath, json& out, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // The limits are tested on the raw text, before the parser builds anything from it.
  if (const std::string limit = CheckJsonText(text); !limit.empty()) {
    error = limit;
    return false;
  }
  // Every fault of the text is an error of this file, never an abort: a number too large for a
  // double is reported like a missing bracket.
  try {
    // The third argument keeps exceptions on, so faults reach the handlers below.
    out = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    error = std::string("malformed JSON: ") + e.what();
    return false;
  } catch (const std::bad_alloc&) {
    error = "not enough memory to read it";
    return false;
  }
  return true;
}

// ---- Templates -----------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::shared_ptr<const TemplateAsset>>& TemplateCache() {
  static std::unordered_map<std::string, std::shared_ptr<const TemplateAsset>> cache;
  return cache;
}
}  // namespace

// Templates are shared and cached by asset path, so a change on disk is not seen until the cache
// is cleared or the unused entry trimmed. Failures are not cached: the next request tries the file
// again.
std::shared_ptr<const TemplateAsset> SceneLoader::LoadTemplate(const std::string& assetPath, std::string& error) {
  auto& cache = TemplateCache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  const std::string full = Assets::Resolve(assetPath);
  if (full.empty()) {
    error = "template \"" + assetPath + "\" not found";
    return nullptr;
  }
  json data;
  if (!ReadJsonFile(full, data, error)) {
    error = assetPath + ": " + error;
    return nullptr;
  }
  if (!data.is_object() || !data.contains("object") || !data["object"].is_object()) {
    error = assetPath + ": a template file must hold one \"object\"";
    return nullptr;
  }
  auto t = std::make_shared<TemplateAsset>();
  t->path = assetPath;
  t->fullPath = full;
  // Only the object is kept; other top-level members of the file are dropped with `data`.
  t->object = std::move(data["object"]);
  cache[assetPath] = t;
  return t;
}

// Templates still held elsewhere live on through their shared pointers; the next load of the same
// path reads the file again and makes a separate asset.
void SceneLoader::ClearTemplateCache() { TemplateCache().clear(); }

void SceneLoader::TrimTemplateCache() {
  // A count of 1 means the cache is the only holder left, so no TemplateRef can miss the asset.
  std::erase_if(TemplateCache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

namespace {
// Counted separately by each Builder, so it limits a single load or copy, not the whole world.
size_t g_maxObjectsPerLoad = 200'000;
}
void SceneLoader::SetMaxObjectsPerLoad(size_t count) { g_maxObjectsPerLoad = count; }
size_t SceneLoader::MaxObjectsPerLoad() { return g_maxObjectsPerLoad; }

// ---- The builder ---------------------------------------------------------------------------

namespace {

// The ids of one file. Each template instance gets a fresh scope, so two instances of the same
// template can both use an id such as "door" without clashing.
struct Scope {
  std::unordered_map<std::string, GameObject*> ids;
  GameObject* root = nullptr;
};

// A reference waiting for its target. Scope, holder and message prefix are stored with it because
// the Builder has moved on to other objects by the time it is resolved. `apply` answers an error
// text, empty on success.
struct Deferred {
  std::string reference;
  std::function<std::string(GameObject*)> apply;
  Scope* scope;
  GameObject* holder;
  std::string where;  // error prefix
};

// An object placed at an anchor: its own position and rotation are an offset in the anchor's frame.
struct Placement {
  GameObject* object;
  std::string anchor;  // a path from the scene's roots
  std::string where;
};

// Builds the objects of one load. Call SetFile and the other settings first, then Build for each
// top-level object, then PlaceAll and ResolveAll once each. A fault in one field or component is
// noted and skipped, so a single load reports as many faults as it can.
class Builder final : public LoadContext {
 public:
  Builder(World& world, Scene& scene, std::vector<std::string>& errors) : world_(world), scene_(scene), errors_(errors) {}

  void Error(const std::string& message) override { errors_.push_back(Where() + message); }

  // Nothing is looked up here, since the target may stand further down the file and not exist yet.
  void Defer(const std::string& reference, std::function<std::string(GameObject*)> apply) override {
    deferred_.push_back({reference, std::move(apply), scope_, holder_, Where()});
  }

  std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& path) override {
    std::string err;
    auto t = SceneLoader::LoadTemplate(path, err);
    if (!t) Error(err);
    return t;
  }

  std::string ResolveAsset(const std::string& path) override { return Assets::Resolve(path); }

  // Builds one object description (plain or template instance) under `parent`.
  GameObject* Build(const json& d, Transform* parent, int depth) {
    if (!d.is_object()) {
      Error("an object must be a JSON object, got " + detail::DescribeJson(d));
      return nullptr;
    }
    // Both children and template contents add a level, so this also bounds the recursion itself.
    if (depth > 32) {
      Error("objects nested more than 32 levels deep");
      return nullptr;
    }
    // A template listed many times inside templates listed many times multiplies: one load
    // builds no more than this many objects, whatever the data asks for.
    if (++built_ > SceneLoader::MaxObjectsPerLoad()) {
      if (!overBudget_)
        Error("more than " + std::to_string(SceneLoader::MaxObjectsPerLoad()) + " objects in one load: the rest is not built");
      overBudget_ = true;
      return nullptr;
    }
    if (d.contains("template")) return BuildInstance(d, parent, depth);
    return BuildPlain(d, parent, depth);
  }

  // Run after the last Build, when every id has been registered and every object exists.
  // References that fail are reported and skipped, and the others are still applied.
  void ResolveAll() {
    for (auto& r : deferred_) {
      GameObject* target = Find(r.reference, *r.scope, r.holder);
      if (!target && IsSceneAbsolute(r.reference)) {
        // A template read alone has no scene around it: the scene that uses it answers for these.
        if (!alone_) errors_.push_back(r.where + "unresolved scene reference \"@" + r.reference + "\": no object at that path from the scene's roots");
        continue;
      }
      if (!target) {
        errors_.push_back(r.where + "unresolved reference \"@" + r.reference + "\"");
        continue;
      }
      // The target exists but may still not suit the field; `apply` then says why.
      std::string err = r.apply(target);
      if (!err.empty()) errors_.push_back(r.where + "reference \"@" + r.reference + "\": " + err);
    }
    deferred_.clear();
  }

  // Moves every object with an "anchor" to its anchor's pose, before anything wakes. Objects that
  // other placements depend on (placed anchors, placed parents) are placed first.
  void PlaceAll() {
    // Finds an object's own placement from the object, so that dependencies can be followed in any
    // order of the file.
    std::unordered_map<const GameObject*, size_t> byObject;
    for (size_t i = 0; i < placements_.size(); ++i) byObject[placements_[i].object] = i;
    std::vector<int> state(placements_.size(), 0);  // 0 waiting, 1 being placed, 2 placed
    std::function<void(size_t)> place = [&](size_t i) {
      if (state[i] == 2) return;
      const Placement& p = placements_[i];
      // Reaching an object that is still being placed means a circle. With A anchored to B and B
      // to A, placing A starts B, and B comes back to A here: the error names A's anchor and the
      // recursion ends.
      if (state[i] == 1) {
        errors_.push_back(p.where + "anchor \"" + p.anchor + "\" depends on its own placement");
        state[i] = 2;
        return;
      }
      state[i] = 1;
      GameObject* anchor = FromRoots(p.anchor);
      if (!anchor) {
        if (!alone_) errors_.push_back(p.where + "anchor \"" + p.anchor + "\" not found in the scene");
        state[i] = 2;
        return;
      }
      // The pose of an object depends on all its ancestors, so the whole chain up to the root is
      // searched for pending placements. The object's own entry is left out.
      auto placeFirst = [&](const Transform* t) {
        for (; t; t = t->parent())
          if (auto it = byObject.find(&t->gameObject()); it != byObject.end() && it->second != i) place(it->second);
      };
      placeFirst(&anchor->transform());
      placeFirst(p.object->transform().parent());
      Transform& a = anchor->transform();
      Transform& own = p.object->transform();
      // The local position and rotation still hold the offset from the file, whatever the parent
      // is. With an anchor at (5, 0, 0) turned 90 degrees about Y, an offset of (0, 0, 1) turns
      // into (1, 0, 0) and the object lands at (6, 0, 0). The anchor's scale plays no part. This
      // overwrites the offset, so it must happen once per object, which state 2 ensures.
      own.SetPositionAndRotation(a.position() + a.rotation() * own.localPosition(), a.rotation() * own.localRotation());
      state[i] = 2;
    };
    for (size_t i = 0; i < placements_.size(); ++i) place(i);
    placements_.clear();
  }

  void SetFile(std::string file) { file_ = std::move(file); }
  // Reading a template alone: scene references and anchors cannot be resolved, and are not errors.
  void SetAlone(bool alone) { alone_ = alone; }
  // Live objects that scene references may also name (for objects instantiated into a running scene).
  void SetOuterScene(Scene* outer) { outer_ = outer; }
  Scope& NewScope() { return scopes_.emplace_back(); }
  void UseScope(Scope& s) { scope_ = &s; }
  // Maps the clone root and external objects for Instantiate(GameObject&).
  std::unordered_map<std::string, GameObject*> externals;

 private:
  // Builds the prefix of a message from the current file, object path and field, such as
  // "scenes/house.json: House/Lamp: Light.color: ". Empty parts are left out, which is why the
  // methods clear field_ when they finish a property.
  std::string Where() const {
    std::string w = file_ + ": ";
    if (!path_.empty()) {
      for (size_t i = 0; i < path_.size(); ++i) w += (i ? "/" : "") + path_[i];
      w += ": ";
    }
    if (!field_.empty()) w += field_ + ": ";
    return w;
  }

  static bool IsSceneAbsolute(const std::string& reference) { return !reference.empty() && reference[0] == '/'; }

  // An object by its path of names from the scene's roots ("House/Kitchen/Anchors/Sink").
  GameObject* FromRoots(std::string_view path) const {
    while (!path.empty() && (path[0] == '/' || path[0] == '@')) path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // The staged scene comes before the running one, so a new object wins over a live one with the
    // same path. If a root has the right name but lacks the rest of the path, the search goes on
    // with the next root.
    for (const Scene* s : std::initializer_list<const Scene*>{&scene_, outer_}) {
      if (!s) continue;
      for (GameObject* r : s->roots()) {
        if (r->name() != head) continue;
        if (rest.empty()) return r;
        if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
      }
    }
    return nullptr;
  }

  // Resolves every form of reference: "/" from the scene's roots, "#" for a live object outside a
  // copy, "." and ".." from the object that holds the field, and otherwise an id, optionally
  // followed by a path of child names. Answers null when any step fails.
  GameObject* Find(const std::string& reference, Scope& scope, GameObject* holder) {
    if (IsSceneAbsolute(reference)) return FromRoots(reference);
    if (!reference.empty() && reference[0] == '#') {  // a live object, written when cloning
      auto it = externals.find(reference);  // "#slot.generation"
      return it == externals.end() ? nullptr : it->second;
    }
    std::string_view rest = reference;
    GameObject* base = nullptr;
    if (reference == "." || reference.rfind("./", 0) == 0) {
      base = holder;
      // "." alone leaves nothing to search and means the holder itself; "./Lamp" leaves "Lamp".
      // The same holds for "..", with three characters to skip.
      rest = reference.size() > 2 ? std::string_view(reference).substr(2) : std::string_view{};
    } else if (reference == ".." || reference.rfind("../", 0) == 0) {
      Transform* p = holder ? holder->transform().parent() : nullptr;
      base = p ? &p->gameObject() : nullptr;
      rest = reference.size() > 3 ? std::string_view(reference).substr(3) : std::string_view{};
    } else {
      const size_t slash = reference.find('/');
      const std::string head = reference.substr(0, slash);
      rest = slash == std::string::npos ? std::string_view{} : std::string_view(reference).substr(slash + 1);
      // Ids come before root names. Only the outermost scope falls back to the names of the
      // scene's roots, so a template cannot reach into the surrounding scene by a plain name; it
      // needs a "/" path.
      if (auto it = scope.ids.find(head); it != scope.ids.end()) base = it->second;
      if (!base && &scope == &scopes_.front())
        for (GameObject* r : scene_.roots())
          if (r->name() == head) base = r;
    }
    if (!base || rest.empty()) return base;
    Transform* t = base->transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
  }

  void Register(const json& d, GameObject* g) {
    if (!d.contains("id")) return;
    if (!d["id"].is_string()) {
      Error("\"id\" must be text");
      return;
    }
    const std::string id = d["id"].get<std::string>();
    // emplace does not replace, so the first object keeps a duplicated id.
    if (!scope_->ids.emplace(id, g).second) Error("duplicate id \"" + id + "\"");
  }

  void NoteAnchor(const json& d, GameObject& g) {
    if (!d.contains("anchor")) return;
    // Set before Where() is called below, so that an error found later in PlaceAll still names
    // this field.
    field_ = "anchor";
    const json& v = d["anchor"];
    if (v.is_string() && !v.get<std::string>().empty()) placements_.push_back({&g, v.get<std::string>(), Where()});
    else Error("expected an object path from the scene's roots, got " + detail::DescribeJson(v));
    field_.clear();
  }

  // Applies the properties that plain objects, instances and overrides share. Other keys are
  // passed over silently, because each caller has already reported the ones it does not know. A
  // bad value leaves that property as it was.
  void ApplyCommon(const json& d, GameObject& g) {
    for (auto& [key, v] : d.items()) {
      field_ = key;
      if (key == "name") {
        if (v.is_string()) g.SetName(v.get<std::string>()); else Error("expected text");
      } else if (key == "tag") {
        if (v.is_string()) g.SetTag(v.get<std::string>()); else Error("expected text");
      } else if (key == "layer") {
        // Stays -1 for a name that is unknown or a value of the wrong kind, so a single range test
        // reports every case.
        int layer = -1;
        if (v.is_string()) layer = Layers::IndexOf(v.get<std::string>());
        else if (detail::FitsInt(v)) layer = v.get<int>();
        if (layer < 0 || layer > 31) Error("unknown layer " + detail::DescribeJson(v));
        else g.SetLayer(layer);
      } else if (key == "active") {
        if (v.is_boolean()) g.SetActive(v.get<bool>()); else Error("expected bool");
      } else if (key == "position") {
        Vec3 p;
        if (FieldCodec<Vec3>::Read(v, p, *this)) g.transform().SetLocalPosition(p);
      } else if (key == "rotation") {
        Quat q;
        if (FieldCodec<Quat>::Read(v, q, *this)) g.transform().SetLocalRotation(q);
      } else if (key == "scale") {
        Vec3 s;
        // A single number scales all axes alike: 2 means (2, 2, 2).
        if (detail::FitsFloat(v)) g.transform().SetLocalScale(Vec3(v.get<float>()));
        else if (FieldCodec<Vec3>::Read(v, s, *this)) g.transform().SetLocalScale(s);
      }
    }
    field_.clear();
  }

  void SetFields(Component& c, const TypeInfo& type, const json& d, std::initializer_list<std::string_view> reserved) {
    // Deferred references remember this object, as "." and ".." are counted from it.
    holder_ = &c.gameObject();
    for (auto& [key, v] : d.items()) {
      if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
      field_ = type.name + "." + key;
      const FieldInfo* f = type.FindField(key);
      if (!f) {
        Error("unknown field \"" + key + "\" of " + type.name);
        continue;
      }
      // The result is not needed: the codec has already reported the fault through Error, and the
      // next field is still read.
      f->Read(c, v, *this);
    }
    field_.clear();
  }

  static bool IsOneOf(const std::string& key, std::initializer_list<std::string_view> known) {
    return std::find(known.begin(), known.end(), key) != known.end();
  }

  // The same rule in a component and in an override of one.
  void ReadEnabled(Component& c, const TypeInfo& type, const json& d) {
    if (!d.contains("enabled")) return;
    const json& v = d["enabled"];
    // Left set on return, so both callers clear field_ afterwards.
    field_ = type.name + ".enabled";
    if (v.is_boolean()) c.SetEnabled(v.get<bool>());
    else Error("expected bool, got " + detail::DescribeJson(v));
  }

  // Adds the components in list order. An entry that cannot be created is reported and skipped,
  // and the rest are still added.
  void BuildComponents(const json& d, GameObject& g) {
    if (!d.contains("components")) return;
    const json& list = d["components"];
    if (!list.is_array()) {
      field_ = "components";
      Error("expected a list");
      field_.clear();
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      field_ = "components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Error("a component needs a \"type\"");
        continue;
      }
      const std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Get().Find(typeName);
      if (!type) {
        Error("unknown component type \"" + typeName + "\"");
        continue;
      }
      if (!type->create) {
        Error("component type \"" + typeName + "\" is abstract and cannot be created");
        continue;
      }
      Component* comp = g.AddComponent(type->create(), type->hooks, type);
      ReadEnabled(*comp, *type, c);
      // Cleared here because SetFields names each field itself, by type instead of by list index.
      field_.clear();
      SetFields(*comp, *type, c, {"type", "enabled"});
    }
    field_.clear();
  }

  void BuildChildren(const json& d, GameObject& g, int depth) {
    if (!d.contains("children")) return;
    const json& kids = d["children"];
    if (!kids.is_array()) {
      field_ = "children";
      Error("expected a list");
      field_.clear();
      return;
    }
    // A child that fails has reported itself, so its null answer is ignored and its siblings are
    // still built.
    for (const json& k : kids) Build(k, &g.transform(), depth + 1);
  }

  GameObject* Create(const json& d, Transform* parent) {
    // Used when the name is missing or not text; in the second case ApplyCommon reports it.
    std::string name = "GameObject";
    if (d.contains("name") && d["name"].is_string()) name = d["name"].get<std::string>();
    GameObject* g = world_.CreateObjectIn(scene_, name, parent);
    if (!scope_->root) scope_->root = g;
    return g;
  }

  GameObject* BuildPlain(const json& d, Transform* parent, int depth) {
    GameObject* g = Create(d, parent);
    // From here until pop_back, messages carry this object's name in their path.
    path_.push_back(g->name());
    for (const auto& item : d.items()) {
      const std::string& key = item.key();
      static const char* known[] = {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "anchor", "components", "children"};
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known)) {
        field_ = key;
        Error("unknown object property \"" + key + "\"");
        field_.clear();
      }
    }
    Register(d, g);
    ApplyCommon(d, *g);
    NoteAnchor(d, *g);
    BuildComponents(d, *g);
    BuildChildren(d, *g, depth);
    path_.pop_back();
    return g;
  }

  // Builds the template's object first and then applies the instance's own properties on top, so
  // the instance wins. The steps before and after the inner Build switch the Builder to the
  // template's file, path and id scope and back again.
  GameObject* BuildInstance(const json& d, Transform* parent, int depth) {
    field_ = "template";
    if (!d["template"].is_string()) {
      Error("expected a template path");
      field_.clear();
      return nullptr;
    }
    const std::string path = d["template"].get<std::string>();
    auto t = LoadTemplate(path);
    // Only templates still being built are on this list, so using one twice side by side is fine.
    // If a.json uses b.json and b.json uses a.json, the message shows "a.json -> b.json ->
    // a.json".
    if (t && std::find(templates_.begin(), templates_.end(), t->path) != templates_.end()) {
      std::string chain;
      for (const auto& p : templates_) chain += p + " -> ";
      Error("template \"" + t->path + "\" contains itself (" + chain + t->path + ")");
      t = nullptr;
    }
    field_.clear();
    if (!t) return nullptr;

    // The template's content is read in its own file and id scope.
    Scope* outer = scope_;
    const std::string outerFile = file_;
    auto outerPath = std::move(path_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    path_.clear();
    Scope& inner = NewScope();
    scope_ = &inner;
    file_ = t->path;
    templates_.push_back(t->path);
    GameObject* g = Build(t->object, parent, depth + 1);
    templates_.pop_back();
    // Restored before Register runs, so the instance's "id" belongs to the file that uses the
    // template, while ids inside the template stay in its own scope.
    scope_ = outer;
    file_ = outerFile;
    path_ = std::move(outerPath);
    // The inner Build has already reported why.
    if (!g) return nullptr;

    path_.push_back(d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : g->name());
    for (auto& [key, v] : d.items())
      if (!IsOneOf(key, {"template", "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "anchor", "overrides",
                         "components", "children"})) {
        field_ = key;
        Error("unknown object property \"" + key + "\"");
        field_.clear();
      }
    Register(d, g);
    ApplyCommon(d, *g);
    NoteAnchor(d, *g);
    // Before the instance's own components and children are added, so overrides see only what the
    // template brought. They follow ApplyCommon, so an override of the root wins over the same
    // property on the instance.
    if (d.contains("overrides")) ApplyOverrides(d["overrides"], *g);
    BuildComponents(d, *g);
    BuildChildren(d, *g, depth);
    path_.pop_back();
    return g;
  }

  // Changes parts of a finished template instance. "path" leads from the instance's root, whose
  // own name is not part of it; without a path the root itself is meant. With "type" an override
  // sets fields of a component, without it the common properties of the object.
  void ApplyOverrides(const json& list, GameObject& root) {
    if (!list.is_array()) {
      field_ = "overrides";
      Error("expected a list");
      field_.clear();
      return;
    }
    for (const json& o : list) {
      field_ = "overrides";
      if (!o.is_object()) {
        Error("an override must be an object");
        continue;
      }
      const std::string p = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
      Transform* t = p.empty() ? &root.transform() : root.transform().Find(p);
      if (!t) {
        Error("no child \"" + p + "\" in the template");
        continue;
      }
      GameObject& target = t->gameObject();
      if (!o.contains("type")) {
        field_.clear();
        // Copied because "path" must be removed before the check of known keys, and the template
        // data is shared and constant.
        json common = o;
        common.erase("path");
        for (auto& [key, v] : common.items())
          if (!IsOneOf(key, {"name", "tag", "layer", "active", "position", "rotation", "scale"})) {
            field_ = "overrides";
            Error("unknown object property \"" + key + "\" in an override without \"type\"");
          }
        field_.clear();
        ApplyCommon(common, target);
        continue;
      }
      if (!o["type"].is_string()) {
        Error("\"type\" must be text");
        continue;
      }
      const std::string typeName = o["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Get().Find(typeName);
      Component* comp = nullptr;
      if (type)
        for (auto& c : target.components())
          if (detail::TypeMatches(*type, *c)) {
            comp = c.get();
            break;
          }
      if (!comp) {
        Error("no component \"" + typeName + "\" on \"" + (p.empty() ? root.name() : p) + "\" to override");
        continue;
      }
      // Fields are looked up on the component's real type, so an override that names a base can
      // still set fields of the derived class.
      ReadEnabled(*comp, *comp->typeInfo(), o);
      field_.clear();
      SetFields(*comp, *comp->typeInfo(), o, {"type", "path", "enabled"});
    }
    field_.clear();
  }

  World& world_;
  Scene& scene_;
  // Belongs to the caller and must outlive the Builder.
  std::vector<std::string>& errors_;
  // A deque, because scope_ and every Deferred point at its elements: adding at the end of a deque
  // does not move them, as a growing vector would. The first one is the scope of the loaded file.
  std::deque<Scope> scopes_{Scope{}};
  Scope* scope_ = &scopes_.front();
  std::vector<Deferred> deferred_;
  std::vector<Placement> placements_;
  Scene* outer_ = nullptr;
  bool alone_ = false;
  std::string file_;
  std::vector<std::string> path_;
  std::string field_;
  GameObject* holder_ = nullptr;
  std::vector<std::string> templates_;  // the templates being built, outermost first
  size_t built_ = 0;
  bool overBudget_ = false;
};

}  // namespace

// ---- Public operations ---------------------------------------------------------------------

LoadResult SceneLoader::LoadJsonInto(World& world, Scene& staged, const json& data, const std::string& fileName) {
  // Errors do not undo anything: the staged scene keeps whatever was built, so the caller has to
  // look at the result before using it.
  LoadResult result;
  Builder b(world, staged, result.errors);
  b.SetFile(fileName);
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    result.errors.push_back(fileName + ": a scene file must hold a list \"objects\"");
    return result;
  }
  // A single Builder serves the whole list, so objects under different roots share ids and can
  // refer to each other.
  for (const json& o : data["objects"]) b.Build(o, nullptr, 0);
  b.PlaceAll();
  b.ResolveAll();
  return result;
}

LoadResult SceneLoader::LoadInto(World& world, Scene& staged, const std::string& assetPath) {
  LoadResult result;
  const std::string full = Assets::Resolve(assetPath);
  if (full.empty()) {
    result.errors.push_back(assetPath + ": file not found");
    return result;
  }
  json data;
  std::string err;
  if (!ReadJsonFile(full, data, err)) {
    result.errors.push_back(assetPath + ": " + err);
    return result;
  }
  staged.SetPath(assetPath);
  return LoadJsonInto(world, staged, data, assetPath);
}

// Loads a file only to collect its errors. Templates used inside it still go through the shared
// cache.
LoadResult SceneLoader::Check(const std::string& assetPath,
                              const std::function<void(Scene&, std::vector<std::string>&)>& inspect) {
  LoadResult result;
  const std::string full = Assets::Resolve(assetPath);
  json data;
  std::string err;
  if (full.empty()) {
    result.errors.push_back(assetPath + ": file not found");
    return result;
  }
  if (!ReadJsonFile(full, data, err)) {
    result.errors.push_back(assetPath + ": " + err);
    return result;
  }
  // A private world: checking must not touch the running game.
  World scratch(WorldConfig{.deterministic = true});
  auto staged = scratch.CreateStagedScene("check", -1);
  // A file with "object" is a template and is read alone; anything else must pass as a scene,
  // whose loader reports a missing "objects".
  if (data.is_object() && data.contains("object")) {
    Builder b(scratch, *staged, result.errors);
    b.SetFile(assetPath);
    b.SetAlone(true);
    b.Build(data["object"], nullptr, 0);
    b.PlaceAll();
    b.ResolveAll();
  } else {
    result = LoadJsonInto(scratch, *staged, data, assetPath);
  }
  // The extra checks run only on a complete load, so they need not cope with half-built objects.
  if (result.ok() && inspect) inspect(*staged, result.errors);
  // The staged scene has to go back while its world still exists.
  DiscardStaged(scratch, std::move(staged));
  return result;
}

void DiscardStaged(World& world, std::unique_ptr<Scene> scene) { world.DiscardScene(std::move(scene)); }

// ---- Instantiate ---------------------------------------------------------------------------

namespace {

// Writes a live object and its children as an object description that Builder::Build accepts.
// References to objects inside the copied tree become paths, so the copy points at its own parts;
// references to objects outside keep naming the live originals.
class CloneWriter final : public SaveContext {
 public:
  explicit CloneWriter(GameObject& root) : root_(root) {}

  std::string ReferenceTo(const GameObject* target, const TypeInfo* type) override {
    std::string reference;
    if (target->transform().IsChildOf(root_.transform())) {
      reference = "@~";
      std::vector<std::string> names;
      // Names are gathered from the target up to the root, then joined in reverse: the Hand under
      // Body gives "@~/Body/Hand".
      for (const Transform* t = &target->transform(); t != &root_.transform(); t = t->parent())
        names.push_back(t->gameObject().name());
      for (auto it = names.rbegin(); it != names.rend(); ++it) reference += "/" + *it;
    } else {
      // For example "@#12.3" for slot 12, generation 3. The key in externals drops the "@" and is
      // stored before a type name is added, because Builder::Find looks up "#12.3".
      reference = "@#" + std::to_string(target->Id().slot) + "." + std::to_string(target->Id().generation);
      externals[reference.substr(1)] = const_cast<GameObject*>(target);
    }
    if (type) reference += ":" + type->name;
    return reference;
  }

  void Write(const GameObject& g, json& out) {
    out["name"] = g.name();
    out["tag"] = g.tag();
    out["layer"] = g.layer();
    out["active"] = g.activeSelf();
    const Transform& t = g.transform();
    FieldCodec<Vec3>::Write(t.localPosition(), out["position"], *this);
    FieldCodec<Quat>::Write(t.localRotation(), out["rotation"], *this);
    FieldCodec<Vec3>::Write(t.localScale(), out["scale"], *this);
    json comps = json::array();
    for (auto& c : g.components()) {
      const Component& component = *c;
      // A component without type information is looked up by its C++ class.
      const TypeInfo* type = c->typeInfo() ? c->typeInfo() : TypeRegistry::Get().FindExact(typeid(component));
      // The Builder could not create such a component again, so it is left out and the rest is
      // still copied.
      if (!type || !type->create) {
        Log::Warning("Instantiate: a component of \"", g.name(), "\" has no registered type and is not copied");
        continue;
      }
      json cj;
      cj["type"] = type->name;
      cj["enabled"] = c->enabled();
      // Includes the inherited fields; SetFields finds them again by walking the bases.
      for (const FieldInfo* f : type->AllFields()) f->Write(*c, cj[f->name], *this);
      comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
    json kids = json::array();
    for (const Transform* k : t.children()) {
      json kj;
      Write(k->gameObject(), kj);
      kids.push_back(std::move(kj));
    }
    out["children"] = std::move(kids);
  }

  std::unordered_map<std::string, GameObject*> externals;

 private:
  GameObject& root_;
};

// Builds the description in a staged scene and moves it into the world only if it is free of
// errors. On any error the whole attempt is discarded and the answer is null, so callers never get
// a partly built object. A null position and rotation keep what the description says.
GameObject* BuildAndWake(const json& object, const std::string& file, std::unordered_map<std::string, GameObject*> externals,
                         const Vec3* position, const Quat* rotation, Transform* parent) {
  World& world = World::Current();
  auto staged = world.CreateStagedScene("instantiate", -1);
  std::vector<std::string> errors;
  Builder b(world, *staged, errors);
  b.SetFile(file);
  b.externals = std::move(externals);
  // Lets "/" references and anchors find objects of the running scene as well.
  b.SetOuterScene(&world.activeScene());
  // Built without the parent, so a failed attempt leaves the parent's children untouched.
  GameObject* root = b.Build(object, nullptr, 0);
  b.PlaceAll();
  b.ResolveAll();
  if (!errors.empty() || !root) {
    for (auto& e : errors) Log::Error("Instantiate: ", e);
    world.DiscardScene(std::move(staged));
    return nullptr;
  }
  if (position || rotation) {
    const Vec3 p = position ? *position : root->transform().localPosition();
    const Quat r = rotation ? *rotation : root->transform().localRotation();
    // The given pose is in world space, but AdoptRoot comes later, so it is converted to the
    // parent's space by hand. With a parent at (10, 0, 0), unturned and scaled by 2, the world
    // position (12, 0, 0) becomes the local (1, 0, 0).
    if (parent) {
      root->transform().SetLocalPosition(Vec3(parent->worldToLocalMatrix() * Vec4(p, 1)));
      root->transform().SetLocalRotation(glm::inverse(parent->rotation()) * r);
    } else {
      root->transform().SetLocalPosition(p);
      root->transform().SetLocalRotation(r);
    }
  }
  world.AdoptRoot(*root, parent);
  return root;
}

}  // namespace

// Takes the pose in world space even when a parent is given. A reference whose template did not
// load has a path but no asset, so the message can name it.
GameObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, Transform* parent) {
  if (!templ.asset) {
    Log::Error("Instantiate: no template", templ.path.empty() ? "" : " \"" + templ.path + "\"");
    return nullptr;
  }
  return BuildAndWake(templ.asset->object, templ.asset->path, {}, &position, &rotation, parent);
}

// Keeps the position and rotation written in the template, which then count relative to the
// parent.
GameObject* Instantiate(const TemplateRef& templ, Transform* parent) {
  if (!templ.asset) {
    Log::Error("Instantiate: no template", templ.path.empty() ? "" : " \"" + templ.path + "\"");
    return nullptr;
  }
  return BuildAndWake(templ.asset->object, templ.asset->path, {}, nullptr, nullptr, parent);
}

namespace {
GameObject* Clone(GameObject& original, const Vec3* position, const Quat* rotation, Transform* parent) {
  CloneWriter w(original);
  json object;
  w.Write(original, object);
  // Gives the root the id "~", so "@~/Body/Hand" resolves inside the new copy. The original's own
  // id from its file plays no part.
  object["id"] = "~";
  // Moved only after Write has finished, as Write fills the map.
  return BuildAndWake(object, "copy of " + original.name(), std::move(w.externals), position, rotation, parent);
}
}  // namespace

GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* g = Clone(original, &position, &rotation, parent);
  // Renamed once the copy is in the world: "Lamp" becomes "Lamp(Clone)".
  if (g) g->SetName(original.name() + "(Clone)");
  return g;
}

GameObject* Instantiate(GameObject& original, Transform* parent) {
  // Without a parent the copy appears where the original stands in the world; its local pose would
  // lose the offset of the original's parent. With a parent, the local pose is kept and counts
  // from the new parent.
  if (!parent) return Instantiate(original, original.transform().position(), original.transform().rotation(), nullptr);
  GameObject* g = Clone(original, nullptr, nullptr, parent);
  if (g) g->SetName(original.name() + "(Clone)");
  return g;
}

}  // namespace np
