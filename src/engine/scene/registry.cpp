/*
 * Keeps the table of component types and answers questions about it by name, by C++ type or by
 * walking from a type to its bases. Types are added first; the first search afterwards links each
 * one to its base by name, and the searches, field lists and base tests all follow those links.
 * Below that sit helpers that shorten JSON values for messages, and readers that turn JSON into
 * colours, layer masks and template references. Those readers report bad data through the load
 * context and answer false.
 */
#include "engine/scene/registry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {

// Built on the first call, so registrars that run as static objects in different source files find
// it ready in whatever order they run.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

// A repeated name is logged but still added, and Find keeps answering with the earlier entry. The
// returned reference stays good while types_ grows, because the vector moves only the owning
// pointers; TypeRegistrar relies on this, as it adds the fields after this call.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
  for (auto& t : types_)
    if (t->name == type->name) Log::Error("Component type \"", type->name, "\" is registered twice");
  types_.push_back(std::move(type));
  dirty_ = true;
  return *types_.back();
}

// Bases are linked late because a derived type may register before its base. Each Add marks the
// table dirty, so the next search links everything again from scratch. "Component" is the implied
// root and is left as a null base without an error.
void TypeRegistry::ResolveBases() {
  if (!dirty_) return;
  dirty_ = false;
  for (auto& t : types_) {
    t->base = nullptr;
    if (t->baseName.empty() || t->baseName == "Component") continue;
    for (auto& b : types_)
      if (b->name == t->baseName) t->base = b.get();
    if (!t->base) Log::Error("Component type \"", t->name, "\" names unknown base \"", t->baseName, "\"");
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  ResolveBases();
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

// Matches the exact class only: an object whose own class was never registered gives none, even if
// its base was.
const TypeInfo* TypeRegistry::FindExact(const std::type_info& type) {
  ResolveBases();
  for (auto& t : types_)
    if (t->cppType && *t->cppType == type) return t.get();
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  ResolveBases();
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

Component* TypeRegistry::Create(std::string_view name, GameObject& owner) {
  const TypeInfo* t = Find(name);
  if (!t || !t->create) return nullptr;
  return owner.AddComponent(t->create(), t->hooks, t);
}

// Searches the type itself before its bases, so a field declared again in a derived type hides the
// base's field of that name. It needs the base links, which are set by the time Find has handed
// out the type.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& o : t->operations)
      if (o.name == op) return &o;
  return nullptr;
}

// Compares addresses, which works because the registry holds a single TypeInfo per registration. A
// type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// The chain is gathered from derived to base and then read backwards: for C on B on A it holds C,
// B, A and the fields come out as A's, B's, C's.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

namespace detail {

// Turns a mangled type name into its short form: "np::AudioClip" becomes "AudioClip". If
// demangling fails, the mangled name is used instead. The demangler allocates its result with
// malloc, so it has to be released with free, which also accepts null.
std::string RefTypeName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : mangled;
  std::free(d);
  if (const size_t p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
  return out;
}

namespace {
// Writes a value as compact JSON, but at most about `budget` characters of it and no deeper than a
// few levels: a huge or deeply nested value is never written whole just to name it in a message.
// Answers whether it wrote the whole value.
bool Preview(const nlohmann::json& v, std::string& out, size_t budget, int depth) {
  if (out.size() >= budget) return false;
  if (v.is_array() || v.is_object()) {
    const bool list = v.is_array();
    out += list ? '[' : '{';
    bool whole = true;
    // An empty list or object is still written whole at this depth, since it nests no further.
    if (depth >= 4 && !v.empty()) {
      out += "...";
      whole = false;
    } else {
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (out.size() >= budget) {
          whole = false;
          break;
        }
        if (!first) out += ',';
        first = false;
        // key() throws on a list iterator, so it is asked for only in objects. The replace handler
        // keeps dump from throwing on invalid UTF-8.
        if (!list) out += nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ':';
        // The call stands before "&& whole" so that later elements are still written after an
        // earlier one was shortened.
        whole = Preview(*it, out, budget, depth + 1) && whole;
      }
    }
    out += list ? ']' : '}';
    return whole;
  }
  // Cut before dumping, so a huge text is never escaped in full. The cut may split a character,
  // which the replace handler then substitutes.
  if (v.is_string() && v.get_ref<const std::string&>().size() > budget) {
    out += nlohmann::json(v.get_ref<const std::string&>().substr(0, budget)).dump(-1, ' ', false,
                                                                                nlohmann::json::error_handler_t::replace);
    return false;
  }
  out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return true;
}
}  // namespace

std::string DescribeJson(const nlohmann::json& v) {
  // The longest result shown without a size in front. A 59-letter text becomes 61 characters with
  // its quotes, so it is cut to 57 and gets "..." after it, although Preview wrote it whole.
  constexpr size_t kShown = 60;
  std::string s;
  const bool whole = Preview(v, s, kShown, 0);
  if (whole && s.size() <= kShown) return s;
  if (s.size() > kShown - 3) {
    size_t cut = kShown - 3;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
    s = s.substr(0, cut);
  }
  s += "...";
  if (v.is_array()) return "a list of " + std::to_string(v.size()) + " values " + s;
  if (v.is_object()) return "an object of " + std::to_string(v.size()) + " members " + s;
  if (v.is_string()) return "a text of " + std::to_string(v.get_ref<const std::string&>().size()) + " bytes " + s;
  return s;
}

const TypeInfo* FindType(std::string_view name) { return TypeRegistry::Get().Find(name); }

// The dynamic cast in matches also finds interfaces, which are not on the chain of registered
// bases that IsA walks.
bool TypeMatches(const TypeInfo& t, const Component& c) {
  if (c.typeInfo()) return c.typeInfo()->IsA(t) || (t.matches && t.matches(c));
  return t.matches && t.matches(c);
}

}  // namespace detail

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const bool okLen = s.size() == 7 || s.size() == 9;
    // Checking all digits first means stoi cannot throw. "#ff8000" gives 1, 128/255 (about 0.5), 0
    // and an alpha of 1; nine characters carry their own alpha.
    if (okLen && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
      return true;
    }
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
             std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
    out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
  }
  ctx.Error("expected a colour ([r, g, b(, a)] or \"#rrggbb(aa)\"), got " + detail::DescribeJson(v));
  return false;
}

bool FieldCodec<LayerMask>::Read(const nlohmann::json& v, LayerMask& out, LoadContext& ctx) {
  // A number is the mask itself. Parsed JSON holds positive numbers as unsigned, while values made
  // in code may be signed, so both kinds are taken.
  if (v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0)) {
    out.value = static_cast<uint32_t>(v.get<unsigned long long>());
    return true;
  }
  if (v.is_string() && (v == "Everything" || v == "Nothing")) {
    out.value = v == "Everything" ? Layers::kAll : 0u;
    return true;
  }
  if (v.is_array()) {
    // Gathered apart from `out`, so an unknown name leaves the field as it was. Layers 3 and 5
    // give 8 | 32 = 40, and an empty list gives 0.
    uint32_t m = 0;
    for (const auto& n : v) {
      const int i = n.is_string() ? Layers::IndexOf(n.get<std::string>()) : -1;
      if (i < 0) {
        ctx.Error("unknown layer " + detail::DescribeJson(n) + " in a layer mask");
        return false;
      }
      m |= 1u << i;
    }
    out.value = m;
    return true;
  }
  ctx.Error("expected a layer mask (a list of layer names, \"Everything\", \"Nothing\" or a number), got " +
            detail::DescribeJson(v));
  return false;
}

// Written as a number, which the first branch of Read takes back, so a cloned mask needs no layer
// names.
void FieldCodec<LayerMask>::Write(const LayerMask& in, nlohmann::json& j, SaveContext&) { j = in.value; }

// Null is a valid empty reference. The path is kept even when loading fails, so that a later
// Instantiate can name it in its message.
bool FieldCodec<TemplateRef>::Read(const nlohmann::json& v, TemplateRef& out, LoadContext& ctx) {
  out = {};
  if (v.is_null()) return true;
  if (!v.is_string()) {
    ctx.Error("expected a template path, got " + detail::DescribeJson(v));
    return false;
  }
  out.path = v.get<std::string>();
  out.asset = ctx.LoadTemplate(out.path);
  return out.asset != nullptr;
}

}  // namespace np
