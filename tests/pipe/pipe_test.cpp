// The water supply, the tap and the bottle, the grid with the fire behind it, the extinguisher
// and the mouse holes, on small scenes built here.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particles.hpp"
#include "items/core/tools.hpp"
#include "items/hand/hand_player.hpp"
#include "items/pipe/pipe.hpp"
#include "session/game_session_data.hpp"
#include "support/test_world.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {
namespace {

// Makes a clip of zero samples whose only useful property is its length: seconds * 1000 samples,
// to match the 1000 passed as the second argument, so 2.0f gives 2000 of them. The tap and the
// extinguisher time their work by such clips.
std::shared_ptr<np::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<np::AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// Receives the calls that hold and release the player, and keeps the last state so that a test can
// see whether the player is held at that moment.
class Pauser : public np::Component, public IPlayerPauser {
 public:
  bool paused = false;
  int changes = 0;
  void SetPausePlayerState(bool state) override {
    paused = state;
    ++changes;
  }
};

class PipeTest : public np::test::WorldTest {
 protected:
  // The current day is static and outlives the world, so it is reset here to keep one test's day
  // from reaching the next.
  ~PipeTest() override { GameSessionData::Reset(); }

  // The handle lying on the floor, the pipe that takes it, the wrench, its animation and the tap.
  void Build(int day) {
    // The day is set before anything is created, because the objects behave differently from day
    // to day. The handle, pipe and tap stay inactive while their fields are filled in, and are
    // switched on together at the end, so none of them starts with a reference still missing.
    GameSessionData::CurrentDay = day;
    hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
    pauser = world.CreateObject("Player")->AddComponent<Pauser>();
    wrench = world.CreateObject("Wrench")->AddComponent<WrenchItem>();
    auto* animation = world.CreateObject("WrenchAnimation");
    animator = animation->AddComponent<WrenchAnimator>();
    animator->_duration = 1.0f;

    auto* h = world.CreateObject("Handle");
    h->SetActive(false);
    h->AddComponent<np::Rigidbody>()->SetKinematic(true);
    handle = h->AddComponent<HandlerPipe>();
    handle->_taskWrench = "task_need_wrench";
    handle->_angLeOpen = 90;
    handle->_nervousSystemPlayer = pauser;
    handle->_wrenchAnimator = animator;
    auto* handleTask = h->AddComponent<TaskAdapter>();

    auto* p = world.CreateObject("Pipe");
    p->transform().SetPosition(np::Vec3(2, 1, 0));
    p->SetActive(false);
    pipe = p->AddComponent<PipeWater>();
    pipe->_handlerPipe = handle;
    // The pipe's task is the adapter on the handle's own object. The cross piece and the
    // extinguisher are wired the same way, and there use is refused until that object is in the
    // hand.
    pipe->AddTask(handleTask);

    auto* t = world.CreateObject("Tap");
    t->SetActive(false);
    tap = t->AddComponent<TapItem>();
    tap->_handlerPipe = handle;
    tap->_noWaterMessageKey = "task_no_water";
    tap->_waterAudio.Set(Clip("water", 2.0f));
    h->SetActive(true);
    p->SetActive(true);
    t->SetActive(true);
    world.Step();
  }
  // Puts the handle in the hand and offers it to the pipe, returning the pipe's answer. The day
  // one test calls it twice, to show that a handle which came off can be fitted again.
  bool Place() {
    hand->PickUp(*handle);
    return pipe->TryUseItemHandPlayer(hand);
  }
  // The tests pick the bottle up through its PickUpItem, which SimplePickUpItem supplies;
  // WaterContainer only holds the water.
  WaterContainer* Bottle() {
    auto* g = world.CreateObject("Bottle");
    g->AddComponent<SimplePickUpItem>();
    return g->AddComponent<WaterContainer>();
  }

  HandPlayer* hand = nullptr;
  Pauser* pauser = nullptr;
  WrenchItem* wrench = nullptr;
  WrenchAnimator* animator = nullptr;
  HandlerPipe* handle = nullptr;
  PipeWater* pipe = nullptr;
  TapItem* tap = nullptr;
};

// Follows the whole repair in order: the dry tap refuses, the handle is fitted, comes off for want
// of a wrench, is fitted again, is tightened, and is finally turned. Each stage relies on the
// state left by the one before, so the steps cannot be reordered.
TEST_F(PipeTest, OnDayOneTheHandleIsFittedTightenedWithTheWrenchAndTurned) {
  Build(1);
  EXPECT_FALSE(tap->TryUseItem());
  EXPECT_EQ(tap->CheckDoneTasks(), "task_no_water");

  ASSERT_TRUE(Place());
  EXPECT_EQ(&handle->transform().parent()->gameObject(), &pipe->gameObject());
  EXPECT_EQ(hand->GetItemInHand(), nullptr);
  EXPECT_FALSE(handle->CanPickUp);

  // Without the wrench it comes off and the prompt asks for the wrench.
  EXPECT_FALSE(handle->TryUseItemHandPlayer(hand));
  // The refused use is not without effect: the handle leaves the pipe, can be picked up again,
  // becomes a dynamic body, and the pipe is free for another try. The prompt now names what was
  // lacking.
  EXPECT_EQ(handle->CheckDoneTasks(), "task_need_wrench");
  EXPECT_EQ(handle->transform().parent(), nullptr);
  EXPECT_TRUE(handle->CanPickUp);
  EXPECT_FALSE(handle->rigidbody()->isKinematic()) << "it falls";
  EXPECT_FALSE(pipe->IsTakingItem());

  ASSERT_TRUE(Place()) << "the pipe takes it again";
  // The wrench is taken only after the handle is in the pipe, since fitting it is what empties the
  // hand.
  hand->PickUp(*wrench);
  ASSERT_TRUE(handle->TryUseItemHandPlayer(hand));
  EXPECT_TRUE(pauser->paused) << "the player cannot move while the wrench works";
  EXPECT_FALSE(wrench->gameObject().activeSelf()) << "the wrench in the hand is hidden meanwhile";
  EXPECT_FALSE(handle->TryUseItemHandPlayer(hand)) << "no use meanwhile";
  // The animation lasts 1.0 s. The first look, at 0.5 s, falls in the middle of it; the second, at
  // 1.2 s, comes after its end, when the player is released and the wrench is shown again.
  world.StepSeconds(0.5);
  EXPECT_TRUE(pauser->paused);
  world.StepSeconds(0.7);
  EXPECT_FALSE(pauser->paused);
  EXPECT_TRUE(wrench->gameObject().activeSelf());
  EXPECT_TRUE(handle->IsRepare());
  EXPECT_FALSE(tap->TapIsWorked()) << "tightened, not yet turned";

  const np::Quat before = handle->transform().localRotation();
  ASSERT_TRUE(handle->TryUseItemHandPlayer(hand));
  // After 12 frames the handle has turned 84 degrees and the water must still be off: it starts
  // when the turn is complete, not when it begins. Thirteen full steps would give 91 degrees, so
  // the 0.5 tolerance below also requires the last step to be cut short.
  world.StepFrames(12);  // 7 degrees a frame: 90 degrees take 13 frames
  EXPECT_FALSE(handle->IsWaterOn());
  world.StepFrames(2);
  EXPECT_TRUE(handle->IsWaterOn());
  EXPECT_NEAR(np::AngleBetween(before, handle->transform().localRotation()), 90.0f, 0.5f);
  EXPECT_TRUE(tap->TapIsWorked());
  EXPECT_TRUE(tap->TryUseItem());
}

// Nothing is picked up or fitted here: the handle has to be in place, blocked and delivering water
// purely because of the day.
TEST_F(PipeTest, OnDayTwoThePipeStartsRepairedAndTheTapWorksAtOnce) {
  Build(2);
  world.Step();
  EXPECT_TRUE(tap->TapIsWorked());
  EXPECT_TRUE(handle->ItemStayInPlace());
  EXPECT_FALSE(handle->CanPickUp) << "the handle cannot be taken";
  EXPECT_TRUE(handle->IsBlocked());
  EXPECT_TRUE(tap->TryUseItem());
}

TEST_F(PipeTest, TheTapFillsAnEmptyBottleInTheHandAndStopsByItself) {
  Build(2);
  world.Step();
  struct Case {
    bool fullBefore;
    int fillEvents;
  };
  // In both cases the tap opens and the bottle ends up full, but only the bottle that was empty
  // may raise the event. A full one has nothing to announce.
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    WaterContainer* bottle = Bottle();
    // The field is written directly rather than through SetFullyWater, so the starting state is
    // set without going through the bottle's own filling code.
    bottle->_containerIsFully = c.fullBefore;
    int filled = 0;
    bottle->ContainerFully.Subscribe([&] { ++filled; });
    hand->PickUp(*bottle->GetComponent<PickUpItem>());
    ASSERT_TRUE(tap->TryUseItemHandPlayer(hand));
    EXPECT_TRUE(tap->IsOpenTap());
    EXPECT_TRUE(bottle->ContainerIsFully());
    EXPECT_EQ(filled, c.fillEvents);
    // The water clip lasts 2.0 s. The tap is checked at 1.5 s, while it should still run, and at
    // 2.2 s, when it should have closed.
    world.StepSeconds(1.5);
    EXPECT_TRUE(tap->IsOpenTap());
    world.StepSeconds(0.7);
    EXPECT_FALSE(tap->IsOpenTap()) << "closed after the water sound's length";
    // Empties the hand so that the next case can pick up its own bottle.
    hand->ThrowItem();
  }
  // Closing by hand ends the wait; opening again starts a fresh one.
  ASSERT_TRUE(tap->TryUseItem());
  // The first opening would close the tap 2.0 s after it began. It is closed by hand at 1.5 s and
  // opened again at once, so a leftover wait would end 0.5 s into the second opening. The check
  // 1.0 s into it falls after that moment but before the second wait is due.
  world.StepSeconds(1.5);
  ASSERT_TRUE(tap->TryUseItem());
  EXPECT_FALSE(tap->IsOpenTap());
  ASSERT_TRUE(tap->TryUseItem());
  world.StepSeconds(1.0);
  EXPECT_TRUE(tap->IsOpenTap()) << "the first opening's wait does not close the second";
}

// The smallest possible receiver: it accepts water once and refuses from then on, which lets one
// bowl serve for both the accepted and the refused pour.
class Bowl : public np::Component, public IWaterReceiver {
 public:
  bool full = false;
  bool CanTakeWater() override { return !full; }
  void TakeWater() override { full = true; }
};

TEST_F(PipeTest, PouringEmptiesAFullBottleIntoABowlThatCanTakeIt) {
  Build(2);
  auto* bowl = world.CreateObject("Bowl")->AddComponent<Bowl>();
  WaterContainer* bottle = Bottle();
  hand->PickUp(*bottle->GetComponent<PickUpItem>());
  EXPECT_FALSE(PourWaterFromHand(hand, *bowl)) << "an empty bottle";
  bottle->SetFullyWater();
  EXPECT_TRUE(PourWaterFromHand(hand, *bowl));
  EXPECT_FALSE(bottle->ContainerIsFully());
  EXPECT_TRUE(bowl->full);
  // The bottle is filled again so that the refusal that follows can only come from the bowl. It
  // must still be full afterwards, because the water may leave it only if the receiver takes it.
  bottle->SetFullyWater();
  EXPECT_FALSE(PourWaterFromHand(hand, *bowl)) << "the bowl is full already";
  EXPECT_TRUE(bottle->ContainerIsFully()) << "nothing spilled";
}

// The spare cross piece: on day 1 it goes on its stub, which is no longer an item then; from day 2
// on neither is an item at all.
TEST_F(PipeTest, TheSpareCrossPieceFitsItsStubOnlyOnTheFirstDay) {
  // Both days run in the same world, each with its own hand, piece and stub, and the local hand
  // hides the fixture's. Build is not called, so the day is set here, before the objects are
  // switched on.
  for (int day : {1, 2}) {
    GameSessionData::CurrentDay = day;
    auto* hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
    auto* p = world.CreateObject("CrossPiece");
    p->SetActive(false);
    p->AddComponent<np::Rigidbody>()->SetKinematic(true);
    auto* piece = p->AddComponent<HandlerPipePartCrossItem>();
    auto* pieceTask = p->AddComponent<TaskAdapter>();
    auto* s = world.CreateObject("Stub");
    s->SetActive(false);
    s->AddComponent<np::BoxCollider>();
    auto* stub = s->AddComponent<HandlerPipePartCrossPlace>();
    stub->AddTask(pieceTask);
    p->SetActive(true);
    s->SetActive(true);
    world.Step();
    // Only the item components are gone from day 2 on. The objects themselves remain and can still
    // be asked for their components.
    if (day >= 2) {
      EXPECT_EQ(p->GetComponent<HandlerPipePartCrossItem>(), nullptr) << "day " << day;
      EXPECT_EQ(s->GetComponent<HandlerPipePartCrossPlace>(), nullptr) << "day " << day;
      continue;
    }
    EXPECT_FALSE(stub->TryUseItemHandPlayer(hand)) << "the piece is not in the hand";
    hand->PickUp(*piece);
    ASSERT_TRUE(stub->TryUseItemHandPlayer(hand));
    // The stub's item component and its collider are checked only after a step, which gives their
    // removal time to take effect.
    world.Step();
    EXPECT_EQ(&p->transform().parent()->gameObject(), s);
    EXPECT_TRUE(piece->ItemStayInPlace());
    EXPECT_EQ(hand->GetItemInHand(), nullptr);
    EXPECT_EQ(s->GetComponent<HandlerPipePartCrossPlace>(), nullptr) << "a stub with its piece is only part of the pipe";
    EXPECT_EQ(s->GetComponent<np::BoxCollider>(), nullptr);
  }
}

// ---- The grid and the fire -------------------------------------------------------------------

class GridTest : public np::test::WorldTest {
 protected:
  // The fire and the mouse hole both need the extinguisher, so it is made here together with the
  // task adapter that the tests hand to them. The foam clip's 1.0 s sets how long a spray lasts.
  GridTest() {
    extinguisher = world.CreateObject("Extinguisher")->AddComponent<ExtinguisherItem>();
    extinguisher->_audioClipFoam.Set(Clip("foam", 1.0f));
    extinguisherTask = extinguisher->gameObject().AddComponent<TaskAdapter>();
    extinguisher->_taskKey = "task_need_extinguisher";
    hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
  }
  HandPlayer* hand;
  ExtinguisherItem* extinguisher;
  TaskAdapter* extinguisherTask;
};

TEST_F(GridTest, TheGridFallsOnTheThirdUseAndOnlyThenTheFireBurns) {
  auto* g = world.CreateObject("Grid");
  g->SetActive(false);
  g->AddComponent<np::Rigidbody>()->SetKinematic(true);
  auto* grid = g->AddComponent<VentilationGridItem>();
  grid->_angle = 30;
  grid->_countInteractForOpen = 3;
  // The field is a bit mask while FantomLayer gives a layer number, so 1 << 5 must come back as 5.
  grid->_layerMaskFantom.value = 1u << 5;
  g->SetActive(true);
  auto* f = world.CreateObject("Fire");
  auto* flames = world.CreateObject("Flames", &f->transform())->AddComponent<np::ParticleSystem>();
  f->SetActive(false);
  auto* fireBox = f->AddComponent<np::BoxCollider>();
  auto* fire = f->AddComponent<FireExtinguicherItem>();
  fire->_ventilationGridItem = grid;
  fire->_particleSystemFire = flames;
  fire->AddTask(extinguisherTask);
  f->SetActive(true);
  int opened = 0;
  grid->GridOpened.Subscribe([&] { ++opened; });
  world.Step();
  EXPECT_FALSE(flames->gameObject().activeSelf());
  EXPECT_EQ(grid->FantomLayer(), 5);

  for (int use = 1; use <= 3; ++use) {
    ASSERT_TRUE(grid->TryUseItem()) << "use " << use;
    // A use during the turn is refused and must not count either: the counter below has to equal
    // the number of accepted uses.
    EXPECT_FALSE(grid->TryUseItem()) << "not while it turns";
    // 30 degrees at 360 a second take about 0.083 s, so 0.2 s is well past the end of the turn and
    // the next use is accepted again.
    world.StepSeconds(0.2);  // 30 degrees at 360 a second
    EXPECT_EQ(grid->CurrentCountInteract(), use);
    EXPECT_EQ(opened, use == 3 ? 1 : 0);
    EXPECT_EQ(flames->gameObject().activeSelf(), use == 3) << "use " << use;
    // The fire in the vent's mouth is out of sight, and out of the eyes' way, until the grid drops.
    EXPECT_EQ(fireBox->enabled(), use == 3) << "use " << use;
  }
  EXPECT_FALSE(g->GetComponent<np::Rigidbody>()->isKinematic()) << "it falls";
  // The three turns of 30 degrees add up to 90, measured from the unrotated pose in which the grid
  // was created.
  EXPECT_NEAR(np::AngleBetween(np::Quat(1, 0, 0, 0), g->transform().localRotation()), 90.0f, 0.5f);

  EXPECT_FALSE(fire->TryUseItem()) << "the extinguisher must be in the hand";
  EXPECT_EQ(fire->CheckDoneTasks(), "task_need_extinguisher");
  hand->PickUp(*extinguisher);
  int out = 0;
  fire->FireExtinguiched.Subscribe([&] { ++out; });
  // The hand is not passed in: the fire learns through its task that the extinguisher is being
  // held. Its object is switched off at once, while the spray is still running.
  EXPECT_TRUE(fire->TryUseItem());
  EXPECT_EQ(out, 1);
  EXPECT_TRUE(extinguisher->IsWorkNow());
  EXPECT_FALSE(f->activeSelf());
}

TEST_F(GridTest, AGridWithoutAFantomLayerFallsBackToTheDefaultLayerWithOneWarning) {
  auto* grid = world.CreateObject("Grid")->AddComponent<VentilationGridItem>();
  EXPECT_EQ(grid->FantomLayer(), 0);
  int warnings = 0;
  // The log is searched by level and by the field's name, so that other messages in it do not
  // affect the count.
  for (const auto& e : np::Log::Entries())
    if (e.level == np::LogLevel::Warning && e.message.find("_layerMaskFantom") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(GridTest, AMouseHoleIsSealedOnlyWhenSprayedAfterAMouseVisitedIt) {
  auto* h = world.CreateObject("Hole");
  auto* foamPoint = world.CreateObject("FoamSpot", &h->transform());
  auto* hole = h->AddComponent<MouseHollExtinguisherItem>();
  hole->_pointForFoam = foamPoint;
  hole->AddTask(extinguisherTask);
  int sealed = 0;
  hole->HollBlocked.Subscribe([&] { ++sealed; });
  hand->PickUp(*extinguisher);

  // The spray itself succeeds, but without an earlier visit it neither seals nor blocks the hole
  // and raises no event.
  ASSERT_TRUE(hole->TryUseItem());
  EXPECT_FALSE(hole->IsSealed());
  EXPECT_FALSE(hole->IsBlocked()) << "not visited: it can be sprayed again";
  EXPECT_EQ(sealed, 0);
  EXPECT_EQ(hole->GetPointForMouse(), h);

  // The wait is needed because the extinguisher ignores a new spray while one is running; the foam
  // clip lasts 1.0 s.
  world.StepSeconds(1.1);  // the first spray is over
  hole->SetVisited();
  ASSERT_TRUE(hole->TryUseItem());
  EXPECT_TRUE(hole->IsSealed());
  EXPECT_EQ(sealed, 1);
  EXPECT_FALSE(hole->TryUseItem()) << "sealed for good";
  world.Step();
  // The foam point is looked for among the hole's children after a step, and must no longer be
  // there once the hole is sealed.
  EXPECT_EQ(h->transform().Find("FoamSpot"), nullptr);
}

TEST_F(GridTest, SprayingWhileASprayRunsDoesNothing) {
  extinguisher->Play(nullptr);
  EXPECT_TRUE(extinguisher->IsWorkNow());
  world.StepSeconds(0.5);
  extinguisher->Play(nullptr);  // ignored: the first spray still runs
  // This brings the total to 1.1 s, just past the 1.0 s of the first spray. Had the second call
  // restarted it at 0.5 s, the extinguisher would still be working until 1.5 s.
  world.StepSeconds(0.6);
  EXPECT_FALSE(extinguisher->IsWorkNow()) << "the first spray's length, not restarted";
}

}  // namespace
}  // namespace nightpaw
