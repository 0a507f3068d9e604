// How a described field or operation is reached without a callable object per field: the member
// pointer's bytes, one small function per (class, member type) that finds the member in its
// owner, and the codec's read and write, shared by every field of the same type.
//
// Every registered field used to carry two std::function objects around a lambda of its own;
// each one cost the compiler a few class instantiations and an optimised copy of the codec, per
// field, per type. Plain function pointers keep the same behaviour at a fraction of that.
#pragma once
#include <cstring>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace np {

class LoadContext;
class SaveContext;

namespace detail {

// Room for any member pointer (a member function pointer is two words in the ABIs we build for).
inline constexpr std::size_t kMemberBytes = 2 * sizeof(void*);

template <class M>
void StoreMember(unsigned char* to, M member) {
  static_assert(sizeof(M) <= kMemberBytes, "member pointer too large");
  static_assert(std::is_trivially_copyable_v<M>);
  std::memcpy(to, &member, sizeof(M));
}

template <class M>
M LoadMember(const unsigned char* from) {
  M member;
  std::memcpy(&member, from, sizeof(M));
  return member;
}

template <class Codec, class F>
bool CodecRead(void* field, const nlohmann::json& v, LoadContext& ctx) {
  return Codec::Read(v, *static_cast<F*>(field), ctx);
}

template <class Codec, class F>
void CodecWrite(const void* field, nlohmann::json& out, SaveContext& ctx) {
  Codec::Write(*static_cast<const F*>(field), out, ctx);
}

}  // namespace detail

// A field inside an owner the caller knows the kind of (a component, a plain record).
struct FieldAccess {
  alignas(void*) unsigned char member[detail::kMemberBytes] = {};
  void* (*address)(void* owner, const unsigned char* member) = nullptr;
  bool (*read)(void* field, const nlohmann::json&, LoadContext&) = nullptr;
  void (*write)(const void* field, nlohmann::json&, SaveContext&) = nullptr;

  bool Read(void* owner, const nlohmann::json& v, LoadContext& ctx) const { return read(address(owner, member), v, ctx); }
  void Write(const void* owner, nlohmann::json& out, SaveContext& ctx) const {
    // The address function only finds the member; writing reads it through a const pointer.
    write(address(const_cast<void*>(owner), member), out, ctx);
  }

  // Member `member` of Owner (the owner pointer given to Read/Write is an Owner*, or, for a
  // component, the Component* of an object whose class is Owner: Base says which).
  template <class Codec, class Owner, class Base, class F, class C>
  static FieldAccess Of(F C::*member) {
    FieldAccess a;
    detail::StoreMember(a.member, member);
    a.address = [](void* owner, const unsigned char* bytes) -> void* {
      Owner* o = static_cast<Owner*>(static_cast<Base*>(owner));
      return &(o->*detail::LoadMember<F C::*>(bytes));
    };
    a.read = &detail::CodecRead<Codec, F>;
    a.write = &detail::CodecWrite<Codec, F>;
    return a;
  }
};

}  // namespace np
