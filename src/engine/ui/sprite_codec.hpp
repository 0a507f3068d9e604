// How sprite fields are read from scene data (see sprite.hpp for the forms).
#pragma once
#include <string>

#include "engine/scene/field_codecs.hpp"
#include "engine/ui/sprite.hpp"

namespace np {

template <>
struct FieldCodec<Sprite> {
  static std::string TypeName() { return "sprite"; }
  static bool Read(const nlohmann::json& v, Sprite& out, LoadContext& ctx);
  static void Write(const Sprite& in, nlohmann::json& j, SaveContext& ctx);
};

}  // namespace np
