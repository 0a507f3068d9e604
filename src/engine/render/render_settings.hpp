// The scene's ambient light and fog. A RenderSettings component in a scene sets them when it is
// enabled; gameplay may change them at run time through the static operations (a scene change
// resets them to the new scene's component, or to the defaults when it has none).
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Environment {
  Color ambientLight{0.08f, 0.08f, 0.1f, 1};
  float ambientIntensity = 1;
  bool fog = false;
  Color fogColor{0.02f, 0.02f, 0.03f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.05f;
  float fogStartDistance = 0;
  float fogEndDistance = 30;
};

class RenderSettings : public Component {
 public:
  Color _ambientLight{0.08f, 0.08f, 0.1f, 1};
  float _ambientIntensity = 1;
  bool _fog = false;
  Color _fogColor{0.02f, 0.02f, 0.03f, 1};
  FogMode _fogMode = FogMode::ExponentialSquared;
  float _fogDensity = 0.05f;
  float _fogStartDistance = 0;
  float _fogEndDistance = 30;

  void OnEnable() override;

  static Environment& current();
  static bool fog() { return current().fog; }
  static void SetFog(bool on) { current().fog = on; }
  static Color fogColor() { return current().fogColor; }
  static void SetFogColor(Color c) { current().fogColor = c; }
  static float fogDensity() { return current().fogDensity; }
  static void SetFogDensity(float d) { current().fogDensity = d; }
  static Color ambientLight() { return current().ambientLight; }
  static void SetAmbientLight(Color c) { current().ambientLight = c; }
};

}  // namespace np
