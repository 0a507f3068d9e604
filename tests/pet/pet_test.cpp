// The pet on small scenes: a floor with a navigation mesh, the pet's own components and the points
// of a day script built by each test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "days/pet_doors.hpp"
#include "days/room_triggers.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "items/core/tasker.hpp"
#include "items/doors/door.hpp"
#include "items/hand/hand_player.hpp"
#include "pet/bowl.hpp"
#include "pet/cat_pet.hpp"
#include "pet/cat_pet_mover.hpp"
#include "pet/searchers.hpp"
#include "pet/toys.hpp"
#include "session/game_session_data.hpp"
#include "support/four_days.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// A silent clip with 1000 samples for each second, to match the 1000 passed as its rate: the
// default 0.3 s gives 300 samples.
std::shared_ptr<np::AudioClip> Clip(const std::string& name, float seconds = 0.3f) {
  return std::make_shared<np::AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// Sets the clip directly, so nothing is loaded from disk. The name doubles as the key by which the
// tests count starts in the recording backend.
np::AssetRef<np::AudioClip> ClipRef(const std::string& name) {
  np::AssetRef<np::AudioClip> ref;
  ref.path = name;
  ref.Set(Clip(name));
  return ref;
}

// A music source without behaviour of its own; a test raises its play and stop events itself.
class Music : public np::Component, public IMusicSource {};

// A helper kit for pet scenes. The usual order is ground and mesh, then MakePet(), then the points
// and Script(), and last Arrive(), which starts the day. Script() needs the controller that
// MakePet() stores, and Arrive() needs both the pet and a finished script.
class PetTest : public np::test::WorldTest {
 protected:
  // The recording backend is installed in the initialiser list because `rec` is a reference and
  // must be bound there; it is thus in place before any object with sound exists.
  PetTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {
    GameSessionData::Reset();
    // Day 2 is set before the day manager is created, and it is the day for which the tests write
    // their scripts.
    GameSessionData::CurrentDay = 2;
    days = world.CreateObject("Days")->AddComponent<test::FourDays>();
  }
  // The session data is static and outlives the fixture, so a day left behind would leak into the
  // next test.
  ~PetTest() override { GameSessionData::Reset(); }

  // `position` is the centre of the box, not its foot: a wall 2 m high that stands on the floor is
  // placed at y 1.
  np::GameObject* Box(const std::string& name, np::Vec3 position, np::Vec3 size) {
    np::GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(position);
    g->AddComponent<np::BoxCollider>()->SetSize(size);
    return g;
  }
  // The top of the floor lies at y 0. The mesh is built at once, so a test with walls must place
  // its own floor and walls and call BuildMesh() afterwards.
  void Floor() {
    Box("Floor", np::Vec3(0, -0.5f, 0), np::Vec3(20, 1, 20));
    BuildMesh();
  }
  // Covers the colliders that exist at the time of the call. The ASSERT leaves only this helper
  // when it fails; the test itself runs on.
  void BuildMesh() {
    np::GameObject* g = world.CreateObject("Navigation");
    auto* surface = g->AddComponent<np::NavMeshSurface>();
    surface->_buildOnStart = false;
    // The same radius as the agent in MakePet(), so the walkable edge stands 0.2 m off the walls.
    surface->_agentRadius = 0.2f;
    ASSERT_TRUE(surface->Build());
  }
  np::GameObject* Marker(const std::string& name, np::Vec3 at) {
    np::GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(at);
    return g;
  }
  // The pet at `at`; `extra` adds components (searchers) before it wakes.
  CatPet* MakePet(np::Vec3 at, const std::function<void(np::GameObject&)>& extra = {}) {
    np::GameObject* g = world.CreateObject("Pet");
    // Everything is added and set while the object is inactive, so the pet wakes with its mover,
    // controller and searchers present.
    g->SetActive(false);
    g->transform().SetPosition(at);
    auto* agent = g->AddComponent<np::NavMeshAgent>();
    agent->_stoppingDistance = 0.1f;
    agent->_radius = 0.2f;
    agent->_acceleration = 40;
    auto* mover = g->AddComponent<CatPetMover>();
    mover->_walkSpeed = 2;
    mover->_runSpeed = 4;
    auto* source = g->AddComponent<np::AudioSource>();
    (void)source;
    // Pet, controller and navigator are kept in the fixture for the other helpers. A second call
    // would redirect them all to the new pet.
    pet = g->AddComponent<CatPet>();
    pet->_durationWaitBetweenActions = 0.5f;
    pet->_meowDemand = ClipRef("meow");
    controller = g->AddComponent<CatPetDayEventsController>();
    pet->_dayEventsController = controller;
    navigator = g->AddComponent<CatPetNavigator>();
    // Runs after the pet's own components are added and before they wake, which is the moment for
    // searchers and child objects.
    if (extra) extra(*g);
    g->SetActive(true);
    return pet;
  }
  // The points run in the order of the vector. The script is added to the current pet's
  // controller, so MakePet() has to come first, and `day` must equal CurrentDay for the script to
  // run.
  CatPetDayEvents* Script(int day, std::vector<CatPetPoint*> points) {
    auto* events = world.CreateObject("Day" + std::to_string(day))->AddComponent<CatPetDayEvents>();
    events->_dayNumber = day;
    for (CatPetPoint* p : points) events->_catPetPoints.emplace_back(p);
    controller->_eventsOfNumberDay.emplace_back(events);
    return events;
  }
  template <class P>
  P* Point(const std::string& name, np::Vec3 at) {
    return Marker(name, at)->AddComponent<P>();
  }
  CatAnimation* Animation(np::GameObject& on, const std::string& parameter, float duration, float overTime = 0) {
    auto* a = on.AddComponent<CatAnimation>();
    a->_parameter = parameter;
    a->_duration = duration;
    a->OverTime = overTime;
    return a;
  }
  // Lets the pet in through a spawner made for the current day. The script starts inside this call
  // and not on the next step, so points and subscriptions must be ready beforehand.
  void Arrive(np::Vec3 at = np::Vec3(0)) {
    auto* spawner = Marker("Spawner", at)->AddComponent<CatPetSpawner>();
    spawner->_dayNumber = GameSessionData::CurrentDay;
    pet->WelcomToHome(*spawner);
  }
  float DistanceTo(np::GameObject& g) const { return glm::length(pet->transform().position() - g.transform().position()); }

  // A bowl with an eat half (dry food, bird) and a water half, placed at once.
  BowlItemSpawned* PlacedBowl(BowlPlacer*& placer) {
    placer = Marker("BowlPlace", np::Vec3(3, 0, 0))->AddComponent<BowlPlacer>();
    // The result is null if the placer did not take the bowl, so callers assert on it.
    return Deliver(*placer);
  }
  // Builds a bowl to carry, with both halves and their contents, and hands it to the placer. What
  // comes back is the placer's own BowlItemSpawned, not the BowlItem built here. It can be called
  // later in a test to let a bowl arrive late.
  BowlItemSpawned* Deliver(BowlPlacer& placer) {
    np::GameObject* bowl = world.CreateObject("Bowl");
    bowl->SetActive(false);
    bowl->transform().SetPosition(np::Vec3(3, 0, 0));
    auto* item = bowl->AddComponent<BowlItem>();
    auto* eat = world.CreateObject("Eat")->AddComponent<BowlEatContainer>();
    eat->transform().SetParent(&bowl->transform());
    auto* water = world.CreateObject("Water")->AddComponent<BowlWaterContainer>();
    water->transform().SetParent(&bowl->transform());
    // Kinds 0 and 1, dry food and bird, share the eat half, and kind 2 belongs to the water half.
    for (auto [name, kind] : {std::pair<const char*, int>{"DryFood", 0}, {"Bird", 1}, {"WaterIn", 2}}) {
      np::GameObject* c = world.CreateObject(name);
      c->transform().SetParent(&bowl->transform());
      // The casts give the branches one common type, which the conditional operator needs.
      FoodInBowl* content = kind == 0 ? static_cast<FoodInBowl*>(c->AddComponent<DryFoodInBowl>())
                            : kind == 1 ? static_cast<FoodInBowl*>(c->AddComponent<BirdInBowl>())
                                        : static_cast<FoodInBowl*>(c->AddComponent<WaterInBowl>());
      content->BowlContainer = kind == 2 ? static_cast<BowlContainer*>(water) : static_cast<BowlContainer*>(eat);
    }
    // Woken only when the halves and contents hang below it and are linked to each other.
    bowl->SetActive(true);
    placer.ProductInHome(item, false);
    return placer.GetInventory();
  }
  // Makes a food item of the given type, awake and ready to use. It advances the world by one
  // frame, which matters to tests that count time or frames.
  template <class F>
  F* Food(const std::string& name) {
    np::GameObject* g = world.CreateObject(name);
    g->SetActive(false);
    auto* f = g->AddComponent<F>();
    g->SetActive(true);
    world.Step();  // first frame: usable
    return f;
  }
  // Gives the food as the player would: the bowl is first told which food is meant and then used.
  // The order matters, since UseItem() itself takes no food.
  static void Give(BowlItemSpawned& bowl, CatFoodItem& food) {
    bowl.FoodCommon.Raise(&food);
    bowl.UseItem();
  }

  np::RecordingAudioBackend& rec;
  test::FourDays* days = nullptr;
  CatPet* pet = nullptr;
  CatPetDayEventsController* controller = nullptr;
  CatPetNavigator* navigator = nullptr;
};

// B plays an animation and C is run to, so the script passes through a plain walk, an animated
// stop and a run. The end of the day must be raised once only.
TEST_F(PetTest, ADayScriptOfThreePointsRunsInOrderAndReportsDone) {
  Floor();
  MakePet(np::Vec3(0, 0, 0));
  auto* a = Point<ActionCatPetPoint>("A", np::Vec3(3, 0, 0));
  auto* b = Point<ActionCatPetPoint>("B", np::Vec3(3, 0, 3));
  auto* c = Point<ActionCatPetPoint>("C", np::Vec3(-2, 0, 3));
  c->_IsRun = true;
  Animation(b->gameObject(), "Sit", 0.5f, 0.25f);
  Script(2, {a, b, c});
  std::vector<std::string> reached;
  // Notes the point the pet is standing at whenever one completes. The points are at least 3 m
  // apart, so the 0.5 m circle fits one at most, and a completion raised too early or too late
  // would leave a name out.
  pet->TargetPointComplete.Subscribe(
      [&] {
        for (CatPetPoint* p : {a, b, c})
          if (DistanceTo(p->gameObject()) < 0.5f) reached.push_back(p->gameObject().name());
      },
      nullptr);
  int ends = 0;
  pet->CatEndDay.Subscribe([&] { ++ends; }, nullptr);
  Arrive();
  EXPECT_FALSE(pet->IsDoneForUse());
  // The limit is in frames: 60 * 30 is 30 seconds at 60 frames a second.
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 30));
  EXPECT_EQ(reached, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ends, 1);
  EXPECT_LT(DistanceTo(c->gameObject()), 0.5f);
}

// Both points share one spot and the first is reached by teleport, so no walking time hides the
// order of events.
TEST_F(PetTest, PauseRulesOfTheArrivalStep) {
  Floor();
  MakePet(np::Vec3(0, 0, 0));
  // Zero pause, no animation: the next point starts before TargetPointComplete of this one.
  auto* zero = Point<TeleportCatPetPoint>("Zero", np::Vec3(1, 0, 0));
  zero->_DelayAfterAnimation = 0;
  auto* hold = Point<StationaryCatPetPoint>("Hold", np::Vec3(1, 0, 0));
  Script(2, {zero, hold});
  bool holdingAtComplete = false;
  pet->TargetPointComplete.Subscribe([&] { holdingAtComplete = hold->IsHolding(); }, nullptr);
  Arrive();
  // Checked without a single step in between: the teleport, the start of the hold and the
  // completion all happen inside Arrive().
  EXPECT_TRUE(holdingAtComplete);
  // A hold raises no TargetPointComplete and waits for its release.
  int completes = 0;
  pet->TargetPointComplete.Subscribe([&] { ++completes; }, nullptr);
  // The hold has to outlast this time, which shows that it does not end by itself. The release
  // below then finishes the day at once, still without a completion event.
  world.StepSeconds(2);
  EXPECT_FALSE(pet->IsDoneForUse());
  hold->StopHold();
  EXPECT_TRUE(pet->IsDoneForUse());
  EXPECT_EQ(completes, 0);
}

// The water half is empty at first, so the want fails, meows and keeps waiting. Filling the bowl
// must satisfy it without any push from the test, and the script must then go on to its second
// point.
TEST_F(PetTest, AWantWaitsUntilMetThenPlaysItsSuccess) {
  Floor();
  CatBowlSearcher* searcher = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatBowlSearcher>();
    searcher->_delayBeforeAction = 0.2f;
    searcher->_daysManager = days;
  });
  BowlPlacer* placer = nullptr;
  BowlItemSpawned* bowl = PlacedBowl(placer);
  ASSERT_NE(bowl, nullptr);
  // The pet is already awake here, but the placer is needed only once the want is checked, so it
  // is enough to set it before Arrive().
  searcher->_bowlPlacer = placer;
  auto* want = Point<WantCatPetPoint>("Water", np::Vec3(2.5f, 0, 0));
  want->gameObject().AddComponent<WaterNeed>();
  want->_successAnimation = Animation(want->gameObject(), "Eat", 0.5f);
  want->_failAnimation = Animation(want->gameObject(), "Sulk", 0.3f);
  auto* after = Point<ActionCatPetPoint>("After", np::Vec3(-2, 0, 0));
  Script(2, {want, after});
  int met = 0;
  pet->TargetNeedComplete.Subscribe([&] { ++met; }, nullptr);
  Arrive();
  // Long enough to walk the 2.5 m at 2 m/s, about 1.3 s, and to fail the check and play its
  // animation.
  world.StepSeconds(6);
  EXPECT_EQ(met, 0);
  EXPECT_EQ(pet->CurrentPoint(), want);
  EXPECT_EQ(rec.CountStarts("meow"), 1);  // one meow per failed check, then quiet
  auto* bottle = Food<WaterCatFoodItem>("Bottle");
  // The bottle starts empty and has to be filled before it can be poured out.
  bottle->Fill();
  Give(*bowl, *bottle);
  EXPECT_FALSE(bottle->ItemIsActive());  // poured out
  ASSERT_TRUE(world.StepUntil([&] { return met == 1; }, 600));
  EXPECT_FALSE(want->GetSuccessAnimation()->IsPlaying());  // the verdict comes after the animation
  EXPECT_FALSE(bowl->WaterContainer()->IsFullyBowlContainer());  // drunk
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 600));
}

// A task whose tasker has no text of its own (the water not yet on) still has to hold: the tap
// decides by the tasks' state, and the text only names what is missing.
class WaterOnTasker : public np::Component, public Tasker {
 public:
  // Set independently of `text`, so a test can combine a finished task with a text and an
  // unfinished one with none.
  bool done = false;
  std::string text;
  bool IsDoneForUse() override { return done; }
  std::string GetTask() override { return text; }
};

TEST_F(PetTest, TheTapFillsTheHeldBottleOnlyWhileItsTasksHoldWhateverTheirText) {
  struct Case {
    bool bottleInHand;
    bool done;
    const char* text;
    bool fills;
    // What CheckDoneTasks() must answer when the tap refuses; it is not read in the rows that
    // fill.
    const char* refusal;
  };
  // The first row is the telling one: the task is not done but has no text, so a tap that judged
  // by the text would fill the bottle. In the fourth row the reverse holds, and the text of a done
  // task must not stop the tap. The last row has its task done, yet is refused for want of a
  // bottle in the hand.
  const Case cases[] = {
      {true, false, "", false, ""},  {true, false, "task_no_water", false, "task_no_water"},
      {true, true, "", true, ""},    {true, true, "task_no_water", true, ""},
      {false, true, "", false, "task_bottle"},
  };
  // Each row builds its own bottle, hand, task and tap. Those of earlier rows stay in the world,
  // so the result must depend only on the hand passed in and the tap's own tasks.
  for (const Case& c : cases) {
    auto* bottle = Food<WaterCatFoodItem>("Bottle");
    auto* hand = world.CreateObject("Hand")->AddComponent<HandPlayer>();
    if (c.bottleInHand) hand->PickUp(*bottle);
    np::GameObject* water = world.CreateObject("WaterOn");
    auto* tasker = water->AddComponent<WaterOnTasker>();
    tasker->done = c.done;
    tasker->text = c.text;
    auto* tap = world.CreateObject("Tap")->AddComponent<TapWaterFiller>();
    // The adapter sits on the same object as the tasker, and the step below gives it a frame
    // before the tap is tried.
    tap->AddTask(water->AddComponent<TaskAdapter>());
    world.Step();
    const std::string what = std::string(c.bottleInHand ? "bottle, " : "no bottle, ") + (c.done ? "done, " : "not done, ") + c.text;
    EXPECT_EQ(tap->TryUseItemHandPlayer(hand), c.fills) << what;
    EXPECT_EQ(bottle->IsFullyContainer(), c.fills) << what;
    if (!c.fills) {
      EXPECT_EQ(static_cast<Item*>(tap)->CheckDoneTasks(), c.refusal) << what;
    }
  }
}

struct FoodCase {
  const char* name;
  bool bird;
  // Dry food is the wrong food and sounds once; the bird must stay silent.
  int wrongFoodSounds;
  const char* nextPoint;
};

class FoodChoiceTest : public PetTest, public ::testing::WithParamInterface<FoodCase> {};

// The want is the first point of the day, and the food found there decides which points follow.
// The pet waits at the empty bowl, gets one kind of food and must go on to the list made for that
// kind.
TEST_P(FoodChoiceTest, TheFoodFoundPicksTheRestOfTheDay) {
  const FoodCase& c = GetParam();
  Floor();
  CatBowlSearcher* searcher = nullptr;
  CatChoiserFood* choice = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatBowlSearcher>();
    searcher->_delayBeforeAction = 0.1f;
    choice = g.AddComponent<CatChoiserFood>();
    choice->_audioClipWrongFood = ClipRef("wrong_food");
  });
  BowlPlacer* placer = nullptr;
  BowlItemSpawned* bowl = PlacedBowl(placer);
  searcher->_bowlPlacer = placer;
  auto* want = Point<WantCatPetPoint>("Food", np::Vec3(2.5f, 0, 0));
  want->gameObject().AddComponent<FoodNeed>();
  auto* selector = want->gameObject().AddComponent<FoodVariantSelector>();
  auto* dry = Point<ActionCatPetPoint>("DryList", np::Vec3(-3, 0, 0));
  auto* birdPoint = Point<ActionCatPetPoint>("BirdList", np::Vec3(0, 0, 3));
  auto* unchanged = Point<ActionCatPetPoint>("Unchanged", np::Vec3(0, 0, -3));
  // `unchanged` is the day's own next point. The pet would go there if the choice did not take
  // effect, so the name check below would catch it.
  CatPetDayEvents* events = Script(2, {want, unchanged});
  auto* creator = events->gameObject().AddComponent<VariantDayEventCreator>();
  creator->_variantSelector = selector;
  // Kind 1 leads to the dry-food list and kind 2 to the bird list, each with one point of its own.
  for (auto [kind, point] : {std::pair<int, CatPetPoint*>{1, dry}, {2, birdPoint}}) {
    auto* variant = world.CreateObject("Variant")->AddComponent<CatPetPointsWithVariant>();
    variant->TypeVariant = kind;
    variant->_catPetPoints.emplace_back(point);
    creator->_catPetPointsWithVariants.emplace_back(variant);
  }
  world.Step();
  Arrive();
  world.StepSeconds(2);
  EXPECT_EQ(pet->CurrentPoint(), want);  // waits for the bowl to be filled
  if (c.bird)
    Give(*bowl, *Food<BirdCatFoodItem>("Bird"));
  else
    Give(*bowl, *Food<DryCatFoodItem>("DryFood"));
  // Waits for the moment the pet leaves the want, so the next line reads the point that directly
  // follows it.
  ASSERT_TRUE(world.StepUntil([&] { return pet->CurrentPoint() != want; }, 600));
  EXPECT_EQ(pet->CurrentPoint()->gameObject().name(), c.nextPoint);
  EXPECT_EQ(rec.CountStarts("wrong_food"), c.wrongFoodSounds);
  EXPECT_TRUE(bowl->EatContainer()->IsFullyBowlContainer());  // the choice eats nothing
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 20));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FoodChoiceTest,
                         ::testing::Values(FoodCase{"DryFood", false, 1, "DryList"}, FoodCase{"Bird", true, 0, "BirdList"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The searcher knows its placer, but the placer is still empty. The want must hold without
// choosing, notice the bowl that comes later, and choose only when there is food in it.
TEST_F(PetTest, AVariantWantBeforeAnyBowlWaitsForTheBowl) {
  Floor();
  CatBowlSearcher* searcher = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatBowlSearcher>();
    searcher->_delayBeforeAction = 0.1f;
    g.AddComponent<CatChoiserFood>();
  });
  auto* placer = Marker("BowlPlace", np::Vec3(3, 0, 0))->AddComponent<BowlPlacer>();
  searcher->_bowlPlacer = placer;
  auto* want = Point<WantCatPetPoint>("Food", np::Vec3(2.5f, 0, 0));
  want->gameObject().AddComponent<FoodNeed>();
  auto* selector = want->gameObject().AddComponent<FoodVariantSelector>();
  // No kind is negative, so -1 means that no choice has been raised yet.
  int rerange = -1;
  selector->ReRange.Subscribe([&](int k) { rerange = k; }, nullptr);
  Script(2, {want});
  world.Step();
  Arrive();
  world.StepSeconds(3);  // no bowl yet: no crash, no choice
  EXPECT_EQ(rerange, -1);
  EXPECT_EQ(pet->CurrentPoint(), want);
  BowlItemSpawned* bowl = Deliver(*placer);  // the bowl comes to this place
  ASSERT_NE(bowl, nullptr);
  world.StepSeconds(1);
  Give(*bowl, *Food<BirdCatFoodItem>("Bird"));
  // No step lies between giving the bird and this check, so the choice has to be made while the
  // bowl is being filled.
  EXPECT_EQ(rerange, static_cast<int>(TypesFood::BirdFood));
}

// The same searcher is used with an empty place and then with a filled bowl. Swapping its placer
// works because the searcher looks at the field when the day ends.
TEST_F(PetTest, EndOfDayEmptiesTheBowlAndWithoutOneDoesNothing) {
  Floor();
  CatBowlSearcher* searcher = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatBowlSearcher>();
    searcher->_daysManager = days;
  });
  auto* emptyPlace = Marker("NoBowl", np::Vec3(3, 0, 0))->AddComponent<BowlPlacer>();
  searcher->_bowlPlacer = emptyPlace;
  days->EndDay.Raise();  // no bowl placed: nothing to empty, nothing fails
  BowlPlacer* placer = nullptr;
  BowlItemSpawned* bowl = PlacedBowl(placer);
  searcher->_bowlPlacer = placer;
  Give(*bowl, *Food<DryCatFoodItem>("DryFood"));
  auto* bottle = Food<WaterCatFoodItem>("Bottle");
  bottle->Fill();
  Give(*bowl, *bottle);
  // Counts the filled halves: one for the dry food and one for the water. With both full the bowl
  // is blocked, and emptying must lift that again.
  EXPECT_EQ(bowl->_statePlace, 2);
  EXPECT_TRUE(bowl->IsBlocked());  // both halves full
  // The bowl is emptied within the event itself; the checks follow without a step.
  days->EndDay.Raise();
  EXPECT_FALSE(bowl->EatContainer()->IsFullyBowlContainer());
  EXPECT_FALSE(bowl->WaterContainer()->IsFullyBowlContainer());
  EXPECT_FALSE(bowl->IsBlocked());
}

// The want for sleep is out of reach until a lounger is delivered, so the pet repeats its failed
// try. The delivery in the middle of that waiting must end it, and the pet must finish the day on
// the lounger.
TEST_F(PetTest, TheBubbleComesWithAWantAndGoesWithItsVerdict) {
  Floor();
  CatLoungerSearcher* searcher = nullptr;
  NeedSpriteSpawner* spawner = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatLoungerSearcher>();
    searcher->_durationIdleWhetWaitLounger = 0.5f;
    // The place of the bubble hangs under the pet before the pet wakes, so both wake together.
    np::GameObject* head = world.CreateObject("BubblePlace");
    head->transform().SetParent(&g.transform());
    spawner = head->AddComponent<NeedSpriteSpawner>();
  });
  spawner->_catPet = pet;
  auto* placer = Marker("LoungerPlace", np::Vec3(-3, 0, 0))->AddComponent<CatLoungerPlacer>();
  searcher->_loungerPlacer = placer;
  auto* want = Point<WantCatPetPoint>("Sleep", np::Vec3(2, 0, 0));
  auto* need = want->gameObject().AddComponent<SleepNeed>();
  need->_needSpriteBoard = np::TemplateRef{};  // no bubble template: nothing is kept
  want->_failAnimation = Animation(want->gameObject(), "Lie", 0.5f);
  Script(2, {want});
  Arrive();
  // The walk of 2 m takes about a second. With a fail animation and an idle wait of 0.5 s each,
  // the remaining time has room for several tries.
  world.StepSeconds(5);
  EXPECT_EQ(spawner->CurrentBubble(), nullptr);
  EXPECT_GE(rec.CountStarts("meow"), 2);  // lies down and meows again and again without a lounger
  np::GameObject* lounger = world.CreateObject("Lounger");
  lounger->SetActive(false);
  lounger->transform().SetPosition(np::Vec3(-3, 0, 0));
  auto* item = lounger->AddComponent<CatLoungerItem>();
  lounger->SetActive(true);
  placer->ProductInHome(item, false);
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 15));
  // The pet has crossed from the want at x 2 to the lounger at x -3, so it did not simply finish
  // where it stood.
  EXPECT_LT(DistanceTo(*lounger), 0.5f);
}

TEST_F(PetTest, AClosedDoorMakesThePetWaitAnOpenOneLetsItThrough) {
  // A wall across the floor with a doorway at x = 0, closed by a leaf that carves the mesh.
  Box("Floor", np::Vec3(0, -0.5f, 0), np::Vec3(20, 1, 20));
  // Each wall is 9 m wide: the left one covers x -10 to -1 and the right one 1 to 10, which leaves
  // a doorway of 2 m and no way round.
  Box("WallLeft", np::Vec3(-5.5f, 1, 0), np::Vec3(9, 2, 0.3f));
  Box("WallRight", np::Vec3(5.5f, 1, 0), np::Vec3(9, 2, 0.3f));
  BuildMesh();
  np::GameObject* leaf = world.CreateObject("Leaf");
  leaf->transform().SetPosition(np::Vec3(0, 1, 0));
  auto* obstacle = leaf->AddComponent<np::NavMeshObstacle>();
  // The leaf is 2.2 m wide and overlaps each wall by 0.1 m, so no gap is left beside it.
  obstacle->_size = np::Vec3(2.2f, 2, 0.4f);
  obstacle->SetEnabled(false);
  obstacle->SetEnabled(true);  // carves with the size set after creation
  world.Step();
  MakePet(np::Vec3(0, 0, -3));
  auto* beyond = Point<ActionCatPetPoint>("Beyond", np::Vec3(0, 0, 3));
  Script(2, {beyond});
  Arrive(np::Vec3(0, 0, -3));
  // Ample time to cover the 6 m at 2 m/s had the door been open, so still being at negative z
  // means the pet was held back.
  world.StepSeconds(6);
  EXPECT_LT(pet->transform().position().z, 0.0f);  // still on its side of the closed door
  EXPECT_FALSE(pet->IsDoneForUse());
  obstacle->SetEnabled(false);  // the door opens: the pet goes on by itself
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 10));
  EXPECT_GT(pet->transform().position().z, 2.0f);
}

// A toy that rolled into a corner lies beyond the walkable area's edge: the chase ends where the
// area ends instead of running on for ever.
TEST_F(PetTest, AChaseEndsAtTheWalkableEdgeNearestAToyInACorner) {
  Box("Floor", np::Vec3(0, -0.5f, 0), np::Vec3(20, 1, 20));
  // The walls' inner faces lie at z 3 and x 2, so the toy below is 5 cm from both.
  Box("WallNorth", np::Vec3(0, 1, 3.15f), np::Vec3(10, 2, 0.3f));
  Box("WallEast", np::Vec3(2.15f, 1, 0), np::Vec3(0.3f, 2, 10));
  np::GameObject* g = world.CreateObject("Navigation");
  auto* surface = g->AddComponent<np::NavMeshSurface>();
  surface->_buildOnStart = false;
  // With 0.4 m kept clear, the nearest walkable corner is about (1.6, 2.6), half a metre from the
  // toy. The limit of 1.2 m leaves room for stopping early.
  surface->_agentRadius = 0.4f;  // the walkable edge stands well off the walls
  ASSERT_TRUE(surface->Build());
  MakePet(np::Vec3(-2, 0, -2));
  np::GameObject* toy = Marker("Toy", np::Vec3(1.95f, 0.05f, 2.95f));
  auto* mover = pet->GetCatPetMover();
  bool complete = false, error = false;
  mover->RunComplete.Subscribe([&] { complete = true; }, nullptr);
  mover->MoveError.Subscribe([&] { error = true; }, nullptr);
  mover->RunToPosition(*toy);
  // Waits for either outcome, so that a failed run shows at once as a missing completion and not
  // as a timeout.
  ASSERT_TRUE(world.StepUntil([&] { return complete || error; }, 60 * 10));
  EXPECT_TRUE(complete);
  EXPECT_LT(DistanceTo(*toy), 1.2f);  // at the walkable edge by the corner
}

// A marker beyond the walkable edge, farther from it than the pet's arrival circle: the agent
// stops at the end of its way, short of arriving, and the walk would wait there for good. After its
// plans bring no headway the walk ends where the edge is.
TEST_F(PetTest, AWalkToAMarkerBeyondTheWalkableEdgeEndsAtTheEdge) {
  Box("Floor", np::Vec3(0, -0.5f, 0), np::Vec3(20, 1, 20));
  Box("WallEast", np::Vec3(2.15f, 1, 0), np::Vec3(0.3f, 2, 10));
  BuildMesh();
  MakePet(np::Vec3(-2, 0, 0));
  np::GameObject* inWall = Marker("InWall", np::Vec3(2.15f, 0, 0));  // 0.35 m past the edge
  auto* mover = pet->GetCatPetMover();
  bool done = false;
  // The flag passed by the event is ignored; the test asks only that the walk ends.
  mover->MoveComplete.Subscribe([&](bool) { done = true; }, nullptr);
  mover->GoToPosition(*inWall);
  ASSERT_TRUE(world.StepUntil([&] { return done; }, 60 * 15)) << "the walk never ended, pet at x " << pet->transform().position().x;
  // The wall's near face is at x 2, so a pet pushed on towards the marker in spite of the mesh
  // would fail here.
  EXPECT_LT(pet->transform().position().x, 2.0f) << "not inside the wall";
  EXPECT_LT(DistanceTo(*inWall), 0.6f);
}

// The same walk as a day script's point: the day runs on to its end.
TEST_F(PetTest, ADayWhosePointIsOffTheWalkableAreaStillEnds) {
  Box("Floor", np::Vec3(0, -0.5f, 0), np::Vec3(20, 1, 20));
  Box("WallEast", np::Vec3(2.15f, 1, 0), np::Vec3(0.3f, 2, 10));
  BuildMesh();
  MakePet(np::Vec3(-2, 0, 0));
  // The first point lies in the middle of the wall and cannot be reached exactly. The second is on
  // open floor, so arriving there proves that the script went on and did not just stop.
  auto* first = Point<ActionCatPetPoint>("ByTheWall", np::Vec3(2.15f, 0, 1));
  auto* second = Point<ActionCatPetPoint>("Back", np::Vec3(-1, 0, 1));
  Script(2, {first, second});
  Arrive(np::Vec3(-2, 0, 0));
  ASSERT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 30));
  EXPECT_LT(DistanceTo(second->gameObject()), 0.4f);
}

// The headway watch of a walk: what counts is the way still to go, not the agent's speed.
struct WayCase {
  const char* name;
  float seconds;
  std::function<float(float)> wayLeftAt;  // by the time since the walk started
  float firstStuck;                       // seconds; -1: never stuck
  int plansBeforeStuck;                   // the asks to plan again before the first stuck (or in all)
};

// gtest finds this overload by the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

class WayProgressTest : public ::testing::TestWithParam<WayCase> {};

// Feeds the watch a made-up way left, frame by frame, with no world or pet. Only the first stuck
// verdict is kept, and requests for a new plan are counted until then, or to the end if it never
// comes.
TEST_P(WayProgressTest, StuckOnlyWithoutHeadway) {
  const WayCase& c = GetParam();
  WayProgress progress;
  const float dt = 1.0f / 60;
  float stuckAt = -1;
  int plans = 0;
  for (int frame = 0; frame * dt < c.seconds; ++frame) {
    const float t = frame * dt;
    const WayProgress::Verdict v = progress.Step(c.wayLeftAt(t), dt);
    if (v == WayProgress::Verdict::AskAgain && stuckAt < 0) ++plans;
    if (v == WayProgress::Verdict::Stuck && stuckAt < 0) stuckAt = t;
  }
  if (c.firstStuck < 0)
    EXPECT_LT(stuckAt, 0) << "stuck at " << stuckAt << " s";
  else
    EXPECT_NEAR(stuckAt, c.firstStuck, 0.15f);
  EXPECT_EQ(plans, c.plansBeforeStuck);
}

// The stuck cases get three new plans and give up about 4 s after headway stops. StopsThenGoesOn
// shows the fresh start: it stands for 3.5 s and uses three plans, walks until 6 s, then stands
// again, uses three more and is stuck at 10 s, six plans in all. ALongerWayAfterAPlan jumps from 2
// m to 6 m left, and that jump must not count as lost headway.
INSTANTIATE_TEST_SUITE_P(
    Ways, WayProgressTest,
    ::testing::Values(
        WayCase{"WalkingOn", 10, [](float t) { return 12 - 1.2f * t; }, -1, 0},
        // Moving on the spot at the foot of the stairs: the agent has a speed and gets nowhere.
        WayCase{"JitteringOnTheSpot", 10, [](float t) { return 3 + 0.05f * std::sin(t * 40); }, 4, 3},
        WayCase{"StandingShortOfTheEnd", 10, [](float) { return 0.3f; }, 4, 3},
        // Slow, but a little nearer every two seconds: planned again now and then, never stuck.
        WayCase{"CreepingOn", 9.5f, [](float t) { return 5 - 0.08f * t; }, -1, 7},
        // A new plan finds a longer way round, which the pet then walks.
        WayCase{"ALongerWayAfterAPlan", 10, [](float t) { return t < 1.0f ? 2.0f : 6 - 1.2f * (t - 1.0f); }, -1, 1},
        // Stopped once for a while, then on again: the count of plans starts afresh.
        WayCase{"StopsThenGoesOn", 12,
                [](float t) { return t < 3.5f ? 8.0f : t < 6 ? 8 - (t - 3.5f) : 5.5f; }, 10, 6}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// The mover is driven directly, without a script. Start and landing are at the same height, so a
// pet that merely slid across would never rise above 0.3 m.
TEST_F(PetTest, AJumpFliesAnArcAndLandsOnItsMarker) {
  Floor();
  MakePet(np::Vec3(0, 0, 0));
  np::GameObject* target = Marker("Landing", np::Vec3(2, 0, 0));
  float highest = 0;
  bool landed = false;
  auto* mover = pet->GetCatPetMover();
  mover->JumpComplete.Subscribe([&] { landed = true; }, nullptr);
  mover->Jump(*target);
  ASSERT_TRUE(world.StepUntil(
      [&] {
        // Sampled inside the predicate because the peak is passed in mid-flight and cannot be read
        // after the landing.
        highest = std::max(highest, pet->transform().position().y);
        return landed;
      },
      600));
  EXPECT_GT(highest, 0.3f);
  EXPECT_LT(DistanceTo(*target), 0.05f);
}

TEST_F(PetTest, TheTurnAfterArrivalGoesAtItsSpeedAndEndsExactly) {
  Floor();
  MakePet(np::Vec3(0, 0, 0));
  np::GameObject* look = Marker("Look", np::Vec3(0, 0, 0));
  look->transform().SetEulerAngles(np::Vec3(0, 180, 0));
  auto* mover = pet->GetCatPetMover();
  int frames = 0;
  bool done = false;
  mover->MoveComplete.Subscribe([&](bool) { done = true; }, nullptr);
  // The same marker is both the goal and the direction to take, and it stands where the pet is.
  mover->GoToPosition(*look, look);  // already there: only the turn
  // Stepped by hand to count the frames; the cap of 100 keeps a turn that never ends from hanging
  // the test.
  while (!done && frames < 100) {
    world.Step();
    ++frames;
  }
  EXPECT_TRUE(done);
  EXPECT_GE(frames, 26);  // 180° at 400°/s at 60 frames a second is 27 frames
  EXPECT_LE(frames, 29);
  // A rotation and its negated quaternion are the same pose, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(pet->transform().rotation(), look->transform().rotation())), 1.0f, 1e-6f);
}

// No floor is needed, since the pet does not move. The first `true` is reported because the
// navigator starts out not seeing the player; the repeated one adds nothing.
TEST_F(PetTest, TheViewZoneRaisesOnlyChangesAndTheRadiusIsOutside) {
  MakePet(np::Vec3(0, 0, 0));
  std::vector<bool> seen;
  navigator->CanSeePlayer.Subscribe([&](bool v) { seen.push_back(v); }, nullptr);
  navigator->ChangeStatePlayerInViewZone(true);
  navigator->ChangeStatePlayerInViewZone(true);
  navigator->ChangeStatePlayerInViewZone(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The loop covers a pet that wakes on its last day or past it; the part below covers one that is
// awake when that day comes.
TEST_F(PetTest, TheLifetimeEndsOnItsDayAndOnAnyDayPastIt) {
  for (int day : {3, 4}) {
    GameSessionData::CurrentDay = day;
    np::GameObject* g = world.CreateObject("LivingPet");
    g->SetActive(false);
    auto* item = g->AddComponent<CatItem>();
    item->_endDayLive = 3;
    auto* p = g->AddComponent<CatPet>();
    int removed = 0;
    // Subscribed before the object is activated, so that a removal on waking is counted as well.
    p->CatRemoved.Subscribe([&] { ++removed; }, nullptr);
    g->SetActive(true);
    world.Step();
    EXPECT_EQ(removed, 1) << "day " << day;
  }
  GameSessionData::CurrentDay = 2;
  np::GameObject* g = world.CreateObject("LivingPet");
  auto* item = g->AddComponent<CatItem>();
  item->_endDayLive = 3;
  // The loop above leaves the manager unset, as waking is enough there. Here the item must hear of
  // the new day through it.
  item->_daysManager = days;
  world.Step();
  EXPECT_TRUE(g->activeSelf());
  // Day 2 becomes day 3, the item's end day, and the object is switched off within this call,
  // without a step.
  days->CreateNewDay();
  EXPECT_FALSE(g->activeSelf());
}

TEST_F(PetTest, SearchersPastTheirDayAreGone) {
  GameSessionData::CurrentDay = 4;
  CatLoungerSearcher* searcher = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<CatLoungerSearcher>();
    // Set while the pet is still inactive, so the searcher finds its removal day already passed
    // when it wakes.
    searcher->DayRemove = 3;  // a day started past the removal day
  });
  world.Step();
  EXPECT_EQ(pet->GetComponent<CatLoungerSearcher>(), nullptr);
}

class MusicTest : public PetTest, public ::testing::WithParamInterface<bool> {};

// With `true` music starts while the pet waits, and the want ends when the music stops. With
// `false` nothing plays and the wait itself runs out. In both cases the day has to finish.
TEST_P(MusicTest, MusicIsListenedToOrTheWaitTimesOutAndCountsAsMet) {
  const bool play = GetParam();
  Floor();
  Music* music = world.CreateObject("BoomBox")->AddComponent<Music>();
  BoomBoxSearcher* searcher = nullptr;
  MakePet(np::Vec3(0, 0, 0), [&](np::GameObject& g) {
    searcher = g.AddComponent<BoomBoxSearcher>();
    searcher->_boomBoxItem = music;
    searcher->_timeWaitMusic = 4;
  });
  auto* want = Point<WantCatPetPoint>("Music", np::Vec3(1, 0, 0));
  want->gameObject().AddComponent<BoomBoxNeed>();
  Script(2, {want});
  Arrive();
  // Time is measured from the pet's arrival near the point, since the length of the walk should
  // not count towards the wait.
  ASSERT_TRUE(world.StepUntil([&] { return DistanceTo(want->gameObject()) < 0.5f; }, 600));
  world.StepSeconds(1);
  if (play) {
    music->MusicPlay.Raise(3);
    world.StepSeconds(1);
    EXPECT_TRUE(searcher->IsListening());
    EXPECT_FALSE(pet->IsDoneForUse());
    music->MusicStop.Raise();
    EXPECT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 120));
  } else {
    // Together with the second above this makes 3 s, still short of the 4 s wait. The 3 s allowed
    // next cover the time-out with some to spare.
    world.StepSeconds(2);
    EXPECT_FALSE(pet->IsDoneForUse());
    EXPECT_TRUE(world.StepUntil([&] { return pet->IsDoneForUse(); }, 60 * 3));
  }
  world.StepSeconds(1);
  EXPECT_EQ(pet->GetComponent<BoomBoxSearcher>(), nullptr);  // one music want
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, MusicTest, ::testing::Bool());

}  // namespace
}  // namespace nightpaw
