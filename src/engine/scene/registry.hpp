// The type registry: every component type registers its class name, its base, its configuration
// fields and the operations that animation key-frame events may call, once, beside the class.
//
//   // in days_manager.cpp
//   NP_REGISTER(DaysManager, Component) {
//     type.Field("_days", &DaysManager::_days);
//     type.Operation("CreateNewDay", &DaysManager::CreateNewDay);
//   }
//
// Scene files create components by that name and set fields by name; the scene checker uses the
// same lists to validate every file.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/scene/field_access.hpp"

namespace np {

class LoadContext;
class SaveContext;
class AudioClip;

// Argument of an operation called from an animation key-frame event.
struct OperationArgs {
  float number = 0;
  std::string text;
  std::vector<std::shared_ptr<AudioClip>> sounds;  // one sound, or a list
};

enum class OperationArg { None, Float, Int, Text, Sound, SoundList };

struct FieldInfo {
  std::string name;
  std::string typeName;
  FieldAccess access;
  // Reads a JSON value into the field; answers false with ctx errors on bad data.
  bool Read(Component& c, const nlohmann::json& v, LoadContext& ctx) const { return access.Read(&c, v, ctx); }
  // Writes the field back (used to clone live objects).
  void Write(const Component& c, nlohmann::json& out, SaveContext& ctx) const { access.Write(&c, out, ctx); }
};

struct OperationInfo {
  std::string name;
  OperationArg arg = OperationArg::None;
  alignas(void*) unsigned char member[detail::kMemberBytes] = {};
  void (*invoke)(Component&, const OperationArgs&, const unsigned char* member) = nullptr;
  void Call(Component& c, const OperationArgs& args) const { invoke(c, args, member); }
};

struct TypeInfo {
  std::string name;
  std::string baseName;
  const TypeInfo* base = nullptr;  // resolved when the registry is first searched
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::unique_ptr<Component> (*create)() = nullptr;  // none for abstract types and interfaces
  bool (*matches)(const Component&) = nullptr;        // is this component of this type (or derived)?
  uint8_t hooks = Component::kAllHooks;
  const std::type_info* cppType = nullptr;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
  bool IsA(const TypeInfo& other) const;
  // Every field, bases first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(std::unique_ptr<TypeInfo> type);
  const TypeInfo* Find(std::string_view name);
  // The registered type of a live component (its most derived registered class).
  const TypeInfo* FindExact(const std::type_info& type);
  std::vector<const TypeInfo*> All();
  // Creates a component by class name on the object; none for unknown or abstract types.
  Component* Create(std::string_view name, GameObject& owner);

 private:
  void ResolveBases();
  std::vector<std::unique_ptr<TypeInfo>> types_;
  bool dirty_ = true;
};

template <class T>
struct FieldCodec;  // specialised in field_codecs.hpp (and by subsystems for their own asset types)

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A configuration field, declared on T or one of its bases.
  template <class F, class C>
  TypeBuilder& Field(std::string name, F C::*member);

  // Operations that animation events and buttons call by name, one per argument kind.
  TypeBuilder& Operation(std::string name, void (T::*op)()) {
    return AddOperation(std::move(name), OperationArg::None, op, [](Component& c, const OperationArgs&, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<void (T::*)()>(m))();
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*op)(float)) {
    return AddOperation(std::move(name), OperationArg::Float, op, [](Component& c, const OperationArgs& a, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<void (T::*)(float)>(m))(a.number);
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*op)(int)) {
    return AddOperation(std::move(name), OperationArg::Int, op, [](Component& c, const OperationArgs& a, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<void (T::*)(int)>(m))(static_cast<int>(a.number));
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*op)(const std::string&)) {
    return AddOperation(std::move(name), OperationArg::Text, op, [](Component& c, const OperationArgs& a, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<void (T::*)(const std::string&)>(m))(a.text);
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*op)(std::shared_ptr<AudioClip>)) {
    return AddOperation(std::move(name), OperationArg::Sound, op, [](Component& c, const OperationArgs& a, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<void (T::*)(std::shared_ptr<AudioClip>)>(m))(a.sounds.empty() ? nullptr
                                                                                                           : a.sounds.front());
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*op)(const std::vector<std::shared_ptr<AudioClip>>&)) {
    using Op = void (T::*)(const std::vector<std::shared_ptr<AudioClip>>&);
    return AddOperation(std::move(name), OperationArg::SoundList, op, [](Component& c, const OperationArgs& a, const unsigned char* m) {
      (static_cast<T&>(c).*detail::LoadMember<Op>(m))(a.sounds);
    });
  }

 private:
  template <class Op>
  TypeBuilder& AddOperation(std::string name, OperationArg arg, Op op,
                            void (*invoke)(Component&, const OperationArgs&, const unsigned char*)) {
    OperationInfo o;
    o.name = std::move(name);
    o.arg = arg;
    detail::StoreMember(o.member, op);
    o.invoke = invoke;
    info_.operations.push_back(std::move(o));
    return *this;
  }

  TypeInfo& info_;
};

namespace detail {
template <class T>
struct TypeRegistrar {
  TypeRegistrar(const char* name, const char* base, bool concrete, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->baseName = base ? base : "";
    if constexpr (std::is_base_of_v<Component, T>) {
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if (concrete) info->create = []() -> std::unique_ptr<Component> { return std::unique_ptr<Component>(new T()); };
      }
      info->hooks = HooksOf<T>();
    }
    info->matches = [](const Component& c) -> bool { return dynamic_cast<const T*>(&c) != nullptr; };
    info->cppType = &typeid(T);
    TypeInfo& ref = TypeRegistry::Get().Add(std::move(info));
    Info() = &ref;
    if (describe) {
      TypeBuilder<T> b(ref);
      describe(b);
    }
  }
  static const TypeInfo*& Info() {
    static const TypeInfo* info = nullptr;
    return info;
  }
};
}  // namespace detail

// The registered type of T (none when T was never registered).
template <class T>
const TypeInfo* TypeOf() {
  return detail::TypeRegistrar<T>::Info();
}

}  // namespace np

#define NP_DETAIL_REGISTER(Type, BaseName, Concrete)                                                        \
  static void np_describe_##Type(::np::TypeBuilder<Type>& type);                                          \
  [[maybe_unused]] static ::np::detail::TypeRegistrar<Type> np_registrar_##Type(#Type, BaseName, Concrete, \
                                                                                 &np_describe_##Type);   \
  static void np_describe_##Type([[maybe_unused]] ::np::TypeBuilder<Type>& type)

// A component type that scene files can create. Follow it with a block that describes the fields.
#define NP_REGISTER(Type, Base) NP_DETAIL_REGISTER(Type, #Base, true)
// A base class or interface that references may name but scene files cannot create.
#define NP_REGISTER_ABSTRACT(Type, Base) NP_DETAIL_REGISTER(Type, #Base, false)
#define NP_REGISTER_INTERFACE(Type) NP_DETAIL_REGISTER(Type, nullptr, false)

#include "engine/scene/field_codecs.hpp"

template <class T>
template <class F, class C>
np::TypeBuilder<T>& np::TypeBuilder<T>::Field(std::string name, F C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = FieldCodec<F>::TypeName();
  f.access = FieldAccess::Of<FieldCodec<F>, T, Component>(member);
  info_.fields.push_back(std::move(f));
  return *this;
}
