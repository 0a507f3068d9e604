// The root of everything that lives in a scene, and the weak handle that refers to it.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace np {

class Object;

// A (slot, generation) pair that stays valid only while its object lives.
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

namespace detail {
Object* Resolve(ObjectId id);
}

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique, non-zero, never reused within a run.
  int GetInstanceID() const { return instanceId_; }
  ObjectId Id() const { return id_; }

  // True once Destroy has been asked for (the object is still usable until it takes effect).
  bool IsDestroyRequested() const { return destroyRequested_; }

 private:
  friend class World;
  ObjectId id_;
  int instanceId_;
  bool destroyRequested_ = false;
};

namespace detail {
// The Object behind a pointer: a plain conversion for objects, a cross cast for interfaces
// (an interface is polymorphic and only ever implemented by components).
template <class T>
const Object* ObjectOf(const T* p) {
  static_assert(std::is_base_of_v<Object, T> || std::is_polymorphic_v<T>, "Ref needs an Object type or an interface");
  if constexpr (std::is_base_of_v<Object, T>)
    return p;
  else
    return dynamic_cast<const Object*>(p);
}
}  // namespace detail

// Weak handle: reads as none once the target has been destroyed. T is an Object type or an
// interface that components implement.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit by design, like a pointer
    if (const Object* o = p ? detail::ObjectOf(p) : nullptr) {
      id_ = o->Id();
      ptr_ = p;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}

  T* Get() const { return ptr_ && detail::Resolve(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Ref(); }
  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace np
