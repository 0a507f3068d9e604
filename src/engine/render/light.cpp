/*
 * Keeps the render system's list of lights in step with which lights are enabled, and makes lamps
 * flicker. The flicker finds its light in Awake, takes the base intensity in OnEnable, and each
 * Update sets the light to that base times FactorAt. Other changes to the light's intensity are
 * therefore overwritten while it flickers; the base is what to change.
 */
#include "engine/render/light.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::LightType, Directional, Point, Spot)
NP_ENUM(np::LightShadows, None, Hard, Soft)

namespace np {

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() {
  // The world or its render system may already be gone when a light is disabled, and then there is
  // no list to leave.
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

void LightFlicker::Awake() {
  light_ = GetComponent<Light>();
  if (!light_) Log::Error("LightFlicker on \"", gameObject().name(), "\": no Light on the object; nothing flickers");
  seed_ = _seed != 0 ? static_cast<uint64_t>(_seed) : std::hash<std::string>()(gameObject().name());
}

void LightFlicker::OnEnable() {
  if (Light* l = light_.Get()) base_ = l->intensity();
}

void LightFlicker::OnDisable() {
  if (Light* l = light_.Get()) l->SetIntensity(base_);
}

// At the default rate of 9, time 0.5 gives 4.5 steps: halfway between draws 4 and 5. If those are
// 0.2 and 0.6, the dip is 0.4, and a depth of 0.35 gives 1 - 0.14 = 0.86.
float LightFlicker::FactorAt(double time) const {
  const double rate = std::max(_rate, 0.01f);
  const double steps = std::max(time, 0.0) * rate;
  const auto step = static_cast<uint64_t>(steps);
  // Each change of the pattern draws from a generator seeded by the lamp and the change's number.
  auto draw = [this](uint64_t k, float& outage) {
    Random r(seed_ * 0x9E3779B97F4A7C15ull + k);
    const float dip = r.Value();
    outage = r.Value();
    return dip;
  };
  float outageNow = 1, outageNext = 1;
  const float a = draw(step, outageNow), b = draw(step + 1, outageNext);
  // An outage holds for its whole step, without easing in or out.
  if (outageNow < _outageChance) return std::clamp(_outageLevel, 0.0f, 1.0f);
  const auto t = static_cast<float>(steps - static_cast<double>(step));
  const float eased = t * t * (3 - 2 * t);
  const float dip = a + (b - a) * eased;
  return std::clamp(1 - std::clamp(_depth, 0.0f, 1.0f) * dip, 0.0f, 1.0f);
}

void LightFlicker::Update() {
  if (Light* l = light_.Get()) l->SetIntensity(base_ * FactorAt(Time::time()));
}

NP_REGISTER(LightFlicker, Component) {
  type.Field("_depth", &LightFlicker::_depth)
      .Field("_rate", &LightFlicker::_rate)
      .Field("_outageChance", &LightFlicker::_outageChance)
      .Field("_outageLevel", &LightFlicker::_outageLevel)
      .Field("_seed", &LightFlicker::_seed);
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
