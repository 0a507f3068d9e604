// The missions of the last day and the way underground: an offering launches its mission only
// when it is set on its altar, the first altar decides, and the lit portal moves the player to the
// underground arrival with a new respawn point, new footsteps and the underground wake-up; the
// underground cat then wakes on its trigger and, in the Halloween mission, makes its nightmare the
// one shown when the run is lost.
#include <gtest/gtest.h>

#include "days/days_manager.hpp"
#include "days/enemy_activators.hpp"
#include "days/missions.hpp"
#include "days/triggers.hpp"
#include "enemies/cat_enemy.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/hand/hand_player.hpp"
#include "player/brain_player.hpp"
#include "player/dream_player.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

// Two offerings, each with its activator, and a portal whose effect is the given template.
std::string TwoOfferings(const std::string& portalTemplate) {
  // Both activators point at the same portal controller, which lets the tests set them against
  // each other. The two items share one NameKey, so the mission can be told apart only by
  // _typeOfMission. The template path is pasted into a JSON string as it is, so it must not
  // contain quotes or backslashes.
  return R"({"objects": [
    {"name": "Portal", "components": [{"type": "UndergroundPortalController", "_particleSystemPortal": ")" +
         portalTemplate + R"("}]},
    {"name": "Pumpkin", "components": [
      {"type": "MissionItem", "NameKey": "item_pumpkin"},
      {"type": "MissionActivatorByPickedItem", "_typeOfMission": "Halloween", "_missionLaunchController": "@/Portal:UndergroundPortalController"}]},
    {"name": "Star", "components": [
      {"type": "MissionItem", "NameKey": "item_pumpkin"},
      {"type": "MissionActivatorByPickedItem", "_typeOfMission": "XMas2", "_missionLaunchController": "@/Portal:UndergroundPortalController"}]}
  ]})";
}

// Fixture for launching missions without a player: tests end an offering's use directly and read
// the outcome from the portal and from the list of announced missions.
class MissionsTest : public test::GameTest {
 protected:
  // The ASSERT macros need a function that returns void, so Load leaves its results in members.
  void Load(const std::string& portalTemplate = "templates/puzzles/portal.json") {
    ASSERT_TRUE(LoadScene(TwoOfferings(portalTemplate)));
    portal = Find<UndergroundPortalController>("Portal");
    pumpkin = Find<MissionItem>("Pumpkin");
    star = Find<MissionItem>("Star");
    // Records every announcement in order, so a test can see both which mission was chosen and
    // whether a second one slipped through.
    portal->MissionChosen.Subscribe([this](MissionType m) { chosen.push_back(m); });
    world.Step();
  }
  UndergroundPortalController* portal = nullptr;
  MissionItem* pumpkin = nullptr;
  MissionItem* star = nullptr;
  // Load does not empty this list; a test that loads more than once has to clear it.
  std::vector<MissionType> chosen;
};

TEST_F(MissionsTest, OnlyAnOfferingUsedFromTheHandLaunchesItsMission) {
  struct Case {
    const char* what;
    bool thrown;
    bool finalUse;
    bool launches;
  };
  // The second argument of EndUseItem decides. Dropping passes true, false and launches nothing;
  // the altar passes true, true and launches. The first flag is true in both, so it cannot be what
  // matters.
  const Case cases[] = {
      {"dropped", true, false, false},
      {"stored in the backpack", false, false, false},
      {"set on its altar", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    pumpkin->EndUseItem(c.thrown, c.finalUse);
    // Gives the portal a step to bring up its effect before TeleportTrigger is read.
    world.Step();
    EXPECT_EQ(portal->HasMissionRun(), c.launches);
    EXPECT_EQ(portal->TeleportTrigger() != nullptr, c.launches) << "the portal lights up only when launched";
    EXPECT_EQ(chosen.size(), c.launches ? 1u : 0u);
    // Keeps a launch in one row from being counted in the next.
    chosen.clear();
  }
}

TEST_F(MissionsTest, ADroppedOfferingStaysArmedForItsAltar) {
  Load();
  // Ending the use without the final flag must not spend the activator, or the altar call after it
  // would launch nothing.
  pumpkin->EndUseItem(true, false);
  pumpkin->EndUseItem(true, true);
  // Stops the test before chosen[0] would read an empty list.
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], MissionType::Halloween);
}

TEST_F(MissionsTest, TheFirstAltarDecidesTheMission) {
  Load();
  // The star goes first, so XMas2 is recorded; the pumpkin's Halloween launch then adds neither a
  // second entry nor a second effect under the portal.
  star->EndUseItem(true, true);
  pumpkin->EndUseItem(true, true);
  world.Step();
  ASSERT_EQ(chosen.size(), 1u) << "a second launch is ignored";
  EXPECT_EQ(chosen[0], MissionType::XMas2);
  EXPECT_EQ(portal->transform().childCount(), 1u) << "one portal effect";
}

TEST_F(MissionsTest, APortalTemplateWithoutItsTriggerIsLoggedAndStillAnnouncesTheMission) {
  // This template is expected to load without a PlayerTeleportatorTrigger, so there is an effect
  // to show but nothing to carry the player.
  Load("templates/props/portal_veil.json");
  // Cleared after loading, so the error found below can come only from the launch.
  np::Log::Clear();
  pumpkin->EndUseItem(true, true);
  world.Step();
  EXPECT_TRUE(np::Log::Contains("has no PlayerTeleportatorTrigger", np::LogLevel::Error));
  EXPECT_EQ(portal->TeleportTrigger(), nullptr);
  // Listeners still hear of the mission, even though the portal has no trigger to offer.
  EXPECT_EQ(chosen.size(), 1u);
}

// The real house on a fresh fourth day.
class UndergroundWayTest : public test::GameTest {
 protected:
  void Start() {
    // Chosen before the house wakes, so its components start under normal difficulty.
    GameSessionData::CurrentValueDifficulty = GameSessionData::NormalMode;
    brain = WakeInTheHouse(4);
    ASSERT_NE(brain, nullptr);
    fps = brain->GetFPSControllerPlayer();
    hand = brain->GetComponent<HandPlayer>();
    // These paths must match the object names in the house scene, as must the anchor paths used by
    // the tests.
    pumpkin = world.activeScene().Find("Days/Day4/HalloweenPumpkin")->GetComponent<MissionItem>();
    altar = world.activeScene().Find("Days/Day4/PumpkinAltar")->GetComponent<MissionAltarItem>();
    portal = world.activeScene().Find("Days/Day4/Portal")->GetComponent<UndergroundPortalController>();
    ASSERT_TRUE(pumpkin && altar && portal);
  }
  np::Vec3 Anchor(const std::string& path) { return world.activeScene().Find(path)->transform().position(); }
  // PortingPlayer takes an object as its target, so a temporary marker carries the position. It
  // sits 0.05 above the anchor and is destroyed straight after the call; the closing step lets the
  // world act on the player's new place.
  void PlacePlayerAt(np::Vec3 p) {
    np::GameObject* marker = world.CreateObject("marker");
    marker->transform().SetPosition(p + np::Vec3(0, 0.05f, 0));
    fps->PortingPlayer(marker, true);
    np::Destroy(marker);
    world.Step();
  }

  BrainPlayer* brain = nullptr;
  FPSControllerPlayer* fps = nullptr;
  HandPlayer* hand = nullptr;
  MissionItem* pumpkin = nullptr;
  MissionAltarItem* altar = nullptr;
  UndergroundPortalController* portal = nullptr;
};

// Follows the whole chain: the altar takes the pumpkin from the hand, the item's activator
// launches the mission, the portal lights up, and entering it moves the player and changes the
// player's respawn point, wake-up and footsteps.
TEST_F(UndergroundWayTest, ThePumpkinOnItsAltarOpensThePortalToTheUndergroundArrival) {
  Start();
  EXPECT_FALSE(altar->TryUseItemHandPlayer(hand)) << "with empty hands the altar asks for its offering";
  hand->PickUp(*pumpkin);
  // The pumpkin is checked in the hand only after a step, and the altar is tried after that.
  world.Step();
  ASSERT_EQ(hand->GetItemInHand(), pumpkin);
  ASSERT_TRUE(altar->TryUseItemHandPlayer(hand));
  world.Step();
  EXPECT_EQ(hand->GetItemInHand(), nullptr);
  EXPECT_TRUE(pumpkin->ItemStayInPlace());
  ASSERT_TRUE(portal->HasMissionRun());
  auto* cat = world.activeScene().Find("Enemies/UndergroundCat/Cat");
  ASSERT_NE(cat, nullptr);
  // The launched mission has also reached the cat's activator, which needs it before the player
  // arrives underground.
  EXPECT_EQ(cat->GetComponent<BlackCatEnemyActivator>()->_currentMission, MissionType::Halloween);

  // Into the portal: the player stands at the arrival, wakes there after a death or a night, and
  // walks on stone.
  const np::Vec3 arrival = Anchor("House/Underground/Anchors/Arrival");
  PlacePlayerAt(Anchor("House/CellarRoom/Anchors/Portal"));
  // The player was only placed at the portal; the world needs time to notice the contact and carry
  // the player over.
  world.StepSeconds(0.5);
  // A distance is checked rather than equality, since the player goes on moving under the
  // controller and physics after arriving.
  EXPECT_LT(glm::length(fps->transform().position() - arrival), 0.2f);
  // Compares the object itself, so a respawn point merely near the arrival would not pass.
  EXPECT_EQ(brain->GetComponent<RespawnerPlayer>()->RespawnPosition(), world.activeScene().Find("House/Underground/Anchors/Arrival"));
  EXPECT_EQ(brain->DreamPlayer()->GetTriggerName(), DreamPlayer::TriggerTypicalDayUnderground);
  auto* foot = world.activeScene().Find("Player/Foot")->GetComponent<FootPlayer>();
  ASSERT_FALSE(foot->_footStepsSound.empty());
  EXPECT_EQ(foot->_footStepsSound[0].path, "sounds/steps/concrete_1.ogg");
  EXPECT_EQ(portal->TeleportTrigger(), nullptr) << "the portal takes the player once";
}

TEST_F(UndergroundWayTest, TheUndergroundCatWakesOnItsTriggerAndItsNightmareComesFirstOnHalloween) {
  Start();
  // Launched directly, as the altar's part is covered by the test above.
  portal->LaunchMission(MissionType::Halloween);
  world.Step();
  auto* cat = world.activeScene().Find("Enemies/UndergroundCat/Cat")->GetComponent<CatEmemy>();
  ASSERT_NE(cat, nullptr);
  EXPECT_FALSE(cat->CatCanChasePlayer()) << "asleep in its lair";
  // Goes to the arrival first and then to the trigger, with a step after each move, so the cat is
  // woken by the second place.
  PlacePlayerAt(Anchor("House/Underground/Anchors/Arrival"));
  PlacePlayerAt(Anchor("House/Underground/Anchors/EnemyTrigger"));
  // The wait is capped at 60 * 20 = 1200, so a cat that never wakes fails the test instead of
  // hanging it.
  ASSERT_TRUE(world.StepUntil([&] { return cat->CatCanChasePlayer(); }, 60 * 20)) << "the cat never woke";
  auto* days = world.activeScene().Find("GameManager")->GetComponent<DaysManager>();
  // Asked only once the cat is awake in a Halloween mission, the state in which its nightmare is
  // the one chosen.
  EXPECT_EQ(days->ChooseBadScene(), SceneController::Scenes::BadScene4);
}

}  // namespace
}  // namespace nightpaw
