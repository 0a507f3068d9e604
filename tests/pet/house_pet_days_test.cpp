// The pet's second and third days in the real house, each started from the day selection as a
// player who bought the white cat on the first day: what the first day bought comes back in its
// place, and the pet works through its day's plan, point by point, to the end. The wants are met
// the way the player meets them (the bowl's halves filled, the lounger in its place, the toy landing
// in sight); the holds are let go by the player walking into their trigger.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "days/restorers.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/doors/door.hpp"
#include "pet/attribute_points.hpp"
#include "pet/bowl.hpp"
#include "pet/cat_appearance.hpp"
#include "pet/cat_pet.hpp"
#include "pet/cat_pet_mover.hpp"
#include "pet/toys.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HousePetDaysTest : public test::GameTest {
 protected:
  void Start(int day) {
    prefs.prefs().SetInt("cattype", CatTypeController::WhiteCat);
    GameSessionData::CurrentDay = day;
    GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode;
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    brain = world.activeScene().Find("Player")->GetComponent<BrainPlayer>();
    fps = brain->GetFPSControllerPlayer();
    brain->PlayerReload.Subscribe([this] { ++reloads; });
    ASSERT_TRUE(world.StepUntil([&] { return reloads == 1; }, 60 * 30)) << "the first wake-up";
    pet = Find<CatPet>("Pet/Cat");
    ASSERT_NE(pet, nullptr);
  }
  np::Vec3 Anchor(const std::string& path) { return world.activeScene().Find(path)->transform().position(); }
  void PlacePlayerAt(np::Vec3 p) {
    np::GameObject* marker = world.CreateObject("marker");
    marker->transform().SetPosition(p + np::Vec3(0, 0.05f, 0));
    fps->PortingPlayer(marker, true);
    np::Destroy(marker);
    world.Step();
  }
  BowlItemSpawned* Bowl() {
    auto* placer = Find<BowlPlacer>("Kitchen/BowlPlace");
    return placer ? placer->GetInventory() : nullptr;
  }
  template <class Content>
  void Fill() {
    BowlItemSpawned* bowl = Bowl();
    ASSERT_NE(bowl, nullptr);
    auto* content = bowl->GetComponentInChildren<Content>(true);
    ASSERT_NE(content, nullptr);
    content->FillWith();
  }
  // Steps until the pet's day script has run out, writing down each point as it starts and
  // answering each one as `answer` says. Answers false when the day never ends.
  bool RunTheDay(const std::function<void(const std::string&)>& answer, int maxSeconds) {
    std::string last;
    return world.StepUntil(
        [&] {
          if (pet->IsDoneForUse()) return true;
          CatPetPoint* point = pet->CurrentPoint();
          const std::string name = point ? point->gameObject().name() : std::string();
          if (!name.empty() && name != last) {
            last = name;
            reached.push_back(name);
          }
          if (!name.empty()) answer(name);
          return false;
        },
        60 * maxSeconds);
  }

  BrainPlayer* brain = nullptr;
  FPSControllerPlayer* fps = nullptr;
  CatPet* pet = nullptr;
  int reloads = 0;
  std::vector<std::string> reached;
};

TEST_F(HousePetDaysTest, OnTheSecondDayTheWhiteCatAndItsThingsAreBackAndItsPlanRunsToTheEnd) {
  Start(2);
  EXPECT_TRUE(pet->gameObject().activeInHierarchy()) << "placed at the day's spawner without a purchase";
  ASSERT_NE(CatTypeController::Current(), nullptr);
  EXPECT_EQ(CatTypeController::Current()->GetCatTypeValue(), CatTypeController::WhiteCat);
  ASSERT_NE(Bowl(), nullptr) << "the bowl is back in its place";
  EXPECT_EQ(Bowl()->gameObject().name(), "FoodBowl");
  EXPECT_EQ(Find<BowlGenerator>("Kitchen/BowlPlace"), nullptr) << "its generator is gone";
  auto* loungerPlace = Find<CatLoungerPlacer>("Bedroom/LoungerPlace");
  ASSERT_NE(loungerPlace->GetInventory(), nullptr) << "the lounger is back in its place";
  EXPECT_NE(Find<DryCatFoodItem>("PetThings/FoodRestore/DryFood"), nullptr);
  auto* searcher = pet->GetComponent<CatToySearcher>();
  ASSERT_NE(searcher->Toy(), nullptr) << "the toy game knows the restored ball";
  EXPECT_EQ(searcher->Toy()->gameObject().name(), "Ball");
  EXPECT_TRUE(searcher->Toy()->gameObject().activeInHierarchy());
  EXPECT_NE(Find<ToyActivationTrigger>("PetThings/BallZones/Zone0"), nullptr) << "the ball zones wait for the ball";
  EXPECT_FALSE(Find<ToyScreamerPoint>("PetThings/ToyScare")->IsArmed()) << "the scare is the third day's";

  auto* door = Find<RoomDoorRotation>("StorageRoom/DoorHallway");
  bool released = false;
  ASSERT_TRUE(RunTheDay(
      [&](const std::string& point) {
        if (point == "Water" && !Bowl()->WaterContainer()->IsFullyBowlContainer()) Fill<WaterInBowl>();
        if (point == "Food" && !Bowl()->EatContainer()->IsFullyBowlContainer()) Fill<DryFoodInBowl>();
        if (point == "HoldAtStorage" && !released && door->DoorIsOpenState()) {
          released = true;
          PlacePlayerAt(Anchor("House/Hallway/Anchors/StopHolder"));
        }
        // Shut in behind it, the pet waits at the door until the player opens it from the hall.
        if (point == "Music" && !door->DoorIsOpenState()) {
          PlacePlayerAt(Anchor("House/Hallway/Anchors/Patrol2"));
          door->UseItem();
          world.StepFrames(120);
          PlacePlayerAt(Anchor("House/LivingRoom/Anchors/PetPoint"));
        }
      },
      60 * 6))
      << "stuck at " << (reached.empty() ? "nothing" : reached.back()) << " pet at " << pet->transform().position().x << ", " << pet->transform().position().z;
  EXPECT_EQ(reached, (std::vector<std::string>{"Water", "Food", "HoldAtStorage", "IntoStorage", "Music", "Sleep"}));

  EXPECT_TRUE(pet->gameObject().activeInHierarchy()) << "the pet stays for the third day";
}

TEST_F(HousePetDaysTest, OnTheThirdDayTheBagIsSpiltInTheCellarTheBallHangsAsAScareAndThePlanRunsToTheEnd) {
  Start(3);
  EXPECT_TRUE(pet->gameObject().activeInHierarchy());
  auto* spill = Find<DryFoodOnFloorPoint>("PetThings/DryFoodInCellar");
  ASSERT_NE(spill, nullptr);
  Item* bag = spill->CatItem();
  ASSERT_NE(dynamic_cast<DryCatFoodItem*>(bag), nullptr) << "the restored bag was carried down there";
  EXPECT_LT(glm::distance(bag->transform().position(), Anchor("House/CellarRoom/Anchors/FoodBag")), 0.01f);
  ASSERT_NE(spill->SpilledFood(), nullptr) << "the spilled food lies beside the bag";
  auto* scare = Find<ToyScreamerPoint>("PetThings/ToyScare");
  ASSERT_TRUE(scare->IsArmed());
  ToyItem* ball = pet->GetComponent<CatToySearcher>()->Toy();
  ASSERT_NE(ball, nullptr);
  EXPECT_LT(glm::distance(ball->transform().position(), scare->transform().position()), 0.01f) << "the ball hangs there";

  // Walking past the scare sets the ball off: it shoots out and drops to the landing's floor.
  PlacePlayerAt(Anchor("House/Landing/Anchors/ToyScare") + np::Vec3(0, 0, -1.6f));
  EXPECT_FALSE(scare->IsArmed());
  ASSERT_TRUE(world.StepUntil([&] { return ball->transform().position().y < 3.3f; }, 60 * 5)) << "the ball fell";

  bool released = false;
  int sinceThrow = 0;
  // The searcher goes once the pet has played its last game: held by a reference that knows it.
  np::Ref<CatToySearcher> searcher(pet->GetComponent<CatToySearcher>());
  ASSERT_TRUE(RunTheDay(
      [&](const std::string& point) {
        if (point == "HoldOnSill" && !released) {
          released = true;
          PlacePlayerAt(Anchor("House/Hallway/Anchors/StopHolder"));
        }
        if (point == "Food" && !Bowl()->EatContainer()->IsFullyBowlContainer()) Fill<DryFoodInBowl>();
        if (point == "Water" && !Bowl()->WaterContainer()->IsFullyBowlContainer()) Fill<WaterInBowl>();
        // The player brings the ball down and lets it land in front of the pet, again now and
        // then until the pet takes up the game.
        if (point == "Toy" && searcher.Get() && searcher->PlayCount() == 0 && ++sinceThrow % 120 == 0) {
          PlacePlayerAt(Anchor("House/LivingRoom/Anchors/PetPoint") + np::Vec3(0, 0, -1.5f));
          ball->transform().SetPosition(Anchor("House/LivingRoom/Anchors/PetPoint") + np::Vec3(0.8f, 0.05f, -0.8f));
          ball->GetComponent<ToyPlayController>()->ActivateToy();
        }
      },
      60 * 6))
      << "stuck at " << (reached.empty() ? "nothing" : reached.back());
  EXPECT_EQ(reached, (std::vector<std::string>{"HoldOnSill", "JumpToKitchen", "Food", "Water", "Toy", "Sleep"}));
  EXPECT_TRUE(ball->ToyIsDiactivate) << "its last game retires the toy";
  world.Step();
  EXPECT_FALSE(pet->gameObject().activeInHierarchy()) << "the pet leaves after its last day's plan";
  EXPECT_EQ(Find<ToyActivationTrigger>("PetThings/BallZones/Zone0"), nullptr) << "the ball zones went with the toy";
}

}  // namespace
}  // namespace nightpaw
