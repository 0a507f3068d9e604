// The mouse stoppers, on a small floor with the real wind-up mouse: a driving mouse halts in the
// zone short of where it was going and can be taken again, without calling the pet; a mouse that
// only lies in the zone is left alone; the stopper is the mouse's zone, gone for a ball and gone
// with the mouse once it has retired.
#include <gtest/gtest.h>

#include <string>

#include "days/toy_stoppers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"
#include "support/item_announcer.hpp"

namespace nightpaw {
namespace {

using test::Announcer;

// Each test gets a walkable floor, an observer through which toys are announced, and a count of
// the calls to the pet. Stopper() and Mouse() both work from the origin: the mouse is made there,
// and the zone is measured from there.
class MouseStopperTest : public test::GameTest {
 protected:
  MouseStopperTest() {
    GameSessionData::CurrentDay = 1;
    np::GameObject* floor = world.CreateObject("Floor");
    // The box is 1 m thick and centred at y -0.5, so its top lies at y 0, where the mouse and the
    // zone stand. It has to exist before Build() looks for walkable ground.
    floor->transform().SetPosition(np::Vec3(0, -0.5f, 0));
    floor->AddComponent<np::BoxCollider>()->SetSize(np::Vec3(20, 1, 20));
    auto* surface = world.CreateObject("Navigation")->AddComponent<np::NavMeshSurface>();
    surface->_buildOnStart = false;
    surface->_agentRadius = 0.2f;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which gtest does
    // not allow in a constructor.
    EXPECT_TRUE(surface->Build());
    observer = world.CreateObject("Observer")->AddComponent<Announcer>();
  }
  // Makes the mouse from its real template at the origin and counts its PlayGame events in
  // `games`. The result is null when nothing was made or the object carries no ToyMouseItem, so
  // callers assert on it before use.
  ToyMouseItem* Mouse() {
    std::string err;
    np::TemplateRef ref{"templates/items/pet/wind_up_mouse.json",
                        np::SceneLoader::LoadTemplate("templates/items/pet/wind_up_mouse.json", err)};
    EXPECT_EQ(err, "");
    // Without a rotation the mouse faces np::kForward, the same direction in which Stopper()
    // measures its distance.
    np::GameObject* made = np::Instantiate(ref, np::Vec3(0, 0.01f, 0), np::Quat(1, 0, 0, 0), nullptr);
    auto* mouse = made ? made->GetComponent<ToyMouseItem>() : nullptr;
    if (mouse) mouse->GetComponent<ToyPlayController>()->PlayGame.Subscribe([this] { ++games; }, nullptr);
    return mouse;
  }
  // A floor-high stopper zone centred `ahead` metres straight ahead of a mouse as it is made.
  ToyStopper* Stopper(float ahead) {
    np::GameObject* g = world.CreateObject("Stopper");
    // Inactive until the collider, the removal day and the observer are set, so that the stopper
    // wakes with all of them in place.
    g->SetActive(false);
    g->transform().SetPosition(np::kForward * ahead);
    auto* box = g->AddComponent<np::BoxCollider>();
    box->_isTrigger = true;
    // The zone is 1 m deep about its centre: with `ahead` at 2.5 it runs from 2 to 3 m. A centre
    // at half the height of 0.5 puts its lower face on the floor.
    box->SetSize(np::Vec3(1.6f, 0.5f, 1.0f));
    box->SetCenter(np::Vec3(0, 0.25f, 0));
    auto* stopper = g->AddComponent<ToyStopper>();
    // A removal day of 0 is logged as an error and removes the stopper; 4 lies well after the
    // current day 1.
    stopper->DayRemove = 4;
    stopper->_toyItemObserver = observer;
    g->SetActive(true);
    world.Step();
    return stopper;
  }
  Announcer* observer = nullptr;
  int games = 0;
};

TEST_F(MouseStopperTest, ADrivingMouseHaltsInTheZoneAndCanBeTakenAgainWithoutCallingThePet) {
  ToyStopper* stopper = Stopper(2.5f);
  ToyMouseItem* mouse = Mouse();
  ASSERT_NE(mouse, nullptr);
  observer->Announce(*mouse);
  ASSERT_EQ(stopper->ZoneToy(), mouse) << "the stopper is the mouse's zone";
  ASSERT_GT(glm::dot(mouse->transform().forward(), np::kForward), 0.99f);

  mouse->RunMode();  // a drive of 5 m straight ahead, the zone 2 to 3 m ahead
  mouse->Land(1);
  ASSERT_TRUE(world.StepUntil([&] { return mouse->IsMoving(); }, 60 * 4)) << "the mouse drives off";
  world.StepSeconds(6);
  const float z = glm::dot(mouse->transform().position(), np::kForward);
  // The lower limit lies 0.2 m before the zone's near edge at 2 m, the upper one is its far edge.
  EXPECT_GT(z, 1.8f) << "it drove up to the zone";
  EXPECT_LT(z, 3.0f) << "it halted in the zone, short of its 5 m";
  EXPECT_FALSE(mouse->IsMoving());
  EXPECT_FALSE(mouse->IsBlocked()) << "the player can take it again";
  EXPECT_FALSE(mouse->rigidbody()->isKinematic()) << "it lies on the floor under gravity";
  EXPECT_EQ(stopper->StoppedMouse(), mouse);
  EXPECT_EQ(games, 0) << "a halted drive does not call the pet";
  world.StepSeconds(3);
  EXPECT_EQ(games, 0) << "and nothing of the drive is left to call it later";
  EXPECT_NEAR(glm::dot(mouse->transform().position(), np::kForward), z, 0.05f);
}

// The zone is centred on the spot where the mouse is made, so the mouse is inside from the start
// without a drive to halt. It must stay kinematic, unlike a halted mouse, although the stopper
// reports it as its own.
TEST_F(MouseStopperTest, AMouseLyingInTheZoneIsLeftAlone) {
  ToyStopper* stopper = Stopper(0);
  ToyMouseItem* mouse = Mouse();
  ASSERT_NE(mouse, nullptr);
  world.StepSeconds(0.5);
  EXPECT_TRUE(mouse->rigidbody()->isKinematic()) << "kept as it was put down";
  EXPECT_EQ(stopper->StoppedMouse(), mouse);
}

struct ZoneCase {
  const char* name;
  bool announceBall;  // a ball was bought instead of the mouse
  bool retireMouse;   // the mouse's last game is over
  bool zoneStays;
};

// The ball row makes no mouse, so its retireMouse is not read.
const ZoneCase kZoneCases[] = {
    {"waits_with_its_mouse", false, false, true},
    {"goes_with_the_retired_mouse", false, true, false},
    {"goes_for_a_ball", true, false, false},
};

class MouseStopperZoneTest : public MouseStopperTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(MouseStopperZoneTest, FollowsTheToyOfTheHouse) {
  const ZoneCase& c = GetParam();
  ToyStopper* stopper = Stopper(2);
  int unsigned_ = 0;
  // Adds 1 only when the client leaving is this very stopper, so leaving twice would show as 2.
  stopper->UnSignTriggers.Subscribe([&](IClientTrigger& client) { unsigned_ += &client == stopper; }, nullptr);
  if (c.announceBall) {
    np::GameObject* g = world.CreateObject("Ball");
    g->AddComponent<np::Rigidbody>();
    observer->Announce(*g->AddComponent<ToyBallItem>());
  } else {
    ToyMouseItem* mouse = Mouse();
    ASSERT_NE(mouse, nullptr);
    observer->Announce(*mouse);
    if (c.retireMouse) mouse->Diactivate();
  }
  world.Step();
  // Looked up by name and not through `stopper`, which points to a dead component once the stopper
  // has gone.
  np::GameObject* zone = world.activeScene().Find("Stopper");
  ASSERT_NE(zone, nullptr) << "the zone's volume stays; only the stopper goes";
  EXPECT_EQ(zone->GetComponent<ToyStopper>() != nullptr, c.zoneStays);
  EXPECT_EQ(unsigned_, c.zoneStays ? 0 : 1) << "a stopper that goes leaves its zone once";
}

INSTANTIATE_TEST_SUITE_P(Stoppers, MouseStopperZoneTest, ::testing::ValuesIn(kZoneCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// DayRemove is left as the component has it, which the logged text gives as 0.
TEST_F(MouseStopperTest, AStopperWithoutARemovalDayLogsItAndGoes) {
  np::GameObject* g = world.CreateObject("Stopper");
  g->SetActive(false);
  auto* stopper = g->AddComponent<ToyStopper>();
  stopper->_toyItemObserver = observer;
  g->SetActive(true);
  world.Step();
  world.Step();
  EXPECT_TRUE(np::Log::Contains("the removal day of the toy zone is 0", np::LogLevel::Error));
  EXPECT_EQ(g->GetComponent<ToyStopper>(), nullptr);
}

}  // namespace
}  // namespace nightpaw
