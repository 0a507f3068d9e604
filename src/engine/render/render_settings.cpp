#include "engine/render/render_settings.hpp"

#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::FogMode, Linear, Exponential, ExponentialSquared)

namespace np {

Environment& RenderSettings::current() { return RenderSystem::Get().environment(); }

void RenderSettings::OnEnable() {
  Environment& e = current();
  e.ambientLight = _ambientLight;
  e.ambientIntensity = _ambientIntensity;
  e.fog = _fog;
  e.fogColor = _fogColor;
  e.fogMode = _fogMode;
  e.fogDensity = _fogDensity;
  e.fogStartDistance = _fogStartDistance;
  e.fogEndDistance = _fogEndDistance;
}

NP_REGISTER(RenderSettings, Component) {
  type.Field("_ambientLight", &RenderSettings::_ambientLight)
      .Field("_ambientIntensity", &RenderSettings::_ambientIntensity)
      .Field("_fog", &RenderSettings::_fog)
      .Field("_fogColor", &RenderSettings::_fogColor)
      .Field("_fogMode", &RenderSettings::_fogMode)
      .Field("_fogDensity", &RenderSettings::_fogDensity)
      .Field("_fogStartDistance", &RenderSettings::_fogStartDistance)
      .Field("_fogEndDistance", &RenderSettings::_fogEndDistance);
}

}  // namespace np
