// The first-person controller: moves and turns the player's body, pitches the eye camera, applies
// gravity, times the footsteps and performs the scripted motion other subsystems ask for
// (teleports, automatic walks and turns, the eye flying to a target).
//
// Touch mode (phones): a finger that begins in the left quarter of the screen is the joystick
// finger; one that begins on the right half turns the view. Keyboard mode (desktop): the mouse
// turns the view ("Mouse X", "Mouse Y") and "Horizontal"/"Vertical" move the body.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/input/touch_message.hpp"
#include "engine/scene/field_types.hpp"
#include "player/brain_player.hpp"
#include "player/ladder_route.hpp"

namespace np {
class AudioClip;
class CharacterController;
class FixedJoystick;
struct Touch;
}  // namespace np

namespace nightpaw {

class EyeLooker;

enum class TypesFPS { TouchPad = 0, Keyboard = 1 };

// The records of a web page's touch message; the engine reads and checks the text.
using TouchData = np::MessageTouch;
using TouchDataWrapper = np::TouchMessage;

class FPSControllerPlayer : public np::Component {
 public:
  // The most touch ids a web page may have in flight; further new ids are ignored.
  static constexpr size_t MaxTrackedWebTouches = 10;

  np::Event<> StepSoundPlay;
  np::Event<bool> PlayerCrunch;
  np::Event<> AutomaticMoveComplete;
  np::Event<> AutomaticRotateComplete;

  // Configuration.
  TypesFPS _typesFPSActive = TypesFPS::TouchPad;
  np::Ref<np::GameObject> _footPlayer;  // the ground probe's centre; lowered when crouching
  float GroundDistance = 0.2f;
  float GravityValue = -9.81f;
  std::vector<std::string> GroundMask{"Default"};
  float RunSpeed = 3.0f;
  float WalkSpeed = 1.6f;
  np::Ref<np::GameObject> _eyeCamera;  // the eye object carrying the camera
  np::Ref<np::CharacterController> PlayerCharacterController;
  np::Ref<np::FixedJoystick> FixedJoystick;
  float _deceleration = 0;
  float _runstepLenghten = 0.7f;
  float _stepInterval = 3.0f;
  // Desktop feel: mouse look is smoothed over this time constant (seconds; 0 for raw).
  float _mouseSmoothing = 0.03f;
  // The world is closed: a player this far below where he last stood on ground has fallen out of
  // it (through a gap in the floors, or pushed through one) and is put back there.
  float _fallRespawnDepth = 10;
  // Lying: the capsule's size, the eyes' height above the floor and the crawling speed.
  float _heightLie = 0.22f;
  float _radiusLie = 0.11f;
  float _eyeHeightLie = 0.17f;
  float _crawlSpeed = 0.45f;

  // Movement.
  void Crounch();
  void UnCrounch();
  bool CrounchState() const { return _isCrouncing; }
  bool IsCrounch() const { return _isCrouncing; }
  void CrounchBlock(bool isBlocked) { _isUnCraunchBlocked = isBlocked; }
  // Lying flat to crawl into a space too low for a crouch (under a bed). Only from a crouch; the
  // capsule shrinks to its lying size with its bottom where it was, and the eyes go down with it.
  // GetUpFromLying goes back to the crouch, or, with no room for it yet, keeps trying every frame
  // until there is; a teleport or the default state always ends the lying.
  void LieDown();
  void GetUpFromLying();
  bool IsLying() const { return _isLying; }
  void SetDefaultState();
  void Walk();
  void Run();
  float GetSpeed() const { return _moveSpeed; }
  float GetRunSpeed() const { return RunSpeed; }
  float GetDeceleration() const { return _deceleration; }
  void SetDecelerationOneStep();
  void SetDeceleration(float value);
  void SetDecelerationOnValue(float val);
  void ResetDeceleration();
  void SetRopeEffect();

  // Ladders. A ladder's climbing volume offers the ladder while the body is inside it. Pushing
  // forward while looking up (by kClimbLookDegrees or more) takes hold and climbs; while looking
  // down it climbs down; pulling back goes the other way. Gravity rests while the body holds on;
  // it lets go at the foot, and at the top when the ladder ends on a floor.
  static constexpr float kClimbLookDegrees = 15;
  void OfferLadder(ILadderRoute* ladder);
  void WithdrawLadder(ILadderRoute* ladder);
  bool IsClimbing() const { return _climbing; }
  // How far up the route the body holds on (metres from the foot).
  float Climbed() const { return _climbed; }

  // Input.
  void BlockPlayer();
  void UnBlockPlayer();
  bool IsBlockPlayer() const { return _isBlockPlayer; }
  void ClearFingers();
  void SetCameraSencivity(float s) { CameraSencivity = s; }
  float GetSencivity() const { return CameraSencivity; }
  np::AudioSource* GetAudioSource() const { return _audioSource.Get(); }
  np::CharacterController* GetCharacterController() const { return PlayerCharacterController.Get(); }
  void SetTouchControl();
  void SetKeyBoardControl();
  // Touches delivered by a web page as JSON text.
  void ProcessTouchInput(std::string_view jsonData);
  void MouseLookRotation();
  void MouseMove();

  // Scripted motion.
  void PortingPlayer(np::GameObject* spawn, bool SpaceWorld);
  void PortingPlayer(np::GameObject* spawn, bool SpaceWorld, float verticalLookAtAngle);
  void MoveAutomaticly(np::GameObject* start, np::GameObject* finish, bool spaceWorld,
                       np::GameObject* lookPointInFinish);
  void LookToPointAutomaticly(np::GameObject* lookPoint, float angleSpeedLook);
  EyeLooker* SetEyePosition(np::GameObject* target, float speedMove, float speedRotate);
  void SetEyeZeroPosition();

  // Read-outs.
  float CameraPitch() const { return cameraPitch; }
  bool IsGrounded() const { return _isGrounded; }
  bool IsAutomaticMove() const { return _playerAutomaticMove; }
  int LeftFingerId() const { return leftFingerId; }
  int RightFingerId() const { return rightFingerId; }
  np::Vec2 MoveInput() const { return moveInput; }
  float InAirTime() const { return inAirTime; }
  // Where the player last stood with solid ground under the middle of his feet.
  np::Vec3 LastSafePosition() const { return _lastSafePosition; }
  size_t TrackedWebTouchCount() const { return _previousTouchPositions.size(); }

  float CameraSencivity = 10;

  void Update() override;
  void FixedUpdate() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  // The sensitivity setting last taken into CameraSencivity: a change made in the settings window
  // is felt as soon as the window closes.
  int _appliedSensivity = 0;
  void ReadTouches();
  void HandleTouch(const TouchData& touch);
  void LookAround();
  void Move();
  void ProgressStepCycle(float speed);
  void ApplyPitch();
  void TeleportTo(np::Vec3 position, np::Quat rotation, bool spaceWorld);
  void KeepTheWorldClosed(np::Vec3 probe);
  // Moves the body for this frame's stick or keys.
  void Displace(np::Vec2 direction);
  // Answers whether a ladder took this frame's push.
  bool Climb(np::Vec2 direction);
  void LetGoOfLadder();
  // Back to the crouched capsule and eyes; false (still lying) when `force` is not set and there
  // is no room for the crouch.
  bool EndLying(bool force);
  float WalkSpeedNow() const;
  uint32_t GroundLayers() const;
  np::Routine AutomaticMove(np::Ref<np::GameObject> finish, np::Ref<np::GameObject> lookPoint);
  np::Routine AutomaticTurn(np::Ref<np::GameObject> lookPoint, float angleSpeedLook);

  int leftFingerId = -1;
  int rightFingerId = -1;
  float halfScreenWidth = 0;
  float LeftControlhalfScreenWidth = 0;
  np::Vec2 lookInput{0};
  float cameraPitch = 0;
  np::Vec2 moveInput{0};
  float _moveSpeed = 0.5f;
  float _stepCycle = 0;
  float _nextStep = 0;
  bool inAir = false;
  float inAirTime = 0;
  bool _isCrouncing = false;
  bool _isUnCraunchBlocked = false;
  bool _isLying = false;
  bool _wantsUpFromLying = false;
  float _radiusCrounch = 0.5f;
  float _stepOffsetCrounch = 0.3f;
  np::Vec3 _centerCrounch{0};
  np::Vec3 _headLocalCrounch{0};
  float _heightNormal = 2;
  float _heightCrounch = 1;
  bool _isBlockPlayer = false;
  float beganUnCatchPosition = 0;
  np::Vec3 _velocity{0};
  bool _isGrounded = false;
  float _currentGravity = -9.81f;
  bool _ropeEffect = false;
  bool _playerAutomaticMove = false;
  bool _beforeStateBlockPlayer = false;
  bool _started = false;
  bool _canHandleWebGlTouches = false;
  np::Vec2 _smoothedMouse{0};
  np::Vec3 _lastSafePosition{0};
  mutable uint32_t _groundLayers = 0;
  mutable bool _groundLayersResolved = false;
  np::Ref<EyeLooker> _eyeLooker;
  np::Ref<ILadderRoute> _ladderNear;
  np::Ref<ILadderRoute> _ladderHeld;
  bool _climbing = false;
  float _climbed = 0;
  np::Ref<np::AudioSource> _audioSource;
  std::map<int, np::Vec2> _previousTouchPositions;
  np::RoutineHandle _automaticMove;
  np::RoutineHandle _automaticTurn;
};

// Flies the eye camera to a target and back.
class EyeLooker : public np::Component {
 public:
  np::Event<> CameraInPosition;

  void LookToTarget(np::GameObject* target, float speedMove, float speedRotate);
  // Back to the local pose saved by the last LookToTarget.
  void BackDefaultTarget();
  void StopLooking();

 private:
  np::Routine FlyTo(np::Ref<np::GameObject> target, float speedMove, float speedRotate);
  np::Vec3 _lastPosition{0};
  np::Quat _lastRotation{1, 0, 0, 0};
  np::RoutineHandle _routine;
};

// Footstep sounds on the controller's StepSoundPlay.
class FootPlayer : public np::Component {
 public:
  np::Ref<FPSControllerPlayer> _fps;
  std::vector<np::AssetRef<np::AudioClip>> _footStepsSound;

  // Replaces the clips when the new list is as long as the current one; volume > -1 sets the
  // source's volume too.
  void SetNewStepsSound(const std::vector<np::AssetRef<np::AudioClip>>& audioClipsSteps, float volumeSound = 0.07f);
  void OnStep();

 protected:
  void Awake() override;

 private:
  np::Ref<np::AudioSource> _audioSource;
  bool _isWriting = false;
};

// Plays one step from `clips` on `source`, never the same clip twice in a row: a random clip
// other than the first is played and swapped to the front. One clip plays itself; none plays
// nothing.
void PlayStepFromList(std::vector<np::AssetRef<np::AudioClip>>& clips, np::AudioSource* source);

}  // namespace nightpaw
