/*
 * Joins a screwed-on panel, a switch and a live puddle through events. Taking out the last screw
 * raises Open, which unblocks the switch; turning the switch raises Switch, on which the puddle
 * destroys itself. Until then a player who enters the puddle is thrown forward and killed. The
 * panel's removal, the turn and the shock are routines spread over time, so their flags hold off
 * repeats while they run. The switch and the puddle also record whether they are subscribed, so
 * that OnDestroy drops only what is still held.
 */
#include "days/electrical_trap.hpp"

#include <algorithm>
#include <cmath>

#include "days/triggers.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "items/pipe/pipe.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

namespace {
// Plays on the hub's source, so the sound does not depend on an object that is about to be
// destroyed. A missing hub, clip or source means silence, not an error.
void PlayOn(nightpaw::GameController* hub, const np::AssetRef<np::AudioClip>& clip) {
  if (!hub || !clip) return;
  if (np::AudioSource* source = hub->GetAudio()) source->PlayOneShot(clip.Get());
}
}  // namespace

// ---- The panel -----------------------------------------------------------------------------

void ElectricalPanel::Awake() {
  for (ScrewItem* screw : GetComponentsInChildren<ScrewItem>(true)) {
    screw->UnScrew.Subscribe(this, &ElectricalPanel::OnUnScrew);
    _screwItems.emplace_back(screw);
  }
  // With no screws found nothing ever calls OnUnScrew, and the panel stays closed.
  _countScrews = static_cast<int>(_screwItems.size());
}

void ElectricalPanel::OnUnScrew() {
  // With four screws the count goes 3, 2, 1 and returns each time; the fourth call reaches 0 and
  // opens the panel.
  if (_isOpen || --_countScrews > 0) return;
  Unsubscribe();
  _isOpen = true;
  if (auto* body = GetComponent<np::Rigidbody>()) {
    // The body must stop being kinematic before the impulse, because forces do not move a
    // kinematic body. A panel without a body still opens, it just does not fall.
    body->SetUseGravity(true);
    body->SetKinematic(false);
    body->AddForce(np::Vec3(0, -3, 0), np::ForceMode::Impulse);
  }
  Open.Raise();
}

void ElectricalPanel::OnCollisionEnter(const np::Collision& collision) {
  // Only the first contact with a Floor after opening counts, so a bounce neither repeats the
  // sound nor starts a second removal.
  if (!_isOpen || _landed || !collision.collider || !collision.collider->GetComponentInParent<Floor>()) return;
  _landed = true;
  PlayOn(_gameController.Get(), _audioClipFall);
  StartRoutine(RemoveAfter(2.0f));
}

np::Routine ElectricalPanel::RemoveAfter(float seconds) {
  co_await np::Seconds(seconds);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void ElectricalPanel::Unsubscribe() {
  for (auto& ref : _screwItems)
    if (ScrewItem* screw = ref.Get()) screw->UnScrew.Unsubscribe(this, &ElectricalPanel::OnUnScrew);
  // Emptying the list makes the later call from OnDestroy do nothing.
  _screwItems.clear();
}

void ElectricalPanel::OnDestroy() { Unsubscribe(); }

// ---- The switch ----------------------------------------------------------------------------

void ElectricalHandler::Start() {
  // The target is the starting rotation turned by _rotateAngle about the handle's own X axis, so
  // it has to be taken before the first turn.
  _targetRotate = transform().localRotation() * np::QuatFromEuler(np::Vec3(_rotateAngle, 0, 0));
  if (auto* sparks = _particleSystem.Get()) sparks->Stop();
  ElectricalPanel* panel = _electricalPanel.Get();
  if (!panel) {
    np::Log::Error("ElectricalHandler on \"", gameObject().name(), "\": no _electricalPanel; the switch can be turned at once");
    return;
  }
  // An open panel has already raised its event; waiting for it would leave the switch blocked for
  // good.
  if (panel->IsOpen()) return;
  Block();
  panel->Open.Subscribe(this, &ElectricalHandler::OnPanelOpen);
  _subscribed = true;
}

void ElectricalHandler::OnPanelOpen() {
  if (ElectricalPanel* panel = _electricalPanel.Get(); panel && _subscribed) panel->Open.Unsubscribe(this, &ElectricalHandler::OnPanelOpen);
  _subscribed = false;
  UnBlock();
  if (auto* sparks = _particleSystem.Get()) sparks->Play();
}

void ElectricalHandler::UseItem() {
  // This flag is set only when the turn has finished; during the turn it is Block that keeps a
  // second use away.
  if (_switched) return;
  Block();
  PlayOn(_gameController.Get(), _audioClipSwitch);
  StartRoutine(Turn());
}

np::Routine ElectricalHandler::Turn() {
  np::Transform& t = transform();
  // A zero or negative step would never reach the target, so the speed has a small positive floor.
  const float speed = std::max(_rotateAngleOneStep, 1e-3f);
  // The first step is taken in the frame of the use.
  while (std::fabs(glm::dot(t.localRotation(), _targetRotate)) <= 0.999999f) {
    t.SetLocalRotation(np::RotateTowards(t.localRotation(), _targetRotate, speed * np::Time::deltaTime()));
    // Tested again here so the turn ends in the frame that arrives, not one later. The absolute
    // dot product is the cosine of half the angle left, and is the same for q and -q, which are
    // one rotation. The limit leaves about 0.16 degrees, closed by the exact assignment after the
    // loop.
    if (std::fabs(glm::dot(t.localRotation(), _targetRotate)) > 0.999999f) break;
    co_await np::NextFrame();
  }
  t.SetLocalRotation(_targetRotate);
  // Set before Switch is raised, so a puddle activated later can still learn of the turn through
  // IsSwitched.
  _switched = true;
  if (auto* sparks = _particleSystem.Get()) np::Destroy(sparks->gameObject());
  PlayOn(_gameController.Get(), _audioClipGlitch);
  Switch.Raise();  // it stays blocked: the power stays off
}

void ElectricalHandler::OnDestroy() {
  if (ElectricalPanel* panel = _electricalPanel.Get(); panel && _subscribed) panel->Open.Unsubscribe(this, &ElectricalHandler::OnPanelOpen);
  _subscribed = false;
}

// ---- The puddle ----------------------------------------------------------------------------

void ElectricalTrap::WaitActivate() {
  FollowDay::WaitActivate();
  gameObject().SetActive(false);
}

void ElectricalTrap::RunActiveActionDay() {
  gameObject().SetActive(true);
  // A repeated activation must not subscribe a second time.
  if (_subscribed) return;
  if (ElectricalHandler* handler = _electricalHandler.Get()) {
    // The switch may have been turned before this day; its event is past, so the puddle goes the
    // same way as if it had just been raised.
    if (handler->IsSwitched()) {
      OnSwitch();
      return;
    }
    handler->Switch.Subscribe(this, &ElectricalTrap::OnSwitch);
    _subscribed = true;
  } else {
    np::Log::Error("ElectricalTrap on \"", gameObject().name(), "\": no _electricalHandler; the puddle stays live all day");
  }
}

// Past its day the puddle is only water.
void ElectricalTrap::RunRemoveActionDay() {
  Unsubscribe();
  _dayEvent.Reset();
  // OnSwitch may already have asked for destruction, in which case there is nothing left to do.
  if (!gameObject().IsDestroyRequested()) {
    gameObject().SetActive(false);
    np::Destroy(gameObject());
  }
}

void ElectricalTrap::OnSwitch() {
  Unsubscribe();
  // Listeners receive a reference to this trap, so they are told while the object is still active
  // and before its destruction is requested.
  UnSignTriggers.Raise(*this);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void ElectricalTrap::Unsubscribe() {
  if (ElectricalHandler* handler = _electricalHandler.Get(); handler && _subscribed)
    handler->Switch.Unsubscribe(this, &ElectricalTrap::OnSwitch);
  _subscribed = false;
}

void ElectricalTrap::OnDestroy() { Unsubscribe(); }

np::ParticleSystem* ElectricalTrap::Sparks() {
  // The flag remembers a failed search too, so a puddle without particles is not searched again on
  // each entry and exit.
  if (!_particleLookedUp) {
    _particleLookedUp = true;
    _particleSystem = GetComponentInChildren<np::ParticleSystem>(true);
  }
  return _particleSystem.Get();
}

void ElectricalTrap::PlayerOnEnterTrigger() {
  if (auto* sparks = Sparks()) sparks->Play();
}

void ElectricalTrap::PlayerOnExitTrigger() {
  if (auto* sparks = Sparks()) sparks->Stop();
}

void ElectricalTrap::OnTriggerEnter(np::Collider& other) {
  if (_isShoked) return;
  BrainPlayer* brain = FindBrainPlayer(other);
  if (!brain) return;
  // Set before the routine starts, so further colliders of the player entering the puddle do not
  // start a second shock.
  _isShoked = true;
  StartRoutine(Shock(brain));
}

np::Routine ElectricalTrap::Shock(np::Ref<BrainPlayer> brain) {
  FPSControllerPlayer* controller = brain ? brain->GetFPSControllerPlayer() : nullptr;
  PlayOn(_gameController.Get(), _audioClipShock);
  if (controller) {
    controller->Crounch();
    controller->BlockPlayer();
  }
  // The jolt throws the body along where it faces for a moment, then the kill.
  float left = 0.15f;
  // Each step is scaled by frame time, so the throw is about 0.15 times _shockPush at any frame
  // rate, plus the overshoot of the last frame. At 0.06 s a frame the loop runs three times and
  // the total is 0.18 times _shockPush.
  while (left > 0) {
    if (FPSControllerPlayer* c = controller ? brain->GetFPSControllerPlayer() : nullptr)
      if (np::CharacterController* body = c->GetCharacterController())
        body->Move(c->transform().forward() * (_shockPush * np::Time::deltaTime()));
    left -= np::Time::deltaTime();
    co_await np::NextFrame();
  }
  // The player may be gone after the waits, and then there is no one to unblock or kill.
  if (!brain) co_return;
  if (FPSControllerPlayer* c = brain->GetFPSControllerPlayer()) {
    c->UnBlockPlayer();
    c->Crounch();
  }
  // Cleared before the kill, so the puddle can shock again if the player comes back to it.
  _isShoked = false;
  brain->KillPlayer();
}

}  // namespace nightpaw

using nightpaw::ElectricalHandler;
using nightpaw::ElectricalPanel;
using nightpaw::ElectricalTrap;
NP_REGISTER(ElectricalPanel, Component) {
  type.Field("_audioClipFall", &ElectricalPanel::_audioClipFall).Field("_gameController", &ElectricalPanel::_gameController);
}
NP_REGISTER(ElectricalHandler, InteractiveItem) {
  type.Field("_electricalPanel", &ElectricalHandler::_electricalPanel)
      .Field("_audioClipSwitch", &ElectricalHandler::_audioClipSwitch)
      .Field("_audioClipGlitch", &ElectricalHandler::_audioClipGlitch)
      .Field("_gameController", &ElectricalHandler::_gameController)
      .Field("_rotateAngle", &ElectricalHandler::_rotateAngle)
      .Field("_rotateAngleOneStep", &ElectricalHandler::_rotateAngleOneStep)
      .Field("_particleSystem", &ElectricalHandler::_particleSystem);
}
NP_REGISTER(ElectricalTrap, FollowDay) {
  type.Field("_electricalHandler", &ElectricalTrap::_electricalHandler)
      .Field("_gameController", &ElectricalTrap::_gameController)
      .Field("_audioClipShock", &ElectricalTrap::_audioClipShock)
      .Field("_shockPush", &ElectricalTrap::_shockPush);
}
