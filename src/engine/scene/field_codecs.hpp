// How each kind of configuration field is read from and written to scene data.
// Subsystems add codecs for their own types by specialising np::FieldCodec<T>.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/scene/field_access.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"

namespace np {

struct TypeInfo;
namespace detail {
class NestedContext;
}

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
  // False for record files, which hold no references to scene objects.
  virtual bool ResolvesReferences() const { return true; }
  // The nested context this is, if it is one (paths of nested values join through it).
  virtual detail::NestedContext* AsNested() { return nullptr; }
};

// What a codec sees while a live object is written out for cloning.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual std::string ReferenceTo(const GameObject* target, const TypeInfo* componentType) = 0;
};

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

namespace detail {
// Whether a JSON value is a number the type can hold (an int: whole and in range; a float: finite
// and within its range).
inline bool FitsInt(const nlohmann::json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0;
}
inline bool FitsFloat(const nlohmann::json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= 3.4028234663852886e38;
}
}  // namespace detail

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
// Numbers are checked against what the field can hold before they are converted: a value out of
// range is an error of the file, never an undefined conversion.
NP_SIMPLE_CODEC(int, "int", detail::FitsInt(v),
                out = static_cast<int>(v.get<double>()), in)
NP_SIMPLE_CODEC(float, "float", detail::FitsFloat(v), out = v.get<float>(), in)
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
    if (!FitsFloat(v[static_cast<size_t>(i)])) {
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
    const char* sep = " (";
    for (const auto& entry : EnumTraits<E>::kEntries) name.append(std::exchange(sep, ", ")).append(entry.first);
    return name + ")";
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
    return Refuse(v, ctx);
  }
  static bool Refuse(const nlohmann::json& v, LoadContext& ctx) {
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

namespace detail {
// Errors of a nested value, reported with its path ("items[3].key: ...") through the outer context.
class NestedContext final : public LoadContext {
 public:
  NestedContext(LoadContext& outer, const std::string& segment);
  void Error(const std::string& message) override;
  void Defer(const std::string& reference, std::function<std::string(GameObject*)> apply) override;
  std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& path) override;
  std::string ResolveAsset(const std::string& path) override;
  bool ResolvesReferences() const override { return root_->ResolvesReferences(); }
  NestedContext* AsNested() override { return this; }

 private:
  // The path is joined only when there is an error to report: reading good data builds none.
  void ErrorBelow(const std::string& below, const std::string& message);
  LoadContext* root_;
  NestedContext* parent_ = nullptr;
  std::string segment_;
};
}  // namespace detail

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
    if constexpr (Record<T>) {
      // Each record reports under its index. In a record file one that cannot be read is left
      // out and the rest kept; in a scene (where deferred references hold element addresses) the
      // errors fail the load instead.
      out.resize(v.size());
      std::vector<bool> failed(v.size(), false);
      for (size_t i = 0; i < v.size(); ++i) {
        detail::NestedContext at(ctx, "[" + std::to_string(i) + "]");
        failed[i] = !FieldCodec<T>::Read(v[i], out[i], at);
      }
      if (ctx.ResolvesReferences()) return std::find(failed.begin(), failed.end(), true) == failed.end();
      size_t kept = 0;
      for (size_t i = 0; i < out.size(); ++i)
        if (!failed[i]) {
          if (kept != i) out[kept] = std::move(out[i]);
          ++kept;
        }
      out.resize(kept);
      return true;
    } else {
      out.resize(v.size());  // sized before reading: deferred references keep element addresses
      bool ok = true;
      for (size_t i = 0; i < v.size(); ++i) ok = FieldCodec<T>::Read(v[i], out[i], ctx) && ok;
      return ok;
    }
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
        (void)wanted;  // any object will do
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

template <class T>
  requires requires { TextField<T>::kTypeName; }
struct FieldCodec<T> {
  static std::string TypeName() { return TextField<T>::kTypeName; }
  static bool Read(const nlohmann::json& v, T& out, LoadContext& ctx) {
    if (v.is_null() && TextField<T>::kNullable) {
      TextField<T>::Set(out, std::string());
      return true;
    }
    if (!v.is_string()) {
      ctx.Error(std::string("expected a ") + TextField<T>::kTypeName + ", got " + detail::DescribeJson(v));
      return false;
    }
    TextField<T>::Set(out, v.get<std::string>());
    return true;
  }
  static void Write(const T& in, nlohmann::json& j, SaveContext&) { j = TextField<T>::Text(in); }
};

// An enumeration that data must name: integers are refused (FieldAs<EnumNames<E>> in a record).
template <class E>
struct EnumNames : FieldCodec<E> {
  static bool Read(const nlohmann::json& v, E& out, LoadContext& ctx) {
    return v.is_string() ? FieldCodec<E>::Read(v, out, ctx) : FieldCodec<E>::Refuse(v, ctx);
  }
};

// Reports an error at a field below the context ("condition: unknown parameter ...").
void ErrorAt(LoadContext& ctx, const std::string& field, const std::string& message);

// A plain record's fields, described once with NP_RECORD.
struct RecordFieldInfo {
  std::string name;
  std::string typeName;
  bool required = false;
  FieldAccess access;
  bool Read(void* record, const nlohmann::json& v, LoadContext& ctx) const { return access.Read(record, v, ctx); }
  void Write(const void* record, nlohmann::json& out, SaveContext& ctx) const { access.Write(record, out, ctx); }
};

struct RecordInfo {
  std::string name;
  std::string root;  // the key the record sits under in its own file ("" for the whole file)
  std::vector<RecordFieldInfo> fields;
  // Runs once the fields are read (checks, clamping, loading what a field names); false when the
  // record cannot be used.
  std::function<bool(void*, LoadContext&)> afterRead;
  const RecordFieldInfo* FindField(std::string_view field) const;
  // "Tip {WordKey: text key, Value: int}"
  std::string TypeName() const;
};

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  // A field the data may leave out (it keeps the value the struct gives it).
  template <class F>
  RecordBuilder& Field(std::string name, F T::*member) {
    return Add(std::move(name), member, false);
  }
  // A field without which the record cannot be used.
  template <class F>
  RecordBuilder& RequiredField(std::string name, F T::*member) {
    return Add(std::move(name), member, true);
  }
  // A field read with another codec than its type's (names-only enums, key lists whose values
  // depend on a sibling field).
  template <class Codec, class F>
  RecordBuilder& FieldAs(std::string name, F T::*member) {
    return Add<F, Codec>(std::move(name), member, false);
  }
  // Called as `bool check(T&, LoadContext&)` once the fields are read (when the required ones
  // were); report with ErrorAt(ctx, "field", ...) to name the field, answer false to refuse the record.
  template <class Check>
  RecordBuilder& AfterRead(Check check) {
    info_.afterRead = [check](void* record, LoadContext& ctx) { return check(*static_cast<T*>(record), ctx); };
    return *this;
  }
  // The record is the object under this key of its file: { "<key>": { fields... } }.
  RecordBuilder& Root(std::string key) {
    info_.root = std::move(key);
    return *this;
  }

 private:
  template <class F, class Codec = FieldCodec<F>>
  RecordBuilder& Add(std::string name, F T::*member, bool required) {
    RecordFieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec::TypeName();
    f.required = required;
    f.access = FieldAccess::Of<Codec, T, T>(member);
    info_.fields.push_back(std::move(f));
    return *this;
  }
  RecordInfo& info_;
};

namespace detail {
// Reads an object's fields into a record; answers false when a required field is missing or a
// field cannot be read (unknown fields are errors but do not spoil the record).
bool ReadRecordJson(const RecordInfo& info, const nlohmann::json& v, void* out, LoadContext& ctx);
void WriteRecordJson(const RecordInfo& info, const void* in, nlohmann::json& j, SaveContext& ctx);

template <class T>
RecordInfo MakeRecordInfo(const char* name, void (*describe)(RecordBuilder<T>&)) {
  RecordInfo info;
  info.name = name;
  RecordBuilder<T> b(info);
  describe(b);
  return info;
}
}  // namespace detail

template <Record T>
struct FieldCodec<T> {
  static std::string TypeName() { return RecordTraits<T>::Info().TypeName(); }
  static bool Read(const nlohmann::json& v, T& out, LoadContext& ctx) {
    return detail::ReadRecordJson(RecordTraits<T>::Info(), v, &out, ctx);
  }
  static void Write(const T& in, nlohmann::json& j, SaveContext& ctx) {
    detail::WriteRecordJson(RecordTraits<T>::Info(), &in, j, ctx);
  }
};

}  // namespace np

// Describes a plain record's fields (declared with NP_DECLARE_RECORD in its header):
//   NP_RECORD(Tip) { type.RequiredField("WordKey", &Tip::WordKey).RequiredField("Value", &Tip::Value); }
#define NP_RECORD(Type)                                                                         \
  static void np_describe_record_##Type(::np::RecordBuilder<Type>& type);                        \
  const ::np::RecordInfo& np::RecordTraits<Type>::Info() {                                       \
    static const ::np::RecordInfo info = ::np::detail::MakeRecordInfo<Type>(#Type, &np_describe_record_##Type); \
    return info;                                                                                 \
  }                                                                                              \
  static void np_describe_record_##Type([[maybe_unused]] ::np::RecordBuilder<Type>& type)
