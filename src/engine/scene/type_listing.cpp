/*
 * Builds the type listing in two steps: ListTypes gathers plain strings from the registry, and
 * DescribeTypes lays them out as text without going back to it. For each type, ListTypes makes a
 * temporary instance if the type can be created, then walks the base chain from the root down and
 * writes each field of that instance to JSON to learn its default. The entries own their strings,
 * so they outlive the instances they came from.
 */
#include "engine/scene/type_listing.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/registry.hpp"

namespace np {
namespace {

// A default instance has no references; should one appear, it is shown as a placeholder.
class DefaultsContext final : public SaveContext {
 public:
  std::string ReferenceTo(const GameObject*, const TypeInfo*) override { return "@..."; }
};

const char* ArgumentName(OperationArg arg) {
  switch (arg) {
    case OperationArg::None: return "none";
    case OperationArg::Float: return "number";
    case OperationArg::Int: return "whole number";
    case OperationArg::Text: return "text";
    case OperationArg::Sound: return "sound";
    case OperationArg::SoundList: return "sound list";
  }
  return "none";
}

// Type names as a designer reads them: without the code's namespaces.
std::string ShownType(std::string name) {
  // Erases the prefix anywhere in the name, template arguments included: "std::vector<np::Vec2>"
  // becomes "std::vector<Vec2>". The search resumes at the erased position because the rest of the
  // name has moved there.
  for (const std::string_view ns : {"nightpaw::", "np::"})
    for (size_t at = name.find(ns); at != std::string::npos; at = name.find(ns, at)) name.erase(at, ns.size());
  return name;
}

}  // namespace

std::vector<TypeListingEntry> ListTypes() {
  std::vector<TypeListingEntry> out;
  DefaultsContext ctx;
  for (const TypeInfo* type : TypeRegistry::Get().All()) {
    TypeListingEntry e;
    e.name = type->name;
    e.base = type->baseName;
    e.creatable = static_cast<bool>(type->create);
    // Null for a type that can't be created; its fields are still listed, with an empty default.
    // One instance serves the whole chain, so a base's field shows the value the derived type's
    // constructor gave it.
    const std::unique_ptr<Component> instance = e.creatable ? type->create() : nullptr;
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base) chain.push_back(t);
    // Bases first; a name declared again further down replaces the base's entry, as lookups do.
    const auto put = [](auto& list, auto entry) {
      // A replaced entry keeps the base's position in the list but takes the derived type's name
      // as its declarer.
      auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == entry.name; });
      if (same == list.end()) list.push_back(std::move(entry));
      else *same = std::move(entry);
    };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      for (const FieldInfo& f : (*it)->fields) {
        std::string value;
        if (instance) {
          nlohmann::json j;
          f.Write(*instance, j, ctx);
          value = j.dump();
        }
        put(e.fields, TypeListingEntry::Field{f.name, f.typeName, std::move(value), (*it)->name});
      }
      for (const OperationInfo& o : (*it)->operations)
        put(e.operations, TypeListingEntry::Operation{o.name, ArgumentName(o.arg), (*it)->name});
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const TypeListingEntry& a, const TypeListingEntry& b) { return a.name < b.name; });
  return out;
}

std::string DescribeTypes(const std::vector<TypeListingEntry>& types) {
  std::string s;
  for (const TypeListingEntry& t : types) {
    s += t.name;
    if (t.base.empty()) s += "  (interface)";
    else s += "  (base " + t.base + (t.creatable ? ")" : "; abstract: scene files cannot create it)");
    s += "\n";
    // Columns line up, except after a long type (an enum with its values).
    constexpr size_t kLongType = 40;
    size_t nameWidth = 0, typeWidth = 0;
    for (const auto& f : t.fields) {
      nameWidth = std::max(nameWidth, f.name.size());
      // Longer types are left out of the width, so one enum with many values doesn't push every
      // default far to the right.
      if (ShownType(f.typeName).size() <= kLongType) typeWidth = std::max(typeWidth, ShownType(f.typeName).size());
    }
    for (const auto& f : t.fields) {
      const std::string type = ShownType(f.typeName);
      std::string line = "  " + f.name + std::string(nameWidth - f.name.size() + 2, ' ') + type;
      // The max keeps the unsigned subtraction from wrapping when the type is longer than the
      // column. With typeWidth 12, a type of 5 characters gets 9 spaces and one of 45 gets 2.
      if (!f.defaultValue.empty())
        line += std::string(std::max(typeWidth, type.size()) - type.size() + 2, ' ') + "= " + f.defaultValue;
      if (f.declaredOn != t.name) line += "  (from " + f.declaredOn + ")";
      s += line + "\n";
    }
    for (const auto& o : t.operations) {
      s += "  operation " + o.name + "(" + (o.argument == "none" ? "" : o.argument) + ")";
      if (o.declaredOn != t.name) s += "  (from " + o.declaredOn + ")";
      s += "\n";
    }
    s += "\n";
  }
  return s;
}

}  // namespace np
