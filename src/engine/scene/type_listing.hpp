// The registered component types as a designer reads them: each type with its base, its fields
// (name, type, default) and the operations that animation key-frame events may call.
#pragma once
#include <string>
#include <vector>

namespace np {

struct TypeListingEntry {
  struct Field {
    std::string name;
    std::string typeName;
    std::string defaultValue;  // JSON of a default-constructed instance; empty when not creatable
    std::string declaredOn;    // the type that declares it (this type or a base)
  };
  struct Operation {
    std::string name;
    std::string argument;  // "none", "number", "whole number", "text", "sound", "sound list"
    std::string declaredOn;
  };
  std::string name;
  std::string base;  // empty for an interface
  bool creatable = false;
  std::vector<Field> fields;  // bases' fields first, in declaration order
  std::vector<Operation> operations;
};

// Every registered type, sorted by name. Defaults come from an instance made for the purpose,
// so the current world must exist.
std::vector<TypeListingEntry> ListTypes();

// The listing as text, one block a type.
std::string DescribeTypes(const std::vector<TypeListingEntry>& types);

}  // namespace np
