// The project-wide table of the 32 layer names, and layer masks.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace np {

class Layers {
 public:
  // Index of a named layer, or -1.
  static int IndexOf(std::string_view name);
  static const std::string& NameOf(int index);
  static void SetName(int index, std::string name);
  // A 32-bit mask of the named layers (unknown names are logged and ignored).
  static uint32_t Mask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
};

// A set of layers as scene data: a list of layer names (["Default", "Item"]), "Everything",
// "Nothing", or the 32-bit number itself.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  // Index of the highest set bit, or -1 for an empty mask.
  int HighestLayer() const;
};

}  // namespace np
