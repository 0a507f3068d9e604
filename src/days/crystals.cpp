/*
 * Carries the crystal puzzle from step to step through events: a component subscribes to the next
 * thing it waits for, starts it, and unsubscribes when it is over. Parts on pedestals make a
 * crystal grow; that crystal on its own pedestal moves a door and arms a rope; the torn rope
 * throws the crystal and moves the door again. References to other objects are checked at each
 * use, since either side may be gone first. Flags guard the steps that must happen once, and they
 * are set before events are raised, so a handler that calls back finds the step already taken.
 */
#include "days/crystals.hpp"

#include "days/triggers.hpp"
#include "days/world_utilities.hpp"
#include "enemies/cat_enemy.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/scene_controller.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/registry.hpp"
#include "items/hand/hand_player.hpp"
#include "player/live_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

// ---- crystals ----

void CrystalItem::PlayHighlight() {
  if (auto* effect = GetComponentInChildren<np::ParticleSystem>(true)) {
    // The effect may sit on an inactive object, so it is switched on before it is played.
    effect->gameObject().SetActive(true);
    effect->Play();
  }
}

void CrysralPartItem::LateAwake() {
  Block();
  gameObject().SetActive(false);
}

void CrysralPartItem::ShowCrystal() {
  UnBlock();
  // Leaves the rock's hierarchy first, so that whatever then happens to the rock's object does not
  // reach the part.
  transform().SetParent(nullptr, true);
  gameObject().SetActive(true);
  PlayHighlight();
}

// Looks the mover up on first need and keeps the reference; once OnGrown has reset it, the next
// call searches again.
ObjectMover* BlueCrystalItem::Mover() {
  if (!_mover) _mover = GetComponent<ObjectMover>();
  return _mover.Get();
}

void BlueCrystalItem::GrowCrystal() {
  ObjectMover* mover = Mover();
  // Only a missing mover is reported; a second call while the crystal grows is ignored silently.
  if (!mover || _growing) {
    if (!mover) np::Log::Error("BlueCrystalItem on \"", gameObject().name(), "\": no ObjectMover to grow with");
    return;
  }
  _growing = true;
  // Subscribed before the move starts, so its end cannot be missed.
  mover->MovingEnded.Subscribe(this, &BlueCrystalItem::OnGrown);
  auto* hub = _gameController.Get();
  mover->ActivateMover(hub ? hub->GetAudio() : nullptr);
  mover->Move();
}

void BlueCrystalItem::OnGrown() {
  _growing = false;
  if (ObjectMover* mover = Mover()) {
    mover->MovingEnded.Unsubscribe(this, &BlueCrystalItem::OnGrown);
    // Growing happens once: with the mover gone, a later GrowCrystal has nothing to move and stops
    // at its check.
    np::Destroy(mover);
  }
  _mover.Reset();
  PlayHighlight();
  UnBlock();
}

void BlueCrystalItem::OnDestroy() {
  // Uses the kept reference rather than Mover(), so no component is searched for during
  // destruction.
  if (auto* mover = _mover.Get()) mover->MovingEnded.Unsubscribe(this, &BlueCrystalItem::OnGrown);
}

void BlueCrystalItem::AddCrystalThrower() {
  // The thrower component itself marks a crystal as thrown, so a second call adds nothing.
  if (GetComponent<CrystalActivated>()) return;
  auto* thrower = gameObject().AddComponent<CrystalActivated>();
  // The added component has no shards of its own; they must be handed over before it can hit the
  // floor and break.
  thrower->_partStoneExplosion = _partStoneExplosionPrefab;
  thrower->Fall();
}

void CrystalActivated::Fall() {
  Item* item = GetComponent<Item>();
  // Blocked so that it cannot be taken while it falls.
  if (item) item->Block();
  // Climbs from the parent to the nearest object with a TakingAwayItem, or to the topmost parent
  // if there is none. For a crystal under a point under a pedestal under a hall, the point has no
  // such component and the climb stops at the pedestal. This must come before the crystal is
  // detached below, which loses the parent.
  np::Transform* from = transform().parent();
  while (from && from->parent() && !from->gameObject().GetComponent<TakingAwayItem>()) from = from->parent();
  if (from) _thrownFrom = &from->gameObject();
  transform().SetParent(nullptr, true);
  if (auto* body = GetComponent<np::Rigidbody>()) {
    // A kinematic body ignores forces, so this is cleared before the push, which goes against the
    // crystal's forward direction.
    body->SetKinematic(false);
    body->SetUseGravity(true);
    body->AddForce(-4.0f * transform().forward(), np::ForceMode::Impulse);
  }
  _isActive = true;
}

void CrystalActivated::OnCollisionEnter(const np::Collision& collision) {
  // Contacts count only after Fall. The walk from the struck object up through its parents makes
  // each collider below the pedestal count as the pedestal, not just one on its root. For a unit
  // normal the limit of 0.5 means within 60 degrees of straight up: a slope of 45 degrees gives
  // about 0.71 and breaks the crystal, a wall gives 0 and does not.
  if (!_isActive || !collision.gameObject) return;
  if (np::GameObject* from = _thrownFrom.Get())
    for (const np::Transform* t = &collision.gameObject->transform(); t; t = t->parent())
      if (&t->gameObject() == from) return;
  // A floor: the contact pushes it up.
  if (collision.normal.y > 0.5f) Broke();
}

void CrystalActivated::Broke() {
  if (!_isActive) return;
  // Cleared before Crashed is raised, so several contacts in a row still give one event and one
  // burst.
  _isActive = false;
  Crashed.Raise();
  const np::Vec3 at = transform().position();
  if (_partStoneExplosion)
    if (np::GameObject* burst = np::Instantiate(_partStoneExplosion, at, np::Quat(1, 0, 0, 0))) np::Destroy(*burst, 2.0f);
  // Deactivating hides the crystal at once, whenever the requested destruction is carried out.
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void PartStoneExplosion::Start() {
  const np::Vec3 centre = transform().position();
  for (auto* body : GetComponentsInChildren<np::Rigidbody>()) body->AddExplosionForce(_force, centre, _radius);
}

// ---- the black crystal ----

void BlackCrystalItem::LateAwake() {
  Block();
  if (auto* cat = _catEmemy.Get()) {
    // The subscription outlasts the deactivation below: the event is what brings the inactive
    // object back.
    cat->CatKilled.Subscribe(this, &BlackCrystalItem::OnCatKilled);
    _subscribed = true;
  } else {
    np::Log::Error("BlackCrystalItem on \"", gameObject().name(), "\": no _catEmemy; it never shows");
  }
  gameObject().SetActive(false);
}

void BlackCrystalItem::OnDestroy() {
  if (auto* cat = _catEmemy.Get(); cat && _subscribed) cat->CatKilled.Unsubscribe(this, &BlackCrystalItem::OnCatKilled);
}

void BlackCrystalItem::OnCatKilled() {
  // Dropped first, so a later kill cannot highlight and unblock a crystal that may already have
  // been taken.
  if (auto* cat = _catEmemy.Get()) cat->CatKilled.Unsubscribe(this, &BlackCrystalItem::OnCatKilled);
  _subscribed = false;
  gameObject().SetActive(true);
  PlayHighlight();
  UnBlock();
}

void BlackCrystalPedestalTaker::ApplyMission(MissionType mission) {
  // Overwrites the scene that StartFinalShow loads, so it must run before the door has finished
  // moving; other missions keep the registered value.
  if (mission == MissionType::XMas2) _sceneForShow = _sceneForShowXMas;
}

void BlackCrystalPedestalTaker::ObserveAutomaticDoor() {
  // Unlike the base pedestal, this one listens to the door's first move, since the end of that
  // move loads the ending. The subscription has to precede the base call, which starts the door.
  if (auto* door = _automaticGridDoor.Get(); door && !_doorSubscribed) {
    door->MovingEnded.Subscribe(this, &BlackCrystalPedestalTaker::OnMovingEnded);
    _doorSubscribed = true;
  }
  CrystalPedestalTaker::ObserveAutomaticDoor();
}

void BlackCrystalPedestalTaker::OnMovingEnded() {
  if (auto* door = _automaticGridDoor.Get()) door->MovingEnded.Unsubscribe(this, &BlackCrystalPedestalTaker::OnMovingEnded);
  _doorSubscribed = false;
  StartFinalShow();
  // The base handler comes last because it destroys the door's mover.
  CrystalPedestalTaker::OnMovingEnded();
}

void BlackCrystalPedestalTaker::StartFinalShow() {
  if (auto* controller = _GameSceneController.Get())
    controller->LoadFinalScene(_sceneForShow);
  else
    np::Log::Error("BlackCrystalPedestalTaker on \"", gameObject().name(), "\": no _GameSceneController to load the ending");
}

// ---- the rope ----

const np::TemplateRef* RopeItem::Taut() {
  if (!InHand) return nullptr;
  // Marked as used before the event goes out, so listeners already see the rope as spent.
  HasUsed = true;
  EndUseItemInHand.Raise(false);
  // The address of the item's own field: it is valid only as long as this item exists.
  return &_tautRopePrefab;
}

// The cat's body is kinematic and so is a volume without a body: physics never pairs the two, so
// the rope also looks for the cat inside its box at every step.
void TautRope::FixedUpdate() {
  if (_torn) return;
  auto* box = GetComponent<np::BoxCollider>();
  if (!box) return;
  const np::Transform& t = transform();
  const np::Vec3 centre = t.TransformPoint(box->_center);
  // Half extents in world scale, component by component: a size of (4, 1, 1) with scale (1, 2, 1)
  // gives (2, 1, 0.5). The rotation is passed separately to the query.
  const np::Vec3 half = 0.5f * box->_size * t.lossyScale();
  // The parents of each hit are searched as well, so a collider on a limb of the cat is enough.
  for (np::Collider* c : np::Physics::OverlapBox(centre, half, t.rotation()))
    if (c->gameObject().GetComponentInParent<CatEmemy>()) {
      Tear();
      return;
    }
}

void TautRope::OnTriggerEnter(np::Collider& other) {
  if (!_torn && other.gameObject().GetComponentInParent<CatEmemy>()) Tear();
}

void TautRope::Tear() {
  // Set before the event, because the trigger callback and the box query can both find the cat;
  // whichever comes second sees a torn rope.
  _torn = true;
  RunAction.Raise();
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void RopePedestalTaker::Awake() {
  // A collider assigned in the scene wins; otherwise the post's own is used. It stays off until
  // WaitTearingRope turns it on.
  if (!_collider) _collider = GetComponent<np::Collider>();
  if (auto* collider = _collider.Get()) collider->SetEnabled(false);
}

void RopePedestalTaker::OnDestroy() {
  if (auto* rope = _tautRope.Get()) rope->RunAction.Unsubscribe(this, &RopePedestalTaker::OnRopeTorn);
}

void RopePedestalTaker::WaitTearingRope(std::function<void()> action) {
  if (auto* collider = _collider.Get()) collider->SetEnabled(true);
  // One action is held at a time; arming again replaces the earlier one.
  _actionAfterTear = std::move(action);
}

bool RopePedestalTaker::TryUseItemHandPlayer(HandPlayer* hand) {
  // Kept in a field because UseItem takes no argument; a null hand leaves the previous one in
  // place.
  if (hand) _handPlayer = hand;
  return TryUseItem();
}

void RopePedestalTaker::UseItem() {
  HandPlayer* hand = _handPlayer.Get();
  // Anything but a rope in the hand, or no hand at all, ends as a null template.
  auto* rope = hand ? dynamic_cast<RopeItem*>(hand->GetItemInHand()) : nullptr;
  const np::TemplateRef* taut = rope ? rope->Taut() : nullptr;
  if (!taut) {
    // Nothing was stretched, so the post is left open for another try.
    UnBlock();
    return;
  }
  np::GameObject* point = _pointForRope.Get();
  // Hung on the given point, or on the post itself without one. An empty template yields no object
  // and ends in the error below.
  np::GameObject* made = *taut ? np::Instantiate(*taut, point ? &point->transform() : &transform()) : nullptr;
  _tautRope = made ? made->GetComponentInChildren<TautRope>() : nullptr;
  if (auto* tautRope = _tautRope.Get())
    tautRope->RunAction.Subscribe(this, &RopePedestalTaker::OnRopeTorn);
  else
    np::Log::Error("RopePedestalTaker on \"", gameObject().name(), "\": the rope's template \"", taut->path, "\" has no TautRope");
  // Raised after the rope is stored and subscribed to, so listeners can already get it from
  // TautRopeMade.
  RopeWasTaut.Raise();
}

void RopePedestalTaker::OnRopeTorn() {
  if (auto* rope = _tautRope.Get()) rope->RunAction.Unsubscribe(this, &RopePedestalTaker::OnRopeTorn);
  // The action is moved out and the member cleared before the call. It therefore runs once, and if
  // it arms the post again through WaitTearingRope, the new action is not wiped afterwards. The
  // explicit null is needed because a moved-from std::function has no specified content.
  auto action = std::move(_actionAfterTear);
  _actionAfterTear = nullptr;
  if (action) action();
}

// ---- the claw and the main crystal ----

void RockCristalCrasher::OnCollisionEnter(const np::Collision& collision) {
  if (!collision.gameObject) return;
  // The component may sit above the collider that was struck, hence the search through the
  // parents.
  if (auto* crystal = collision.gameObject->GetComponentInParent<MainCrystallDestroyer>()) crystal->Crash(*this);
}

void MainCrystallDestroyer::Crash(RockCristalCrasher& rock) {
  // Several contacts can report the same landing; only the first one counts.
  if (_crashed) return;
  _crashed = true;
  np::Destroy(rock.gameObject());
  if (_explosion) {
    np::GameObject* point = _explosionParentPoint.Get();
    const np::Vec3 at = point ? point->transform().position() : transform().position();
    if (np::GameObject* burst = np::Instantiate(_explosion, at, np::Quat(1, 0, 0, 0))) np::Destroy(*burst, 3.0f);
  }
  Crashed.Raise();
  if (auto* cat = _catEmemy.Get()) cat->KillCatForever();
  // Played through the game controller's audio, not a source on this object, which is deactivated
  // just below.
  if (auto* hub = _gameController.Get())
    if (auto* audio = hub->GetAudio())
      if (auto clip = _audioClipCatsDeath.Get()) audio->PlayOneShot(clip);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void RespawnBehindShutDoor::Awake() {
  if (auto* mover = _objectMover.Get()) {
    mover->MovingEnded.Subscribe(this, &RespawnBehindShutDoor::OnMovingEnded);
    _subscribed = true;
  }
}

void RespawnBehindShutDoor::OnDestroy() {
  if (auto* mover = _objectMover.Get(); mover && _subscribed) mover->MovingEnded.Unsubscribe(this, &RespawnBehindShutDoor::OnMovingEnded);
}

void RespawnBehindShutDoor::OnMovingEnded() {
  ObjectMover* mover = _objectMover.Get();
  // The event also comes when the door has finished opening. That one is passed over with the
  // subscription kept, and the first end of a move that leaves the door shut sets the respawn
  // point.
  if (!mover || mover->IsOpen()) return;
  mover->MovingEnded.Unsubscribe(this, &RespawnBehindShutDoor::OnMovingEnded);
  _subscribed = false;
  if (auto* respawner = _respawnerPlayer.Get()) respawner->SetNewRespawnPoint(&gameObject());
}

void GrarppleHolder::LetGo(float angle, float speed) {
  // A jaw lets go once; later calls, whatever their angle, do nothing.
  if (_isGo) return;
  _isGo = true;
  StartRoutine(Turn(angle, speed));
}

np::Routine GrarppleHolder::Turn(float angle, float speed) {
  float turned = 0;
  // The sign of the angle gives the direction, so the speed must be positive; zero or less falls
  // back to 90 degrees a second.
  const float step = speed > 0 ? speed : 90.0f;
  while (std::abs(turned) < std::abs(angle)) {
    co_await np::NextFrame();
    float d = step * np::Time::deltaTime();
    // The last step is cut to what remains, so the jaw ends on the angle whatever the frame rate.
    // For an angle of -40 at speed 90 and frames of 0.1 s, the steps are four of -9 and then one
    // of -4. An angle of 0 never enters the loop.
    d = std::min(d, std::abs(angle) - std::abs(turned));
    const float signedStep = angle < 0 ? -d : d;
    turned += signedStep;
    // Multiplying on the right turns about the jaw's own Z axis, however the claw is oriented.
    transform().SetRotation(transform().rotation() * np::QuatFromEuler(np::Vec3(0, 0, signedStep)));
  }
}

void ScrapGrapple::Awake() {
  if (auto* button = _gameButton.Get()) {
    button->ButtonPressed.Subscribe(this, &ScrapGrapple::OnButtonPressed);
    _subscribed = true;
  }
}

void ScrapGrapple::OnDestroy() {
  if (auto* button = _gameButton.Get(); button && _subscribed) button->ButtonPressed.Unsubscribe(this, &ScrapGrapple::OnButtonPressed);
}

void ScrapGrapple::OnButtonPressed() {
  // Unsubscribing at once makes the button work a single time.
  if (auto* button = _gameButton.Get()) button->ButtonPressed.Unsubscribe(this, &ScrapGrapple::OnButtonPressed);
  _subscribed = false;
  for (auto* holder : GetComponentsInChildren<GrarppleHolder>()) holder->LetGo(_grappleAndleOpen, _grappleHolderSpeedInAngles);
  if (auto* rocks = _rocksRigitbody.Get()) {
    // The rocks leave the claw's hierarchy before they are released, so they fall on their own. As
    // with the thrown crystal, the body stops being kinematic before it is pushed.
    rocks->transform().SetParent(nullptr, true);
    rocks->SetKinematic(false);
    rocks->SetUseGravity(true);
    rocks->AddForce(np::Vec3(0, -50, 0), np::ForceMode::Impulse);
  }
}

void DistractibleCrystalItem::Destructed() {
  // The part must come out before the base class carries on with the rock's destruction.
  if (auto* part = _crysralPartItem.Get()) part->ShowCrystal();
  DestructbleItem::Destructed();
}

// ---- part pedestals ----

bool PartCrystalPedestalTaker::TryUseItemHandPlayer(HandPlayer* hand) {
  if (hand) _handPlayer = hand;
  HandPlayer* h = _handPlayer.Get();
  PickUpItem* held = h ? h->GetItemInHand() : nullptr;
  // An empty hand or a blocked pedestal is refused quietly; a held item of the wrong kind goes
  // through FallUse instead.
  if (!held || _isBlocked) return false;
  auto* part = dynamic_cast<CrysralPartItem*>(held);
  if (!part) {
    FallUse();
    return false;
  }
  // Stored before UseItem, because GetMovedPickUpTaskItem answers from this field. Blocking keeps
  // a second part from being set on the same pedestal.
  _crysralPartItem = part;
  Block();
  UseItem();
  return true;
}

void PartCrystalPedestalTaker::TakingAwayUseItem() {
  if (auto* effect = _particleSystemEffect.Get()) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
  TakingAwayItem::TakingAwayUseItem();
  // Reported last, after the base class has done its share of the placing, as the ritual counts on
  // this event.
  CrystalOnPlace.Raise(*this);
}

void PartCrystalPedestalTaker::CastBlueRay() {
  if (auto* ray = _particleSystemRayEffect.Get()) {
    ray->gameObject().SetActive(true);
    ray->Play();
  }
}

void PartCrystalPedestalTaker::StopToCastBlueRay() {
  if (auto* effect = _particleSystemEffect.Get()) np::Destroy(&effect->gameObject());
  if (auto* ray = _particleSystemRayEffect.Get()) np::Destroy(&ray->gameObject());
  // Removes the two effect objects and this component; the pedestal's own object stays.
  np::Destroy(this);
}

// ---- the ritual ----

void CrystalRitualController::Awake() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Subscribe(this, &CrystalRitualController::OnRunAction);
  else
    np::Log::Error("CrystalRitualController on \"", gameObject().name(), "\": no _disposableRunActionTrigger; the ritual never starts");
}

void CrystalRitualController::OnDestroy() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Unsubscribe(this, &CrystalRitualController::OnRunAction);
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* pedestal = ref.Get()) pedestal->CrystalOnPlace.Unsubscribe(this, &CrystalRitualController::OnCrystalOnPlace);
  if (auto* blue = _blueCrystalItem.Get())
    if (auto* mover = blue->Mover()) mover->MovingEnded.Unsubscribe(this, &CrystalRitualController::OnGrowthEnded);
}

void CrystalRitualController::OnRunAction() {
  if (auto* trigger = _disposableRunActionTrigger.Get())
    trigger->RunAction.Unsubscribe(this, &CrystalRitualController::OnRunAction);
  // The ritual is armed once, or the pedestals would be counted again.
  if (_armed) return;
  _armed = true;
  // A pedestal can be reached from outside the trigger: a part set there before the ritual woke
  // counts as well, or the ritual would wait for ever.
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* pedestal = ref.Get()) {
      // A pedestal is either counted now or subscribed to, not both, so no part is counted twice.
      if (pedestal->IsTakingItem())
        ++_amountCrystalsOnPlace;
      else
        pedestal->CrystalOnPlace.Subscribe(this, &CrystalRitualController::OnCrystalOnPlace);
    }
  // All parts may be in place already, in which case no further event would come to start the
  // growth.
  TryGrow();
}

void CrystalRitualController::OnCrystalOnPlace(PartCrystalPedestalTaker& pedestal) {
  pedestal.CrystalOnPlace.Unsubscribe(this, &CrystalRitualController::OnCrystalOnPlace);
  ++_amountCrystalsOnPlace;
  TryGrow();
}

void CrystalRitualController::TryGrow() {
  // With three entries in the list, a count of 2 returns and 3 goes on. An entry whose pedestal is
  // missing still adds to the number required, so each entry must be filled. An empty list starts
  // nothing.
  if (_growing || _partCrystalPedestalTakers.empty() ||
      _amountCrystalsOnPlace < static_cast<int>(_partCrystalPedestalTakers.size()))
    return;
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* p = ref.Get()) p->CastBlueRay();
  BlueCrystalItem* blue = _blueCrystalItem.Get();
  ObjectMover* mover = blue ? blue->Mover() : nullptr;
  if (!mover) {
    np::Log::Error("CrystalRitualController on \"", gameObject().name(), "\": no blue crystal with a mover to grow");
    return;
  }
  _growing = true;
  // Subscribed before GrowCrystal starts the mover, so the end of the growth is sure to be heard.
  mover->MovingEnded.Subscribe(this, &CrystalRitualController::OnGrowthEnded);
  blue->GrowCrystal();
}

void CrystalRitualController::OnGrowthEnded() {
  if (auto* blue = _blueCrystalItem.Get())
    if (auto* mover = blue->Mover()) mover->MovingEnded.Unsubscribe(this, &CrystalRitualController::OnGrowthEnded);
  for (auto& ref : _partCrystalPedestalTakers)
    if (auto* p = ref.Get()) p->StopToCastBlueRay();
  np::Destroy(this);
}

// ---- the blue crystal's pedestal ----

void CrystalPedestalTaker::TakingAwayUseItem() {
  TakingAwayItem::TakingAwayUseItem();
  // A virtual call: the black crystal's pedestal adds its own subscription to the door here.
  if (_automaticGridDoor) ObserveAutomaticDoor();
  if (auto* rope = _ropePedestalTaker.Get()) {
    // The callback may run long after this, so it holds a reference it can check rather than a
    // bare pointer; if the pedestal has gone by then, the tear does nothing.
    np::Ref<CrystalPedestalTaker> self = this;
    rope->WaitTearingRope([self] {
      if (auto* pedestal = self.Get()) pedestal->ThrowCrystall();
    });
  }
}

void CrystalPedestalTaker::ThrowCrystall() {
  // Another kind of item on the pedestal fails the cast and stays where it is.
  if (auto* blue = dynamic_cast<BlueCrystalItem*>(GetMovedPickUpTaskItem())) blue->AddCrystalThrower();
  ObjectMover* door = _automaticGridDoor.Get();
  if (!door) return;
  // Subscribed only now, for the second move. The first one, started when the crystal was placed,
  // ends unobserved by this class; otherwise OnMovingEnded would destroy the mover before it could
  // shut the grid.
  if (!_doorSubscribed) {
    door->MovingEnded.Subscribe(this, &CrystalPedestalTaker::OnMovingEnded);
    _doorSubscribed = true;
  }
  door->Move();
}

void CrystalPedestalTaker::ObserveAutomaticDoor() {
  ObjectMover* door = _automaticGridDoor.Get();
  if (!door) return;
  // ThrowCrystall later calls Move without activating, so it relies on this having run.
  door->ActivateMover(EffectsAudio());
  door->Move();
}

void CrystalPedestalTaker::OnMovingEnded() {
  ObjectMover* door = _automaticGridDoor.Get();
  if (!door) return;
  door->MovingEnded.Unsubscribe(this, &CrystalPedestalTaker::OnMovingEnded);
  _doorSubscribed = false;
  // Destroys the mover component, not the door's object, so the door stays where the move left it.
  np::Destroy(door);
}

void CrystalPedestalTaker::OnDestroy() {
  if (auto* door = _automaticGridDoor.Get(); door && _doorSubscribed)
    door->MovingEnded.Unsubscribe(this, &CrystalPedestalTaker::OnMovingEnded);
}

}  // namespace nightpaw

using namespace nightpaw;  // NOLINT: registrations only

NP_REGISTER(CrystalItem, MovedPickUpTaskItem) {}
NP_REGISTER(CrysralPartItem, CrystalItem) {}
NP_REGISTER(BlueCrystalItem, CrystalItem) {
  type.Field("_gameController", &BlueCrystalItem::_gameController)
      .Field("_partStoneExplosionPrefab", &BlueCrystalItem::_partStoneExplosionPrefab);
}
NP_REGISTER(BlackCrystalItem, CrystalItem) { type.Field("_catEmemy", &BlackCrystalItem::_catEmemy); }
NP_REGISTER(RopeItem, PickUpTaskerItem) { type.Field("_tautRopePrefab", &RopeItem::_tautRopePrefab); }
NP_REGISTER(TautRope, TriggerEventer) {}
NP_REGISTER(RopePedestalTaker, RequireInteractiveItem) {
  type.Field("_pointForRope", &RopePedestalTaker::_pointForRope)
      .Field("_handPlayer", &RopePedestalTaker::_handPlayer)
      .Field("_collider", &RopePedestalTaker::_collider);
}
NP_REGISTER(CrystalActivated, Component) { type.Field("_partStoneExplosion", &CrystalActivated::_partStoneExplosion); }
NP_REGISTER(PartStoneExplosion, Component) {
  type.Field("_force", &PartStoneExplosion::_force).Field("_radius", &PartStoneExplosion::_radius);
}
NP_REGISTER(Rock, Component) {}
NP_REGISTER(RockCristalCrasher, Rock) {}
NP_REGISTER(MainCrystallDestroyer, Component) {
  type.Field("_gameController", &MainCrystallDestroyer::_gameController)
      .Field("_explosion", &MainCrystallDestroyer::_explosion)
      .Field("_explosionParentPoint", &MainCrystallDestroyer::_explosionParentPoint)
      .Field("_catEmemy", &MainCrystallDestroyer::_catEmemy)
      .Field("_audioClipCatsDeath", &MainCrystallDestroyer::_audioClipCatsDeath);
}
NP_REGISTER(RespawnBehindShutDoor, Component) {
  type.Field("_objectMover", &RespawnBehindShutDoor::_objectMover).Field("_respawnerPlayer", &RespawnBehindShutDoor::_respawnerPlayer);
}
// Since _isGo is a registered field, a jaw set up with it true counts as already released and
// ignores LetGo.
NP_REGISTER(GrarppleHolder, Component) { type.Field("_isGo", &GrarppleHolder::_isGo); }
NP_REGISTER(ScrapGrapple, Component) {
  type.Field("_grappleHolderSpeedInAngles", &ScrapGrapple::_grappleHolderSpeedInAngles)
      .Field("_grappleAndleOpen", &ScrapGrapple::_grappleAndleOpen)
      .Field("_gameButton", &ScrapGrapple::_gameButton)
      .Field("_rocksRigitbody", &ScrapGrapple::_rocksRigitbody);
}
NP_REGISTER(DistractibleCrystalItem, DestructbleItem) {
  type.Field("_crysralPartItem", &DistractibleCrystalItem::_crysralPartItem);
}
// The held part is not registered: it is filled in when a part is placed.
NP_REGISTER(PartCrystalPedestalTaker, TakingAwayItem) {
  type.Field("_particleSystemEffect", &PartCrystalPedestalTaker::_particleSystemEffect)
      .Field("_particleSystemRayEffect", &PartCrystalPedestalTaker::_particleSystemRayEffect)
      .Field("_handPlayer", &PartCrystalPedestalTaker::_handPlayer);
}
NP_REGISTER(CrystalRitualController, Component) {
  type.Field("_blueCrystalItem", &CrystalRitualController::_blueCrystalItem)
      .Field("_partCrystalPedestalTakers", &CrystalRitualController::_partCrystalPedestalTakers)
      .Field("_disposableRunActionTrigger", &CrystalRitualController::_disposableRunActionTrigger);
}
NP_REGISTER(CrystalPedestalTaker, TakingAwayItem) {
  type.Field("_automaticGridDoor", &CrystalPedestalTaker::_automaticGridDoor)
      .Field("_ropePedestalTaker", &CrystalPedestalTaker::_ropePedestalTaker);
}
NP_REGISTER(BlackCrystalPedestalTaker, CrystalPedestalTaker) {
  type.Field("_GameSceneController", &BlackCrystalPedestalTaker::_GameSceneController)
      .Field("_sceneForShow", &BlackCrystalPedestalTaker::_sceneForShow)
      .Field("_sceneForShowXMas", &BlackCrystalPedestalTaker::_sceneForShowXMas);
}
