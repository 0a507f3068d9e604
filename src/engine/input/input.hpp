// Touches, named axes, keys and the mouse, read once per frame.
//
// Coordinates: screen pixels with the origin at the BOTTOM-LEFT corner of the window, x to the
// right, y up (the same for touches, mousePosition() and the interface draw list). Deltas are in
// pixels since the previous frame.
//
// Key names are lower case and match SDL's key names: "a".."z", "0".."9", "space", "return",
// "escape", "tab", "backspace", "left shift", "right shift", "left ctrl", "left alt", "up",
// "down", "left", "right", "f1".."f12". "enter" and "esc" are accepted as aliases, and lookups
// ignore case. Gamepad buttons are keys too: "gamepad a", "gamepad b", "gamepad x", "gamepad y",
// "gamepad start", "gamepad back", "gamepad left shoulder", "gamepad right shoulder",
// "gamepad dpad up" (and down, left, right).
//
// Axes: "Horizontal" (A/D, left/right arrows, left stick x), "Vertical" (S/W, down/up arrows,
// left stick y), "Mouse X" and "Mouse Y" (mouse motion, right stick). GetAxis smooths the keys
// towards their target the way players expect; GetAxisRaw answers -1, 0 or 1 for keys.
//
// The interface takes touches first: a touch that begins on an interactable widget is claimed
// with CaptureTouch(fingerId) and from then on touchCount()/GetTouch() leave it out until it
// ends; AllTouches() still lists it.
//
// Who feeds input: the window's event pump (SDL) in the desktop and phone builds, a ScriptedInput
// in tests and the headless runner, or a test directly through InputSystem's Feed* operations.
// Everything fed between two frames is applied at the start of the next frame (BeginFrame).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/core/world.hpp"

namespace np {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       // pixels, origin bottom-left
  Vec2 deltaPosition{0};  // pixels since the previous frame
};

// The finger id the mouse uses when it stands in for a touch.
inline constexpr int kMouseFingerId = 0;

// Something that produces input once per frame (the SDL event pump, a script).
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of every frame, before the fed input is applied.
  virtual void Poll(class InputSystem& input) = 0;
};

// The per-world input state. The Input facade reads it; sources write it.
class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  // Feeding (raw events, applied at the next BeginFrame, in the order given).
  enum class FingerEvent { Down, Move, Up, Cancel };
  void FeedFinger(int fingerId, FingerEvent event, Vec2 position);
  void FeedKey(std::string_view name, bool down);
  void FeedMouseButton(int button, bool down);
  void FeedMousePosition(Vec2 position);
  void FeedMouseDelta(Vec2 delta);
  // A stick or scripted axis value in -1..1; it holds until fed again (0 releases it).
  void FeedAxis(std::string_view name, float value);
  void FeedScreenSize(Vec2 pixels);
  // The keys that drive "Horizontal" or "Vertical" besides the arrows (A/D and S/W until set):
  // the game's key settings move them. Unknown axes are ignored.
  void SetAxisKeys(std::string_view axis, std::string_view negative, std::string_view positive);
  // Whether mouse button 0 also acts as the touch kMouseFingerId (desktop builds).
  void SetMouseActsAsTouch(bool on) { mouseActsAsTouch_ = on; }
  bool mouseActsAsTouch() const { return mouseActsAsTouch_; }
  // Releases every held key, button and touch (focus lost): touches end as Canceled.
  void ReleaseAll();

  // Sources are owned by the input system and polled every frame in the order added.
  InputSource& AddSource(std::unique_ptr<InputSource> source);
  void RemoveSource(const InputSource* source);

  // Reading (what the Input facade answers).
  const std::vector<Touch>& allTouches() const { return touches_; }
  void CaptureTouch(int fingerId);
  bool IsTouchCaptured(int fingerId) const { return captured_.contains(fingerId); }
  float Axis(std::string_view name, bool raw) const;
  bool Key(std::string_view name) const;
  bool KeyDown(std::string_view name) const;
  bool KeyUp(std::string_view name) const;
  bool MouseButton(int button) const;
  bool MouseButtonDown(int button) const;
  bool MouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 screenSize() const { return screenSize_; }
  bool anyKey() const { return !keysHeld_.empty(); }

  bool cursorVisible = true;
  bool cursorLocked = false;

  void BeginFrame() override;
  int Order() const override { return -100; }

 private:
  struct RawFinger {
    int id;
    FingerEvent event;
    Vec2 position;
  };
  void ApplyFingers();
  void UpdateAxes(float dt);

  World& world_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<RawFinger> pendingFingers_;
  std::vector<std::pair<std::string, bool>> pendingKeys_;
  std::vector<std::pair<int, bool>> pendingButtons_;
  Vec2 pendingMousePos_{0};
  bool mousePosFed_ = false;
  Vec2 pendingMouseDelta_{0};
  bool mouseActsAsTouch_ = false;
  bool mouseTouchHeld_ = false;

  std::vector<Touch> touches_;
  std::unordered_set<int> captured_;
  std::unordered_set<std::string> keysHeld_, keysDown_, keysUp_;
  uint32_t buttonsHeld_ = 0, buttonsDown_ = 0, buttonsUp_ = 0;
  Vec2 mousePosition_{0}, mouseDelta_{0};
  Vec2 screenSize_{1280, 720};
  std::unordered_map<std::string, float> fedAxes_;
  float smoothH_ = 0, smoothV_ = 0;
  std::string hNeg_ = "a", hPos_ = "d", vNeg_ = "s", vPos_ = "w";
};

// Gameplay's view of the current world's input.
class Input {
 public:
  static int touchCount();
  // The i-th touch that the interface has not claimed (0 <= i < touchCount()).
  static Touch GetTouch(int index);
  static const std::vector<Touch>& AllTouches();
  static void CaptureTouch(int fingerId);
  static bool IsTouchCaptured(int fingerId);

  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();

  // Buttons: 0 left, 1 right, 2 middle.
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static void SetCursorVisible(bool visible);
  static void SetCursorLocked(bool locked);
  static bool cursorVisible();
  static bool cursorLocked();

  // The window's drawable size in pixels (the headless default is 1280 x 720).
  static Vec2 screenSize();

  static InputSystem& System() { return World::Current().GetSystem<InputSystem>(); }
};

// Lower-cases a key name and maps its aliases ("enter" -> "return", "esc" -> "escape").
std::string NormalizeKeyName(std::string_view name);

}  // namespace np
