// The scene's ambient light, exposure and fog. A RenderSettings component in a scene sets them when
// it is enabled; gameplay may change them at run time through the static operations (a scene change
// resets them to the new scene's component, or to the defaults when it has none).
//
// The picture is drawn as linear light, multiplied by the exposure and the player's brightness,
// and turned into screen values by a filmic curve (tone_curve.hpp). Fog, camera backgrounds,
// unlit surfaces and emission are authored as screen colours: they show exactly as authored at
// brightness 1, and follow the brightness like everything else.
#pragma once
#include <algorithm>

#include <vector>

#include "engine/core/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Environment {
  Color ambientLight{0.08f, 0.08f, 0.1f, 1};
  float ambientIntensity = 1;
  // The least ambient light anywhere, whatever the scene's ambient: a room with no lamp on still
  // shows its shapes.
  Color ambientFloor{0.34f, 0.34f, 0.38f, 1};
  float exposure = 4.0f;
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
  Color _ambientFloor{0.34f, 0.34f, 0.38f, 1};
  float _exposure = 4.0f;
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
  static Color ambientFloor() { return current().ambientFloor; }
  static void SetAmbientFloor(Color c) { current().ambientFloor = c; }
  // The scene's exposure (light times exposure goes into the filmic curve); negative is read as 0.
  static float exposure() { return current().exposure; }
  static void SetExposure(float e) { current().exposure = std::max(e, 0.0f); }
  // The player's brightness setting: multiplies the exposure of every scene, and is kept across
  // scene changes (the settings store it). 1 shows scenes as authored; clamped to [0.25, 4].
  static float brightness();
  static void SetBrightness(float multiplier);
  // What the picture is drawn with this frame: exposure times brightness.
  static float effectiveExposure() { return exposure() * brightness(); }
};

// A region (a room) with an ambient light of its own: a box of `_size` around the object's
// position, scaled with it and kept axis-aligned. Everything whose middle is inside takes this
// ambient instead of the scene's (the smallest zone wins where zones overlap); the scene's
// ambient floor still holds.
class AmbientZone : public Component {
 public:
  Vec3 _size{4, 3, 4};
  Color _ambientLight{0.08f, 0.08f, 0.1f, 1};
  float _ambientIntensity = 1;

  Bounds worldBounds() const;
  // The zone whose ambient lights a point: the smallest holding it; none when the scene's does.
  static const AmbientZone* ZoneAt(const std::vector<AmbientZone*>& zones, Vec3 point);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace np
