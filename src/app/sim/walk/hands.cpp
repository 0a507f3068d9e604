/*
 * Turns a wanted tap, key press, stick position or view turn into feed calls on the input system.
 * A tap or key press spans two polls: the down half is fed at once and remembered, and BeginPoll
 * feeds the matching up half, so it has to run before a poll makes new presses. The look finger is
 * a drag that can last many polls; its position is kept between calls, and Turn lifts it at the
 * edge of its area, Release at any time. TapPoint feeds nothing and only reads whether a tap would
 * reach a widget.
 */
#include "sim/walk/hands.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"

namespace np::walk {

void Hands::BeginPoll(InputSystem& input) {
  if (tapUp_) input.FeedFinger(kTapFinger, InputSystem::FingerEvent::Up, tapPoint_);
  tapUp_ = false;
  if (!keyUp_.empty()) input.FeedKey(keyUp_, false);
  keyUp_.clear();
}

Hands::Tappable Hands::TapPoint(World& world, GameObject& widget, Vec2& point, std::string& why) {
  auto no = [&](const char* text) {
    why = text;
    return Tappable::No;
  };
  auto* rect = widget.GetComponent<RectTransform>();
  if (!widget.activeInHierarchy()) return no("it is not shown");
  if (!rect) return no("it is not an interface widget");
  const UiRect r = rect->screenRect();
  if (r.width <= 0 || r.height <= 0) return no("it has no size on screen yet");
  point = Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const Vec2 screen = world.GetSystem<InputSystem>().screenSize();
  if (point.x < 0 || point.y < 0 || point.x >= screen.x || point.y >= screen.y) return no("it lies off the screen");
  auto& ui = world.GetSystem<UiSystem>();
  Selectable* hit = ui.WidgetAt(point);
  if (!hit) {
    why = "it is shown but takes no tap (not interactable)";
    auto* own = widget.GetComponent<Selectable>();
    // Inert needs a Selectable on the widget itself and nothing blocking touches at the point;
    // otherwise the result is No with the same `why`.
    return own && !ui.BlocksTouchAt(point) ? Tappable::Inert : Tappable::No;
  }
  // The widget itself or a control inside it (a button's label area) takes the tap.
  for (const Transform* t = &hit->transform(); t; t = t->parent())
    if (&t->gameObject() == &widget) return Tappable::Ready;
  why = "\"" + hit->gameObject().name() + "\" covers it";
  return Tappable::No;
}

void Hands::Tap(InputSystem& input, Vec2 point) {
  input.FeedFinger(kTapFinger, InputSystem::FingerEvent::Down, point);
  tapPoint_ = point;
  tapUp_ = true;
}

void Hands::Press(InputSystem& input, const std::string& key) {
  input.FeedKey(key, true);
  keyUp_ = key;
}

void Hands::Stick(InputSystem& input, Vec2 direction) {
  input.FeedAxis("Horizontal", direction.x);
  input.FeedAxis("Vertical", direction.y);
}

void Hands::Turn(World& world, InputSystem& input, float yawRight, float pitchDown, float degreesPerPixel, bool touchLook) {
  // Both the mouse and a look finger turn by (pixels x sensitivity x frame time) degrees; up the
  // screen looks up.
  const Vec2 pixels(yawRight / degreesPerPixel, -pitchDown / degreesPerPixel);
  if (!touchLook) {
    input.FeedMouseDelta(pixels);
    return;
  }
  const Vec2 screen = input.screenSize();
  const Vec2 next = lookAt_ + pixels;
  // On a 1000 x 500 screen x must stay between 500 and 999. A finger at 990 asked to move 20
  // further lifts in this call, lands again in the next and turns in the one after.
  const bool inside = next.x > screen.x * 0.5f && next.x < screen.x - 1 && next.y > 1 && next.y < screen.y - 1;
  if (lookDown_ && !inside) {
    input.FeedFinger(kLookFinger, InputSystem::FingerEvent::Up, lookAt_);
    lookDown_ = false;
    return;  // a player lifts the finger and puts it back near the middle
  }
  if (!lookDown_) {
    // A spot on the right half that no widget keeps from the game.
    auto& ui = world.GetSystem<UiSystem>();
    // Neither loop breaks, so the !lookDown_ test is what makes the first free spot win. With all
    // nine blocked no finger goes down and the next call searches again.
    for (float fx : {0.75f, 0.65f, 0.85f})
      for (float fy : {0.5f, 0.35f, 0.65f})
        if (!lookDown_ && !ui.BlocksTouchAt(Vec2(screen.x * fx, screen.y * fy))) {
          lookAt_ = Vec2(screen.x * fx, screen.y * fy);
          lookDown_ = true;
        }
    if (lookDown_) input.FeedFinger(kLookFinger, InputSystem::FingerEvent::Down, lookAt_);
    return;
  }
  lookAt_ = next;
  input.FeedFinger(kLookFinger, InputSystem::FingerEvent::Move, lookAt_);
}

void Hands::Release(InputSystem& input) {
  if (lookDown_) input.FeedFinger(kLookFinger, InputSystem::FingerEvent::Up, lookAt_);
  lookDown_ = false;
  Stick(input, Vec2(0));
}

}  // namespace np::walk
