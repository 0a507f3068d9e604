// The types that configuration fields are declared with: weak references, templates, asset
// files, layer masks, enumerations with scene-data names and plain records. Component headers
// include this; the JSON codecs that read these types live in field_codecs.hpp, which only the
// files that register types include.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/layers.hpp"

namespace np {

struct TemplateAsset;
class LoadContext;
class SaveContext;
struct RecordInfo;

// How a field type is read from and written to data (specialised in field_codecs.hpp and in the
// files that register types).
template <class T>
struct FieldCodec;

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

// A field type written in data as one text (a text key, say). Specialise with
//   static constexpr const char* kTypeName;   static constexpr bool kNullable;   (null reads as empty)
//   static void Set(T& out, std::string text);   static const std::string& Text(const T& in);
template <class T>
struct TextField;

// A plain record (a struct read from data, not a component): declare it in its header with
// NP_DECLARE_RECORD(Type) and describe its fields once in a .cpp with NP_RECORD (field_codecs.hpp).
template <class T>
struct RecordTraits;

template <class T>
concept Record = requires { RecordTraits<T>::Info(); };

}  // namespace np

#define NP_DECLARE_RECORD(Type)           \
  template <>                              \
  struct np::RecordTraits<Type> {          \
    static const ::np::RecordInfo& Info(); \
  };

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
