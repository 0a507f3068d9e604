// Lights for a dark house. Up to 8 lights light each frame (the brightest and nearest to the
// camera win when there are more), and each object takes the strongest of those that reach it
// (QualityLevel::lightsPerObject). The first directional or spot light with _shadows on casts
// shadows when the quality level allows; point lights cast none.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType _type = LightType::Point;
  Color _color = Color::White();
  float _intensity = 1;
  float _range = 10;      // point and spot: light fades to nothing at this distance
  float _spotAngle = 30;  // spot: full cone angle, degrees
  LightShadows _shadows = LightShadows::None;
  float _shadowStrength = 0.8f;

  LightType type() const { return _type; }
  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float intensity() const { return _intensity; }
  void SetIntensity(float i) { _intensity = i; }
  float range() const { return _range; }
  void SetRange(float r) { _range = r; }

  void OnEnable() override;
  void OnDisable() override;
};

// Makes the Light on its object flicker: its intensity dips by up to `_depth` of itself, changing
// `_rate` times a second, and goes almost out for a moment now and then (`_outageChance` of the
// changes). The pattern is a function of the scene's scaled time and the seed, so a run repeats
// exactly whatever the frame rate. Seed 0 takes one from the object's name, so that two lamps
// don't flicker together. The light's intensity when the flicker is enabled is its base, and is
// given back when it is disabled.
class LightFlicker : public Component {
 public:
  float _depth = 0.35f;
  float _rate = 9;
  float _outageChance = 0.04f;
  float _outageLevel = 0.05f;  // of the base, during an outage
  int _seed = 0;

  float baseIntensity() const { return base_; }
  void SetBaseIntensity(float intensity) { base_ = intensity; }
  // The share of the base intensity the light has at a time (seconds of scaled time).
  float FactorAt(double time) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Ref<Light> light_;
  float base_ = 1;
  uint64_t seed_ = 0;
};

}  // namespace np
