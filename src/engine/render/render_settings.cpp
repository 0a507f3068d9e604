/*
 * Copies a scene's ambient light, exposure and fog into the Environment held by the RenderSystem,
 * and finds the ambient zone that lights a point. RenderSettings copies its fields only when it is
 * enabled, so changing them later has no effect until the next enable, while the static setters
 * write to the Environment directly. Zones register themselves by pointer, and their boxes are
 * worked out at each query, so a moved zone counts at once.
 */
#include "engine/render/render_settings.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::FogMode, Linear, Exponential, ExponentialSquared)

namespace np {

Environment& RenderSettings::current() { return RenderSystem::Get().environment(); }
float RenderSettings::brightness() { return RenderSystem::Get().brightness; }
void RenderSettings::SetBrightness(float multiplier) {
  // Clamping would let NaN through, so non-finite values become 1 first. Otherwise 10 gives 4 and
  // 0 gives 0.25.
  RenderSystem::Get().brightness = std::isfinite(multiplier) ? std::clamp(multiplier, 0.25f, 4.0f) : 1.0f;
}

void RenderSettings::OnEnable() {
  Environment& e = current();
  e.ambientLight = _ambientLight;
  e.ambientIntensity = _ambientIntensity;
  e.ambientFloor = _ambientFloor;
  e.exposure = std::max(_exposure, 0.0f);
  e.fog = _fog;
  e.fogColor = _fogColor;
  e.fogMode = _fogMode;
  e.fogDensity = _fogDensity;
  e.fogStartDistance = _fogStartDistance;
  e.fogEndDistance = _fogEndDistance;
}

Bounds AmbientZone::worldBounds() const {
  // A mirrored object has a negative scale, which would give negative extents and a box that holds
  // nothing. With the default size and a scale of (2, 1, 1) the half extents are (4, 1.5, 2).
  const Vec3 scale = glm::abs(transform().lossyScale());
  return Bounds{transform().position(), glm::abs(_size) * scale * 0.5f};
}

const AmbientZone* AmbientZone::ZoneAt(const std::vector<AmbientZone*>& zones, Vec3 point) {
  const AmbientZone* best = nullptr;
  float bestVolume = 0;
  for (const AmbientZone* z : zones) {
    const Bounds b = z->worldBounds();
    if (!b.Contains(point)) continue;
    // The product of half extents is an eighth of the volume, which is enough for comparing. Of
    // equal zones the first in the list wins.
    const float volume = b.extents.x * b.extents.y * b.extents.z;
    if (!best || volume < bestVolume) {
      best = z;
      bestVolume = volume;
    }
  }
  return best;
}

void AmbientZone::OnEnable() { RenderSystem::Get().Add(this); }
void AmbientZone::OnDisable() {
  // Disabling may happen when there is no current world or no render system, so both are looked up
  // in the forms that can answer null.
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

NP_REGISTER(AmbientZone, Component) {
  type.Field("_size", &AmbientZone::_size)
      .Field("_ambientLight", &AmbientZone::_ambientLight)
      .Field("_ambientIntensity", &AmbientZone::_ambientIntensity);
}

NP_REGISTER(RenderSettings, Component) {
  type.Field("_ambientLight", &RenderSettings::_ambientLight)
      .Field("_ambientIntensity", &RenderSettings::_ambientIntensity)
      .Field("_ambientFloor", &RenderSettings::_ambientFloor)
      .Field("_exposure", &RenderSettings::_exposure)
      .Field("_fog", &RenderSettings::_fog)
      .Field("_fogColor", &RenderSettings::_fogColor)
      .Field("_fogMode", &RenderSettings::_fogMode)
      .Field("_fogDensity", &RenderSettings::_fogDensity)
      .Field("_fogStartDistance", &RenderSettings::_fogStartDistance)
      .Field("_fogEndDistance", &RenderSettings::_fogEndDistance);
}

}  // namespace np
