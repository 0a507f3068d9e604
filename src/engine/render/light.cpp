#include "engine/render/light.hpp"

#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::LightType, Directional, Point, Spot)
NP_ENUM(np::LightShadows, None, Hard, Soft)

namespace np {

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() {
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

NP_REGISTER(Light, Component) {
  type.Field("_type", &Light::_type)
      .Field("_color", &Light::_color)
      .Field("_intensity", &Light::_intensity)
      .Field("_range", &Light::_range)
      .Field("_spotAngle", &Light::_spotAngle)
      .Field("_shadows", &Light::_shadows)
      .Field("_shadowStrength", &Light::_shadowStrength);
}

}  // namespace np
