// The laundry's live puddle on a small scene: the panel held by four screws, the switch behind it
// and the puddle bound to its day.
#include <gtest/gtest.h>

#include "days/day_event.hpp"
#include "days/electrical_trap.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "items/pipe/pipe.hpp"
#include "session/game_session_data.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

class ElectricalTrapTest : public np::test::WorldTest {
 protected:
  ~ElectricalTrapTest() override { GameSessionData::Reset(); }

  void Build(int today, int trapDay = 2) {
    GameSessionData::CurrentDay = today;
    auto* d = world.CreateObject("Day");
    d->SetActive(false);
    day = d->AddComponent<DayEvent>();
    day->_dayNum = trapDay;

    auto* p = world.CreateObject("Panel");
    p->SetActive(false);
    panelBody = p->AddComponent<np::Rigidbody>();
    panelBody->SetKinematic(true);
    panel = p->AddComponent<ElectricalPanel>();
    for (int i = 0; i < 4; ++i) {
      auto* s = world.CreateObject("Screw" + std::to_string(i));
      s->transform().SetParent(&p->transform(), false);
      s->AddComponent<np::Rigidbody>()->SetKinematic(true);
      screws.push_back(s->AddComponent<ScrewItem>());
    }

    auto* sw = world.CreateObject("Switch");
    sw->SetActive(false);
    handler = sw->AddComponent<ElectricalHandler>();
    handler->_electricalPanel = panel;
    handler->_rotateAngle = 90;
    handler->_rotateAngleOneStep = 180;

    auto* t = world.CreateObject("Puddle");
    t->SetActive(false);
    trap = t->AddComponent<ElectricalTrap>();
    trap->_dayEvent = day;
    trap->_electricalHandler = handler;
    trapObject = t;

    d->SetActive(true);
    p->SetActive(true);
    sw->SetActive(true);
    t->SetActive(true);
    world.Step();
  }

  DayEvent* day = nullptr;
  np::Rigidbody* panelBody = nullptr;
  ElectricalPanel* panel = nullptr;
  std::vector<ScrewItem*> screws;
  ElectricalHandler* handler = nullptr;
  ElectricalTrap* trap = nullptr;
  np::Ref<np::GameObject> trapObject;
};

TEST_F(ElectricalTrapTest, AllScrewsButOneKeepThePanelUpAndTheSwitchBlocked) {
  Build(2);
  int opened = 0;
  panel->Open.Subscribe([&] { ++opened; });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(screws[i]->TryUseItem());
  world.StepFrames(2);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(panelBody->isKinematic());
  EXPECT_TRUE(handler->IsBlocked());
  EXPECT_FALSE(handler->TryUseItem());

  EXPECT_TRUE(screws[3]->TryUseItem());
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(panelBody->isKinematic());
  EXPECT_FALSE(handler->IsBlocked());
  world.StepSeconds(2.0);  // the screws are gone 1.5 s after they came out
  for (ScrewItem*& s : screws) s = nullptr;
  EXPECT_EQ(panel->CountScrews(), 0);
}

TEST_F(ElectricalTrapTest, TurningTheSwitchOffMakesThePuddleSafeOnItsDay) {
  Build(2);
  ASSERT_TRUE(trapObject->activeSelf());
  int unsigned_ = 0;
  trap->UnSignTriggers.Subscribe([&](IClientTrigger&) { ++unsigned_; });
  for (ScrewItem* s : screws) s->TryUseItem();
  EXPECT_TRUE(handler->TryUseItem());
  EXPECT_FALSE(handler->IsSwitched());  // it turns over a few frames
  EXPECT_TRUE(handler->IsBlocked());
  ASSERT_TRUE(world.StepUntil([&] { return handler->IsSwitched(); }, 120));
  EXPECT_EQ(unsigned_, 1);
  world.Step();
  EXPECT_FALSE(trapObject);  // the live part of the puddle is gone
  EXPECT_TRUE(handler->IsBlocked());  // the power stays off: the switch works once
  EXPECT_FALSE(handler->TryUseItem());
}

// Before its day the puddle waits, hidden; after it, it is only water.
TEST_F(ElectricalTrapTest, ThePuddleIsLiveOnlyOnItsDay) {
  struct Case {
    int today;
    bool live;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}}) {
    screws.clear();
    Build(c.today);
    const bool live = trapObject && trapObject->activeInHierarchy() && !trapObject->IsDestroyRequested();
    EXPECT_EQ(live, c.live) << "day " << c.today;
  }
}

}  // namespace
}  // namespace nightpaw
