/*
 * Collects raw input between frames and turns it into a state that stays steady for the whole
 * frame. Most Feed calls only queue; axis values and the screen size are written at once.
 * BeginFrame polls the sources first, so what they feed counts in the same frame, then applies
 * keys, buttons, mouse and fingers, and updates the smoothed axes last because they depend on the
 * held keys. The Input functions at the end forward to the current world's InputSystem and leave
 * out captured touches when counting or indexing.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"

namespace np {

// Feeding and lookup both pass through here, so "Enter" fed by a backend matches a query for
// "return". The cast to unsigned char is needed because tolower is undefined for negative values.
std::string NormalizeKeyName(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "enter") return "return";
  if (s == "esc") return "escape";
  return s;
}

InputSystem::InputSystem(World& world) : world_(world) {}
InputSystem::~InputSystem() = default;

void InputSystem::FeedFinger(int fingerId, FingerEvent event, Vec2 position) {
  pendingFingers_.push_back({fingerId, event, position});
}
void InputSystem::FeedKey(std::string_view name, bool down) { pendingKeys_.emplace_back(NormalizeKeyName(name), down); }
void InputSystem::FeedMouseButton(int button, bool down) {
  // Buttons are kept as bits of a 32-bit mask, so a number outside 0..31 has no bit.
  if (button < 0 || button > 31) return;
  pendingButtons_.emplace_back(button, down);
  // The comparison lets one press give one Down and one Up even if the backend repeats itself. The
  // flag changes at feed time, so a move fed right after the press already follows its Down.
  if (button == 0 && mouseActsAsTouch_ && down != mouseTouchHeld_) {
    mouseTouchHeld_ = down;
    pendingFingers_.push_back({kMouseFingerId, down ? FingerEvent::Down : FingerEvent::Up,
                               mousePosFed_ ? pendingMousePos_ : mousePosition_});
  }
}
void InputSystem::FeedMousePosition(Vec2 position) {
  pendingMousePos_ = position;
  mousePosFed_ = true;
  // A hovering mouse is no touch; only a held one sends moves.
  if (mouseActsAsTouch_ && mouseTouchHeld_) pendingFingers_.push_back({kMouseFingerId, FingerEvent::Move, position});
}
// Summed, since many motions can arrive in a frame: (3, 0) and (2, 1) give (5, 1).
void InputSystem::FeedMouseDelta(Vec2 delta) { pendingMouseDelta_ += delta; }
void InputSystem::FeedAxis(std::string_view name, float value) {
  // Feeding 0 keeps the entry, so the name still counts as known and Axis does not warn about it.
  fedAxes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}
void InputSystem::FeedScreenSize(Vec2 pixels) { screenSize_ = glm::max(pixels, Vec2(1)); }

void InputSystem::ReleaseAll() {
  // Releases are queued instead of clearing the sets, so the next frame reports them through
  // KeyUp, MouseButtonUp and Canceled touches.
  for (const auto& k : keysHeld_) pendingKeys_.emplace_back(k, false);
  for (int b = 0; b < 32; ++b)
    if (buttonsHeld_ & (1u << b)) pendingButtons_.emplace_back(b, false);
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      pendingFingers_.push_back({t.fingerId, FingerEvent::Cancel, t.position});
  // The next press then starts a fresh touch, and the late button-up of the old press feeds no
  // second end.
  mouseTouchHeld_ = false;
  fedAxes_.clear();
}

InputSource& InputSystem::AddSource(std::unique_ptr<InputSource> source) {
  sources_.push_back(std::move(source));
  // The reference stays good while the list grows, as each source has its own allocation, and ends
  // with RemoveSource. A null source is not allowed: it is dereferenced here and when polled.
  return *sources_.back();
}
void InputSystem::RemoveSource(const InputSource* source) {
  std::erase_if(sources_, [&](const auto& s) { return s.get() == source; });
}

void InputSystem::BeginFrame() {
  // Indexed because a Poll may add a source and reallocate the vector; the newcomer is then polled
  // in this same frame.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Poll(*this);

  keysDown_.clear();
  keysUp_.clear();
  for (auto& [name, down] : pendingKeys_) {
    // Only a real change counts: a second down for a held key inserts nothing. A key tapped within
    // one frame reads KeyDown and KeyUp together, while Key is false.
    if (down && keysHeld_.insert(name).second) keysDown_.insert(name);
    if (!down && keysHeld_.erase(name)) keysUp_.insert(name);
  }
  pendingKeys_.clear();

  buttonsDown_ = buttonsUp_ = 0;
  for (auto [b, down] : pendingButtons_) {
    const uint32_t bit = 1u << b;
    // Same rule as for keys. Tapping button 1 within a frame leaves 2 in both buttonsDown_ and
    // buttonsUp_ and its held bit clear.
    if (down && !(buttonsHeld_ & bit)) buttonsDown_ |= bit, buttonsHeld_ |= bit;
    if (!down && (buttonsHeld_ & bit)) buttonsUp_ |= bit, buttonsHeld_ &= ~bit;
  }
  pendingButtons_.clear();

  mouseDelta_ = pendingMouseDelta_;
  if (mousePosFed_) {
    // Without relative motion from the backend, motion is the change of position.
    if (pendingMouseDelta_ == Vec2(0)) mouseDelta_ = pendingMousePos_ - mousePosition_;
    mousePosition_ = pendingMousePos_;
  }
  // Cleared so that a mouse at rest reads zero motion next frame.
  pendingMouseDelta_ = Vec2(0);
  mousePosFed_ = false;

  ApplyFingers();
  // Unscaled time keeps the smoothing at its usual speed when the game slows or stops its clock.
  UpdateAxes(world_.time().unscaledDeltaTime);
}

// Gives each finger at most one begin or end per frame and holds back what does not fit. A tap fed
// as Down and Up together reads Began in the first frame, Ended in the second and is gone in the
// third.
void InputSystem::ApplyFingers() {
  // Touches that ended or were cancelled last frame go away now.
  std::erase_if(touches_, [&](const Touch& t) {
    const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // The claim lasts through the final frame, so gameplay does not see the end of a captured
    // touch, and a new touch with the same id starts unclaimed.
    if (gone) captured_.erase(t.fingerId);
    return gone;
  });
  // Positions at the start of the frame, index for index with touches_. Both grow together below,
  // and nothing is erased during the loop.
  std::vector<Vec2> previous;
  previous.reserve(touches_.size());
  for (Touch& t : touches_) {
    previous.push_back(t.position);
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }
  std::vector<int> begunNow;
  std::vector<RawFinger> later;  // events for a finger that must wait a frame
  std::vector<int> deferred;
  for (const RawFinger& e : pendingFingers_) {
    // Once one event of a finger waits, its later ones must wait too, or they would overtake it.
    if (std::find(deferred.begin(), deferred.end(), e.id) != deferred.end()) {
      later.push_back(e);
      continue;
    }
    // Looked up anew for each event, since adding a touch can move the vector's storage.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    const bool isNew = std::find(begunNow.begin(), begunNow.end(), e.id) != begunNow.end();
    switch (e.event) {
      case InputSystem::FingerEvent::Down:
        if (it != touches_.end()) {
          // A second down for a finger we hold: the backend lost an up. End the old touch first.
          if (!isNew) {
            // Next frame the ended touch is erased before the waiting Down is read, which then
            // begins a new one.
            it->phase = TouchPhase::Ended;
            deferred.push_back(e.id);
            later.push_back(e);
          }
          break;
        }
        touches_.push_back({e.id, TouchPhase::Began, e.position, Vec2(0)});
        previous.push_back(e.position);
        begunNow.push_back(e.id);
        break;
      case InputSystem::FingerEvent::Move:
        if (it == touches_.end()) break;  // a move without a down: ignore
        if (isNew) {
          it->position = e.position;  // a touch reads Began on its first frame, at its latest place
          break;
        }
        // A repeated report of the same place leaves the touch Stationary.
        if (e.position != it->position) {
          it->position = e.position;
          it->phase = TouchPhase::Moved;
        }
        // Measured from the start of the frame, not from the last event: moves from 10 to 14 to 20
        // give 10.
        it->deltaPosition = it->position - previous[static_cast<size_t>(it - touches_.begin())];
        break;
      case InputSystem::FingerEvent::Up:
      case InputSystem::FingerEvent::Cancel:
        if (it == touches_.end()) break;
        if (isNew) {
          // Began and lifted within one frame: show Began now and the end on the next frame.
          deferred.push_back(e.id);
          later.push_back(e);
          break;
        }
        // A cancel keeps the last known place and ignores the position it came with.
        if (e.event == InputSystem::FingerEvent::Up) it->position = e.position;
        it->deltaPosition = it->position - previous[static_cast<size_t>(it - touches_.begin())];
        it->phase = e.event == InputSystem::FingerEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        deferred.push_back(e.id);  // later events of this finger start a new touch next frame
        break;
    }
  }
  // Waiting events go to the front of the queue, ahead of those fed before the next frame.
  pendingFingers_ = std::move(later);
}

// Names are stored as given, without NormalizeKeyName, so pass them in lower case and without
// aliases. The arrow keys stay active beside them.
void InputSystem::SetAxisKeys(std::string_view axis, std::string_view negative, std::string_view positive) {
  if (axis == "Horizontal") {
    hNeg_ = negative;
    hPos_ = positive;
  } else if (axis == "Vertical") {
    vNeg_ = negative;
    vPos_ = positive;
  }
}

void InputSystem::UpdateAxes(float dt) {
  auto keyAxis = [&](const std::string& neg1, const char* neg2, const std::string& pos1, const char* pos2) {
    float v = 0;
    // Opposite keys held together cancel to 0.
    if (keysHeld_.contains(pos1) || keysHeld_.contains(pos2)) v += 1;
    if (keysHeld_.contains(neg1) || keysHeld_.contains(neg2)) v -= 1;
    return v;
  };
  const float h = keyAxis(hNeg_, "left", hPos_, "right");
  const float v = keyAxis(vNeg_, "down", vPos_, "up");
  // Keys ease towards their target (3 units per second), snapping through zero on a reversal.
  auto ease = [dt](float current, float target) {
    // A reversal from 0.8 towards -1 starts at 0 instead of first easing back through the old
    // direction. Releasing the key has target 0 and eases normally.
    if (target != 0 && current * target < 0) current = 0;
    const float step = 3.0f * dt;
    // Landing on the target avoids swinging around it. At 60 frames per second a step is 0.05, so
    // full deflection takes 20 frames.
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
  };
  smoothH_ = ease(smoothH_, h);
  smoothV_ = ease(smoothV_, v);
}

float InputSystem::Axis(std::string_view name, bool raw) const {
  float fed = 0;
  if (auto it = fedAxes_.find(std::string(name)); it != fedAxes_.end()) fed = it->second;
  // The stronger of keys and stick wins, and a tie goes to the keys: 0.4 from keys and -0.7 from a
  // stick give -0.7. Asking for raw skips the smoothing of keys only.
  auto pick = [](float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; };
  auto keys = [&](const std::string& n1, const char* n2, const std::string& p1, const char* p2) {
    float k = 0;
    if (keysHeld_.contains(p1) || keysHeld_.contains(p2)) k += 1;
    if (keysHeld_.contains(n1) || keysHeld_.contains(n2)) k -= 1;
    return k;
  };
  if (name == "Horizontal") return pick(raw ? keys(hNeg_, "left", hPos_, "right") : smoothH_, fed);
  if (name == "Vertical") return pick(raw ? keys(vNeg_, "down", vPos_, "up") : smoothV_, fed);
  // Mouse motion in tenths of a pixel per frame, plus a stick's deflection.
  if (name == "Mouse X") return mouseDelta_.x * 0.1f + fed;
  if (name == "Mouse Y") return mouseDelta_.y * 0.1f + fed;
  if (fedAxes_.find(std::string(name)) == fedAxes_.end()) {
    // Shared by all worlds, so an unknown name warns once per run however often it is read.
    static std::unordered_set<std::string> warned;
    if (warned.insert(std::string(name)).second) Log::Warning("Input axis \"", name, "\" is not set up");
  }
  return fed;
}

void InputSystem::CaptureTouch(int fingerId) {
  // An id without a touch is ignored; its claim would otherwise linger and swallow the next touch
  // using that id.
  if (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; }))
    captured_.insert(fingerId);
}

bool InputSystem::Key(std::string_view name) const { return keysHeld_.contains(NormalizeKeyName(name)); }
bool InputSystem::KeyDown(std::string_view name) const { return keysDown_.contains(NormalizeKeyName(name)); }
bool InputSystem::KeyUp(std::string_view name) const { return keysUp_.contains(NormalizeKeyName(name)); }
// The range is checked first because shifting by a negative count or by 32 and more is undefined.
bool InputSystem::MouseButton(int b) const { return b >= 0 && b < 32 && (buttonsHeld_ >> b) & 1u; }
bool InputSystem::MouseButtonDown(int b) const { return b >= 0 && b < 32 && (buttonsDown_ >> b) & 1u; }
bool InputSystem::MouseButtonUp(int b) const { return b >= 0 && b < 32 && (buttonsUp_ >> b) & 1u; }

// ---- Facade ----

int Input::touchCount() {
  const auto& s = System();
  int n = 0;
  for (const Touch& t : s.allTouches())
    if (!s.IsTouchCaptured(t.fingerId)) ++n;
  return n;
}

// Counts unclaimed touches only: with ids 5 (captured), 7 and 9, index 1 gives 9. Capturing a
// touch between two calls therefore shifts the indices. A bad index logs an error and returns a
// default Touch, which reads as finger 0 in phase Began, so check touchCount() first.
Touch Input::GetTouch(int index) {
  const auto& s = System();
  int n = 0;
  for (const Touch& t : s.allTouches())
    if (!s.IsTouchCaptured(t.fingerId) && n++ == index) return t;
  Log::Error("Input::GetTouch(", index, "): index out of range (", touchCount(), " touches)");
  return {};
}

// A view of the live list, which the next BeginFrame changes; copy what must last longer.
const std::vector<Touch>& Input::AllTouches() { return System().allTouches(); }
void Input::CaptureTouch(int fingerId) { System().CaptureTouch(fingerId); }
bool Input::IsTouchCaptured(int fingerId) { return System().IsTouchCaptured(fingerId); }
float Input::GetAxis(std::string_view name) { return System().Axis(name, false); }
float Input::GetAxisRaw(std::string_view name) { return System().Axis(name, true); }
bool Input::GetKey(std::string_view name) { return System().Key(name); }
bool Input::GetKeyDown(std::string_view name) { return System().KeyDown(name); }
bool Input::GetKeyUp(std::string_view name) { return System().KeyUp(name); }
// Gamepad buttons count here as they are keys; mouse buttons do not.
bool Input::anyKey() { return System().anyKey(); }
Vec2 Input::mousePosition() { return System().mousePosition(); }
bool Input::GetMouseButton(int b) { return System().MouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return System().MouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return System().MouseButtonUp(b); }
// Only records the wish; the cursor changes when the backend next applies it.
void Input::SetCursorVisible(bool visible) { System().cursorVisible = visible; }
void Input::SetCursorLocked(bool locked) { System().cursorLocked = locked; }
bool Input::cursorVisible() { return System().cursorVisible; }
bool Input::cursorLocked() { return System().cursorLocked; }
Vec2 Input::screenSize() { return System().screenSize(); }

}  // namespace np
