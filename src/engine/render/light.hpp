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

}  // namespace np
