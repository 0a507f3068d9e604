/*
 * Switches a music source between its default clip and a chase clip, and plays one-shot sounds
 * whose component then removes itself. A chase starts the chase clip and subscribes to that enemy;
 * its end starts a routine that waits one clip length and puts the default back. One-shot sounds
 * run on the game controller's source, started by a trigger event or a direct call.
 */
#include "ui/audio/music_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "ui/captions.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {

// ---- MusicController ----

void MusicController::Awake() {
  _audioSource = GetComponent<np::AudioSource>();
  np::AudioSource* source = _audioSource.Get();
  if (!source) {
    np::Log::Error("MusicController on \"", gameObject().name(), "\": no AudioSource on the same object; no music");
    return;
  }
  if (CanvasUIGroup* group = _canvasUIGroupWithMusicSetting.Get()) group->CanvasHideGroup.Subscribe(this, &MusicController::SetVolume);
  // Read before SetVolume changes the source, since later settings scale from this value: 0.8 at a
  // setting of 50 gives 0.4.
  _fullVolume = source->volume();
  _deafaultMusic = source->clip();
  if (auto chase = _chaseMusic.Get()) _lenghtChaseMusic = chase->length();
  SetVolume();
}

void MusicController::OnDestroy() {
  if (CanvasUIGroup* group = _canvasUIGroupWithMusicSetting.Get()) group->CanvasHideGroup.Unsubscribe(this, &MusicController::SetVolume);
}

void MusicController::SetVolume() {
  if (np::AudioSource* source = _audioSource.Get())
    source->SetVolume(_fullVolume * static_cast<float>(GameSessionData::MusicVolume) / 100.0f);
}

// While _isPlayChaseMusic is set, further calls return before subscribing, so the enemy that
// started the music is the one that ends it. The flag stays set until BackToDefaultMusic finishes.
void MusicController::PlayEnemyChaseMusic(IChaseEnemy& enemy) {
  if (_isPlayChaseMusic) return;
  enemy.EndOfChaseEnemy.Subscribe(this, &MusicController::EndOfChaseEnemy);
  _isPlayChaseMusic = true;
  if (np::AudioSource* source = _audioSource.Get()) {
    source->SetClip(_chaseMusic.Get());
    source->Play();
  }
}

void MusicController::EndOfChaseEnemy(IChaseEnemy& enemy) {
  enemy.EndOfChaseEnemy.Unsubscribe(this, &MusicController::EndOfChaseEnemy);
  if (_waiting) return;
  _waiting = true;
  StartRoutine(BackToDefaultMusic());
}

// The wait counts from the end of the chase, not from the start of the clip: with a 30 second
// clip, a chase that ends after 12 seconds brings the default back at 42.
np::Routine MusicController::BackToDefaultMusic() {
  co_await np::Seconds(_lenghtChaseMusic);
  _waiting = false;
  if (np::AudioSource* source = _audioSource.Get()) {
    source->SetClip(_deafaultMusic);
    source->Play();
  }
  _isPlayChaseMusic = false;
}

// ---- FastPlaySound ----

void FastPlaySound::Awake() {
  if (ITriggerEventer* trigger = _triggerEventer.Get()) {
    trigger->RunActionEvent().Subscribe(this, &FastPlaySound::OnRunAction);
    _subscribed = true;
  }
}

// Runs on the trigger and again from OnDestroy; the flag makes the second call do nothing.
void FastPlaySound::Unsubscribe() {
  if (ITriggerEventer* trigger = _triggerEventer.Get(); trigger && _subscribed) trigger->RunActionEvent().Unsubscribe(this, &FastPlaySound::OnRunAction);
  _subscribed = false;
}

void FastPlaySound::OnDestroy() { Unsubscribe(); }

void FastPlaySound::OnRunAction() {
  // Comes before Play, which can end with this component destroyed.
  Unsubscribe();
  Play();
}

void FastPlaySound::SetGameController(GameController* gameController) { _gameController = gameController; }

void FastPlaySound::Play() {
  if (auto clip = _audioClip.Get()) Play(clip);
}

// Without a controller this returns before Remove, so the component stays and a later call can
// still play. Past that point it is removed even when the source or the clip is null.
void FastPlaySound::Play(std::shared_ptr<np::AudioClip> clip) {
  if (!_audioSource) {
    GameController* controller = _gameController.Get();
    if (!controller) {
      np::Log::Error("FastPlaySound on \"", gameObject().name(), "\": no game controller to play on; call SetGameController first");
      return;
    }
    _audioSource = controller->GetAudio();
  }
  if (np::AudioSource* source = _audioSource.Get(); source && clip) {
    source->PlayOneShot(clip);
    Captions::Raise(_caption);
  }
  Remove();
}

void FastPlaySound::Remove() { np::Destroy(this); }

}  // namespace nightpaw

using nightpaw::FastPlaySound;
using nightpaw::MusicController;

NP_REGISTER(MusicController, Component) {
  type.Field("_canvasUIGroupWithMusicSetting", &MusicController::_canvasUIGroupWithMusicSetting)
      .Field("_chaseMusic", &MusicController::_chaseMusic);
  type.Operation("SetVolume", &MusicController::SetVolume);
}
NP_REGISTER(FastPlaySound, Component) {
  type.Field("_gameController", &FastPlaySound::_gameController)
      .Field("_triggerEventer", &FastPlaySound::_triggerEventer)
      .Field("_audioClip", &FastPlaySound::_audioClip)
      .Field("_caption", &FastPlaySound::_caption);
  // The cast picks the overload without arguments, as the name alone is ambiguous.
  type.Operation("Play", static_cast<void (FastPlaySound::*)()>(&FastPlaySound::Play));
}
