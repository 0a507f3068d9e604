// How each kind of configuration field is read from and written to scene data.
// Subsystems add codecs for their own types by specialising np::FieldCodec<T>.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/types.hpp"

namespace np {

struct TemplateAsset;
struct TypeInfo;

// What a codec sees while a file is read.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Records an error; the message is prefixed with the file, the object path and the field.
  virtual void Error(const std::string& message) = 0;
  // Resolves an "@..." reference after the whole file is read; `apply` answers an error text or "".
  virtual void Defer(const std::string& reference, std::function<std::string(GameObject*)> apply) = 0;
  virtual std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& path) = 0;
  // Full path of an asset file, or "" when it cannot be found.
  virtual std::string ResolveAsset(const std::string& path) = 0;
};

// What a codec sees while a live object is written out for cloning.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual std::string ReferenceTo(const GameObject* target, const TypeInfo* componentType) = 0;
};

// A reference to a template file (an object tree that can be instantiated).
struct TemplateRef {
  std::string path;
  std::shared_ptr<const TemplateAsset> asset;
  explicit operator bool() const { return asset != nullptr; }
};

// Asset search: the source assets folder, then the build's generated folder.
class Assets {
 public:
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& Roots();
  static std::string Resolve(const std::string& path);  // "" when missing
  static void SetDefaultRootsFromEnvironment();
};

// Loads an asset of type T from a resolved file path; subsystems specialise it.
template <class T>
struct AssetLoader;

// A reference to an asset file, loaded on first use and shared.
template <class T>
struct AssetRef {
  std::string path;
  std::shared_ptr<T> Get() const {
    if (!cache_ && !path.empty()) cache_ = AssetLoader<T>::Load(path);
    return cache_;
  }
  explicit operator bool() const { return !path.empty(); }
  void Set(std::shared_ptr<T> asset) { cache_ = std::move(asset); }

 private:
  mutable std::shared_ptr<T> cache_;
};

// Names of an enumeration's values for scene data (see NP_ENUM).
template <class E>
struct EnumTraits;

namespace detail {
// The class name of a component or interface type as scene data names it (registered types are
// registered under their class name), without namespaces.
std::string RefTypeName(const char* mangledName);
std::string DescribeJson(const nlohmann::json& v);
const TypeInfo* FindType(std::string_view name);
bool TypeMatches(const TypeInfo& t, const Component& c);
}  // namespace detail

template <class T>
struct FieldCodec {
  static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

#define NP_SIMPLE_CODEC(Type, Name, Check, Assign, Out) \
  template <>                                             \
  struct FieldCodec<Type> {                               \
    static std::string TypeName() { return Name; }        \
    static bool Read(const nlohmann::json& v, Type& out, LoadContext& ctx) { \
      if (!(Check)) {                                       \
        ctx.Error(std::string("expected ") + Name + ", got " + detail::DescribeJson(v)); \
        return false;                                       \
      }                                                     \
      Assign;                                               \
      return true;                                          \
    }                                                       \
    static void Write(const Type& in, nlohmann::json& j, SaveContext&) { j = Out; } \
  };

NP_SIMPLE_CODEC(bool, "bool", v.is_boolean(), out = v.get<bool>(), in)
NP_SIMPLE_CODEC(int, "int", v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()),
                out = static_cast<int>(v.get<double>()), in)
NP_SIMPLE_CODEC(float, "float", v.is_number(), out = v.get<float>(), in)
NP_SIMPLE_CODEC(double, "float", v.is_number(), out = v.get<double>(), in)
NP_SIMPLE_CODEC(std::string, "text", v.is_string(), out = v.get<std::string>(), in)
#undef NP_SIMPLE_CODEC

namespace detail {
template <int N>
bool ReadFloats(const nlohmann::json& v, float* out, LoadContext& ctx, const char* name) {
  if (!v.is_array() || v.size() != N) {
    ctx.Error(std::string("expected ") + name + " (" + std::to_string(N) + " numbers), got " + DescribeJson(v));
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) {
      ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(v));
      return false;
    }
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
  return true;
}
}  // namespace detail

template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string TypeName() { return "vec" + std::to_string(N); }
  static bool Read(const nlohmann::json& v, V& out, LoadContext& ctx) {
    float f[N];
    if (!detail::ReadFloats<N>(v, f, ctx, TypeName().c_str())) return false;
    for (int i = 0; i < N; ++i) out[i] = f[i];
    return true;
  }
  static void Write(const V& in, nlohmann::json& j, SaveContext&) {
    j = nlohmann::json::array();
    for (int i = 0; i < N; ++i) j.push_back(in[i]);
  }
};
template <> struct FieldCodec<Vec2> : VecCodec<2> {};
template <> struct FieldCodec<Vec3> : VecCodec<3> {};
template <> struct FieldCodec<Vec4> : VecCodec<4> {};

// Rotations: [x, y, z] Euler degrees, or {"quat": [x, y, z, w]}.
template <>
struct FieldCodec<Quat> {
  static std::string TypeName() { return "rotation"; }
  static bool Read(const nlohmann::json& v, Quat& out, LoadContext& ctx) {
    float f[4];
    if (v.is_object() && v.contains("quat")) {
      if (!detail::ReadFloats<4>(v["quat"], f, ctx, "quaternion")) return false;
      out = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
      return true;
    }
    if (!detail::ReadFloats<3>(v, f, ctx, "rotation (Euler degrees)")) return false;
    out = QuatFromEuler({f[0], f[1], f[2]});
    return true;
  }
  static void Write(const Quat& q, nlohmann::json& j, SaveContext&) { j = {{"quat", {q.x, q.y, q.z, q.w}}}; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "colour"; }
  static bool Read(const nlohmann::json& v, Color& out, LoadContext& ctx);
  static void Write(const Color& c, nlohmann::json& j, SaveContext&) { j = {c.r, c.g, c.b, c.a}; }
};

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> {
  static std::string TypeName() {
    std::string name = "enum ";
    name.append(EnumTraits<E>::kName);
    return name;
  }
  static bool Read(const nlohmann::json& v, E& out, LoadContext& ctx) {
    if (v.is_string()) {
      for (const auto& [name, value] : EnumTraits<E>::kEntries)
        if (v.get<std::string>() == name) {
          out = value;
          return true;
        }
    } else if (v.is_number_integer()) {
      for (const auto& [name, value] : EnumTraits<E>::kEntries)
        if (static_cast<long long>(value) == v.get<long long>()) {
          out = value;
          return true;
        }
    }
    std::string names;
    for (const auto& [name, value] : EnumTraits<E>::kEntries) names += std::string(names.empty() ? "" : ", ") + name;
    ctx.Error("expected one of " + std::string(EnumTraits<E>::kName) + " (" + names + "), got " + detail::DescribeJson(v));
    return false;
  }
  static void Write(const E& e, nlohmann::json& j, SaveContext&) {
    for (const auto& [name, value] : EnumTraits<E>::kEntries)
      if (value == e) {
        j = name;
        return;
      }
    j = static_cast<long long>(e);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() {
    std::string name = "list of ";
    name.append(FieldCodec<T>::TypeName());
    return name;
  }
  static bool Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.is_array()) {
      ctx.Error("expected " + TypeName() + ", got " + detail::DescribeJson(v));
      return false;
    }
    out.clear();
    out.resize(v.size());  // sized before reading: deferred references keep element addresses
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) ok = FieldCodec<T>::Read(v[i], out[i], ctx) && ok;
    return ok;
  }
  static void Write(const std::vector<T>& in, nlohmann::json& j, SaveContext& ctx) {
    j = nlohmann::json::array();
    for (const T& e : in) {
      nlohmann::json item;
      FieldCodec<T>::Write(e, item, ctx);
      j.push_back(std::move(item));
    }
  }
};

// References to objects and components: "@id", "@id/child/path", "@id:ComponentType",
// "@." (the object itself), "@./child", "@.." (the parent); null for none.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "reference to an object";
    else
      return "reference to " + detail::RefTypeName(typeid(T).name());
  }
  static bool Read(const nlohmann::json& v, Ref<T>& out, LoadContext& ctx) {
    out.Reset();
    if (v.is_null()) return true;
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>()[0] != '@') {
      ctx.Error("expected a reference (\"@id\", \"@id/child:Type\" or null), got " + detail::DescribeJson(v));
      return false;
    }
    std::string reference = v.get<std::string>().substr(1);
    std::string typeName;
    if (const size_t colon = reference.rfind(':'); colon != std::string::npos) {
      typeName = reference.substr(colon + 1);
      reference = reference.substr(0, colon);
    }
    const TypeInfo* wanted = nullptr;
    if (!typeName.empty()) {
      wanted = detail::FindType(typeName);
      if (!wanted) {
        ctx.Error("reference names unknown component type \"" + typeName + "\"");
        return false;
      }
    }
    Ref<T>* target = &out;
    ctx.Defer(reference, [target, wanted, typeName](GameObject* g) -> std::string {
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = g;
        return "";
      } else {
        bool namedFound = false;
        for (auto& c : g->components()) {
          if (wanted && !detail::TypeMatches(*wanted, *c)) continue;
          namedFound = wanted != nullptr;
          if (auto* t = dynamic_cast<T*>(c.get())) {
            *target = t;
            return "";
          }
        }
        const std::string fieldType = detail::RefTypeName(typeid(T).name());
        if (namedFound)
          return "component " + typeName + " on object \"" + g->name() + "\" is not of type " + fieldType;
        if (!typeName.empty()) return "object \"" + g->name() + "\" has no component " + typeName;
        return "object \"" + g->name() + "\" has no component of type " + fieldType;
      }
    });
    return true;
  }
  static void Write(const Ref<T>& in, nlohmann::json& j, SaveContext& ctx) {
    T* p = in.Get();
    if (!p) {
      j = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>)
      j = ctx.ReferenceTo(p, nullptr);
    else {
      const Component* c;
      if constexpr (std::is_base_of_v<Component, T>)
        c = p;
      else
        c = dynamic_cast<const Component*>(p);
      if (!c) {
        j = nullptr;
        return;
      }
      j = ctx.ReferenceTo(&c->gameObject(), c->typeInfo());
    }
  }
};

struct LayerMask;
template <>
struct FieldCodec<LayerMask> {
  static std::string TypeName() { return "layer mask"; }
  static bool Read(const nlohmann::json& v, LayerMask& out, LoadContext& ctx);
  static void Write(const LayerMask& in, nlohmann::json& j, SaveContext&);
};

template <>
struct FieldCodec<TemplateRef> {
  static std::string TypeName() { return "template"; }
  static bool Read(const nlohmann::json& v, TemplateRef& out, LoadContext& ctx);
  static void Write(const TemplateRef& in, nlohmann::json& j, SaveContext&) {
    j = in.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(in.path);
  }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static std::string TypeName() { return "asset file"; }
  static bool Read(const nlohmann::json& v, AssetRef<T>& out, LoadContext& ctx) {
    if (v.is_null()) {
      out = {};
      return true;
    }
    if (!v.is_string()) {
      ctx.Error("expected an asset path, got " + detail::DescribeJson(v));
      return false;
    }
    out.path = v.get<std::string>();
    if (ctx.ResolveAsset(out.path).empty()) {
      ctx.Error("asset \"" + out.path + "\" not found");
      return false;
    }
    return true;
  }
  static void Write(const AssetRef<T>& in, nlohmann::json& j, SaveContext&) {
    j = in.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(in.path);
  }
};

}  // namespace np

// Declares the scene-data names of an enumeration:
//   NP_ENUM(Scenes, Preload, Menu, Game)   // at namespace scope, after the enum
#define NP_ENUM(E, ...)                                                                      \
  template <>                                                                                \
  struct np::EnumTraits<E> {                                                                 \
    static constexpr const char* kName = #E;                                                 \
    using enum E;                                                                            \
    static constexpr std::pair<const char*, E> kEntries[] = {NP_DETAIL_ENUM_ENTRIES(__VA_ARGS__)}; \
  };

#define NP_DETAIL_EXPAND(x) x
#define NP_DETAIL_ENTRY(v) {#v, v},
#define NP_DETAIL_FE_1(m, x) m(x)
#define NP_DETAIL_FE_2(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_1(m, __VA_ARGS__))
#define NP_DETAIL_FE_3(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_2(m, __VA_ARGS__))
#define NP_DETAIL_FE_4(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_3(m, __VA_ARGS__))
#define NP_DETAIL_FE_5(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_4(m, __VA_ARGS__))
#define NP_DETAIL_FE_6(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_5(m, __VA_ARGS__))
#define NP_DETAIL_FE_7(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_6(m, __VA_ARGS__))
#define NP_DETAIL_FE_8(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_7(m, __VA_ARGS__))
#define NP_DETAIL_FE_9(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_8(m, __VA_ARGS__))
#define NP_DETAIL_FE_10(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_9(m, __VA_ARGS__))
#define NP_DETAIL_FE_11(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_10(m, __VA_ARGS__))
#define NP_DETAIL_FE_12(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_11(m, __VA_ARGS__))
#define NP_DETAIL_FE_13(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_12(m, __VA_ARGS__))
#define NP_DETAIL_FE_14(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_13(m, __VA_ARGS__))
#define NP_DETAIL_FE_15(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_14(m, __VA_ARGS__))
#define NP_DETAIL_FE_16(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_15(m, __VA_ARGS__))
#define NP_DETAIL_FE_17(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_16(m, __VA_ARGS__))
#define NP_DETAIL_FE_18(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_17(m, __VA_ARGS__))
#define NP_DETAIL_FE_19(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_18(m, __VA_ARGS__))
#define NP_DETAIL_FE_20(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_19(m, __VA_ARGS__))
#define NP_DETAIL_FE_21(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_20(m, __VA_ARGS__))
#define NP_DETAIL_FE_22(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_21(m, __VA_ARGS__))
#define NP_DETAIL_FE_23(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_22(m, __VA_ARGS__))
#define NP_DETAIL_FE_24(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_23(m, __VA_ARGS__))
#define NP_DETAIL_FE_25(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_24(m, __VA_ARGS__))
#define NP_DETAIL_FE_26(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_25(m, __VA_ARGS__))
#define NP_DETAIL_FE_27(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_26(m, __VA_ARGS__))
#define NP_DETAIL_FE_28(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_27(m, __VA_ARGS__))
#define NP_DETAIL_FE_29(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_28(m, __VA_ARGS__))
#define NP_DETAIL_FE_30(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_29(m, __VA_ARGS__))
#define NP_DETAIL_FE_31(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_30(m, __VA_ARGS__))
#define NP_DETAIL_FE_32(m, x, ...) m(x) NP_DETAIL_EXPAND(NP_DETAIL_FE_31(m, __VA_ARGS__))
#define NP_DETAIL_GET_FE(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                         _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, NAME, ...)                  \
  NAME
#define NP_DETAIL_ENUM_ENTRIES(...)                                                                             \
  NP_DETAIL_EXPAND(NP_DETAIL_GET_FE(__VA_ARGS__, NP_DETAIL_FE_32, NP_DETAIL_FE_31, NP_DETAIL_FE_30, NP_DETAIL_FE_29, \
                                    NP_DETAIL_FE_28, NP_DETAIL_FE_27, NP_DETAIL_FE_26, NP_DETAIL_FE_25,             \
                                    NP_DETAIL_FE_24, NP_DETAIL_FE_23, NP_DETAIL_FE_22, NP_DETAIL_FE_21,             \
                                    NP_DETAIL_FE_20, NP_DETAIL_FE_19, NP_DETAIL_FE_18, NP_DETAIL_FE_17,             \
                                    NP_DETAIL_FE_16, NP_DETAIL_FE_15, NP_DETAIL_FE_14, NP_DETAIL_FE_13,             \
                                    NP_DETAIL_FE_12, NP_DETAIL_FE_11, NP_DETAIL_FE_10, NP_DETAIL_FE_9,              \
                                    NP_DETAIL_FE_8, NP_DETAIL_FE_7, NP_DETAIL_FE_6, NP_DETAIL_FE_5, NP_DETAIL_FE_4, \
                                    NP_DETAIL_FE_3, NP_DETAIL_FE_2, NP_DETAIL_FE_1)(NP_DETAIL_ENTRY, __VA_ARGS__))
