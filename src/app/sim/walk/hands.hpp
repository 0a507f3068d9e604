// The player's hands on the device, for walkthroughs and the soak: taps on a widget's rectangle,
// held keys, the movement stick and the look (mouse motion on the desktop, a finger on the right
// half of the screen on phones). Everything goes through the input system's feeding operations,
// like the window's event pump; nothing here calls game code.
#pragma once
#include <string>

#include "engine/core/types.hpp"
#include "engine/input/input.hpp"

namespace np {
class GameObject;
class World;
}  // namespace np

namespace np::walk {

class Hands {
 public:
  static constexpr int kTapFinger = 11;
  static constexpr int kLookFinger = 12;

  // Called first in every poll: ends last frame's taps and key presses.
  void BeginPoll(InputSystem& input);

  // The point a tap on this widget would land on. Ready when a player could tap it now (shown,
  // laid out, interactable and not covered by another widget); Inert when it is shown but takes no
  // tap (a selected tab); otherwise `why` says what stands in the way.
  enum class Tappable { Ready, Inert, No };
  static Tappable TapPoint(World& world, GameObject& widget, Vec2& point, std::string& why);
  // Finger down now, up on the next poll.
  void Tap(InputSystem& input, Vec2 point);
  bool tapping() const { return tapUp_; }
  // Key down now, up on the next poll.
  void Press(InputSystem& input, const std::string& key);

  // Holds the movement stick (x right, y forward) until set again.
  void Stick(InputSystem& input, Vec2 direction);
  // Turns the view by degrees (yaw right, pitch down) this frame, as mouse motion or a finger's
  // drag; `degreesPerPixel` is the controller's sensitivity times the frame time.
  void Turn(World& world, InputSystem& input, float yawRight, float pitchDown, float degreesPerPixel, bool touchLook);
  // Lifts the look finger and centres the stick.
  void Release(InputSystem& input);

 private:
  bool tapUp_ = false;
  Vec2 tapPoint_{0};
  std::string keyUp_;
  bool lookDown_ = false;
  Vec2 lookAt_{0};
};

}  // namespace np::walk
