// Energy on the real player, bar and buttons: spending while running, recovery by mode, the
// ceiling after deaths, food and drinks, the drink store and the run button.
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "items/energy/energy_items.hpp"
#include "items/hand/hand_player.hpp"
#include "player/energy_controller.hpp"
#include "player/energy_ui.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "player/player_parts.hpp"
#include "player/player_scene.hpp"
#include "session/difficulty.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

// A backpack that is worn or not, for the drink store.
class WornBackPack : public np::Component, public IStorageBackPack {
 public:
  // Worn by default, so the store can take drinks from the moment the scene loads. A test sets it
  // to false to take the backpack off in mid-scene.
  bool _putOn = true;
  bool IsPutOn() override { return _putOn; }
  // Refuses each item. The drinks these tests count are held by UIEnergyDrinkStorage, so the
  // double only has to answer whether it is worn.
  bool TryAddItem(PickUpItem&) override { return false; }
};

}  // namespace nightpaw::test

using nightpaw::test::WornBackPack;
// The registration lets the scene text below create the component by its type name and refer to it
// as "@pack:WornBackPack". The using line above gives the macro an unqualified name to work with.
NP_REGISTER(WornBackPack, Component) { type.Field("_putOn", &WornBackPack::_putOn); }

namespace nightpaw {
namespace {

using np::Vec3;

// Text spliced into the object list of the player scene, hence the leading comma. The ids "player"
// and "manager" are not declared here and have to come from the scene around it; "pack" is
// declared here. The tests use Snack and Can by direct calls, so their distance from the player
// plays no part.
const char* kExtras = R"(,
  {"name": "Hud", "template": "templates/ui/hud.json",
   "overrides": [{"path": "EnergyBar", "type": "EnergyUI", "_energyController": "@player:EnergyController"},
                 {"path": "EnergyBar/Value", "type": "EnergyInfo", "_energyController": "@player:EnergyController"}]},
  {"name": "BackPack", "id": "pack", "components": [{"type": "WornBackPack"}]},
  {"name": "Controls", "template": "templates/player/player_controls.json",
   "overrides": [{"path": "Crouch", "type": "CrounchButton", "_fPS": "@player:FPSControllerPlayer"},
                 {"path": "Run", "type": "EnergyButtonUI", "_energyController": "@player:EnergyController",
                  "_nervousSystemPlayer": "@player:NervousSystemPlayer"},
                 {"path": "Drink", "type": "UIEnergyDrinkStorage", "_energyController": "@player:EnergyController",
                  "_storageBackPack": "@pack:WornBackPack", "_gameController": "@manager:GameController"}]},
  {"name": "Snack", "template": "templates/items/energy/any_food.json", "position": [3, 0.8, 0]},
  {"name": "Can", "template": "templates/items/energy/energy_drink.json", "position": [3, 0.8, 1]})";

// Fixture for the tests on the small scene. Start comes first in each test: until then the
// pointers are null, and a further Start loads the scene again and looks them all up afresh.
class EnergyTest : public test::GameTest {
 protected:
  // Loads the room in `mode` and waits until the wake-up has put the player into play.
  void Start(int mode = GameSessionData::NormalMode) {
    // Day and difficulty are set before the load, so the player already wakes up under the chosen
    // mode.
    GameSessionData::CurrentDay = 1;
    GameSessionData::CurrentValueDifficulty = mode;
    ASSERT_TRUE(LoadScene(test::PlayerScene(kExtras), "Game", 7));
    brain = Find<BrainPlayer>("Player");
    ASSERT_NE(brain, nullptr);
    energy = brain->GetComponent<EnergyController>();
    ASSERT_NE(energy, nullptr);
    store = Find<UIEnergyDrinkStorage>("Controls/Drink");
    ASSERT_NE(store, nullptr);
    // The scene text links the store to the energy controller but not the other way round; this
    // line closes the loop, so that a can picked up can reach the store.
    energy->_drinkStorage = store;
    reloads = 0;
    // Subscribed before the first step, so the wake-up itself is counted: it brings reloads to 1.
    // The subscription stays for the rest of the test, and DieAndRespawn relies on it.
    brain->PlayerReload.Subscribe([this] { ++reloads; });
    ASSERT_TRUE(world.StepUntil([&] { return reloads == 1; }, 60 * 10));
    world.StepSeconds(0.5);  // settle on the floor
    // Recording starts only once the player has settled, so the list holds just the switches a
    // test causes. Start does not empty the list; the tests that compare it call Start once.
    energy->EnergyActive.Subscribe([this](bool on) { active.push_back(on); });
  }

  // Kills the player and waits for the respawn's wake-up.
  void DieAndRespawn() {
    // The count is taken before the kill and compared with "greater than", so the helper works for
    // a first death and for later ones alike. The wait is limited to 1800 steps, 30 seconds at 60
    // a second.
    const int before = reloads;
    brain->KillPlayer();
    ASSERT_TRUE(world.StepUntil([&] { return reloads > before; }, 60 * 30)) << "no respawn";
  }

  // Runs for `seconds`, sliding the player along x each frame (or standing still).
  void RunFor(double seconds, bool moving = true) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      // Moves the body directly, without input or walking speed: 0.01 m a frame is 0.6 m a second.
      // The shift comes before the step, so the step already sees a changed position. Standing
      // still skips it but lets the same time pass.
      if (moving) brain->transform().SetLocalPosition(brain->transform().localPosition() + Vec3(0.01f, 0, 0));
      world.Step();
    }
  }

  BrainPlayer* brain = nullptr;
  EnergyController* energy = nullptr;
  UIEnergyDrinkStorage* store = nullptr;
  // The values EnergyActive has sent, in order: true when running starts, false when it stops.
  std::vector<bool> active;
  int reloads = 0;
};

TEST_F(EnergyTest, RunningSpendsOnePointPerTickWhileMovingAndNothingStandingStill) {
  Start();
  EXPECT_EQ(energy->CurrentEnergy(), 100);
  energy->ToggleRunEnergy();
  EXPECT_TRUE(energy->IsRunning());
  EXPECT_EQ(brain->GetFPSControllerPlayer()->GetSpeed(), brain->GetFPSControllerPlayer()->GetRunSpeed());
  EXPECT_EQ(energy->CurrentEnergy(), 99) << "the first tick is at once";
  // Ticks fall at 0.5, 1.0 and 1.5 s, so 99 becomes 96. Stopping at 1.75 s, midway between two
  // ticks, keeps a frame of rounding from changing the count.
  RunFor(1.75);
  EXPECT_EQ(energy->CurrentEnergy(), 96) << "one point every 0.5 s while moving";
  energy->ToggleRunEnergy();
  world.StepSeconds(1.0);

  // Running in place: the first tick, then nothing.
  const int before = energy->CurrentEnergy();
  // The count was read after a second of recovery on normal, so the comparison is with that value
  // and not with 96.
  energy->ToggleRunEnergy();
  RunFor(3.0, false);
  EXPECT_EQ(energy->CurrentEnergy(), before - 1);
  // The last entry is still true: standing still spends nothing, yet it does not switch running
  // off.
  EXPECT_EQ(active, (std::vector<bool>{true, false, true}));
}

TEST_F(EnergyTest, RunningSwitchedOffAndOnBeforeTheTickKeepsOneSpendingRoutine) {
  Start(GameSessionData::HardMode);  // no recovery to blur the count
  energy->ToggleRunEnergy();
  world.Step();
  energy->ToggleRunEnergy();
  // Off and on within one frame, before the next tick is due. The first tick has already left 99
  // and is not charged again; three more give 96. A second routine with its own first tick and
  // three more would leave 92.
  energy->ToggleRunEnergy();
  RunFor(1.75);
  EXPECT_EQ(energy->CurrentEnergy(), 96) << "two routines would spend twice as fast";
}

TEST_F(EnergyTest, RecoveryFollowsTheProfileAndNeverComesOnHard) {
  struct Case {
    int mode;
    float secondsPerPoint;  // 0.5 s spending tick times the profile's factor; 0: none
  };
  // Each case loads the scene again, so each starts from 100 points. The times per point, 0.5 s
  // and 1.0 s, mean profile factors of 1 and 2.
  for (const Case& c : {Case{GameSessionData::GhostMode, 0.5f}, Case{GameSessionData::EasyMode, 0.5f},
                        Case{GameSessionData::NormalMode, 1.0f}, Case{GameSessionData::HardMode, 0}}) {
    SCOPED_TRACE(c.mode);
    Start(c.mode);
    ASSERT_TRUE(energy->TryOneTimeSpendEnergy(30));
    // Without recovery there is no time per point to check, so the case waits ten seconds, expects
    // 100 - 30 = 70 to stand, and skips the rest.
    if (c.secondsPerPoint == 0) {
      world.StepSeconds(10);
      EXPECT_EQ(energy->CurrentEnergy(), 70);
      EXPECT_FALSE(energy->IsRecovering());
      continue;
    }
    EXPECT_FLOAT_EQ(energy->DurationAddEnergy(), c.secondsPerPoint);
    EXPECT_EQ(energy->CurrentEnergy(), 71) << "the first point returns at once";
    // Four and a half periods bring four points, 71 to 75; the half keeps the check away from the
    // moment a point is added.
    world.StepSeconds(c.secondsPerPoint * 4.5);
    EXPECT_EQ(energy->CurrentEnergy(), 75);
    // Only 25 points are missing, so the last five periods would show any climb past the ceiling.
    world.StepSeconds(c.secondsPerPoint * 30);
    EXPECT_EQ(energy->CurrentEnergy(), 100) << "up to the ceiling and no further";
    EXPECT_FALSE(energy->IsRecovering());
  }
}

TEST_F(EnergyTest, EmptyEnergyStopsRunningAndHeavyActionsAreRefused) {
  Start(GameSessionData::HardMode);
  // Leaves 3 points, one too few for the action costing 4 below. Hard mode keeps recovery from
  // adding to them.
  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(97));
  int refused = 0;
  energy->NotEnoghEnergy.Subscribe([&] { ++refused; });
  EXPECT_FALSE(energy->TryOneTimeSpendEnergy(4));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(energy->CurrentEnergy(), 3) << "a refused action costs nothing";

  energy->ToggleRunEnergy();
  // The 3 points go at 0, 0.5 and 1.0 s; the remaining second shows that the count stays at zero
  // and that the controller has ended the run by itself.
  RunFor(2.0);
  EXPECT_EQ(energy->CurrentEnergy(), 0);
  EXPECT_FALSE(energy->IsRunning());
  EXPECT_EQ(active, (std::vector<bool>{true, false}));
  auto* fps = brain->GetFPSControllerPlayer();
  EXPECT_LT(fps->GetSpeed(), fps->GetRunSpeed());
  energy->ToggleRunEnergy();
  EXPECT_FALSE(energy->IsRunning()) << "no running on empty";
  // A refused start sends no event, so listeners such as the run button are not told of a run that
  // did not begin.
  EXPECT_EQ(active.size(), 2u);
}

TEST_F(EnergyTest, EachDeathLowersTheCeilingDownToTheFloorAndFoodHealsIt) {
  // The test needs four deaths, and five lives leave one to spare, so the last death still ends in
  // a respawn.
  Start(GameSessionData::EasyMode);  // five lives
  DifficultyScriptableObj profile;
  profile.MinimalEnergy = 50;
  profile.ReducedEnergy = 20;
  profile.PlayerSpeedRecoveryEnergy = 1;
  // Replaces the values of the loaded mode. With a factor of 1, recovery brings one point every
  // 0.5 s.
  energy->SetDifficultyParams(profile);
  std::vector<int> ceilings;
  for (int death = 0; death < 4; ++death) {
    DieAndRespawn();
    ceilings.push_back(energy->CurrentMaxEnergy());
    EXPECT_EQ(energy->CurrentEnergy(), energy->CurrentMaxEnergy()) << "a respawn refills to the ceiling";
  }
  // Each death takes 20 off the ceiling: 100, 80, 60. The next would give 40, so the floor of 50
  // holds, and a further death leaves it there.
  EXPECT_EQ(ceilings, (std::vector<int>{80, 60, 50, 50}));

  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(10));
  auto* snack = Find<EnergyItem>("Snack");
  ASSERT_TRUE(snack->TryUseItemHandPlayer(brain->GetComponent<HandPlayer>()));
  EXPECT_EQ(energy->CurrentMaxEnergy(), 100) << "eating heals the ceiling";
  // At most 60 points are missing after the meal, which takes 30 s at 0.5 s a point, so 40 s is
  // enough.
  world.StepSeconds(40);
  EXPECT_EQ(energy->CurrentEnergy(), 100) << "and recovery climbs to it";
}

TEST_F(EnergyTest, FoodIsEatenAtFullEnergyAndADrinkGoesToTheBackpack) {
  Start();
  auto* hand = brain->GetComponent<HandPlayer>();
  auto* snack = Find<EnergyItem>("Snack");
  auto* can = Find<EnergyItem>("Can");
  ASSERT_TRUE(can->CanAccumulate()) << "a drink can is always storable";
  ASSERT_FALSE(snack->CanAccumulate());

  // At full energy the can is stored and not drunk: the store counts one and the energy does not
  // move. The snack cannot be stored, so it is used up even though it adds nothing.
  EXPECT_TRUE(can->TryUseItemHandPlayer(hand));
  EXPECT_EQ(store->CountDrinks(), 1);
  EXPECT_EQ(energy->CurrentEnergy(), 100);
  EXPECT_TRUE(snack->TryUseItemHandPlayer(hand));
  EXPECT_EQ(energy->CurrentEnergy(), 100);
  // The used items are looked up only after a step, which gives their removal time to take effect.
  world.Step();
  EXPECT_EQ(Find<EnergyItem>("Snack"), nullptr) << "the snack is gone";
  EXPECT_EQ(Find<EnergyItem>("Can"), nullptr) << "so is the can, into the backpack";
}

TEST_F(EnergyTest, WithoutTheBackpackADrinkAtFullEnergyStaysInTheWorld) {
  Start();
  Find<WornBackPack>("BackPack")->_putOn = false;
  auto* can = Find<EnergyItem>("Can");
  can->TryUseItemHandPlayer(brain->GetComponent<HandPlayer>());
  world.Step();
  // Finding the same object again shows that the can was neither drunk nor stored.
  ASSERT_EQ(Find<EnergyItem>("Can"), can);
  EXPECT_FALSE(can->IsBlocked()) << "it can be taken later";
  EXPECT_EQ(store->CountDrinks(), 0);
  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(50));
  // Below the ceiling the can is drunk on the spot, so no backpack is needed for it.
  EXPECT_TRUE(can->TryUseItemHandPlayer(brain->GetComponent<HandPlayer>()));
  EXPECT_EQ(energy->CurrentEnergy(), 81) << "50, one point of recovery, then the can's 30";
}

TEST_F(EnergyTest, TheDrinkButtonAsksForARewardDrinksOnlyBelowTheCeilingAndNeverLosesEnergy) {
  // Hard mode has no recovery, so the exact counts below come from the drinks and the spending
  // alone.
  Start(GameSessionData::HardMode);
  auto* button = Find<np::Button>("Controls/Drink");
  auto* count = Find<np::Text>("Controls/Drink/Count");
  int rewardAsked = 0;
  store->NeedShowReward.Subscribe([&] { ++rewardAsked; });
  button->Press();
  EXPECT_EQ(rewardAsked, 1) << "no drinks: the advert offer";

  ASSERT_TRUE(store->TryAddDrinkInBackPack(2));
  EXPECT_EQ(count->text(), "2");
  button->Press();
  EXPECT_EQ(store->CountDrinks(), 2) << "at full energy the drink is kept";

  // A death lowers the ceiling to 60: a 30-point drink at 50 brings 10 and says so.
  DifficultyScriptableObj profile;
  profile.MinimalEnergy = 60;
  profile.ReducedEnergy = 40;
  energy->SetDifficultyParams(profile);
  // 100 - 40 = 60, which is also the floor set above. The new ceiling applies only after the
  // death, and the respawn fills the energy up to it.
  DieAndRespawn();
  ASSERT_EQ(energy->CurrentMaxEnergy(), 60);
  ASSERT_EQ(energy->CurrentEnergy(), 60);
  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(10));
  // The return value is the amount really added, not the amount offered. Unlike a press of the
  // button, this call takes nothing from the store.
  EXPECT_EQ(energy->TryAddEnergyOnlyPlayer(30), 10);
  EXPECT_EQ(energy->CurrentEnergy(), 60);
  EXPECT_EQ(energy->TryAddEnergyOnlyPlayer(30), 0) << "nothing used at the ceiling";

  // At 55 there is room for only 5 points, yet the press uses up a whole drink: the energy stops
  // at 60 and the store goes from 2 to 1.
  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(5));
  button->Press();
  EXPECT_EQ(energy->CurrentEnergy(), 60);
  EXPECT_EQ(store->CountDrinks(), 1);
  EXPECT_EQ(count->text(), "1");
}

TEST_F(EnergyTest, TheBarColourFollowsTheThresholds) {
  Start(GameSessionData::HardMode);
  auto* colorer = Find<EnergySliderCoror>("Hud/EnergyBar/Track/Fill");
  auto* fill = Find<np::Image>("Hud/EnergyBar/Track/Fill");
  auto* slider = Find<np::Slider>("Hud/EnergyBar");
  // Green is the colour the fill has at full energy, read before anything is spent. Orange and red
  // are fields of the colourer.
  const np::Color green = fill->color();
  struct Case {
    int energy;
    SliderColor color;
  };
  // Both edges are tried from each side: 51 is green and 50 orange, 20 is still orange and 19 red.
  // The closing 80 checks that the bar turns back to green after red.
  for (const Case& c : {Case{55, SliderColor::Green}, Case{51, SliderColor::Green}, Case{50, SliderColor::Orange},
                        Case{20, SliderColor::Orange}, Case{19, SliderColor::Red}, Case{0, SliderColor::Red},
                        Case{80, SliderColor::Green}}) {
    SCOPED_TRACE(c.energy);
    // Refills to the ceiling, still 100 as nobody has died, so each case can reach its value by
    // one spending: 100 - 55 = 45 for the first.
    energy->SetEnergyLocalMax();
    ASSERT_TRUE(energy->TryOneTimeSpendEnergy(100 - c.energy));
    EXPECT_EQ(colorer->CurrentColor(), c.color);
    // The slider holds energy points, not a fraction. No step lies between spending and these
    // checks, so the bar, number and colour must change within the spending call.
    EXPECT_EQ(slider->value(), static_cast<float>(c.energy));
    EXPECT_EQ(Find<np::Text>("Hud/EnergyBar/Value")->text(), std::to_string(c.energy));
    const np::Color expected = c.color == SliderColor::Green    ? green
                               : c.color == SliderColor::Orange ? colorer->_colorOrange
                                                                : colorer->_colorRed;
    EXPECT_EQ(fill->color(), expected);
  }
}

TEST_F(EnergyTest, TooLittleEnergyBlinksTheWarningOnceAtATime) {
  Start(GameSessionData::HardMode);
  auto* ui = Find<EnergyUI>("Hud/EnergyBar");
  np::GameObject* warning = world.activeScene().Find("Hud/EnergyBar/LowEnergy");
  EXPECT_FALSE(warning->activeSelf());
  // 200 is more than a full bar, so the request is refused whatever the energy is, and the refusal
  // starts the blink.
  EXPECT_FALSE(energy->TryOneTimeSpendEnergy(200));
  EXPECT_TRUE(warning->activeSelf());
  EXPECT_TRUE(ui->IsBlinking());
  EXPECT_EQ(Find<np::Image>("Hud/EnergyBar")->color(), np::Color(1, 0, 0, 1));
  EXPECT_FALSE(energy->TryOneTimeSpendEnergy(200));  // a second refusal does not start a second blink
  // Six blink halves count 0, 2, 4: three times on and off, 0.25 s each.
  world.StepSeconds(0.3);
  EXPECT_FALSE(warning->activeSelf());
  // Now 1.6 s have passed since the refusal, just over the 1.5 s that six halves take, so the
  // blink has ended and the bar is back to white.
  world.StepSeconds(1.3);
  EXPECT_FALSE(ui->IsBlinking());
  EXPECT_FALSE(warning->activeSelf());
  EXPECT_EQ(Find<np::Image>("Hud/EnergyBar")->color(), np::Color::White());
}

TEST_F(EnergyTest, TheRunButtonFollowsRunningCrouchAndPause) {
  Start(GameSessionData::HardMode);
  auto* button = Find<np::Button>("Controls/Run");
  auto* image = Find<np::Image>("Controls/Run");
  auto* ui = Find<EnergyButtonUI>("Controls/Run");
  const np::Color idle = image->color();
  button->Press();
  EXPECT_TRUE(energy->IsRunning());
  EXPECT_EQ(image->color(), ui->_colorActive);
  EXPECT_FALSE(button->interactable()) << "pulsing";
  // The pulse locks the button for a short time; 0.4 s outlasts it. The active colour remains
  // because the player is still running.
  world.StepSeconds(0.4);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(image->color(), ui->_colorActive);

  // Crouching switches running off and puts the button out of reach.
  brain->GetFPSControllerPlayer()->Crounch();
  EXPECT_FALSE(energy->IsRunning());
  EXPECT_EQ(image->color(), idle);
  EXPECT_FALSE(button->interactable());
  // Standing up gives the button back but does not resume the run, so the next press switches
  // running on and not off.
  brain->GetFPSControllerPlayer()->UnCrounch();
  EXPECT_TRUE(button->interactable());

  // Blocking the controls switches running off; a paused player's press is ignored.
  button->Press();
  world.StepSeconds(0.4);
  ASSERT_TRUE(energy->IsRunning());
  auto* nervous = brain->GetNervousSystemPlayer();
  nervous->SetPausePlayerState(true);
  EXPECT_FALSE(energy->IsRunning());
  // Calls the handler directly, past the button's own lock, so that the pause check inside the
  // handler is what refuses the run.
  ui->OnKeyPressed();
  EXPECT_FALSE(energy->IsRunning());
  nervous->SetPausePlayerState(false);

  // Without energy the press only pulses in the warning colour.
  energy->StopSpendEnergyRunning();
  // Spends exactly what is left, whatever the runs above have used, so the button meets an empty
  // bar.
  ASSERT_TRUE(energy->TryOneTimeSpendEnergy(energy->CurrentEnergy()));
  world.StepSeconds(0.4);
  button->Press();
  EXPECT_FALSE(energy->IsRunning());
  EXPECT_EQ(image->color(), ui->_colorLittleEnergy);
  world.StepSeconds(0.4);
  // The warning colour lasts only for the pulse, whereas the active colour stays for as long as
  // the player runs.
  EXPECT_EQ(image->color(), idle);
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

// The real house: a snack from the kitchen table eaten while running. On hard it is the only way
// back up; on normal, recovery follows once running stops.
class EnergyInTheHouseTest : public test::GameTest {};

TEST_F(EnergyInTheHouseTest, ASnackEatenWhileRunningOnHardBringsItsValueAndNoRecovery) {
  for (int mode : {GameSessionData::HardMode, GameSessionData::NormalMode}) {
    SCOPED_TRACE(mode);
    // The reset clears what the previous pass left in the session; the mode is set after it so
    // that it stands when the house loads.
    GameSessionData::Reset();
    GameSessionData::CurrentValueDifficulty = mode;
    BrainPlayer* brain = WakeInTheHouse(1);
    ASSERT_NE(brain, nullptr);
    auto* energy = brain->GetComponent<EnergyController>();

    ASSERT_TRUE(energy->TryOneTimeSpendEnergy(30));  // a heavy push first
    energy->ToggleRunEnergy();
    for (int i = 0; i < 60 * 3; ++i) {
      // Half the slide of the other tests, 0.9 m over the three seconds: enough to count as
      // moving.
      brain->transform().SetLocalPosition(brain->transform().localPosition() + np::Vec3(0.005f, 0, 0));
      world.Step();
    }
    ASSERT_TRUE(energy->IsRunning());
    // Read and not worked out beforehand, because a tick is due right at the end of the three
    // seconds and, on normal, a point may have returned before the run.
    const int tired = energy->CurrentEnergy();
    ASSERT_LT(tired, 70);
    np::GameObject* snack = world.activeScene().Find("Kitchen/Snacks/Snack0");
    ASSERT_NE(snack, nullptr);
    ASSERT_TRUE(snack->GetComponent<AnyFoodItem>()->TryUseItemHandPlayer(brain->GetComponent<HandPlayer>()));
    // No step passes between the two readings, so no spending tick can blur the snack's 15 points.
    EXPECT_EQ(energy->CurrentEnergy(), tired + 15);
    energy->ToggleRunEnergy();
    // Running is off by now, so on normal recovery can begin; five seconds are enough for at least
    // one point. On hard the value must be exactly what the snack left.
    world.StepSeconds(5);
    if (mode == GameSessionData::HardMode)
      EXPECT_EQ(energy->CurrentEnergy(), tired + 15) << "no recovery on hard";
    else
      EXPECT_GT(energy->CurrentEnergy(), tired + 15);
    world.Step();
    EXPECT_EQ(world.activeScene().Find("Kitchen/Snacks/Snack0"), nullptr) << "eaten";
  }
}

}  // namespace
}  // namespace nightpaw
