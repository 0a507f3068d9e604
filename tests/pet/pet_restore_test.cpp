// The pet's things on later days, on small scenes: a restored bowl ends up placed, the toy is
// learnt from its observer whenever it is announced, the toy's zones and scare follow it, and the
// dry-food bag moves to its point the night before that point's day.
#include <gtest/gtest.h>

#include <string>

#include "days/restorers.hpp"
#include "days/triggers.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/scene_loader.hpp"
#include "pet/attribute_points.hpp"
#include "pet/bowl.hpp"
#include "pet/toys.hpp"
#include "session/game_session_data.hpp"
#include "support/four_days.hpp"
#include "support/game_test.hpp"
#include "support/item_announcer.hpp"

namespace nightpaw {
namespace {

// The smallest day object a point can ask for its day number. The number is a plain field, so a
// test sets it after adding the component.
class Day : public np::Component, public IDayNumber {
 public:
  int number = 0;
  int DayNum() const override { return number; }
};

using test::Announcer;

// Builds toys and observers by hand, without templates, so that a test controls what is awake and
// when a toy is announced.
class PetRestoreTest : public test::GameTest {
 protected:
  Announcer* MakeAnnouncer() { return world.CreateObject("Observer")->AddComponent<Announcer>(); }
  // Adds the body, the toy and its play controller while the object is inactive, so that they wake
  // together. With `active` false the toy is never woken and stays in the scene as one that is not
  // in the house.
  template <class T>
  T* Toy(const char* name, bool active = true) {
    np::GameObject* g = world.CreateObject(name);
    g->SetActive(false);
    g->AddComponent<np::Rigidbody>();
    T* toy = g->AddComponent<T>();
    g->AddComponent<ToyPlayController>();
    if (active) g->SetActive(true);
    return toy;
  }
};

TEST_F(PetRestoreTest, ARestoredBowlIsPlacedAtOnceAndTheGeneratorGoes) {
  GameSessionData::CurrentDay = 2;
  np::GameObject* place = world.CreateObject("BowlPlace");
  // The three components share one object and are added while it is inactive, so each can find the
  // others when it wakes.
  place->SetActive(false);
  auto* generator = place->AddComponent<BowlGenerator>();
  place->AddComponent<ItemObserver>();
  auto* placer = place->AddComponent<BowlPlacer>();
  place->SetActive(true);
  world.Step();
  int spawned = 0;
  // Subscribed after the place has woken and before the restore, so the count of 1 belongs to the
  // restored bowl alone.
  placer->BowlSpawed.Subscribe([&] { ++spawned; });
  std::string err;
  generator->CreateRestore(np::TemplateRef{"templates/items/pet/food_bowl.json",
                                           np::SceneLoader::LoadTemplate("templates/items/pet/food_bowl.json", err)});
  // The text is filled while the argument of CreateRestore is being built, so it can only be
  // checked after the call.
  ASSERT_EQ(err, "");
  ASSERT_NE(placer->GetInventory(), nullptr) << "the bowl stands in its place, ready to be filled";
  // Comparing addresses proves that the bowl hangs directly under the place, not merely near it.
  EXPECT_EQ(&placer->GetInventory()->transform().parent()->gameObject(), place);
  EXPECT_EQ(spawned, 1);
  // The generator's removal shows only after a step, whereas the bowl above had to be placed
  // without one.
  world.Step();
  EXPECT_EQ(place->GetComponent<BowlGenerator>(), nullptr);
  EXPECT_EQ(place->GetComponent<BowlItem>(), nullptr) << "no longer a bowl to carry";
}

// The toy game, a ball zone and the scare all hear of the toy from its observer, whether it was
// announced before they woke (a restore at scene start) or after (a parcel unpacked later).
class ToyAnnouncedTest : public PetRestoreTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true when the toy is announced before the listeners wake. Both orders must lead
// to the same state, so from the second announcement check onwards the expectations no longer
// depend on it.
TEST_P(ToyAnnouncedTest, TheToyIsLearntFromItsObserverBeforeOrAfterWaking) {
  {
    const bool announcedFirst = GetParam();
    GameSessionData::CurrentDay = 3;
    Announcer* observer = MakeAnnouncer();
    auto* ball = Toy<ToyBallItem>("Ball");
    // A stand-in toy of another day, asleep in its inactive day, is not in the house.
    auto* sleeping = Toy<ToyBallItem>("OldBall", false);
    if (announcedFirst) observer->Announce(*ball);

    np::GameObject* cat = world.CreateObject("Cat");
    cat->SetActive(false);
    auto* searcher = cat->AddComponent<CatToySearcher>();
    // Today is day 3, so a removal day of 4 keeps the searcher, and the zone below, alive for the
    // whole test.
    searcher->DayRemove = 4;
    // The searcher starts out with a toy already set, but an inactive one. Without an announcement
    // Toy() must still give null, which shows that the sleeping toy is not taken for the toy of
    // the house.
    searcher->_toyItem = sleeping;
    searcher->_toyItemObserver = observer;
    np::GameObject* zone = world.CreateObject("Zone");
    zone->SetActive(false);
    auto* trigger = zone->AddComponent<ToyActivationTrigger>();
    trigger->DayRemove = 4;
    trigger->_toyItemObserver = observer;
    np::GameObject* scareTrigger = world.CreateObject("ScareTrigger");
    scareTrigger->AddComponent<np::BoxCollider>()->_isTrigger = true;
    auto* run = scareTrigger->AddComponent<RunActionTrigger>();
    np::GameObject* scareObject = world.CreateObject("Scare");
    scareObject->SetActive(false);
    scareObject->transform().SetPosition(np::Vec3(1, 2, 3));
    auto* scare = scareObject->AddComponent<ToyScreamerPoint>();
    scare->_toyItemObserver = observer;
    scare->_screamerTrigger = run;
    // The listeners are woken only now, when their observer and trigger are set and the early
    // announcement, if there is one, has already been made.
    cat->SetActive(true);
    zone->SetActive(true);
    scareObject->SetActive(true);
    world.Step();
    EXPECT_EQ(searcher->Toy(), announcedFirst ? ball : nullptr);
    if (!announcedFirst) observer->Announce(*ball);
    EXPECT_EQ(searcher->Toy(), ball);
    EXPECT_TRUE(scare->IsArmed());
    // The ball was made without a position of its own, so being at (1, 2, 3) can only come from
    // the scare having moved it.
    EXPECT_LT(glm::distance(ball->transform().position(), np::Vec3(1, 2, 3)), 1e-4f) << "the ball hangs at the scare";
    EXPECT_TRUE(ball->rigidbody()->isKinematic());

    run->RunAction.Raise();  // the player walks by
    EXPECT_FALSE(scare->IsArmed());
    // The ball is retired after the scare has let go of it. The zone is then looked up by name,
    // since `trigger` may no longer point to a live component.
    ball->Diactivate();  // its last game is over
    world.Step();
    EXPECT_EQ(world.activeScene().Find("Zone"), nullptr) << "the zone goes with its ball";
  }
}
INSTANTIATE_TEST_SUITE_P(BeforeAndAfter, ToyAnnouncedTest, ::testing::Bool());

// The scare's volume notices nothing until its toy hangs there: on another day a walk past it
// leaves a one-shot trigger unspent.
TEST_F(PetRestoreTest, TheScaresVolumeWakesOnlyWhenItsToyHangsThere) {
  // Both days run in the same world, so each pass destroys what it built. Day 1 checks that the
  // announcement changes nothing, day 3 that it arms the scare and enables the volume.
  for (int day : {1, 3}) {
    SCOPED_TRACE("day " + std::to_string(day));
    GameSessionData::CurrentDay = day;
    Announcer* observer = MakeAnnouncer();
    auto* ball = Toy<ToyBallItem>("Ball");
    np::GameObject* scareTrigger = world.CreateObject("ScareTrigger");
    scareTrigger->SetActive(false);
    auto* volume = scareTrigger->AddComponent<np::BoxCollider>();
    volume->_isTrigger = true;
    auto* run = scareTrigger->AddComponent<DisposableOnlyComponentTrigger>();
    np::GameObject* scareObject = world.CreateObject("Scare");
    scareObject->SetActive(false);
    auto* scare = scareObject->AddComponent<ToyScreamerPoint>();
    scare->_toyItemObserver = observer;
    scare->_screamerTrigger = run;
    // The scare wakes before the object that carries its volume, and the volume must still be
    // disabled after the step.
    scareObject->SetActive(true);
    scareTrigger->SetActive(true);
    world.Step();
    EXPECT_FALSE(volume->enabled()) << "no toy hangs there yet";
    observer->Announce(*ball);
    EXPECT_EQ(scare->IsArmed(), day == 3);
    EXPECT_EQ(volume->enabled(), day == 3);
    // The destroyed objects are gone after the next step, so that step has to come before the
    // second pass creates objects with the same names.
    np::Destroy(scareObject);
    np::Destroy(scareTrigger);
    np::Destroy(ball->gameObject());
    np::Destroy(observer->gameObject());
    world.Step();
  }
}

// Played on from an earlier day by sleeping, the scene stays: the scare's toy is hung and its
// volume woken when the third day begins, not before.
TEST_F(PetRestoreTest, TheScareIsArmedWhenItsDayArrivesBySleeping) {
  // Starting on day 1 takes two nights and checks the unarmed scare on days 1 and 2; starting on
  // day 2 takes one night and checks it once.
  for (int start : {1, 2}) {
    SCOPED_TRACE("started on day " + std::to_string(start));
    GameSessionData::CurrentDay = start;
    auto* days = world.CreateObject("Days")->AddComponent<test::FourDays>();
    Announcer* observer = MakeAnnouncer();
    auto* ball = Toy<ToyBallItem>("Ball");
    // Well away from the scare at (1, 2, 3), so that the distance check later proves the ball was
    // moved.
    ball->transform().SetPosition(np::Vec3(5, 0, 5));
    np::GameObject* scareTrigger = world.CreateObject("ScareTrigger");
    auto* volume = scareTrigger->AddComponent<np::BoxCollider>();
    volume->_isTrigger = true;
    auto* run = scareTrigger->AddComponent<DisposableOnlyComponentTrigger>();
    np::GameObject* scareObject = world.CreateObject("Scare");
    scareObject->SetActive(false);
    scareObject->transform().SetPosition(np::Vec3(1, 2, 3));
    auto* scare = scareObject->AddComponent<ToyScreamerPoint>();
    scare->_toyItemObserver = observer;
    scare->_screamerTrigger = run;
    // The scare needs the day manager here, because its day arrives while it is already awake and
    // its toy already known.
    scare->_dayManager = days;
    scareObject->SetActive(true);
    world.Step();
    observer->Announce(*ball);  // bought and unpacked on the day the game began
    // Each turn ends one day and begins the next. The loop relies on CreateNewDay() advancing
    // CurrentDay; if that stopped, the loop would not end.
    while (GameSessionData::CurrentDay < 3) {
      EXPECT_FALSE(scare->IsArmed()) << "day " << GameSessionData::CurrentDay;
      EXPECT_FALSE(volume->enabled()) << "day " << GameSessionData::CurrentDay;
      days->EndDay.Raise();
      days->CreateNewDay();
      world.Step();
    }
    EXPECT_TRUE(scare->IsArmed());
    EXPECT_TRUE(volume->enabled());
    EXPECT_LT(glm::distance(ball->transform().position(), np::Vec3(1, 2, 3)), 1e-4f) << "the ball hangs at the scare";
    EXPECT_TRUE(ball->rigidbody()->isKinematic());
    run->RunAction.Raise();  // the player walks by
    EXPECT_FALSE(scare->IsArmed());
    days->CreateNewDay();  // the fourth day hangs nothing again
    world.Step();
    EXPECT_FALSE(scare->IsArmed());
    // The day manager goes too, so that the second pass has only its own one to listen to.
    for (np::GameObject* g : {scareObject, scareTrigger, &ball->gameObject(), &observer->gameObject(), &days->gameObject()})
      np::Destroy(*g);
    world.Step();
  }
}

// One announcement is heard by two listeners with different answers: the zone removes itself
// because the toy is a mouse, while the scare stays and remains unarmed because today is day 2 and
// its day is 3.
TEST_F(PetRestoreTest, AZoneAnnouncedAMouseGoesAndTheScareWaitsForItsDay) {
  GameSessionData::CurrentDay = 2;
  Announcer* observer = MakeAnnouncer();
  auto* mouse = Toy<ToyMouseItem>("Mouse");
  np::GameObject* zone = world.CreateObject("Zone");
  zone->SetActive(false);
  auto* trigger = zone->AddComponent<ToyActivationTrigger>();
  trigger->DayRemove = 4;
  trigger->_toyItemObserver = observer;
  np::GameObject* scareTrigger = world.CreateObject("ScareTrigger");
  // This trigger has no collider, unlike those of the other scare tests, so the scare also has to
  // cope with a trigger that has no volume to switch.
  auto* run = scareTrigger->AddComponent<RunActionTrigger>();
  np::GameObject* scareObject = world.CreateObject("Scare");
  scareObject->SetActive(false);
  auto* scare = scareObject->AddComponent<ToyScreamerPoint>();
  scare->_dayNumber = 3;
  scare->_toyItemObserver = observer;
  scare->_screamerTrigger = run;
  zone->SetActive(true);
  scareObject->SetActive(true);
  world.Step();
  observer->Announce(*mouse);
  world.Step();
  EXPECT_EQ(world.activeScene().Find("Zone"), nullptr) << "a ball zone has nothing to do with a mouse";
  EXPECT_FALSE(scare->IsArmed()) << "the scare is the third day's";
}

// The dry-food point of day 3: where the day stands when the bag is announced decides what it does.
struct BagCase {
  const char* name;
  int today;
  // The bag is at the point after the first step, before anyone has slept.
  bool placedNow;
  // Stays true for the day itself although the point is gone by then: the bag remains where it was
  // put.
  bool placedAfterTheNight;
  // Whether the point's object still exists after the night; only then may the test use `point`
  // again.
  bool pointAfterTheNight;
};
class BagPointTest : public PetRestoreTest, public ::testing::WithParamInterface<BagCase> {};

TEST_P(BagPointTest, TheBagMovesToItsPointTheNightBeforeAndTheSpillLiesBesideIt) {
  {
    const BagCase& c = GetParam();
    SCOPED_TRACE(c.name);
    GameSessionData::CurrentDay = c.today;
    auto* days = world.CreateObject("Days")->AddComponent<test::FourDays>();
    auto* day = world.CreateObject("Day3")->AddComponent<Day>();
    day->number = 3;
    Announcer* observer = MakeAnnouncer();
    np::GameObject* bagObject = world.CreateObject("Bag");
    // Far from the point at (-2, -3, 1), so the bag is there only if the point moved it.
    bagObject->transform().SetPosition(np::Vec3(5, 0, 5));
    auto* bag = bagObject->AddComponent<DryCatFoodItem>();
    np::GameObject* pointObject = world.CreateObject("Cellar");
    pointObject->SetActive(false);
    pointObject->transform().SetPosition(np::Vec3(-2, -3, 1));
    np::GameObject* spill = world.CreateObject("Spill");
    spill->transform().SetPosition(np::Vec3(-1.5f, -3, 1.5f));
    auto* point = pointObject->AddComponent<DryFoodOnFloorPoint>();
    point->_dayManager = days;
    point->_dayEvent = day;
    point->_itemObserver = observer;
    point->_spawnPointDryFoodOnFloor = spill;
    std::string err;
    point->_dryFoodOnFloor = np::TemplateRef{"templates/pet/spilled_dry_food.json",
                                             np::SceneLoader::LoadTemplate("templates/pet/spilled_dry_food.json", err)};
    ASSERT_EQ(err, "");
    observer->Announce(*bag);  // restored before the point wakes
    pointObject->SetActive(true);
    world.Step();
    // Reads the bag's position anew at each call, so the same check serves before and after the
    // night.
    const auto atPoint = [&] { return glm::distance(bag->transform().position(), np::Vec3(-2, -3, 1)) < 1e-4f; };
    EXPECT_EQ(atPoint(), c.placedNow);
    // Found by name each time, because the point may have removed itself and `point` would then be
    // dead.
    np::GameObject* cellar = world.activeScene().Find("Cellar");
    EXPECT_EQ(cellar != nullptr, c.today <= 3) << "a point whose day has passed goes";
    if (cellar) {
      EXPECT_EQ(point->SpilledFood() != nullptr, c.placedNow);
    }

    // Only the end of the day is raised, without CreateNewDay(), so the bag has to move on that
    // event and not wait for the new day.
    days->EndDay.Raise();  // the player sleeps
    world.Step();
    EXPECT_EQ(atPoint(), c.placedAfterTheNight);
    cellar = world.activeScene().Find("Cellar");
    EXPECT_EQ(cellar != nullptr, c.pointAfterTheNight);
    if (cellar) {
      // Reached only by the case that starts the day before. The spill must lie at its own marker,
      // half a metre from the bag in x and in z.
      ASSERT_NE(point->SpilledFood(), nullptr);
      EXPECT_LT(glm::distance(point->SpilledFood()->transform().position(), np::Vec3(-1.5f, -3, 1.5f)), 1e-4f);
      EXPECT_NE(point->SpilledFood()->GetComponent<DryFoodOnFloor>(), nullptr);
    }
  }
}
// The case names contain spaces, which gtest does not accept in test names, so no name generator
// is passed and SCOPED_TRACE prints them instead.
INSTANTIATE_TEST_SUITE_P(Days, BagPointTest,
                         ::testing::Values(BagCase{"the day before", 2, false, true, true},
                                           BagCase{"the day itself", 3, true, true, false},
                                           BagCase{"a day after", 4, false, false, false}));

}  // namespace
}  // namespace nightpaw
