// Breaking, the bomb, buttons, key boards, the music player and the television, on small scenes.
#include <gtest/gtest.h>

#include "days/world_utilities.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/breaking/breaking.hpp"
#include "items/breaking/explosion.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "items/music/music.hpp"
#include "session/game_session_data.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// At 1000 samples a second on one channel, the sample count sets the length: Clip("fuse", 2.0f)
// holds 2000 silent samples and lasts two seconds. The tests time their events against these
// lengths.
std::shared_ptr<np::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<np::AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// An energy store whose balance and number of successful payments the tests can read and set.
class Energy : public np::Component, public IEnergySpender {
 public:
  float left = 100;
  int spends = 0;
  bool TryOneTimeSpendEnergy(float amount) override {
    // A refusal takes nothing and is not counted. Spending exactly what is left is allowed: 100
    // from 100 leaves 0.
    if (amount > left) return false;
    left -= amount;
    ++spends;
    return true;
  }
};

// Counts the alarms that reach it and keeps the point of the latest one.
class RunsBox : public np::Component, public IBlastAlarmListener {
 public:
  int heard = 0;
  np::Vec3 at{0};
  void HearBlastAlarm(np::Vec3 point) override {
    ++heard;
    at = point;
  }
};

class PuzzlesTest : public np::test::WorldTest {
 protected:
  // The recording backend goes in before any test object exists, so no sound can start without
  // being recorded. The audio system hands out a reference, which is valid only as long as the
  // world.
  PuzzlesTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {
    hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
  }
  // The session data is static and outlives the fixture; without the reset, the day and screamer
  // setting of one test would carry over into the next.
  ~PuzzlesTest() override { GameSessionData::Reset(); }

  // Makes an item and puts it in the hand. The step in between gives the new component a frame in
  // the world before it is picked up.
  template <class T>
  T* Held(const std::string& name) {
    auto* item = world.CreateObject(name)->AddComponent<T>();
    world.Step();
    hand->PickUp(*item);
    return item;
  }
  // Makes an item that asks for the given task. The object stays inactive until the task is
  // listed, so the item does not come alive with an empty list. The adapter goes on the task's own
  // object, so one axe can serve several rocks, with an adapter for each.
  template <class T>
  T* Tasked(const std::string& name, np::Component& task) {
    auto* g = world.CreateObject(name);
    g->SetActive(false);
    auto* item = g->AddComponent<T>();
    item->AddTask(task.gameObject().AddComponent<TaskAdapter>());
    g->SetActive(true);
    return item;
  }

  np::RecordingAudioBackend& rec;
  HandPlayer* hand;
};

// Follows two hits on one rock, then one on a rock that costs more energy than is left.
TEST_F(PuzzlesTest, StrengthThreeBreaksOnTheSecondHitOfPowerTwoEachHitCostingEnergy) {
  auto* energy = world.CreateObject("Energy")->AddComponent<Energy>();
  auto* axe = Held<PickAxeItem>("PickAxe");
  // The power is a separate component on the tool's object, and the rock takes its damage from
  // there.
  auto* power = axe->gameObject().AddComponent<PowerForItem>();
  power->_power = 2;
  auto* rock = Tasked<DestructbleItem>("Rock", *axe);
  rock->_countKick = 3;
  rock->_energyForCrash = 10;
  rock->_energyController = energy;
  int hits = 0;
  rock->Hited.Subscribe([&] { ++hits; });

  const np::Quat held = axe->transform().localRotation();
  EXPECT_TRUE(rock->TryUseItemHandPlayer(hand));
  EXPECT_TRUE(axe->IsSwinging());
  // 3 - 2 leaves 1, so the rock still stands. The next hit gives 1 - 2 = -1; the count is not
  // clamped at zero, and the rock disappears.
  EXPECT_EQ(rock->AmountLifes(), 1);
  EXPECT_TRUE(rock->gameObject().activeSelf());
  // The rock unblocks within the same call, which is why the second hit can follow without a step
  // in between.
  EXPECT_FALSE(rock->IsBlocked());
  EXPECT_TRUE(rock->TryUseItemHandPlayer(hand));
  EXPECT_EQ(rock->AmountLifes(), -1);
  EXPECT_FALSE(rock->gameObject().activeSelf());
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(energy->spends, 2);
  world.StepSeconds(1);
  EXPECT_LT(np::AngleBetween(axe->transform().localRotation(), held), 0.1f);  // the swing came back

  // Without the energy a hit does nothing but unblock.
  auto* tired = Tasked<DestructbleItem>("Rock2", *axe);
  tired->_countKick = 3;
  // Two hits at 10 have left 80 of the 100, so 1000 cannot be paid.
  tired->_energyForCrash = 1000;
  tired->_energyController = energy;
  // The use still answers true: it was accepted, although it did no damage.
  EXPECT_TRUE(tired->TryUseItemHandPlayer(hand));
  EXPECT_EQ(tired->AmountLifes(), 3);
  EXPECT_FALSE(tired->IsBlocked());
}

TEST_F(PuzzlesTest, APickAxeSwingsBackToWhereItStartedAndStopsWhenItLeavesTheHand) {
  auto* axe = Held<PickAxeItem>("PickAxe");
  axe->_angleHit = 60;
  axe->_speedHit = 240;
  const np::Quat start = axe->transform().localRotation();
  axe->ShowUseEffect();
  world.StepSeconds(0.25);  // out and about halfway back... still away from the start
  EXPECT_GT(np::AngleBetween(axe->transform().localRotation(), start), 5.0f);
  world.StepSeconds(0.5);
  EXPECT_FALSE(axe->IsSwinging());
  EXPECT_LT(np::AngleBetween(axe->transform().localRotation(), start), 0.1f);
  axe->ShowUseEffect();
  world.StepSeconds(0.1);
  // Thrown a tenth of a second into the swing. The axe must return to its starting rotation at
  // once and not stay frozen at the angle it had reached.
  hand->ThrowItem();
  world.Step();
  EXPECT_FALSE(axe->IsSwinging());
  EXPECT_LT(np::AngleBetween(axe->transform().localRotation(), start), 0.1f);
  axe->ShowUseEffect();  // not in the hand: no swing
  EXPECT_FALSE(axe->IsSwinging());
}

TEST_F(PuzzlesTest, ABombWithATwoSecondPlacingSoundAndOneMoreSecondBlowsThreeSecondsAfterPlacing) {
  auto* mainBomb = world.CreateObject("MainBomb")->AddComponent<MainBombItem>();
  auto* bomb = Held<BombItem>("Bomb");
  // The length of this clip is part of the fuse: 2 s of sound and 1 s of _additionalDelay make 3
  // s. The checks below stand at 2.9 s and 3.1 s.
  bomb->SetPlaceAudio.Set(Clip("fuse", 2.0f));
  // The place's task is the main bomb while the hand holds another one; this call ties the two
  // together so that the held bomb is accepted.
  mainBomb->CreateSimilarItem(bomb);
  auto* place = Tasked<ExplosionPlaceItem>("BombPlace", *mainBomb);
  place->_additionalDelay = 1;
  auto* blast = world.CreateObject("Blast")->AddComponent<BlastEffects>();
  // The blast is set off through the place; this test never calls RunBlast itself.
  blast->_effectorUser = place;
  blast->_deathZoneRadius = 1;
  auto* cat = world.CreateObject("Cat")->AddComponent<RunsBox>();
  blast->_alarmListeners.emplace_back(cat);
  int runs = 0;
  place->EffectorRun.Subscribe([&] { ++runs; });
  world.Step();

  EXPECT_TRUE(place->TryUseItemHandPlayer(hand));
  EXPECT_EQ(hand->GetItemInHand(), nullptr);
  // The bomb has moved from the hand to the place and hangs there as its child while the fuse
  // runs.
  EXPECT_EQ(&bomb->transform().parent()->gameObject(), &place->gameObject());
  world.StepSeconds(2.9);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(cat->heard, 0);
  world.StepSeconds(0.2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(cat->heard, 1);
  EXPECT_TRUE(blast->DeathZoneActive());
  // The place switches itself off, but the death zone belongs to the blast's own object and goes
  // on.
  EXPECT_FALSE(place->gameObject().activeSelf());
  world.StepSeconds(1.1);
  EXPECT_FALSE(blast->DeathZoneActive());  // the death zone lasts one second
}

TEST_F(PuzzlesTest, ABombPlaceRefusesAnEmptyHand) {
  auto* mainBomb = world.CreateObject("MainBomb")->AddComponent<MainBombItem>();
  mainBomb->_taskKey = TextKey("task_need_bomb");
  auto* place = Tasked<ExplosionPlaceItem>("BombPlace", *mainBomb);
  world.Step();
  EXPECT_FALSE(place->TryUseItemHandPlayer(hand));
  // Longer than the three-second fuse of the test above, so a countdown started by mistake would
  // have ended by now.
  world.StepSeconds(5);
  EXPECT_FALSE(place->HasExploded());
}

// Four bodies around a blast at the origin with a radius of 4, plus a wall, an alarm point and the
// dust.
TEST_F(PuzzlesTest, ABlastPushesTheLooseBodiesWithinItsRadiusTakesTheWallAwayAndSendsTheAlarm) {
  struct Body {
    np::Vec3 at;
    bool kinematic;
    bool pushed;
  };
  // The distances are 1, 2.5, 6 and about 1.4. The third lies outside the radius; the fourth is
  // well inside but kinematic, so it must not move either.
  const Body bodies[] = {{{1, 0, 0}, false, true}, {{0, 0, 2.5f}, false, true}, {{6, 0, 0}, false, false},
                         {{1, 0, 1}, true, false}};
  std::vector<np::Rigidbody*> made;
  for (const Body& b : bodies) {
    auto* g = world.CreateObject("Body");
    g->transform().SetPosition(b.at);
    g->AddComponent<np::BoxCollider>();
    auto* body = g->AddComponent<np::Rigidbody>();
    // With gravity off, any speed found later comes from the blast.
    body->SetUseGravity(false);
    body->SetKinematic(b.kinematic);
    made.push_back(body);
  }
  auto* wall = world.CreateObject("BrickedWall");
  const np::Ref<np::GameObject> wallLeft = wall;  // the blast may destroy it
  auto* alarmPoint = world.CreateObject("AlarmPoint");
  // Away from the blast at the origin, so the z of -5 checked below shows that the alarm carries
  // this point and not the blast's own.
  alarmPoint->transform().SetPosition(np::Vec3(0, 0, -5));
  auto* blast = world.CreateObject("Blast")->AddComponent<BlastEffects>();
  blast->_radius = 4;
  blast->_force = 50;
  blast->_blownAway.emplace_back(wall);
  blast->_alarmPoint = alarmPoint;
  std::string error;
  blast->_dust = {"templates/puzzles/blast_dust.json", np::SceneLoader::LoadTemplate("templates/puzzles/blast_dust.json", error)};
  ASSERT_TRUE(blast->_dust) << error;
  std::vector<np::Vec3> alarms;
  blast->AlarmRaised.Subscribe([&](np::Vec3 at) { alarms.push_back(at); });
  // The dust is made from its template during this step, before any blast; that is why it can be
  // found now.
  world.Step();
  np::GameObject* dust = world.activeScene().Find("BlastDust");
  ASSERT_NE(dust, nullptr);  // made ready beforehand...
  EXPECT_FALSE(dust->activeSelf());  // ...and hidden until the blast
  blast->RunBlast();
  world.Step();
  EXPECT_TRUE(dust->activeSelf());
  EXPECT_TRUE(dust->GetComponent<np::ParticleSystem>()->isPlaying());
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(glm::length(made[i]->velocity()) > 0.1f, bodies[i].pushed) << "body " << i;
  // Destroyed and merely switched off both count as gone. The reference is tested first, because
  // it turns false once the object is destroyed and must not be followed then.
  EXPECT_TRUE(!wallLeft || !wallLeft->activeSelf()) << "the wall is gone";
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_FLOAT_EQ(alarms[0].z, -5.0f);
  EXPECT_FALSE(blast->DeathZoneActive());  // no radius, no death zone
}

// The dust waits hidden for the blast however long it takes, and settles and goes six seconds after.
TEST_F(PuzzlesTest, TheBlastsDustGoesSixSecondsAfterTheBlastNotAfterItWasMadeReady) {
  auto* blast = world.CreateObject("Blast")->AddComponent<BlastEffects>();
  std::string error;
  blast->_dust = {"templates/puzzles/blast_dust.json", np::SceneLoader::LoadTemplate("templates/puzzles/blast_dust.json", error)};
  ASSERT_TRUE(blast->_dust) << error;
  world.Step();
  np::GameObject* dust = world.activeScene().Find("BlastDust");
  ASSERT_NE(dust, nullptr);
  // Ten seconds exceed the dust's six. Had its time started running when it was made, it would
  // have run out before the blast.
  world.StepSeconds(10);
  EXPECT_FALSE(dust->activeSelf());
  blast->RunBlast();
  // 5.9 s is just short of the six and the next 0.2 s go just past them.
  world.StepSeconds(5.9f);
  EXPECT_TRUE(dust->activeSelf()) << "still settling";
  world.StepSeconds(0.2f);
  EXPECT_FALSE(dust->activeSelf()) << "settled and gone";
  // The dust is switched off, not destroyed, so the pointer to it still works here; its timer
  // component has been taken off.
  EXPECT_EQ(dust->GetComponent<RemoverAtTime>(), nullptr);
}

// The same wall is tried twice, with 5 and then 20 energy against a price of 10.
TEST_F(PuzzlesTest, AWallBreaksThroughOnlyWithTheEnergyToSpare) {
  auto* energy = world.CreateObject("Energy")->AddComponent<Energy>();
  energy->left = 5;
  auto* wall = world.CreateObject("Wall")->AddComponent<WallBrokenItem>();
  wall->_energyController = energy;
  wall->_energyForUsing = 10;
  int runs = 0;
  wall->EffectorRun.Subscribe([&] { ++runs; });
  // The use is accepted but nothing breaks. The wall has to unblock itself, or the second try
  // could not succeed.
  EXPECT_TRUE(wall->TryUseItem());
  EXPECT_FALSE(wall->IsBlocked());
  EXPECT_EQ(runs, 0);
  energy->left = 20;
  EXPECT_TRUE(wall->TryUseItem());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(wall->gameObject().activeSelf());
}

TEST_F(PuzzlesTest, ABoardOfFourCompletesOnTheFourthPieceInAnyOrderAndRefusesAnEmptyHand) {
  // A fresh board is built for each order; cell and piece numbers belong together, whatever the
  // order of placing.
  const int orders[][4] = {{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
  for (const auto& order : orders) {
    auto* boardObject = world.CreateObject("Board");
    // Inactive while cells, effect and tasks are added, so the board starts with all of them in
    // place.
    boardObject->SetActive(false);
    auto* board = boardObject->AddComponent<PuzzleBoardOfKey>();
    auto* effect = world.CreateObject("Sparks", &boardObject->transform())->AddComponent<np::ParticleSystem>();
    // Must not play by itself, since a playing effect is taken below as the sign of a finished
    // board.
    effect->_playOnAwake = false;
    std::vector<KeyPuzzleItem*> pieces;
    for (int i = 0; i < 4; ++i) {
      auto* cell = world.CreateObject("Cell" + std::to_string(i), &boardObject->transform());
      cell->AddComponent<KeyPuzzleCell>();
      auto* piece = world.CreateObject("Piece" + std::to_string(i))->AddComponent<KeyPuzzleItem>();
      // This link decides where a piece belongs; placing it needs no choice of cell by the player.
      piece->_keyPlace = cell;
      board->AddTask(piece->gameObject().AddComponent<TaskAdapter>());
      pieces.push_back(piece);
    }
    boardObject->SetActive(true);
    int collected = 0;
    board->PuzzlesWasCollected.Subscribe([&] { ++collected; });
    world.Step();

    EXPECT_FALSE(board->TryUseItemHandPlayer(hand));  // nothing in the hand: refused, nothing placed
    EXPECT_EQ(board->GetEmptyCellForPuzzles(), 4);
    auto* otherCell = world.CreateObject("OtherBoardCell");
    auto* stray = world.CreateObject("Stray")->AddComponent<KeyPuzzleItem>();
    // Its place is a cell outside this board, which is the reason for the refusal below.
    stray->_keyPlace = otherCell;
    world.Step();
    hand->PickUp(*stray);
    EXPECT_FALSE(board->TryUseItemHandPlayer(hand));  // another board's piece stays in the hand
    EXPECT_EQ(hand->GetItemInHand(), stray);
    // The hand lets go before the piece is destroyed, so it does not keep hold of an object that
    // is gone.
    hand->ClearHand();
    np::Destroy(&stray->gameObject());
    for (int k = 0; k < 4; ++k) {
      KeyPuzzleItem* piece = pieces[static_cast<size_t>(order[k])];
      hand->PickUp(*piece);
      EXPECT_TRUE(board->TryUseItemHandPlayer(hand));
      EXPECT_EQ(hand->GetItemInHand(), nullptr);
      EXPECT_EQ(piece->transform().parent(), &piece->ParentInPlace()->transform());
      // The event comes with the fourth piece, at k == 3, and not for the three before it.
      EXPECT_EQ(collected, k == 3 ? 1 : 0) << "piece " << k;
      EXPECT_EQ(effect->isPlaying(), k == 3);
    }
    EXPECT_EQ(board->GetEmptyCellForPuzzles(), 0);
    // A full board refuses a further use and does not announce its completion again.
    EXPECT_FALSE(board->TryUseItemHandPlayer(hand));
    EXPECT_EQ(collected, 1);
    np::Destroy(boardObject);
    // The step lets the destruction happen before the next order builds its own board.
    world.Step();
  }
}

// The tree has one cell and one toy, so hanging the toy completes it at once.
TEST_F(PuzzlesTest, ATreeToyHidesItsSiblingToysUntilItHangsInItsPlace) {
  auto* treeObject = world.CreateObject("Tree");
  treeObject->SetActive(false);
  auto* tree = treeObject->AddComponent<PuzzleBoardOfKey>();
  auto* cell = world.CreateObject("Cell", &treeObject->transform());
  cell->AddComponent<KeyPuzzleCell>();
  auto* sibling = world.CreateObject("Sibling", &treeObject->transform());
  auto* day = world.CreateObject("Day4");
  auto* toyObject = world.CreateObject("Toy", &day->transform());
  // Kept inactive until its place and siblings are set; the sibling is hidden once the toy comes
  // alive.
  toyObject->SetActive(false);
  auto* toy = toyObject->AddComponent<XMasTreeToyKeyPuzzleItem>();
  toy->_keyPlace = cell;
  toy->SiblingXMasToysOnTree.emplace_back(sibling);
  tree->AddTask(toyObject->AddComponent<TaskAdapter>());
  treeObject->SetActive(true);
  toyObject->SetActive(true);
  world.Step();
  EXPECT_FALSE(sibling->activeSelf());
  EXPECT_EQ(toy->transform().parent(), &day->transform());  // a day's child stays the day's
  hand->PickUp(*toy);
  EXPECT_TRUE(tree->TryUseItemHandPlayer(hand));
  // Hanging the toy has to bring back what its appearance had hidden.
  EXPECT_TRUE(sibling->activeSelf());
  EXPECT_TRUE(tree->IsCollected());
}

// 90 degrees at 180 a second take half a second, so the check at 0.25 s falls in the middle of the
// turn and the one at 0.65 s after its end.
TEST_F(PuzzlesTest, ALeverTurnsOnceThenCannotBeUsedAgain) {
  auto* lever = world.CreateObject("Lever")->AddComponent<HadlerUpDownButton>();
  lever->_rotateAngle = 90;
  lever->_rotateAngleOneStep = 180;
  int presses = 0;
  lever->ButtonPressed.Subscribe([&] { ++presses; });
  world.Step();
  EXPECT_TRUE(lever->TryUseItem());
  // Blocked from the moment of use, not from the end of the turn, so a second use cannot start
  // another turn.
  EXPECT_TRUE(lever->IsBlocked());
  world.StepSeconds(0.25);
  EXPECT_EQ(presses, 0);  // still turning
  world.StepSeconds(0.4);
  EXPECT_EQ(presses, 1);
  EXPECT_NEAR(lever->transform().localEulerAngles().x, 90.0f, 0.5f);
  EXPECT_FALSE(lever->TryUseItem());
  world.StepSeconds(1);
  EXPECT_EQ(presses, 1);

  auto* button = world.CreateObject("Button")->AddComponent<Game3DButton>();
  button->ButtonPressed.Subscribe([&] { ++presses; });
  EXPECT_TRUE(button->TryUseItem());
  EXPECT_TRUE(button->TryUseItem());
  // The counter is shared: one press from the lever and two from the button.
  EXPECT_EQ(presses, 3);  // a plain button never blocks itself
}

// The wall button: the wall drops, the floor part under it gives way until the wall is gone 3 s
// later; the button stays in the wall, pressed in, and cannot be pressed again.
TEST_F(PuzzlesTest, AWallButtonDropsItsWallOnceAndStaysInTheWall) {
  auto* wallObject = world.CreateObject("Wall");
  auto* wall = wallObject->AddComponent<np::Rigidbody>();
  // Kinematic at first, so the wall stays up until the button frees it.
  wall->SetKinematic(true);
  wall->SetUseGravity(false);
  // Tells later whether the wall still exists; the plain pointer cannot be asked once the object
  // is destroyed.
  np::Ref<np::GameObject> wallRef(wallObject);
  auto* floorPart = world.CreateObject("FloorPart");
  auto* floorCollider = floorPart->AddComponent<np::BoxCollider>();
  auto* b = world.CreateObject("WallButton");
  b->AddComponent<np::BoxCollider>();
  auto* cap = world.CreateObject("Cap");
  cap->transform().SetParent(&b->transform(), false);
  auto* button = b->AddComponent<DisposibleButtonWallOpenerItem>();
  button->_rigidbodyWall = wall;
  button->_floorPart = floorPart;
  world.Step();

  EXPECT_TRUE(button->TryUseItem());
  EXPECT_FALSE(wall->isKinematic());
  EXPECT_FALSE(floorCollider->enabled());
  // The cap is a child of the button, so its local y shows how far it went in: 0.04.
  EXPECT_NEAR(cap->transform().localPosition().y, -0.04f, 1e-5f);
  EXPECT_FALSE(button->TryUseItem());  // once
  // The collider's removal takes effect with the next step, so it is looked for only after this
  // one.
  world.Step();
  EXPECT_EQ(b->GetComponent<np::BoxCollider>(), nullptr);
  // Just over 2.5 s have passed, short of the three; the 0.6 s below go beyond them, and the wall
  // and the floor gap end together.
  world.StepSeconds(2.5);
  EXPECT_TRUE(wallRef);
  EXPECT_FALSE(floorCollider->enabled());
  world.StepSeconds(0.6);
  EXPECT_FALSE(wallRef);
  EXPECT_TRUE(floorCollider->enabled());
  EXPECT_TRUE(b->activeSelf());  // the button itself stays
  // The component has removed itself from an object that stays, so the button pointer must not be
  // used from here on.
  EXPECT_EQ(b->GetComponent<DisposibleButtonWallOpenerItem>(), nullptr);
}

// The sewer door's lock counts the board's empty cells, whatever hangs under the lock itself.
TEST_F(PuzzlesTest, TheSewerLockCountsTheEmptyCellsOfItsBoard) {
  auto* boardObject = world.CreateObject("Board");
  auto* board = boardObject->AddComponent<PuzzleBoardOfKey>();
  for (int i = 0; i < 3; ++i) {
    auto* cell = world.CreateObject("Cell" + std::to_string(i));
    cell->transform().SetParent(&boardObject->transform(), false);
    cell->AddComponent<KeyPuzzleCell>();
  }
  auto* lockObject = world.CreateObject("Lock");
  auto* lock = lockObject->AddComponent<SewerLockDoorSystem>();
  // One child under the lock, so a count of the lock's own children gives 1 and can be told apart
  // from the board's 3.
  world.CreateObject("Stray")->transform().SetParent(&lockObject->transform(), false);
  EXPECT_EQ(lock->GetLockers(), 1);  // no board yet: the lock counts what hangs on it
  lock->_puzzleBoardOfKey = board;
  EXPECT_EQ(lock->GetLockers(), 3);
  // Sets the number of filled cells directly instead of placing pieces: 3 cells - 2 filled = 1,
  // and with 3 filled, 0.
  board->_currentCount = 2;
  EXPECT_EQ(lock->GetLockers(), 1);
  board->_currentCount = 3;
  EXPECT_EQ(lock->GetLockers(), 0);
}

// Adds cassettes and a boom box whose start and stop events are logged with the world's time, so
// durations can be checked as differences.
class MusicTest : public PuzzlesTest {
 protected:
  // The music lasts seconds times times: a 30 s clip with times 2 gives 60 s.
  CassetteItem* Cassette(const std::string& name, float seconds, int times) {
    auto* c = world.CreateObject(name)->AddComponent<CassetteItem>();
    c->_audioSetCassete.Set(Clip(name, seconds));
    c->_countPlayForClip = times;
    c->_taskKey = TextKey("task_need_cassette");
    return c;
  }
  // The box accepts the given cassette as its task. Its source must not play on its own, so that a
  // sound is heard only after a use.
  BoomBoxItem* BoomBox(CassetteItem& task) {
    auto* box = Tasked<BoomBoxItem>("BoomBox", task);
    auto* source = box->gameObject().AddComponent<np::AudioSource>();
    source->_playOnAwake = false;
    box->_audioOn.Set(Clip("switch", 0.2f));
    box->MusicPlay.Subscribe([this](float s) { played.push_back({world.time().time, s}); });
    box->MusicStop.Subscribe([this] { stopped.push_back(world.time().time); });
    return box;
  }
  std::vector<std::pair<double, float>> played;
  std::vector<double> stopped;
};

TEST_F(MusicTest, ACassetteOfThirtySecondsPlayedTwicePlaysSixtySecondsAfterOneAndBlocksMeanwhile) {
  auto* cassette = Cassette("song", 30, 2);
  auto* box = BoomBox(*cassette);
  world.Step();
  EXPECT_FALSE(box->TryUseItemHandPlayer(hand));  // no cassette yet: refused, the switch still clicks
  EXPECT_EQ(box->CheckDoneTasks(), "task_need_cassette");
  // Gives the audio system a frame to start the switch sound before the recording is counted.
  world.Step();
  EXPECT_EQ(rec.CountStarts("switch"), 1);
  world.Step();
  hand->PickUp(*cassette);
  const double start = world.time().time;
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  world.Step();
  EXPECT_EQ(hand->GetItemInHand(), nullptr);  // the cassette went in
  // The second argument limits the wait, so a missing event fails the test instead of hanging it.
  ASSERT_TRUE(world.StepUntil([&] { return !played.empty(); }, 600));
  EXPECT_NEAR(played[0].first - start, 1.0, 0.05);
  EXPECT_FLOAT_EQ(played[0].second, 60.0f);
  // Half of the 60 s. If the second play did not count, the box would be about to finish here; it
  // must still refuse.
  world.StepSeconds(30);
  EXPECT_FALSE(box->TryUseItemHandPlayer(hand));
  ASSERT_TRUE(world.StepUntil([&] { return !stopped.empty(); }, 60 * 60));
  EXPECT_NEAR(stopped[0] - played[0].first, 60.0, 0.05);
  EXPECT_FALSE(box->IsBlocked());
}

// Each use waits for the previous music to stop, because the box is blocked while it plays.
TEST_F(MusicTest, ALaterUseWithoutACassetteReplaysTheMusicAndANewCassetteReplacesIt) {
  auto* first = Cassette("first", 3, 1);
  auto* second = Cassette("second", 5, 1);
  auto* box = BoomBox(*first);
  box->AddTask(second->gameObject().AddComponent<TaskAdapter>());
  world.Step();
  hand->PickUp(*first);
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  ASSERT_TRUE(world.StepUntil([&] { return stopped.size() == 1; }, 60 * 10));
  // The first cassette's music stays in the box, so an empty hand is now enough, unlike before any
  // cassette went in.
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));  // empty hand: the same music again
  ASSERT_TRUE(world.StepUntil([&] { return stopped.size() == 2; }, 60 * 10));
  EXPECT_FLOAT_EQ(played[1].second, 3.0f);
  EXPECT_EQ(box->CurrentMusic()->name(), "first");
  hand->PickUp(*second);
  EXPECT_TRUE(box->TryUseItemHandPlayer(hand));
  ASSERT_TRUE(world.StepUntil([&] { return stopped.size() == 3; }, 60 * 10));
  EXPECT_FLOAT_EQ(played[2].second, 5.0f);
  EXPECT_EQ(box->CurrentMusic()->name(), "second");
}

TEST_F(PuzzlesTest, TheTelevisionShowsItsMonsterOnceFromDayThreeWithScreamersOn) {
  struct Case {
    int day;
    int screamers;
    bool shows;
  };
  // Both conditions are needed: day 3 or later and the screamers on. The first four cases each
  // fail one of them.
  const Case cases[] = {{1, GameSessionData::ScreamerOn, false},
                        {2, GameSessionData::ScreamerOn, false},
                        {3, GameSessionData::ScreamerOff, false},
                        {4, GameSessionData::ScreamerOff, false},
                        {3, GameSessionData::ScreamerOn, true},
                        {4, GameSessionData::ScreamerOn, true}};
  for (const Case& c : cases) {
    // Set before the television is made, so it starts out with this case's day and setting.
    GameSessionData::CurrentDay = c.day;
    GameSessionData::CurrentScreamers = c.screamers;
    auto* tv = world.CreateObject("Tv")->AddComponent<TVInteractiveItem>();
    auto* spawn = world.CreateObject("Spawn", &tv->transform());
    auto* target = world.CreateObject("Target", &tv->transform());
    target->transform().SetLocalPosition(np::Vec3(0, 0, 1));
    tv->_spawnScreamerPoint = spawn;
    tv->_screamerPosition = target;
    std::string error;
    tv->_catMonsterInTVPrefab = {"templates/props/tv_monster.json", np::SceneLoader::LoadTemplate("templates/props/tv_monster.json", error)};
    ASSERT_TRUE(tv->_catMonsterInTVPrefab) << error;
    tv->_audioClipCatScreamer.Set(Clip("scream", 0.5f));
    world.Step();
    EXPECT_TRUE(tv->TryUseItem());
    // The flag is set within the use itself, before any step.
    EXPECT_EQ(tv->_isShowed, c.shows) << "day " << c.day << " screamers " << c.screamers;
    // Longer than the half-second scream, so the block that goes with the monster has ended by
    // now.
    world.StepSeconds(1.5);
    EXPECT_FALSE(tv->IsBlocked());
    EXPECT_TRUE(tv->TryUseItem());  // later uses only switch it on
    EXPECT_FALSE(tv->IsBlocked());
    // Each case needs a new television, since one that has shown its monster does not show it
    // again.
    np::Destroy(&tv->gameObject());
    world.Step();
  }
}

}  // namespace
}  // namespace nightpaw
