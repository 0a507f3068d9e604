/*
 * Carries out what happens when breakable and pressable things in the world are used. Obstacles
 * and walls pay energy first, then lose strength or vanish; a refused or unfinished use unblocks
 * the object so it can be tried again. Buttons and the lever share one press that sounds and
 * raises an event, while the wall button starts a timed fall and cleanup. The key board checks the
 * piece in the hand, moves it into its cell and counts it, and the sewer lock reads its remaining
 * locks from that count.
 */
#include "items/breaking/breaking.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

namespace {
// A missing source or clip means silence, so callers pass what they have without checking.
void PlayOn(np::AudioSource* source, const std::shared_ptr<np::AudioClip>& clip) {
  if (source && clip) source->PlayOneShot(clip);
}
}  // namespace

// ---- Obstacles -----------------------------------------------------------------------------

bool DestructbleItem::TryUseItemHandPlayer(HandPlayer* hand) {
  // The first hand is kept while it exists; later ones are ignored.
  if (!_HandPlayer && hand) _HandPlayer = hand;
  return TryUseItem();
}

// Energy is paid before anything else, and a refusal leaves the strength untouched. The hit is
// worth 1 unless the held tool has a power of its own. With _countKick 3 and power 2, the first
// hit leaves 1 and unblocks, and the second leaves -1 and destroys.
void DestructbleItem::UseItem() {
  if (!SpendEnergyOnce(_energyController.Get(), _energyForCrash)) {
    UnBlock();
    return;
  }
  int power = 1;
  HandPlayer* hand = _HandPlayer.Get();
  if (auto* pickAxe = hand ? dynamic_cast<PickAxeItem*>(hand->GetItemInHand()) : nullptr) pickAxe->ShowUseEffect();
  if (auto* tool = hand ? dynamic_cast<IHavingPower*>(hand->GetItemInHand()) : nullptr)
    if (PowerForItem* p = tool->GetPowerForItem()) power = p->ApplyPower();
  _countKick -= power;
  // Raised after the strength has dropped but before removal, so a listener can read AmountLifes,
  // which may be zero or below on the last hit.
  Hited.Raise();
  if (_countKick <= 0)
    Destructed();
  else
    UnBlock();
}

void DestructbleItem::Destructed() { Remove(gameObject()); }

void WallBrokenItem::UseItem() {
  if (!SpendEnergyOnce(_energyController.Get(), _energyForUsing)) {
    UnBlock();
    return;
  }
  PlayOn(EffectsAudio(), _audioClipBrokenWall.Get());
  // The effectors are told while the wall still exists; Remove has to stay last.
  EffectorRun.Raise();
  Remove(gameObject());
}

// ---- Buttons and levers --------------------------------------------------------------------

void DisposibleButtonWallOpenerItem::ExecuteAction() {
  if (_pressed) return;
  // Set before any effect and not cleared here, so a second press does nothing.
  _pressed = true;
  // The floor's collider goes off before the wall is released, otherwise the wall would land on
  // it.
  np::Collider* floor = _floorPart ? _floorPart->GetComponent<np::Collider>() : nullptr;
  if (floor) floor->SetEnabled(false);
  if (!_pointButton && transform().childCount() > 0) _pointButton = &transform().GetChild(0)->gameObject();
  auto* hub = _gameController.Get();
  PlayOn(hub ? hub->GetAudio() : nullptr, _audioClipClick.Get());
  PlayOn(hub ? hub->GetAudio() : nullptr, _wallOpen.Get());
  // Both settings are needed: a kinematic body ignores gravity, and a free one without gravity
  // would just hang there.
  if (np::Rigidbody* wall = _rigidbodyWall.Get()) {
    wall->SetUseGravity(true);
    wall->SetKinematic(false);
  }
  if (np::GameObject* cap = _pointButton.Get()) {
    // The cap sinks along its parent's axes, for example from a local height of 0.10 to 0.06.
    np::Transform& t = cap->transform();
    t.SetLocalPosition(t.localPosition() - np::Vec3(0, 0.04f, 0));
  }
  np::Collider* own = _collider ? _collider.Get() : GetComponent<np::Collider>();
  if (own) np::Destroy(own);
  StartRoutine(ClearAfter(3.0f));
}

// References are read again after the wait, since the wall or floor may have gone by then. The
// last call destroys this component, not its object, so the button stays in view; nothing may use
// the component after it.
np::Routine DisposibleButtonWallOpenerItem::ClearAfter(float seconds) {
  co_await np::Seconds(seconds);
  if (np::Rigidbody* wall = _rigidbodyWall.Get()) np::Destroy(wall->gameObject());
  if (np::GameObject* part = _floorPart.Get())
    if (auto* floor = part->GetComponent<np::Collider>()) floor->SetEnabled(true);
  np::Destroy(*this);
}

// The shared end of a button's use and a lever's turn, so listeners of ButtonPressed need not know
// which it was.
void Game3DButton::Press() {
  auto* hub = _gameController.Get();
  PlayOn(hub ? hub->GetAudio() : nullptr, _pressSound.Get());
  ButtonPressed.Raise();
}

void Game3DButton::UseItem() { Press(); }

void HadlerUpDownButton::Start() {
  // The target is fixed once. If a use came first and the lever had already moved 3 degrees, a
  // second calculation would aim for 93 instead of 90.
  if (_targetReady) return;
  _targetReady = true;
  _targetRotate = transform().localRotation() * np::QuatFromEuler(np::Vec3(_rotateAngle, 0, 0));
}

void HadlerUpDownButton::UseItem() {
  // _isBlocked covers the time while it turns and _turned the time after, so two turns never run
  // together.
  if (_turned || _isBlocked) return;
  Start();  // a use in its very first frame turns from where it stands
  Block();
  StartRoutine(Turn());
}

np::Routine HadlerUpDownButton::Turn() {
  // The step is in degrees per second: 90 at 180 takes half a second. The lower limit keeps a zero
  // or negative setting from leaving the loop without progress.
  const float step = std::max(_rotateAngleOneStep, 1e-3f);
  while (np::AngleBetween(transform().localRotation(), _targetRotate) > 0.01f) {
    transform().SetLocalRotation(np::RotateTowards(transform().localRotation(), _targetRotate, step * np::Time::deltaTime()));
    co_await np::NextFrame();
  }
  // The loop stops within 0.01 degrees, so the exact target is set here. _turned is set before the
  // press so that listeners already find IsTurned true.
  transform().SetLocalRotation(_targetRotate);
  _turned = true;
  Press();  // it stays blocked: a lever works once
}

int SewerLockDoorSystem::GetLockers() {
  // Five cells with three pieces placed count as two locks.
  if (PuzzleBoardOfKey* board = _puzzleBoardOfKey.Get()) return board->GetEmptyCellForPuzzles();
  // Without its board the lock counts what hangs on it, as any lock does.
  return LockDoorSystem::GetLockers();
}

// ---- Key pieces ----------------------------------------------------------------------------

void XMasTreeToyKeyPuzzleItem::LateAwake() {
  // The siblings stay hidden until ActivatePlaceFunctionally shows them.
  for (auto& toy : SiblingXMasToysOnTree)
    if (auto* g = toy.Get()) g->SetActive(false);
  // Authored hanging on the tree, it comes off to be found; authored elsewhere (a day's child),
  // it stays under its parent so that the day still shows and hides it.
  if (np::Transform* parent = transform().parent(); parent && parent->gameObject().GetComponent<PuzzleBoardOfKey>())
    transform().SetParent(nullptr, true);
}

void XMasTreeToyKeyPuzzleItem::ActivatePlaceFunctionally() {
  for (auto& toy : SiblingXMasToysOnTree)
    if (auto* g = toy.Get()) g->SetActive(true);
}

int PuzzleBoardOfKey::GetTotalCount() {
  // Cells are counted on first need and the number is kept, so cells added later don't count.
  // Below zero means not counted yet, which IsCollected takes as not collected; a board with no
  // cells counts as collected once counted.
  if (_totalCount < 0) _totalCount = static_cast<int>(GetComponentsInChildren<KeyPuzzleCell>(true).size());
  return _totalCount;
}

// Null covers no hand, an empty hand and a held item that is no key piece.
KeyPuzzleItem* PuzzleBoardOfKey::PieceInHand() const {
  HandPlayer* hand = _handPlayer.Get();
  return hand ? dynamic_cast<KeyPuzzleItem*>(hand->GetItemInHand()) : nullptr;
}

bool PuzzleBoardOfKey::TryUseItemHandPlayer(HandPlayer* hand) {
  // Counting first lets the IsCollected check in TryUseItem work from a real total. Unlike the
  // obstacle, the board takes the newest hand; a null one leaves the last in place.
  GetTotalCount();
  if (hand) _handPlayer = hand;
  return TryUseItem();
}

bool PuzzleBoardOfKey::TryUseItem() {
  if (_isBlocked || IsCollected()) return false;
  KeyPuzzleItem* piece = PieceInHand();
  // Nothing to place: a refusal that names the first missing piece, never a placement of nothing.
  // A piece of another board is no piece of this one.
  if (!piece || !piece->ParentInPlace() || !piece->ParentInPlace()->transform().IsChildOf(transform())) {
    if (!AccessRepeatAction) FallUse();
    return false;
  }
  // The piece is noted here because UseItem works from this reference and doesn't look in the hand
  // again.
  _puzzleBoardOfKeyInHand = piece;
  Block();
  UseItem();
  return true;
}

void PuzzleBoardOfKey::UseItem() {
  KeyPuzzleItem* piece = _puzzleBoardOfKeyInHand.Get();
  _puzzleBoardOfKeyInHand.Reset();
  // A direct call without TryUseItem finds no piece, so it unblocks and counts nothing.
  if (!piece) {
    UnBlock();
    return;
  }
  IsTaking = true;
  // The parent comes first, because the zero position and the angles are meant relative to the
  // cell.
  piece->transform().SetParent(&piece->ParentInPlace()->transform(), false);
  piece->transform().SetLocalPosition(np::Vec3(0));
  piece->transform().SetLocalEulerAngles(QuaternionPositionInPlace);
  piece->InPlace();
  piece->InPuzzlePlace.Raise();
  ++_currentCount;
  // With three cells, the second piece gives 2 and unblocks; the third gives 3, plays the effects
  // and raises the event. The board then stays blocked, so the event is not repeated through
  // TryUseItem.
  if (_currentCount < GetTotalCount()) {
    UnBlock();
    return;
  }
  for (auto* effect : GetComponentsInChildren<np::ParticleSystem>(true)) effect->Play();
  PuzzlesWasCollected.Raise();
}

// ---- Picture -------------------------------------------------------------------------------

void PictureEyeCat::UseItem() {
  PlayOn(EffectsAudio(), _audioClipBroken.Get());
  const np::Vec3 at = transform().position();
  for (const auto& fragment : _fragmetsOfItems) {
    if (!fragment) continue;
    // Fragments appear at the picture's position but unrotated, whatever way the picture hangs.
    // They are switched on in case the template is inactive.
    if (auto* piece = np::Instantiate(fragment, at, np::Quat(1, 0, 0, 0))) piece->SetActive(true);
  }
  Remove(gameObject());
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(DestructbleItem, RequireInteractiveItem) {
  type.Field("_energyForCrash", &DestructbleItem::_energyForCrash)
      .Field("_energyController", &DestructbleItem::_energyController)
      .Field("_countKick", &DestructbleItem::_countKick);
}
NP_REGISTER(WallBrokenItem, RequireInteractiveItem) {
  type.Field("_audioClipBrokenWall", &WallBrokenItem::_audioClipBrokenWall)
      .Field("_energyController", &WallBrokenItem::_energyController)
      .Field("_energyForUsing", &WallBrokenItem::_energyForUsing);
}
NP_REGISTER(DisposibleButtonWallOpenerItem, DisposableItem) {
  type.Field("_rigidbodyWall", &DisposibleButtonWallOpenerItem::_rigidbodyWall)
      .Field("_gameController", &DisposibleButtonWallOpenerItem::_gameController)
      .Field("_audioClipClick", &DisposibleButtonWallOpenerItem::_audioClipClick)
      .Field("_wallOpen", &DisposibleButtonWallOpenerItem::_wallOpen)
      .Field("_floorPart", &DisposibleButtonWallOpenerItem::_floorPart)
      .Field("_pointButton", &DisposibleButtonWallOpenerItem::_pointButton)
      .Field("_collider", &DisposibleButtonWallOpenerItem::_collider);
}
NP_REGISTER(Game3DButton, InteractiveItem) {
  type.Field("_pressSound", &Game3DButton::_pressSound).Field("_gameController", &Game3DButton::_gameController);
}
NP_REGISTER(SewerLockDoorSystem, LockDoorSystem) { type.Field("_puzzleBoardOfKey", &SewerLockDoorSystem::_puzzleBoardOfKey); }
NP_REGISTER(HadlerUpDownButton, Game3DButton) {
  type.Field("_rotateAngle", &HadlerUpDownButton::_rotateAngle)
      .Field("_rotateAngleOneStep", &HadlerUpDownButton::_rotateAngleOneStep);
}
NP_REGISTER(KeyPuzzleItem, MovedPickUpTaskItem) { type.Field("_keyPlace", &KeyPuzzleItem::_keyPlace); }
NP_REGISTER(XMasTreeToyKeyPuzzleItem, KeyPuzzleItem) {
  type.Field("SiblingXMasToysOnTree", &XMasTreeToyKeyPuzzleItem::SiblingXMasToysOnTree);
}
// A cell has no data: the board just counts these components among its children.
NP_REGISTER(KeyPuzzleCell, Component) {}
// The placed count is a field, so a board can start partly filled; the total comes from the cells.
NP_REGISTER(PuzzleBoardOfKey, TakingAwayItem) { type.Field("_currentCount", &PuzzleBoardOfKey::_currentCount); }
NP_REGISTER(PictureEyeCat, RequireInteractiveItem) {
  type.Field("_audioClipBroken", &PictureEyeCat::_audioClipBroken)
      .Field("_fragmetsOfItems", &PictureEyeCat::_fragmetsOfItems);
}
