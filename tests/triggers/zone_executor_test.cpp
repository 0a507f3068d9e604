// The zone executor: clients numbered by list position, the enter/exit alternation (a death
// counts as leaving), clients leaving during and outside a pass, and clients or zones that are
// destroyed without saying so.
#include <gtest/gtest.h>

#include "days/triggers.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "player/brain_player.hpp"
#include "trigger_test_scene.hpp"

using nightpaw::test::RecordingClient;
// Makes the type known to the scene loader, because the text from Zone() creates it by name. The
// empty body gives it no fields to set from a scene.
NP_REGISTER(RecordingClient, Component) {}

namespace nightpaw::test {
namespace {

using Journal = std::vector<std::string>;

// The middles of the two trigger boxes. They span x from -1 to 1 and from 9 to 11, so the player
// is never in both at once.
const np::Vec3 kEnter(0, 1, 0);
const np::Vec3 kExit(10, 1, 0);

// Clients A, B, C listed with an empty entry between A and B.
std::string Zone() {
  // The zone's list refers to the ClientTrigger on each object, but the numbers and calls are
  // checked on the RecordingClient beside it. A client object therefore needs both components.
  std::string clients;
  for (const char* n : {"A", "B", "C"})
    clients += std::string(R"(, {"name": ")") + n + R"(", "id": ")" + n +
               R"(", "components": [{"type": "ClientTrigger"}, {"type": "RecordingClient"}]})";
  return R"({"name": "Zone", "components": [{"type": "Executortrigger", "_brainPlayer": "@player:BrainPlayer",
        "_clientTriggers": ["@A:ClientTrigger", null, "@B:ClientTrigger", "@C:ClientTrigger"]}],
      "children": [
        {"name": "Enter", "position": [0, 1, 0], "components": [{"type": "EnterTrigger"},
          {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
        {"name": "Exit", "position": [10, 1, 0], "components": [{"type": "ExitTrigger"},
          {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]}]})" +
         clients;
}

class ZoneTest : public TriggerTest {
 protected:
  // Loads the zone and lets it run a little before each test, so the clients are numbered and
  // listening when the test begins.
  void SetUp() override {
    ASSERT_TRUE(Load(Zone()));
    zone = Find<Executortrigger>("Zone");
    ASSERT_NE(zone, nullptr);
    world.StepSeconds(0.1);
  }
  RecordingClient* Client(const char* name) { return Find<RecordingClient>(name); }
  // What the clients were told since the last call.
  Journal Told() { return std::exchange(RecordingClient::Journal(), {}); }
  // Raises the death event alone. The player's object stays in the scene and can still walk into
  // the zone afterwards.
  void Die() { Find<BrainPlayer>("Player")->PlayerDied.Raise(); }

  // Not owned, and stale once the zone is removed; from then on the tests ask for the object by
  // name.
  Executortrigger* zone = nullptr;
};

TEST_F(ZoneTest, ClientsAreNumberedByListPositionAndEmptyEntriesDropped) {
  // Positions count from 1 and the empty entry uses one up: A is 1, the gap is 2, B is 3 and C is
  // 4. The gap is still left out of the list, which has three clients.
  EXPECT_EQ(Client("A")->ClientIndex(), 1);
  EXPECT_EQ(Client("B")->ClientIndex(), 3);
  EXPECT_EQ(Client("C")->ClientIndex(), 4);
  EXPECT_EQ(zone->ClientTriggers().size(), 3u);
  const auto& log = np::Log::Entries();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& e) { return e.message == "ZK Executortrigger null element"; }), 1);
}

TEST_F(ZoneTest, EntryAndExitAlternateAndADeathCountsAsLeaving) {
  const Journal enters{"A enter", "B enter", "C enter"};
  const Journal exits{"A exit", "B exit", "C exit"};
  struct Step {
    const char* what;
    std::function<void()> act;
    Journal told;
  };
  // The steps run on one zone, and each starts from the state the last one left. Being inside is
  // something the zone remembers, not where the player stands: Visit(kEnter) puts the player far
  // away again, yet a second entry is silent until an exit or a death.
  const Step steps[] = {
      {"exit before ever entering", [&] { Visit(kExit); }, {}},
      {"enter", [&] { Visit(kEnter); }, enters},
      {"enter again without leaving", [&] { Visit(kEnter); }, {}},
      {"exit", [&] { Visit(kExit); }, exits},
      {"exit again", [&] { Visit(kExit); }, {}},
      {"enter after leaving", [&] { Visit(kEnter); }, enters},
      {"death inside", [&] { Die(); }, exits},
      {"exit after the death", [&] { Visit(kExit); }, {}},
      {"enter after the death", [&] { Visit(kEnter); }, enters},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(Told(), s.told);
  }
}

TEST_F(ZoneTest, AClientLeavingDuringAPassGoesAtTheNextOneAndAtOtherTimesAtOnce) {
  // B leaves from inside its own call. C, which comes after it, must still be told, so the list
  // may not shrink while the zone walks through it.
  Client("B")->leaveOnEnter = true;
  Visit(kEnter);
  EXPECT_EQ(Told(), (Journal{"A enter", "B enter", "C enter"}));
  EXPECT_EQ(zone->ClientTriggers().size(), 3u) << "taken out on the next enter or exit";
  // The exit pass takes B out before it tells anyone, so B hears no exit.
  Visit(kExit);
  EXPECT_EQ(Told(), (Journal{"A exit", "C exit"}));
  EXPECT_EQ(zone->ClientTriggers().size(), 2u);

  // No pass is running now, so the list shrinks at once, from two clients to one.
  Client("A")->Leave();
  EXPECT_EQ(zone->ClientTriggers().size(), 1u);
  Client("C")->Leave();
  world.Step();
  EXPECT_EQ(Object("Zone"), nullptr) << "the last client's leaving removes the zone";
  // With the zone gone, a death, a second leaving of C and an entry must all come to nothing.
  Die();
  Client("C")->Leave();
  Visit(kEnter);
  EXPECT_EQ(Told(), Journal{});
}

TEST_F(ZoneTest, DestroyedClientsAreNeverCalledAndTheLastOneTakesTheZone) {
  np::Destroy(Object("B"));                               // the whole client object
  np::Destroy(Client("C"));                               // only the client component
  world.Step();
  // The pass skips the two destroyed clients and drops them from the list, which the count of 1
  // then shows.
  Visit(kEnter);
  EXPECT_EQ(Told(), Journal{"A enter"});
  EXPECT_EQ(zone->ClientTriggers().size(), 1u);

  np::Destroy(Object("A"));
  world.Step();
  ASSERT_NE(Object("Zone"), nullptr) << "nobody has told the zone yet";
  // A death starts a pass only because the zone was entered above and not left since.
  Die();  // the next pass finds nobody
  world.Step();
  EXPECT_EQ(Object("Zone"), nullptr);
  EXPECT_EQ(Told(), Journal{});
}

TEST_F(ZoneTest, ClientsOfADestroyedZoneMayStillLeave) {
  np::Destroy(Object("Zone"));
  world.Step();
  // The client outlives its zone, so raising its leaving must not reach the destroyed one.
  Client("A")->Leave();
  Die();
  Visit(kEnter);
  EXPECT_EQ(Told(), Journal{});
  EXPECT_EQ(Client("A")->UnSignTriggers.Count(), 0u) << "the zone let go of its clients";
}

TEST_F(ZoneTest, ADeathWhileTheClientsAreToldOfAnEntryLeavesTheZoneArmedForEntry) {
  // A's entry kills the player (a trap at the door); the death's exit pass runs inside the entry
  // pass, and C leaves the zone while being told of it.
  Client("A")->onEnter = [this] { Die(); };
  Client("C")->leaveOnExit = true;
  Visit(kEnter);
  EXPECT_EQ(Told(), (Journal{"A enter", "A exit", "B exit", "C exit", "B enter"}));
  // C has left but is still in the list, because it went during a pass. The pass had not yet
  // reached C's entry, and C was not told of it.
  EXPECT_EQ(zone->ClientTriggers().size(), 3u);
  // Takes the trap away, so the later entry is an ordinary one without a death in it.
  Client("A")->onEnter = nullptr;
  Visit(kExit);
  EXPECT_EQ(Told(), Journal{}) << "the death counted as leaving";
  // This entry is heard although no exit was told since the last one, so the zone did not end up
  // believing the player inside. The same pass finally takes C out, which leaves two clients.
  Visit(kEnter);
  EXPECT_EQ(Told(), (Journal{"A enter", "B enter"}));
  EXPECT_EQ(zone->ClientTriggers().size(), 2u);
}

}  // namespace
}  // namespace nightpaw::test
