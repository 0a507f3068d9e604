// Textures made in code, so the house's surfaces need no image files: "procedural:<kind>" in
// material data. Kinds: "wood" (floor boards), "tiles" (bathroom and kitchen tiles), "wallpaper"
// (striped, with a faint damask), "carpet" (woven noise), "plaster", "checker", "noise", "fur" (fine hairs for the cats). The
// result is the same for the same kind and size on every run.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace np {

class Texture;

// None when the kind is unknown.
std::shared_ptr<Texture> MakeProceduralTexture(std::string_view kind, int size = 256);
const std::vector<std::string>& ProceduralTextureKinds();

}  // namespace np
