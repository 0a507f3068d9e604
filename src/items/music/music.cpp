/*
 * Plays cassettes on a music player and runs the television's scare. A use of the player goes
 * through TryUseItem, which checks and blocks, then UseItem, which loads the cassette in the hand,
 * then the PlayMusic routine, which tells the listeners and unblocks at the end. The loaded clip
 * and its playing time stay in the player, so later uses can repeat them without a cassette. The
 * television blocks itself in the same way while its monster is out.
 */
#include "items/music/music.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/hand/hand_player.hpp"
#include "player/day_cycle.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- Cassette ------------------------------------------------------------------------------

float CassetteItem::GetLenghtClip() const {
  // The whole playing time, not one pass: a 30 second clip played 3 times gives 90. A missing clip
  // or a negative count gives 0.
  auto clip = _audioSetCassete.Get();
  return clip ? clip->length() * static_cast<float>(std::max(_countPlayForClip, 0)) : 0.0f;
}

void CassetteItem::Insert() {
  HasUsed = true;
  EndUseItemInHand.Raise(false);
}

// ---- Music player --------------------------------------------------------------------------

np::AudioSource* BoomBoxItem::Source() {
  if (!_audioSource) _audioSource = GetComponent<np::AudioSource>();
  return _audioSource.Get();
}

CassetteItem* BoomBoxItem::CassetteInHand() const {
  // Null until a hand has used the player once, and also when the hand holds something other than
  // a cassette.
  HandPlayer* hand = _handPlayer.Get();
  return hand ? dynamic_cast<CassetteItem*>(hand->GetItemInHand()) : nullptr;
}

bool BoomBoxItem::TryUseItemHandPlayer(HandPlayer* hand) {
  // The first hand is kept for CassetteInHand; later calls do not replace it.
  if (!_handPlayer && hand) _handPlayer = hand;
  return TryUseItem();
}

bool BoomBoxItem::TryUseItem() {
  // The switch clicks whatever follows, unless the music is playing.
  if (!_isBlocked)
    if (auto* source = Source(); source && _audioOn.Get()) source->PlayOneShot(_audioOn.Get());
  if (_isBlocked) return false;
  // Any cassette will do: the tasks are the cassettes, and one in the hand is enough.
  bool anyDone = false;
  for (auto& ref : taskers)
    if (TaskAdapter* adapter = ref.Get(); adapter && IsTaskDone(*adapter)) anyDone = true;
  // AccessRepeatAction is set once a cassette has gone in, so from then on an empty hand is
  // enough.
  if (!anyDone && !AccessRepeatAction) {
    FallUse();
    return false;
  }
  // Blocked before UseItem, because UseItem may unblock at once when there is nothing to play;
  // otherwise PlayMusic does it at the end.
  Block();
  UseItem();
  return true;
}

void BoomBoxItem::UseItem() {
  // A cassette in the hand replaces the loaded music; without one, a player that was loaded before
  // repeats what it has.
  CassetteItem* cassette = CassetteInHand();
  if (cassette || !AccessRepeatAction) {
    if (!cassette) {  // tasks met by something else than a cassette: nothing to play
      UnBlock();
      return;
    }
    AccessRepeatAction = true;
    // Clip and time are read before Insert, which gives the cassette up to be removed from the
    // hand.
    _currentAudioClip = cassette->AudioSetCassete();
    _clipLenght = cassette->GetLenghtClip();
    cassette->Insert();
    if (auto* source = Source()) {
      source->SetClip(_currentAudioClip);
      // This is the player's own insertion sound, not the cassette's music, though both fields
      // have the same name.
      if (_audioSetCassete.Get()) source->PlayOneShot(_audioSetCassete.Get());
    }
  }
  StartRoutine(PlayMusic());
}

np::Routine BoomBoxItem::PlayMusic() {
  _playing = true;
  // `_playing` is already true in this second of lead-in, so 90 seconds of music keep the player
  // blocked for 91.
  co_await np::Seconds(1.0f);
  MusicPlay.Raise(_clipLenght);
  if (auto* source = Source()) source->Play();
  co_await np::Seconds(_clipLenght);
  if (auto* source = Source()) source->Stop();
  // Cleared before MusicStop, so a listener that asks IsPlaying gets false; the player becomes
  // usable only after the listeners have run.
  _playing = false;
  MusicStop.Raise();
  UnBlock();
}

// ---- Television ----------------------------------------------------------------------------

bool TVInteractiveItem::ScreamerDue() const {
  // The prefab and both points must be set too; otherwise the television just makes its switch-on
  // sound.
  return !_isShowed && GameSessionData::CurrentDay >= 3 &&
         GameSessionData::CurrentScreamers == GameSessionData::ScreamerOn && _catMonsterInTVPrefab &&
         _spawnScreamerPoint && _screamerPosition;
}

void TVInteractiveItem::UseItem() {
  auto* hub = _gameController.Get();
  if (auto* audio = hub ? hub->GetAudio() : nullptr; audio && _audioClipOn.Get()) audio->PlayOneShot(_audioClipOn.Get());
  if (!ScreamerDue()) return;
  Block();
  StartRoutine(RunScreamer());
}

np::Routine TVInteractiveItem::RunScreamer() {
  np::Transform& spawn = _spawnScreamerPoint->transform();
  // The monster hangs under the spawn point, so moving that point below carries it along.
  _catMonsterInTV = np::Instantiate(_catMonsterInTVPrefab, &spawn);
  auto* hub = _gameController.Get();
  auto* audio = hub ? hub->GetAudio() : nullptr;
  auto scream = _audioClipCatScreamer.Get();
  if (audio && scream) audio->PlayOneShot(scream);
  _isShowed = true;
  // Both ends are local positions, so the two points are expected to share a parent.
  const np::Vec3 target = _screamerPosition ? _screamerPosition->transform().localPosition() : spawn.localPosition();
  // Checked anew each frame, as the point may be destroyed while the routine waits.
  while (_spawnScreamerPoint) {
    np::Transform& t = _spawnScreamerPoint->transform();
    const np::Vec3 d = target - t.localPosition();
    // The squared distance is compared, so the rush ends about 0.03 units from the target.
    if (glm::dot(d, d) < 0.001f) break;
    t.SetLocalPosition(np::MoveTowards(t.localPosition(), target, _speed * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  // Waits the scream's full length counted from the arrival, not from the moment it began.
  co_await np::Seconds(scream ? scream->length() : 0.0f);
  if (auto* g = _spawnScreamerPoint.Get()) np::Destroy(g);
  if (auto* g = _screamerPosition.Get()) np::Destroy(g);
  // ScreamerRunning turns false here, before the television can be used again.
  _catMonsterInTV.Reset();
  UnBlock();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(CassetteItem, PickUpTaskerItem) {
  type.Field("_audioSetCassete", &CassetteItem::_audioSetCassete).Field("_countPlayForClip", &CassetteItem::_countPlayForClip);
}
NP_REGISTER(BoomBoxItem, RequireInteractiveItem) {
  type.Field("_audioSetCassete", &BoomBoxItem::_audioSetCassete)
      .Field("_audioOn", &BoomBoxItem::_audioOn)
      .Field("_clipLenght", &BoomBoxItem::_clipLenght);
}
NP_REGISTER(CatMonsterInTV, Component) {
  type.Field("AudioClipScreamer1", &CatMonsterInTV::AudioClipScreamer1)
      .Field("AudioClipScreamer2", &CatMonsterInTV::AudioClipScreamer2);
}
NP_REGISTER(TVInteractiveItem, InteractiveItem) {
  type.Field("_daysManager", &TVInteractiveItem::_daysManager)
      .Field("_gameController", &TVInteractiveItem::_gameController)
      .Field("_audioClipOn", &TVInteractiveItem::_audioClipOn)
      .Field("_audioClipCatScreamer", &TVInteractiveItem::_audioClipCatScreamer)
      .Field("_catMonsterInTVPrefab", &TVInteractiveItem::_catMonsterInTVPrefab)
      .Field("_spawnScreamerPoint", &TVInteractiveItem::_spawnScreamerPoint)
      .Field("_screamerPosition", &TVInteractiveItem::_screamerPosition)
      .Field("_speed", &TVInteractiveItem::_speed)
      .Field("_isShowed", &TVInteractiveItem::_isShowed);
}
