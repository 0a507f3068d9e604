/*
 * Translates SDL events into Feed calls on InputSystem and carries the cursor wishes back to SDL.
 * Handle converts units, directions and button numbers to the engine's and drops the duplicates
 * SDL makes between mouse and touch. Game controllers are opened when they appear and held in Impl
 * until they are removed or this object is destroyed. ApplyCursor runs the other way and calls SDL
 * only when the wanted state differs from the last one applied.
 */
#include "engine/input/impl/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.hpp"

namespace np::sdl {
namespace {

constexpr float kStickDeadZone = 0.2f;

// Maps a raw stick reading to -1..1. A raw 19660 is about 0.6, which becomes (0.6 - 0.2) / 0.8 =
// 0.5; copysign makes the negative side mirror it.
float StickValue(Sint16 raw) {
  float v = static_cast<float>(raw) / 32767.0f;
  // -32768 / 32767 falls just below -1, so the range needs clamping.
  v = std::clamp(v, -1.0f, 1.0f);
  if (std::abs(v) < kStickDeadZone) return 0;
  // Rescale past the dead zone so that a small push starts from zero.
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

// The names are already in the lower-case form that key lookups use. Buttons without a name give
// nullptr, and Handle then feeds nothing.
const char* ButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad right stick";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
    default: return nullptr;
  }
}

}  // namespace

struct SdlInput::Impl {
  // Keyed by instance id, which is what the removal event carries. The map owns the open handles.
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;
  bool cursorVisible = true;
  bool cursorLocked = false;
  // False until the first ApplyCursor, so that call reaches SDL even when the wanted state equals
  // the defaults above.
  bool cursorApplied = false;
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {
  // A failure only costs the gamepads; keyboard, mouse and touch events are still handled.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning("Gamepads unavailable: ", SDL_GetError());
}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
}

bool SdlInput::Handle(const SDL_Event& e, InputSystem& input, Vec2 window, Vec2 drawable) {
  // A window with a zero side would otherwise divide by zero in the scale.
  window = glm::max(window, Vec2(1));
  const Vec2 scale = drawable / window;
  // With an 800x600 window and a 1600x1200 drawable, the point (100, 50) becomes (200, 1100).
  auto toPixels = [&](float x, float y) { return Vec2(x * scale.x, drawable.y - y * scale.y); };
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A key still physically down after ReleaseAll keeps sending repeats, and feeding them would
      // press it again.
      if (e.key.repeat) return true;
      input.FeedKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // already seen as a finger
      // SDL's y grows downwards, hence the minus. The motion is fed besides the position because a
      // locked cursor moves without changing place.
      input.FeedMouseDelta({static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y});
      input.FeedMousePosition(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // SDL counts left, middle, right as 1, 2, 3 while the engine uses 0, 2, 1. Further buttons
      // just shift down by one: 4 becomes 3.
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : e.button.button - 1;
      // Must come before the button: a press that acts as a touch begins at the last position fed.
      input.FeedMousePosition(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    // The + 1 in the id keeps finger 0 apart from kMouseFingerId, which is 0.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, already handled
      // Finger ids are 64-bit and arbitrary; fold them to small ints that stay stable per touch.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff) + 1;
      // Finger coordinates are fractions of the window, so they need the drawable size and not the
      // scale. On a 1000x2000 drawable, (0.25, 0.1) becomes (250, 1800).
      const Vec2 p(e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y);
      const auto ev = e.type == SDL_FINGERDOWN ? InputSystem::FingerEvent::Down
                      : e.type == SDL_FINGERMOTION ? InputSystem::FingerEvent::Move
                                                   : InputSystem::FingerEvent::Up;
      input.FeedFinger(id, ev, p);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here cdevice.which is a device index, while later events use the instance id. SDL sends a
      // controller's axis and button events only once it is open.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        Log::Info("Gamepad connected: ", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = impl_->pads.find(e.cdevice.which); it != impl_->pads.end()) {
        SDL_GameControllerClose(it->second);
        impl_->pads.erase(it);
        // A fed axis holds its value, so a stick pushed while being unplugged would steer forever.
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) input.FeedAxis(axis, 0);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = StickValue(e.caxis.value);
      // Stick y is positive downwards in SDL and is negated so that up is positive. Triggers land
      // in the default case and feed nothing.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: input.FeedAxis("Horizontal", v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: input.FeedAxis("Vertical", -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: input.FeedAxis("Mouse X", v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: input.FeedAxis("Mouse Y", -v); break;
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = ButtonName(e.cbutton.button)) input.FeedKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

void SdlInput::ApplyCursor(const InputSystem& input) {
  auto& s = *impl_;
  if (s.cursorApplied && s.cursorVisible == input.cursorVisible && s.cursorLocked == input.cursorLocked) return;
  // Recorded before SDL is asked, so a refused lock warns once and is not retried on each call.
  s.cursorApplied = true;
  s.cursorVisible = input.cursorVisible;
  s.cursorLocked = input.cursorLocked;
  if (SDL_SetRelativeMouseMode(s.cursorLocked ? SDL_TRUE : SDL_FALSE) != 0 && s.cursorLocked)
    Log::Warning("Cursor lock unavailable: ", SDL_GetError());
  // A lock hides the cursor even when cursorVisible is set.
  SDL_ShowCursor(s.cursorVisible && !s.cursorLocked ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace np::sdl
