/*
 * Turns a camera's data fields into what drawing and picking need: a layer mask, view and
 * projection matrices, and conversions between world, screen and viewport points. Matrices and
 * aspect are worked out afresh on each call from the transform, the fields and the current screen
 * size; only the layer mask is cached. Enabling a camera adds it to the render system and
 * disabling removes it, and main() and allCameras() answer from that system's sorted list.
 */
#include "engine/render/camera.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

namespace np {

void Camera::ResolveMask() const {
  // Data may set the names after creation (scene loading, tests): resolve again when they change.
  if (maskResolved_ && resolvedFrom_ == _cullingMask) return;
  maskResolved_ = true;
  // Stored before the names are walked, so an unknown layer is logged once per change of the list,
  // not on each query.
  resolvedFrom_ = _cullingMask;
  uint32_t m = 0;
  for (const std::string& name : _cullingMask) {
    if (name == "Everything") {
      m = 0xFFFFFFFFu;
    } else if (name == "Nothing") {
      continue;
    } else if (const int i = Layers::IndexOf(name); i >= 0) {
      // Names add up: layers 0 and 5 give 0x21.
      m |= 1u << i;
    } else {
      Log::Error("Camera \"", gameObject().name(), "\": unknown layer \"", name, "\" in _cullingMask");
    }
  }
  mask_ = m;
}

uint32_t Camera::cullingMask() const {
  if (!maskSetInCode_) ResolveMask();
  return mask_;
}

void Camera::SetCullingMask(uint32_t mask) {
  mask_ = mask;
  // From here on cullingMask() returns mask_ without consulting the names.
  maskSetInCode_ = true;
  maskResolved_ = true;
}

float Camera::aspect() const {
  const Vec2 screen = Input::screenSize();
  // A viewport half as wide as a 1920x1080 screen gives 960 / 1080, about 0.89.
  const float w = screen.x * std::max(_rect.z, 1e-4f), h = screen.y * std::max(_rect.w, 1e-4f);
  return w / std::max(h, 1.0f);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return glm::lookAt(t.position(), t.position() + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Mat4 Camera::projectionMatrix(float a) const {
  // Equal planes would make the projection divide by zero, so far is pushed past near.
  const float n = std::max(_nearClipPlane, 1e-4f), f = std::max(_farClipPlane, n + 1e-3f);
  if (_orthographic) {
    const float h = _orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(_fieldOfView, 1.0f, 179.0f)), a, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
  const Vec3 viewPos = Vec3(viewMatrix() * Vec4(world, 1));
  const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  const Vec2 screen = Input::screenSize();
  const Vec2 vp = (ndc * 0.5f + 0.5f) * Vec2(_rect.z, _rect.w) + Vec2(_rect.x, _rect.y);
  // View space looks down -z, so the negated z is positive in front and negative behind. Points
  // behind still get an x and y, so callers must check z.
  return {vp.x * screen.x, vp.y * screen.y, -viewPos.z};
}

CameraRay Camera::ViewportPointToRay(Vec2 v) const {
  const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  const Vec2 ndc = v * 2.0f - 1.0f;
  Vec4 nearP = inv * Vec4(ndc, -1, 1), farP = inv * Vec4(ndc, 1, 1);
  nearP /= nearP.w;
  farP /= farP.w;
  const Vec3 dir = glm::normalize(Vec3(farP - nearP));
  // Perspective rays all leave from the eye; orthographic rays are parallel, so each starts at its
  // own point on the near plane.
  return {_orthographic ? Vec3(nearP) : transform().position(), dir};
}

CameraRay Camera::ScreenPointToRay(Vec2 s) const {
  const Vec2 screen = Input::screenSize();
  // Undoes the viewport step of WorldToScreenPoint: with _rect (0.5, 0, 0.5, 1), a pixel at 0.75
  // of the width gives (0.75 - 0.5) / 0.5 = 0.5.
  const Vec2 v = (s / screen - Vec2(_rect.x, _rect.y)) / glm::max(Vec2(_rect.z, _rect.w), Vec2(1e-4f));
  return ViewportPointToRay(v);
}

Camera* Camera::main() {
  for (Camera* c : RenderSystem::Get().SortedCameras())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return RenderSystem::Get().SortedCameras(); }

void Camera::Awake() { ResolveMask(); }
void Camera::OnEnable() { RenderSystem::Get().Add(this); }
void Camera::OnDisable() {
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

NP_REGISTER(Camera, Component) {
  type.Field("_fieldOfView", &Camera::_fieldOfView)
      .Field("_nearClipPlane", &Camera::_nearClipPlane)
      .Field("_farClipPlane", &Camera::_farClipPlane)
      .Field("_depth", &Camera::_depth)
      .Field("_cullingMask", &Camera::_cullingMask)
      .Field("_clearFlags", &Camera::_clearFlags)
      .Field("_backgroundColor", &Camera::_backgroundColor)
      .Field("_orthographic", &Camera::_orthographic)
      .Field("_orthographicSize", &Camera::_orthographicSize)
      .Field("_rect", &Camera::_rect);
}

}  // namespace np
