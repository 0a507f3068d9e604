/*
 * Holds one process-wide table of 32 layer names and turns names into indices and bit masks; every
 * name lookup and rename goes through the same table.
 */
#include "engine/scene/layers.hpp"

#include <array>

#include "engine/core/log.hpp"

namespace np {
namespace {
// Built on the first call, so it is ready whenever it is first asked for. Slots not set here stay
// empty, which means unnamed.
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

// Empty slots never match, so an empty name gives -1 instead of slot 3. If two slots share a name,
// the lower index wins.
int Layers::IndexOf(std::string_view name) {
  auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::NameOf(int index) {
  static const std::string none;
  return index >= 0 && index < 32 ? Names()[static_cast<size_t>(index)] : none;
}

void Layers::SetName(int index, std::string name) {
  if (index >= 0 && index < 32) Names()[static_cast<size_t>(index)] = std::move(name);
}

int LayerMask::HighestLayer() const {
  for (int i = 31; i >= 0; --i)
    if ((value >> i) & 1u) return i;
  return -1;
}

// Each known name sets the bit of its index: "Water" (4) and "UI" (5) give 16 + 32 = 48.
uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    const int i = IndexOf(n);
    if (i < 0)
      Log::Warning("Unknown layer \"", n, "\" in a layer mask");
    else
      m |= 1u << i;
  }
  return m;
}

}  // namespace np
