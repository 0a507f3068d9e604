// Cameras. Every enabled camera of an active object draws each frame, lowest depth first, into
// its viewport rectangle; a camera sees only the layers in its culling mask. Hand over between
// cameras (the eyes and the cut-scene cameras) by enabling one and disabling the other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/types.hpp"

namespace np {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  float _fieldOfView = 60;  // vertical, degrees
  float _nearClipPlane = 0.1f;
  float _farClipPlane = 100;
  float _depth = 0;
  // Layer names this camera draws; "Everything" (the default) or "Nothing" may appear.
  std::vector<std::string> _cullingMask{"Everything"};
  CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
  Color _backgroundColor{0.02f, 0.02f, 0.03f, 1};
  bool _orthographic = false;
  float _orthographicSize = 5;  // half the view height
  Vec4 _rect{0, 0, 1, 1};       // viewport: x, y, width, height in 0..1 of the screen

  // 32-bit layer mask (bit i: layer i). Setting it replaces what the data named.
  uint32_t cullingMask() const;
  void SetCullingMask(uint32_t mask);
  bool SeesLayer(int layer) const { return (cullingMask() >> (layer & 31)) & 1u; }

  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }

  // Width over height of the viewport on the current screen.
  float aspect() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // Screen points are pixels, origin bottom-left (as Input's); z of the answer is the distance
  // in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  CameraRay ScreenPointToRay(Vec2 screen) const;
  CameraRay ViewportPointToRay(Vec2 viewport) const;

  // The first enabled camera tagged "MainCamera" (or none).
  static Camera* main();
  // Enabled cameras of active objects, in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResolveMask() const;
  mutable uint32_t mask_ = 0xFFFFFFFFu;
  mutable bool maskResolved_ = false;
  mutable std::vector<std::string> resolvedFrom_;
  bool maskSetInCode_ = false;
};

}  // namespace np
