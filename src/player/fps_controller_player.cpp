/*
 * Moves the player's body and view from keyboard, mouse, touch or web-page input, and by script.
 * Update() picks the input mode and ends in Displace(), where a ladder gets the first say before
 * the capsule is pushed sideways; FixedUpdate() handles gravity, ground contact and the return
 * after a fall. Stance is layered: lying is entered only from a crouch and must end before
 * standing up. Blocking stops player input but not gravity, which lets the scripted walk and turn
 * routines drive the same body. EyeLooker flies the camera to a target, and FootPlayer sounds the
 * steps raised here.
 */
#include "player/fps_controller_player.hpp"
#include "player/noise.hpp"

#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/joystick.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

namespace {

constexpr float kMinJoystickLength = 0.00001f;
// A squared distance: the scripted walk counts as arrived within about 0.084 units.
constexpr float kArrivedSquared = 0.007f;
constexpr float kLandingAirTime = 0.3f;

bool TurnedEnough(np::Quat a, np::Quat b) {
  // The dot test backs up the angle test close to the goal. Its absolute value is used because q
  // and -q are the same rotation; 0.999999 is about 0.16 degrees apart.
  return np::AngleBetween(a, b) < 0.1f || std::abs(glm::dot(a, b)) > 0.999999f;
}

np::Vec3 Horizontal(np::Vec3 v) { return np::Vec3(v.x, 0, v.z); }

}  // namespace

// ---- FPSControllerPlayer: set-up ----

void FPSControllerPlayer::Awake() {
  leftFingerId = rightFingerId = -1;
  inAirTime = 0;
  CameraSencivity = static_cast<float>(GameSessionData::Sensivity);
  _appliedSensivity = GameSessionData::Sensivity;
  _audioSource = GetComponent<np::AudioSource>();
  _currentGravity = GravityValue;
}

void FPSControllerPlayer::Start() {
  // On a screen 1920 wide a view finger starts right of 960 and a walking finger left of 480;
  // touches that begin between get neither role.
  const np::Vec2 screen = np::Input::screenSize();
  halfScreenWidth = screen.x * 0.5f;
  LeftControlhalfScreenWidth = screen.x * 0.25f;
  _currentGravity = GravityValue;
  if (auto* capsule = PlayerCharacterController.Get()) {
    _heightNormal = capsule->height();
    _heightCrounch = _heightNormal * 0.5f;
  }
  _moveSpeed = WalkSpeedNow();
  _lastSafePosition = transform().position();
  _started = true;
  // Web touches are refused until here because HandleTouch() needs the screen limits set above.
  _canHandleWebGlTouches = true;
}

// Slowdowns never bring walking to a halt: a WalkSpeed of 3 with a slowdown of 4 still gives 0.5.
float FPSControllerPlayer::WalkSpeedNow() const { return std::max(WalkSpeed - _deceleration, 0.5f); }

uint32_t FPSControllerPlayer::GroundLayers() const {
  // The names are turned into a bit mask once, on first use; later changes to GroundMask have no
  // effect. Layer 3 adds the bit 8, and an unknown name is logged and left out.
  if (!_groundLayersResolved) {
    _groundLayersResolved = true;
    _groundLayers = 0;
    for (const auto& name : GroundMask) {
      if (name == "Everything") {
        _groundLayers = np::Layers::kAll;
        continue;
      }
      const int index = np::Layers::IndexOf(name);
      if (index < 0)
        np::Log::Error("FPSControllerPlayer on \"", gameObject().name(), "\": unknown layer \"", name, "\" in GroundMask");
      else
        _groundLayers |= 1u << index;
    }
  }
  return _groundLayers;
}

// ---- Frame step ----

void FPSControllerPlayer::Update() {
  // Stands before the block check so that getting up, once asked for, completes even while input
  // is blocked.
  if (_wantsUpFromLying && EndLying(false)) _wantsUpFromLying = false;
  if (_isBlockPlayer) return;
  if (GameSessionData::Sensivity != _appliedSensivity) {
    _appliedSensivity = GameSessionData::Sensivity;
    CameraSencivity = static_cast<float>(_appliedSensivity);
  }
  if (_typesFPSActive == TypesFPS::Keyboard) {
    MouseLookRotation();
    MouseMove();
    return;
  }
  ReadTouches();
  if (leftFingerId != -1) {
    Move();
  } else if (np::Input::GetAxisRaw("Horizontal") != 0 || np::Input::GetAxisRaw("Vertical") != 0) {
    // A keyboard or pad on a touch device still walks; looking stays on the screen.
    MouseMove();
  } else {
    moveInput = np::Vec2(0);
  }
}

void FPSControllerPlayer::ReadTouches() {
  for (const np::Touch& touch : np::Input::AllTouches()) {
    const int id = touch.fingerId;
    // A touch the interface claimed (a button) never turns the view; the joystick claims its
    // finger too, which still counts as the left finger.
    const bool captured = np::Input::IsTouchCaptured(id);
    switch (touch.phase) {
      case np::TouchPhase::Began:
        if (touch.position.x > halfScreenWidth && !captured) {
          if (rightFingerId == -1)
            rightFingerId = id;
          else
            beganUnCatchPosition = touch.position.x;
        }
        if (touch.position.x < LeftControlhalfScreenWidth && leftFingerId == -1) leftFingerId = id;
        break;
      case np::TouchPhase::Moved:
        // When a second finger lands on the right half, beganUnCatchPosition keeps its x. If the
        // first view finger has lifted by the next move, the moving finger takes over the view.
        // The note is cleared by the next Moved touch, whichever finger it is.
        if (rightFingerId == -1 && id != leftFingerId && beganUnCatchPosition >= halfScreenWidth && !captured)
          rightFingerId = id;
        beganUnCatchPosition = 0;
        if (id == rightFingerId) {
          lookInput = touch.deltaPosition * CameraSencivity * np::Time::deltaTime();
          LookAround();
        }
        break;
      case np::TouchPhase::Stationary:
        if (id == rightFingerId) lookInput = np::Vec2(0);
        break;
      case np::TouchPhase::Ended:
      case np::TouchPhase::Canceled:
        if (id == leftFingerId)
          leftFingerId = -1;
        else if (id == rightFingerId)
          rightFingerId = -1;
        break;
    }
  }
}

void FPSControllerPlayer::ApplyPitch() {
  // Positive pitch looks down; a positive turn about the engine's x axis looks up.
  if (auto* eye = _eyeCamera.Get()) eye->transform().SetLocalRotation(np::QuatFromEuler(np::Vec3(-cameraPitch, 0, 0)));
}

void FPSControllerPlayer::LookAround() {
  // Pitch goes to the camera and yaw to the body, so looking up or down does not change the
  // walking direction. At 90 degrees either way the view stops instead of tipping over.
  cameraPitch = std::clamp(cameraPitch - lookInput.y, -90.0f, 90.0f);
  ApplyPitch();
  // Turning right is clockwise seen from above: negative about the up axis.
  transform().SetRotation(glm::angleAxis(glm::radians(-lookInput.x), np::kUp) * transform().rotation());
}

void FPSControllerPlayer::Move() {
  np::Vec2 direction = FixedJoystick ? FixedJoystick->Direction() : np::Vec2(0);
  moveInput = direction;
  // Tilt gives direction but not speed: (0.3, 0.4) becomes (0.6, 0.8). Near zero the vector is
  // dropped, as normalizing a zero length would give NaN.
  direction = glm::length(direction) > kMinJoystickLength ? glm::normalize(direction) : np::Vec2(0);
  Displace(direction);
}

void FPSControllerPlayer::MouseLookRotation() {
  np::Vec2 mouse(np::Input::GetAxisRaw("Mouse X"), np::Input::GetAxisRaw("Mouse Y"));
  // A short exponential smoothing takes the jitter out of raw mouse deltas without lag.
  if (_mouseSmoothing > 0) {
    // The weight follows the frame time, so smoothing feels alike at different frame rates: a
    // frame as long as _mouseSmoothing covers about 63 percent of the gap.
    const float k = 1.0f - std::exp(-np::Time::deltaTime() / _mouseSmoothing);
    _smoothedMouse += (mouse - _smoothedMouse) * k;
    mouse = _smoothedMouse;
  }
  const float scale = CameraSencivity * 10 * np::Time::deltaTime();
  cameraPitch = std::clamp(cameraPitch - mouse.y * scale, -90.0f, 90.0f);
  ApplyPitch();
  transform().SetRotation(glm::angleAxis(glm::radians(-mouse.x * scale), np::kUp) * transform().rotation());
}

void FPSControllerPlayer::MouseMove() {
  moveInput = np::Vec2(np::Input::GetAxis("Horizontal"), np::Input::GetAxis("Vertical"));
  np::Vec2 direction = moveInput;
  // Diagonals are no faster than straight lines.
  if (glm::length(direction) > 1) direction = glm::normalize(direction);
  Displace(direction);
}

void FPSControllerPlayer::Displace(np::Vec2 direction) {
  // On a ladder the route sets the position, so the ordinary step and its footstep count are
  // skipped.
  if (Climb(direction)) return;
  // Crawling caps the speed rather than setting it, so a slower crouch speed is kept.
  const float speed = _isLying ? std::min(_moveSpeed, _crawlSpeed) : _moveSpeed;
  const np::Vec3 displacement =
      (transform().right() * direction.x + Horizontal(transform().forward()) * direction.y) * speed * np::Time::deltaTime();
  if (auto* capsule = PlayerCharacterController.Get()) capsule->Move(displacement);
  ProgressStepCycle(speed);
}

// ---- Ladders ----

namespace {

// A ladder's route: from the foot up to the top, then across to where the body steps off.
struct LadderPath {
  // Positions are given as one distance from the foot: with a climb of 3 and an across of 1, 0 is
  // the foot, 3 the top, 3.5 halfway over and 4 the exit. A ladder that is not left at the top has
  // its exit at the top, so across is 0.
  np::Vec3 foot, top, exit;
  float climb = 0, across = 0;

  explicit LadderPath(const ILadderRoute& ladder)
      : foot(ladder.LadderFoot()), top(ladder.LadderTop()), exit(ladder.LadderLeavesAtTop() ? ladder.LadderExit() : top) {
    climb = glm::length(top - foot);
    across = glm::length(exit - top);
  }
  float length() const { return climb + across; }
  np::Vec3 At(float s) const {
    s = std::clamp(s, 0.0f, length());
    if (s <= climb) return climb > 0 ? foot + (top - foot) * (s / climb) : foot;
    return top + (exit - top) * ((s - climb) / across);
  }
  // The place on the route nearest to `p`.
  float Nearest(np::Vec3 p) const {
    auto along = [&p](np::Vec3 a, np::Vec3 b, float length) {
      return length > 0 ? std::clamp(glm::dot(p - a, (b - a) / length), 0.0f, length) : 0.0f;
    };
    const float up = along(foot, top, climb);
    const float off = climb + along(top, exit, across);
    // The point is projected on both legs and the closer result wins; a tie goes to the climbing
    // leg.
    return glm::length(At(off) - p) < glm::length(At(up) - p) ? off : up;
  }
};

constexpr float kLadderEndSlack = 0.02f;

}  // namespace

void FPSControllerPlayer::OfferLadder(ILadderRoute* ladder) { _ladderNear = ladder; }

void FPSControllerPlayer::WithdrawLadder(ILadderRoute* ladder) {
  // Ladders may overlap: withdrawing one must not drop another offered later. A ladder already
  // held is kept separately and is not let go here.
  if (_ladderNear == ladder) _ladderNear.Reset();
}

void FPSControllerPlayer::LetGoOfLadder() {
  _climbing = false;
  _ladderHeld.Reset();
  _velocity = np::Vec3(0);
  // Without this a climb down deeper than _fallRespawnDepth would look like a fall, and
  // KeepTheWorldClosed() would put the player back at the top.
  _lastSafePosition = transform().position();
}

bool FPSControllerPlayer::Climb(np::Vec2 direction) {
  if (_climbing && !_ladderHeld) LetGoOfLadder();  // the ladder went away under the hands
  ILadderRoute* ladder = _climbing ? _ladderHeld.Get() : _ladderNear.Get();
  if (!ladder) return false;
  // Up the route is forward while looking up and backward while looking down.
  const float way = cameraPitch <= -kClimbLookDegrees ? 1.0f : cameraPitch >= kClimbLookDegrees ? -1.0f : 0.0f;
  // Looking up and pressing forward gives +1, looking down and pressing back also gives +1, and a
  // level look gives 0, which holds the body where it is.
  const float push = direction.y * way;
  const LadderPath path(*ladder);
  if (path.length() <= kLadderEndSlack) return false;
  auto* capsule = PlayerCharacterController.Get();
  // The body's origin stands this far above the bottom of its capsule.
  const np::Vec3 feetOffset = capsule ? capsule->center() - np::Vec3(0, capsule->height() * 0.5f, 0) : np::Vec3(0);
  if (!_climbing) {
    // Taking hold is a push forward, along the way there is still room to climb.
    if (direction.y <= kMinJoystickLength || way == 0) return false;
    const float at = path.Nearest(transform().position() + feetOffset);
    // At the end he is pushing towards there is nothing left to climb; taking hold there would
    // catch the player again just after stepping off.
    if ((push > 0 && at >= path.length() - kLadderEndSlack) || (push < 0 && at <= kLadderEndSlack)) return false;
    _climbing = true;
    _ladderHeld = ladder;
    _climbed = at;
    _velocity = np::Vec3(0);
  }
  _climbed += push * ladder->LadderClimbSpeed() * np::Time::deltaTime();
  bool letGo = false;
  // An end stops the body, but the hands open only if the push goes on outwards, and at the top
  // only if the ladder is left there. Otherwise the player stays hanging and can climb back.
  if (_climbed <= 0) {
    _climbed = 0;
    letGo = push < 0;
  } else if (_climbed >= path.length()) {
    _climbed = path.length();
    letGo = push > 0 && ladder->LadderLeavesAtTop();
  }
  // The route describes the feet, so the offset is taken off: feet 0.9 below the origin put the
  // body 0.9 above the route. It must precede LetGoOfLadder(), which stores the new position.
  transform().SetPosition(path.At(_climbed) - feetOffset);
  if (letGo) LetGoOfLadder();
  return true;
}

void FPSControllerPlayer::ProgressStepCycle(float speed) {
  auto* capsule = PlayerCharacterController.Get();
  const np::Vec3 velocity = capsule ? capsule->velocity() : np::Vec3(0);
  // Neither input without motion nor motion without input makes steps. Moving at 4 with a
  // _runstepLenghten of 0.5 and a speed of 4 adds 6 a second; an interval of 3 then gives about
  // two steps a second.
  if (glm::length(velocity) > 0 && moveInput != np::Vec2(0))
    _stepCycle += np::Time::deltaTime() * (glm::length(velocity) + _runstepLenghten * speed);
  if (_stepCycle > _nextStep) {
    _nextStep = _stepCycle + _stepInterval;
    if (_isGrounded) {
      StepSoundPlay.Raise();
      if (_moveSpeed >= RunSpeed) PlayerNoise::Make(transform().position(), PlayerNoise::RunRadius);
    }
  }
}

// ---- Physics step: gravity and ground ----

void FPSControllerPlayer::FixedUpdate() {
  const float dt = np::Time::fixedDeltaTime();
  if (_climbing) {
    // The hands hold the body; it neither falls nor lands.
    _isGrounded = false;
    _velocity = np::Vec3(0);
    inAir = false;
    inAirTime = 0;
    return;
  }
  const np::Vec3 probe = _footPlayer ? _footPlayer->transform().position() : transform().position();
  _isGrounded = np::Physics::CheckSphere(probe, GroundDistance, GroundLayers());
  if (!_isGrounded) {
    inAir = true;
    inAirTime += dt;
  }
  // Only a falling body lands, so an upward velocity is not cut off while the feet still touch.
  // The small downward speed left keeps the body pressed to the ground instead of letting the fall
  // speed build up.
  if (_isGrounded && _velocity.y < 0) {
    _velocity.y = -2;
    if (_ropeEffect) {
      _ropeEffect = false;
      _currentGravity = GravityValue;
    }
    if (inAir) {
      inAir = false;
      // Shorter flights keep their time, so two short hops sound one landing between them.
      if (inAirTime > kLandingAirTime) {
        StepSoundPlay.Raise();
        PlayerNoise::Make(transform().position(), PlayerNoise::LandRadius);
        inAirTime = 0;
      }
    }
  }
  // Velocity is updated before the move and dt enters twice, as acceleration needs: with a gravity
  // of -10 and a step of 0.02, the first step from rest moves 0.004 down.
  _velocity.y += _currentGravity * dt;
  if (auto* capsule = PlayerCharacterController.Get())
    if (capsule->enabled()) capsule->Move(_velocity * dt);
  KeepTheWorldClosed(probe);
}

void FPSControllerPlayer::KeepTheWorldClosed(np::Vec3 probe) {
  // Safe only with ground under the middle of the feet: at the lip of a hole the probe still
  // touches the edge while the body is already going over it.
  constexpr float kReach = 0.3f;
  // The ray starts 0.3 above the feet and ends GroundDistance plus 0.1 below them. Scripted walks
  // do not move the return point.
  if (_isGrounded && !_playerAutomaticMove &&
      np::Physics::Raycast(probe + np::Vec3(0, kReach, 0), -np::kUp, nullptr, kReach + GroundDistance + 0.1f, GroundLayers()))
    _lastSafePosition = transform().position();
  const np::Vec3 at = transform().position();
  // The depth counts from the last standing place and is at least 1, so a small or negative
  // setting cannot trigger on an ordinary step down.
  if (at.y >= _lastSafePosition.y - std::max(_fallRespawnDepth, 1.0f)) return;
  np::Log::Info("Player fell below the floors at (", at.x, ", ", at.y, ", ", at.z, "); back at (", _lastSafePosition.x,
                ", ", _lastSafePosition.y, ", ", _lastSafePosition.z, "), where he last stood");
  TeleportTo(_lastSafePosition, transform().rotation(), true);
}

// ---- Crouch and speed ----

void FPSControllerPlayer::Crounch() {
  if (_isBlockPlayer) return;
  if (_isCrouncing) {
    UnCrounch();
    return;
  }
  if (auto* capsule = PlayerCharacterController.Get()) capsule->SetHeight(_heightCrounch);
  _moveSpeed = (WalkSpeed - _deceleration) * 0.5f;
  if (auto* foot = _footPlayer.Get()) {
    // The shorter capsule's bottom moves up, and the ground probe follows: -0.9 becomes -0.45.
    // UnCrounch() doubles it back, so the two must stay paired, which _isCrouncing ensures.
    np::Vec3 p = foot->transform().localPosition();
    foot->transform().SetLocalPosition(np::Vec3(p.x, p.y * 0.5f, p.z));
  }
  _isCrouncing = true;
  // Raised once the state is complete: listeners such as the energy controller ask IsCrounch() and
  // leave the crouch speed alone.
  PlayerCrunch.Raise(true);
}

// May leave the player crouched, with no event and no later retry of its own; callers cannot count
// on standing afterwards.
void FPSControllerPlayer::UnCrounch() {
  if (!_isCrouncing || _isUnCraunchBlocked || _isLying) return;
  auto* capsule = PlayerCharacterController.Get();
  // Standing up under a shelf would push the capsule into it: wait until there is room.
  if (capsule && !capsule->CanStandUp(_heightNormal)) return;
  if (auto* foot = _footPlayer.Get()) {
    np::Vec3 p = foot->transform().localPosition();
    foot->transform().SetLocalPosition(np::Vec3(p.x, p.y * 2.0f, p.z));
  }
  if (capsule) capsule->SetHeight(_heightNormal);
  _moveSpeed = WalkSpeedNow();
  _isCrouncing = false;
  PlayerCrunch.Raise(false);
}

// The order matters: UnCrounch() refuses while its block is set or the player lies, so both are
// cleared first.
void FPSControllerPlayer::SetDefaultState() {
  _isUnCraunchBlocked = false;
  EndLying(true);
  UnCrounch();
}

void FPSControllerPlayer::LieDown() {
  _wantsUpFromLying = false;
  auto* capsule = PlayerCharacterController.Get();
  if (_isLying || !_isCrouncing || _climbing || !capsule) return;
  _radiusCrounch = capsule->radius();
  _centerCrounch = capsule->center();
  _stepOffsetCrounch = capsule->stepOffset();
  // No step up: it would lift the flat body into the frame it crawls under, which then stops it.
  capsule->SetStepOffset(0);
  // The bottom stays put while the body flattens: a centre at 0 with height 0.9 has its bottom at
  // -0.45, and a _heightLie of 0.4 puts the new centre at -0.25.
  const float bottom = _centerCrounch.y - capsule->height() * 0.5f;
  capsule->SetRadius(_radiusLie);
  capsule->SetHeight(_heightLie);
  capsule->SetCenter(np::Vec3(_centerCrounch.x, bottom + _heightLie * 0.5f, _centerCrounch.z));
  // The body's origin stays where the crouch left it (its feet are `bottom` below it).
  if (np::Transform* head = _eyeCamera ? _eyeCamera->transform().parent() : nullptr) {
    _headLocalCrounch = head->localPosition();
    head->SetLocalPosition(np::Vec3(_headLocalCrounch.x, bottom + _eyeHeightLie, _headLocalCrounch.z));
  }
  _isLying = true;
}

void FPSControllerPlayer::GetUpFromLying() {
  if (!_isLying) return;
  // Without room overhead the wish is kept, and Update() tries again each frame.
  _wantsUpFromLying = !EndLying(false);
}

// Returns to the crouch, not to standing; true means the player no longer lies. With force the
// room test is skipped.
bool FPSControllerPlayer::EndLying(bool force) {
  if (!_isLying) return true;
  auto* capsule = PlayerCharacterController.Get();
  if (capsule) {
    const float lyingRadius = capsule->radius();
    const float bottom = capsule->center().y - capsule->height() * 0.5f;
    const np::Vec3 centerCrounch(_centerCrounch.x, bottom + _heightCrounch * 0.5f, _centerCrounch.z);
    // The crouch radius goes in before the test so that the capsule is tested as it will be; a
    // refusal puts the lying radius back.
    capsule->SetRadius(_radiusCrounch);
    if (!force && !capsule->CanStandUp(_heightCrounch, centerCrounch)) {
      capsule->SetRadius(lyingRadius);
      return false;
    }
    capsule->SetHeight(_heightCrounch);
    capsule->SetCenter(_centerCrounch);
    capsule->SetStepOffset(_stepOffsetCrounch);
  }
  if (np::Transform* head = _eyeCamera ? _eyeCamera->transform().parent() : nullptr) head->SetLocalPosition(_headLocalCrounch);
  _isLying = false;
  _wantsUpFromLying = false;
  return true;
}

void FPSControllerPlayer::Walk() { _moveSpeed = WalkSpeedNow(); }
void FPSControllerPlayer::Run() { _moveSpeed = RunSpeed; }

namespace {
enum class SpeedKind { Walking, Running, Other };
}

// The slowdown changes only if the present speed is exactly WalkSpeed or RunSpeed less the present
// slowdown; otherwise the return leaves the calling method with nothing changed. With a WalkSpeed
// of 4 and no slowdown, SetDecelerationOneStep() gives a slowdown of 1 and a walking speed of 3.
#define NP_APPLY_DECELERATION(newValue)                                      \
  do {                                                                       \
    SpeedKind kind = SpeedKind::Other;                                       \
    if (_moveSpeed == WalkSpeed - _deceleration)                             \
      kind = SpeedKind::Walking;                                             \
    else if (_moveSpeed == RunSpeed - _deceleration)                         \
      kind = SpeedKind::Running;                                             \
    if (kind == SpeedKind::Other) return;                                    \
    _deceleration = (newValue);                                              \
    _moveSpeed = kind == SpeedKind::Walking ? WalkSpeedNow() : RunSpeed;     \
  } while (0)

void FPSControllerPlayer::SetDecelerationOneStep() { NP_APPLY_DECELERATION(_deceleration + 1); }
void FPSControllerPlayer::SetDeceleration(float value) { NP_APPLY_DECELERATION(value); }
void FPSControllerPlayer::SetDecelerationOnValue(float val) { NP_APPLY_DECELERATION(_deceleration + val); }
void FPSControllerPlayer::ResetDeceleration() { NP_APPLY_DECELERATION(0.0f); }
#undef NP_APPLY_DECELERATION

void FPSControllerPlayer::SetRopeEffect() {
  _ropeEffect = true;
  // Lasts until the next landing in FixedUpdate(), which restores full gravity.
  _currentGravity = GravityValue * 0.5f;
}

// ---- Blocking and modes ----

void FPSControllerPlayer::BlockPlayer() {
  _isBlockPlayer = true;
  // Update() reads no touches while blocked, so a finger lifted meanwhile would otherwise still
  // hold its role afterwards.
  ClearFingers();
}

void FPSControllerPlayer::UnBlockPlayer() { _isBlockPlayer = false; }

void FPSControllerPlayer::ClearFingers() {
  leftFingerId = rightFingerId = -1;
  lookInput = moveInput = np::Vec2(0);
  _previousTouchPositions.clear();
  if (auto* joystick = FixedJoystick.Get()) joystick->Release();
}

void FPSControllerPlayer::SetTouchControl() {
  _typesFPSActive = TypesFPS::TouchPad;
  if (auto* joystick = FixedJoystick.Get()) {
    joystick->SetDeadZone(0);
    joystick->SetHandleRange(1);
  }
}

void FPSControllerPlayer::SetKeyBoardControl() { _typesFPSActive = TypesFPS::Keyboard; }

// ---- Web-page touches ----

void FPSControllerPlayer::ProcessTouchInput(std::string_view jsonData) {
  if (!_canHandleWebGlTouches || _isBlockPlayer) return;
  TouchDataWrapper wrapper;
  std::string error;
  std::vector<std::string> skipped;
  // A message that cannot be parsed is dropped whole; single bad touches are reported and the rest
  // still handled.
  if (!TouchDataWrapper::Parse(jsonData, wrapper, error, skipped)) {
    np::Log::Error("FPSControllerPlayer: touch message rejected: ", error);
    return;
  }
  for (const auto& why : skipped) np::Log::Error("FPSControllerPlayer: touch message: skipped ", why);
  for (const TouchData& touch : wrapper.touches) HandleTouch(touch);
}

void FPSControllerPlayer::HandleTouch(const TouchData& touch) {
  const np::Vec2 position(touch.x, touch.y);
  if (touch.phase == "Began") {
    bool taken = false;
    if (touch.x > halfScreenWidth) {
      if (rightFingerId == -1) {
        rightFingerId = touch.id;
        taken = true;
      }
    } else if (touch.x < LeftControlhalfScreenWidth && leftFingerId == -1) {
      leftFingerId = touch.id;
      taken = true;
    }
    // The page never tells us about touches it loses; the map stays bounded whatever it sends.
    if (taken && (_previousTouchPositions.size() < MaxTrackedWebTouches || _previousTouchPositions.contains(touch.id)))
      _previousTouchPositions[touch.id] = position;
  } else if (touch.phase == "Moved") {
    if (touch.id != rightFingerId) return;
    auto it = _previousTouchPositions.find(touch.id);
    // Without an earlier position there is no delta, for example when the map was full as the
    // touch began.
    if (it == _previousTouchPositions.end()) return;
    const np::Vec2 delta = position - it->second;
    it->second = position;
    lookInput = delta * CameraSencivity * np::Time::deltaTime();
    lookInput.y = -lookInput.y;  // the page's y axis grows downwards
    LookAround();
  } else if (touch.phase == "Ended" || touch.phase == "Canceled") {
    if (touch.id == rightFingerId) {
      rightFingerId = -1;
    } else if (touch.id == leftFingerId) {
      leftFingerId = -1;
      if (auto* joystick = FixedJoystick.Get()) joystick->Release();
    }
    _previousTouchPositions.erase(touch.id);
  }
}

// ---- Scripted motion ----

void FPSControllerPlayer::TeleportTo(np::Vec3 position, np::Quat rotation, bool spaceWorld) {
  EndLying(true);
  _climbing = false;
  _ladderHeld.Reset();
  auto* capsule = PlayerCharacterController.Get();
  // The capsule is off during the jump so that it does not resist being placed.
  if (capsule) capsule->SetEnabled(false);
  if (spaceWorld) {
    transform().SetPositionAndRotation(position, rotation);
  } else {
    transform().SetLocalPosition(position);
    transform().SetLocalRotation(rotation);
  }
  _velocity = np::Vec3(0);
  // The destination becomes the return point, or a teleport to a much lower floor would count as a
  // fall.
  _lastSafePosition = transform().position();
  if (capsule) {
    capsule->SetEnabled(true);
    capsule->Move(np::Vec3(0));
  }
  // Comes last because the headroom has to be tested at the new place.
  UnCrounch();
}

void FPSControllerPlayer::PortingPlayer(np::GameObject* spawn, bool SpaceWorld) {
  if (!spawn) return;
  TeleportTo(spawn->transform().position(), spawn->transform().rotation(), SpaceWorld);
}

void FPSControllerPlayer::PortingPlayer(np::GameObject* spawn, bool SpaceWorld, float verticalLookAtAngle) {
  if (!spawn) return;
  PortingPlayer(spawn, SpaceWorld);
  cameraPitch = verticalLookAtAngle;
  ApplyPitch();
}

void FPSControllerPlayer::MoveAutomaticly(np::GameObject* start, np::GameObject* finish, bool spaceWorld,
                                          np::GameObject* lookPointInFinish) {
  if (!finish) return;
  // The state from before the first walk is kept, since by now _isBlockPlayer holds the block that
  // walk set itself.
  if (_playerAutomaticMove) StopRoutine(_automaticMove);  // a new walk replaces the running one
  else _beforeStateBlockPlayer = _isBlockPlayer;
  _playerAutomaticMove = true;
  _isBlockPlayer = true;
  if (start) PortingPlayer(start, spaceWorld, 0.0f);
  _automaticMove = StartRoutine(AutomaticMove(finish, lookPointInFinish));
}

np::Routine FPSControllerPlayer::AutomaticMove(np::Ref<np::GameObject> finish, np::Ref<np::GameObject> lookPoint) {
  // Read once, so a finish that moves later is not followed.
  np::Vec3 target = finish ? finish->transform().position() : transform().position();
  for (;;) {
    // The flag is cleared at one of the ends below and acted on a frame later. The old block state
    // is back before the event, so a listener may start the next walk at once.
    if (!_playerAutomaticMove) {
      _isBlockPlayer = _beforeStateBlockPlayer;
      AutomaticMoveComplete.Raise();
      co_return;
    }
    const np::Vec3 body = transform().position();
    const np::Vec3 toTarget = target - body;
    if (glm::dot(toTarget, toTarget) >= kArrivedSquared) {
      // Height is dropped from the goal, as gravity sets it: a finish marker 1 above the floor
      // might otherwise never count as reached.
      target.y = body.y;
      const np::Vec3 flat = Horizontal(toTarget);
      const float remaining = glm::length(flat);
      if (remaining > 0) {
        // Never step past the target: at a low frame rate a full step would overshoot and swing
        // back and forth around it for ever.
        const float step = std::min(_moveSpeed * np::Time::deltaTime(), remaining);
        if (auto* capsule = PlayerCharacterController.Get())
          capsule->Move(flat / remaining * step);
        else
          transform().SetPosition(body + flat / remaining * step);
      } else {
        _playerAutomaticMove = false;
      }
    } else if (lookPoint) {
      const np::Vec3 dir = Horizontal(lookPoint->transform().position() - body);
      if (glm::dot(dir, dir) < 1e-8f) {
        _playerAutomaticMove = false;
      } else {
        const np::Quat goal = np::LookRotation(glm::normalize(dir));
        transform().SetRotation(np::RotateTowards(transform().rotation(), goal, 360.0f * np::Time::deltaTime()));
        if (TurnedEnough(transform().rotation(), goal)) _playerAutomaticMove = false;
      }
    } else {
      _playerAutomaticMove = false;
    }
    co_await np::NextFrame();
  }
}

void FPSControllerPlayer::LookToPointAutomaticly(np::GameObject* lookPoint, float angleSpeedLook) {
  // Turning needs a blocked player, or input would pull against it; without the block the call
  // does nothing and no event follows.
  if (!_isBlockPlayer || !lookPoint) return;
  StopRoutine(_automaticTurn);
  _automaticTurn = StartRoutine(AutomaticTurn(lookPoint, angleSpeedLook));
}

np::Routine FPSControllerPlayer::AutomaticTurn(np::Ref<np::GameObject> lookPoint, float angleSpeedLook) {
  for (;;) {
    if (!lookPoint) co_return;
    const np::Vec3 dir = Horizontal(lookPoint->transform().position() - transform().position());
    if (glm::dot(dir, dir) < 1e-8f) break;
    const np::Quat goal = np::LookRotation(glm::normalize(dir));
    if (TurnedEnough(transform().rotation(), goal)) break;
    transform().SetRotation(np::RotateTowards(transform().rotation(), goal, angleSpeedLook * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  co_await np::NextFrame();
  if (!lookPoint) co_return;
  if (auto* eye = _eyeCamera.Get()) {
    const np::Vec3 toPoint = lookPoint->transform().position() - eye->transform().position();
    if (glm::dot(toPoint, toPoint) > 1e-8f) eye->transform().SetRotation(np::LookRotation(glm::normalize(toPoint)));
  }
  AutomaticRotateComplete.Raise();
  if (auto* eye = _eyeCamera.Get()) {
    // The eye's forward in the body's frame gives the pitch, positive when looking down.
    const np::Vec3 forward = eye->transform().localRotation() * np::kForward;
    // Takes over the eye's new pitch, so that the next look input goes on from it instead of
    // jumping. A forward.y of -0.5 gives 30 degrees down.
    const float pitch = glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
    if (pitch >= -90.0f && pitch <= 90.0f) cameraPitch = pitch;
  }
}

EyeLooker* FPSControllerPlayer::SetEyePosition(np::GameObject* target, float speedMove, float speedRotate) {
  if (!_eyeLooker)
    if (auto* eye = _eyeCamera.Get()) _eyeLooker = eye->GetComponent<EyeLooker>();
  if (auto* looker = _eyeLooker.Get()) {
    looker->LookToTarget(target, speedMove, speedRotate);
    return looker;
  }
  np::Log::Error("FPSControllerPlayer on \"", gameObject().name(), "\": the eye camera has no EyeLooker");
  return nullptr;
}

void FPSControllerPlayer::SetEyeZeroPosition() {
  // A flight still running would pull the eye away again.
  if (auto* looker = _eyeLooker.Get()) looker->StopLooking();
  if (auto* eye = _eyeCamera.Get()) {
    eye->transform().SetLocalPosition(np::Vec3(0));
    eye->transform().SetLocalRotation(np::Quat(1, 0, 0, 0));
  }
  cameraPitch = 0;
}

// ---- EyeLooker ----

void EyeLooker::LookToTarget(np::GameObject* target, float speedMove, float speedRotate) {
  // The pose for BackDefaultTarget(); a call during a flight stores the pose of that moment.
  _lastPosition = transform().localPosition();
  _lastRotation = transform().localRotation();
  StopRoutine(_routine);
  if (target) _routine = StartRoutine(FlyTo(target, speedMove, speedRotate));
}

void EyeLooker::BackDefaultTarget() {
  StopLooking();
  transform().SetLocalPosition(_lastPosition);
  transform().SetLocalRotation(_lastRotation);
}

void EyeLooker::StopLooking() {
  StopRoutine(_routine);
  _routine = {};
}

np::Routine EyeLooker::FlyTo(np::Ref<np::GameObject> target, float speedMove, float speedRotate) {
  co_await np::NextFrame();
  bool inPlace = false;
  bool turned = false;
  while (!(inPlace && turned)) {
    np::GameObject* t = target.Get();
    // The target is looked up each frame; once it is gone, the flight ends without
    // CameraInPosition.
    if (!t) co_return;
    const float dt = np::Time::deltaTime();
    if (!inPlace) {
      transform().SetPosition(np::MoveTowards(transform().position(), t->transform().position(), speedMove * dt));
      const np::Vec3 d = transform().position() - t->transform().position();
      // Squared, so about 0.03 units. Place and turn finish separately, and whichever is done no
      // longer follows a moving target.
      inPlace = glm::dot(d, d) <= 0.001f;
    }
    if (!turned) {
      transform().SetRotation(np::RotateTowards(transform().rotation(), t->transform().rotation(), speedRotate * dt));
      turned = np::AngleBetween(transform().rotation(), t->transform().rotation()) <= 0.005f ||
               std::abs(glm::dot(transform().rotation(), t->transform().rotation())) > 0.999999f;
    }
    if (inPlace && turned) break;
    co_await np::NextFrame();
  }
  CameraInPosition.Raise();
}

// ---- Footsteps ----

void PlayStepFromList(std::vector<np::AssetRef<np::AudioClip>>& clips, np::AudioSource* source) {
  if (!source || clips.empty()) return;
  if (clips.size() == 1) {
    if (auto clip = clips[0].Get()) source->PlayOneShot(clip);
    return;
  }
  // Slot 0 holds the clip played last and is left out of the draw, then the new clip is swapped
  // into it. From A, B, C a draw of C leaves C, B, A, so the next is B or A.
  const int k = np::Random::Global().Range(1, static_cast<int>(clips.size()));
  if (auto clip = clips[static_cast<size_t>(k)].Get()) source->PlayOneShot(clip);
  std::swap(clips[static_cast<size_t>(k)], clips[0]);
}

void FootPlayer::Awake() {
  _audioSource = GetComponent<np::AudioSource>();
  if (auto* fps = _fps.Get()) fps->StepSoundPlay.Subscribe(this, &FootPlayer::OnStep);
}

void FootPlayer::OnStep() {
  if (_isWriting) return;
  PlayStepFromList(_footStepsSound, _audioSource.Get());
}

void FootPlayer::SetNewStepsSound(const std::vector<np::AssetRef<np::AudioClip>>& audioClipsSteps, float volumeSound) {
  if (audioClipsSteps.empty()) return;
  _isWriting = true;
  // A list of another length is ignored together with its volume; a volume of -1 or less keeps the
  // current one.
  if (audioClipsSteps.size() == _footStepsSound.size()) {
    if (volumeSound > -1)
      if (auto* source = _audioSource.Get()) source->SetVolume(volumeSound);
    _footStepsSound = audioClipsSteps;
  }
  _isWriting = false;
}

}  // namespace nightpaw

using nightpaw::EyeLooker;
using nightpaw::FootPlayer;
using nightpaw::FPSControllerPlayer;
using nightpaw::TypesFPS;
NP_ENUM(nightpaw::TypesFPS, TouchPad, Keyboard)
NP_REGISTER(FPSControllerPlayer, Component) {
  type.Field("_typesFPSActive", &FPSControllerPlayer::_typesFPSActive)
      .Field("_footPlayer", &FPSControllerPlayer::_footPlayer)
      .Field("GroundDistance", &FPSControllerPlayer::GroundDistance)
      .Field("GravityValue", &FPSControllerPlayer::GravityValue)
      .Field("GroundMask", &FPSControllerPlayer::GroundMask)
      .Field("RunSpeed", &FPSControllerPlayer::RunSpeed)
      .Field("WalkSpeed", &FPSControllerPlayer::WalkSpeed)
      .Field("_eyeCamera", &FPSControllerPlayer::_eyeCamera)
      .Field("PlayerCharacterController", &FPSControllerPlayer::PlayerCharacterController)
      .Field("FixedJoystick", &FPSControllerPlayer::FixedJoystick)
      .Field("_deceleration", &FPSControllerPlayer::_deceleration)
      .Field("_runstepLenghten", &FPSControllerPlayer::_runstepLenghten)
      .Field("_stepInterval", &FPSControllerPlayer::_stepInterval)
      .Field("_mouseSmoothing", &FPSControllerPlayer::_mouseSmoothing)
      .Field("_fallRespawnDepth", &FPSControllerPlayer::_fallRespawnDepth)
      .Field("_heightLie", &FPSControllerPlayer::_heightLie)
      .Field("_radiusLie", &FPSControllerPlayer::_radiusLie)
      .Field("_eyeHeightLie", &FPSControllerPlayer::_eyeHeightLie)
      .Field("_crawlSpeed", &FPSControllerPlayer::_crawlSpeed);
  type.Operation("Crounch", &FPSControllerPlayer::Crounch).Operation("Walk", &FPSControllerPlayer::Walk)
      .Operation("Run", &FPSControllerPlayer::Run);
}
// Nothing to set here: the target and speeds come with each LookToTarget() call.
NP_REGISTER(EyeLooker, Component) {}
NP_REGISTER(FootPlayer, Component) {
  type.Field("_fps", &FootPlayer::_fps).Field("_footStepsSound", &FootPlayer::_footStepsSound);
}
