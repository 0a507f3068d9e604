/*
 * Takes a life at each handled death, puts the player back at the respawn place and runs the death
 * show. LivePlayer subscribes to PlayerDied on a reload and unsubscribes as it fires, so the next
 * death counts only after another reload. RespawnerPlayer instead keeps its subscriptions until
 * game over. Changes to the count reach LivesUI through ChangeLive, while the death camera runs as
 * a routine and reports its end through EndDiedShow.
 */
#include "player/live_player.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/text.hpp"
#include "player/fps_controller_player.hpp"
#include "session/difficulty.hpp"
#include "session/game_session_data.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

// ---- LivePlayer ----

void LivePlayer::PlayerAwake() { _currentLiveCount = _liveCount; }

void LivePlayer::SetDifficultyParams(const DifficultyScriptableObj& mode) {
  // Sets the maximum and the current count together, so a call also refills the lives. A profile
  // value of 5 gives 5 of 5; -1 is clamped to 0 of 0.
  _liveCount = _currentLiveCount = std::max(mode.PlayerLivesCount, 0);
  ChangeLive.Raise(_currentLiveCount);
}

bool LivePlayer::CanRespawn() const {
  // Ghost mode is tested apart from the count because OnPlayerDied lowers the count in that mode
  // too, down to 0.
  return GameSessionData::CurrentValueDifficulty == GameSessionData::GhostMode || _currentLiveCount > 0;
}

bool LivePlayer::TryTreatPlayer() {
  // With _liveCount 3 and 2 lives left, one call gives 3 and returns true; the next finds 3 >= 3
  // and returns false.
  if (_currentLiveCount >= _liveCount || GameSessionData::CurrentValueDifficulty == GameSessionData::GhostMode)
    return false;
  ++_currentLiveCount;
  ChangeLive.Raise(_currentLiveCount);
  return true;
}

void LivePlayer::ChangeIsAlive(bool state) {
  _isAlive = state;
  ChangeAlive.Raise(state);
}

void LivePlayer::OnPlayerReload() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Subscribe(this, &LivePlayer::OnPlayerDied);
  ChangeIsAlive(true);
}

void LivePlayer::OnPlayerDied() {
  if (BrainPlayer* brain = GetBrainPlayer()) brain->PlayerDied.Unsubscribe(this, &LivePlayer::OnPlayerDied);
  // Comes before the life is taken: with 3 lives left, ChangeAlive listeners still read 3 from
  // CurrentLiveCount(), and ChangeLive then reports 2.
  ChangeIsAlive(false);
  // Ghost mode allows deaths at 0 lives, so without the clamp the count would go negative.
  _currentLiveCount = std::max(_currentLiveCount - 1, 0);
  ChangeLive.Raise(_currentLiveCount);
}

// ---- RespawnerPlayer ----

void RespawnerPlayer::OnPlayerReload() {
  // These subscriptions outlive a death, so a second reload must not add them again. The flag is
  // set only once a brain was found, which lets a later reload retry.
  if (_isSignedEventOnReloadPlayer) return;
  if (BrainPlayer* brain = GetBrainPlayer()) {
    brain->PlayerRespawn.Subscribe(this, &RespawnerPlayer::Respawn);
    brain->PlayerGameOver.Subscribe(this, &RespawnerPlayer::OnGameOverUnsubscribe);
    _isSignedEventOnReloadPlayer = true;
  }
}

void RespawnerPlayer::OnGameOverUnsubscribe() {
  if (BrainPlayer* brain = GetBrainPlayer()) {
    brain->PlayerRespawn.Unsubscribe(this, &RespawnerPlayer::Respawn);
    brain->PlayerGameOver.Unsubscribe(this, &RespawnerPlayer::OnGameOverUnsubscribe);
  }
  // Cleared so that a reload after the game over subscribes afresh.
  _isSignedEventOnReloadPlayer = false;
}

void RespawnerPlayer::Respawn() { MoveToRespawnPlace(); }
void RespawnerPlayer::ActionSleepTimePlayer() { MoveToRespawnPlace(); }

void RespawnerPlayer::MoveToRespawnPlace() {
  BrainPlayer* brain = GetBrainPlayer();
  FPSControllerPlayer* fps = brain ? brain->GetFPSControllerPlayer() : nullptr;
  np::GameObject* place = _respawnPosition.Get();
  // Without a place the player is not moved and the error is logged; a missing brain or controller
  // ends the move silently.
  if (!place) {
    np::Log::Error("RespawnerPlayer on \"", gameObject().name(), "\": no respawn place; the player stays where it is");
    return;
  }
  if (fps) fps->PortingPlayer(place, true, 0.0f);
}

// ---- DiedCamera ----

void DiedCamera::Awake() {
  _animator = GetComponent<np::Animator>();
  _audioSource = GetComponent<np::AudioSource>();
}

void DiedCamera::Start() { StartRoutine(ShowDeath()); }

np::Routine DiedCamera::ShowDeath() {
  if (auto* body = GetComponent<np::Rigidbody>()) body->AddForce(np::Vec3(2, 0, 4), np::ForceMode::Impulse);
  if (auto* source = _audioSource.Get()) {
    source->Play();
    if (auto clip = _audioClip.Get()) source->PlayOneShot(clip);
  }
  // The force and the sounds start first, and the animation follows after the delay, 0.5 seconds
  // by default.
  co_await np::Seconds(_delayAnimation);
  if (auto* animator = _animator.Get()) {
    animator->SetTrigger("StartDied");
  } else {
    np::Log::Error("DiedCamera on \"", gameObject().name(), "\": no Animator; the death ends without its animation");
    // With no Animator there is no key frame to call EndAnimation, and HeadPlayer would wait for
    // EndDiedShow without end.
    EndAnimation();
  }
}

void DiedCamera::EndAnimation() {
  if (_ended) return;  // a second key-frame event must not end a second death
  _ended = true;
  // Raised before the object is destroyed, so HeadPlayer can still reach this camera to
  // unsubscribe from it.
  EndDiedShow.Raise();
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

// ---- BloodDeadCam ----

void BloodDeadCam::Start() {
  _startPosition = transform().localPosition();
  // Only the local height changes; x and z stay as placed, so the slide is purely vertical
  // relative to the parent.
  _targetPosition = np::Vec3(_startPosition.x, _targetYPosition, _startPosition.z);
  StartRoutine(Slide());
}

np::Routine BloodDeadCam::Slide() {
  // The dot product is the squared distance, so 0.001 means about 0.032 units: the slide stops
  // that close to the target and does not snap onto it. At the default speed of 0.07, a slide of
  // 0.5 units takes about 6.7 seconds.
  while (glm::dot(transform().localPosition() - _targetPosition, transform().localPosition() - _targetPosition) >= 0.001f) {
    transform().SetLocalPosition(np::MoveTowards(transform().localPosition(), _targetPosition, _speed * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
}

// ---- BloodSpawner ----

void BloodSpawner::Awake() {
  if (auto* brain = _brainPlayer.Get()) brain->PlayerDied.Subscribe(this, &BloodSpawner::OnPlayerDied);
}

void BloodSpawner::OnPlayerDied() {
  // Unsubscribes before the checks below, so the first death uses up the single chance even when
  // the parent or the template is not set.
  if (auto* brain = _brainPlayer.Get()) brain->PlayerDied.Unsubscribe(this, &BloodSpawner::OnPlayerDied);
  np::GameObject* parent = _spawnPointAndParent.Get();
  if (!parent || !_bloodTemplate) return;
  np::Instantiate(_bloodTemplate, parent->transform().position(), parent->transform().rotation(), &parent->transform());
}

// ---- LivesUI ----

void LivesUI::Awake() {
  // Nothing is written to the text here; it keeps its initial content until the first ChangeLive,
  // which SetDifficultyParams also raises.
  if (auto* live = _livePlayer.Get()) live->ChangeLive.Subscribe(this, &LivesUI::OnChangeLive);
  if (auto* scene = _sceneController.Get()) scene->BeforeCloseScene.Subscribe(this, &LivesUI::OnBeforeCloseScene);
}

void LivesUI::OnChangeLive(int count) {
  if (auto* text = _countLiveDisplay.Get()) text->SetText(std::to_string(count));
}

void LivesUI::OnBeforeCloseScene() {
  // Lets go of both sources before the scene closes, so a later life change no longer reaches this
  // display.
  if (auto* live = _livePlayer.Get()) live->ChangeLive.Unsubscribe(this, &LivesUI::OnChangeLive);
  if (auto* scene = _sceneController.Get()) scene->BeforeCloseScene.Unsubscribe(this, &LivesUI::OnBeforeCloseScene);
}

}  // namespace nightpaw

using nightpaw::BloodAtBed;
using nightpaw::BloodDeadCam;
using nightpaw::BloodSpawner;
using nightpaw::DiedCamera;
using nightpaw::LivePlayer;
using nightpaw::LivesUI;
using nightpaw::RespawnerPlayer;
NP_REGISTER(LivePlayer, Player) { type.Field("_liveCount", &LivePlayer::_liveCount); }
NP_REGISTER(RespawnerPlayer, Player) { type.Field("_respawnPosition", &RespawnerPlayer::_respawnPosition); }
NP_REGISTER(DiedCamera, Component) {
  type.Field("_audioClip", &DiedCamera::_audioClip).Field("_delayAnimation", &DiedCamera::_delayAnimation);
  // When an Animator is present, nothing in C++ here calls EndAnimation; the key frame needs this
  // registration to end the death show.
  type.Operation("EndAnimation", &DiedCamera::EndAnimation);
}
NP_REGISTER(BloodDeadCam, Component) {
  type.Field("_targetYPosition", &BloodDeadCam::_targetYPosition).Field("_speed", &BloodDeadCam::_speed);
}
NP_REGISTER(BloodSpawner, Component) {
  type.Field("_bloodTemplate", &BloodSpawner::_bloodTemplate)
      .Field("_spawnPointAndParent", &BloodSpawner::_spawnPointAndParent)
      .Field("_brainPlayer", &BloodSpawner::_brainPlayer);
}
NP_REGISTER(BloodAtBed, Component) {}
NP_REGISTER(LivesUI, Component) {
  type.Field("_countLiveDisplay", &LivesUI::_countLiveDisplay)
      .Field("_livePlayer", &LivesUI::_livePlayer)
      .Field("_sceneController", &LivesUI::_sceneController);
}
