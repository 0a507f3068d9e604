// Walkthroughs through the real runner: the first day played as a walkthrough, the same file on a
// copy of the data with the bed moved, and the reports of steps that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The bed's object name in the house data; the first-day walkthrough names its path at its top.
constexpr const char* kBedObjectName = "Bed";

struct SimResult {
  int status = -1;
  std::string output;
};

class Walkthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nightpaw-walk-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }

  SimResult Sim(const std::string& args, const std::string& environment = "") {
    const fs::path log = dir_ / "run.log";
    const std::string command = environment + " \"" + NIGHTPAW_SIM + "\" --prefs \"" + (dir_ / "prefs.json").string() +
                                "\" --ads lang=10 " + args + " > \"" + log.string() + "\" 2>&1";
    SimResult run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
  }

  int SavedDay() {
    std::ifstream in(dir_ / "prefs.json");
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    return data.is_object() && data.contains("values") ? data["values"].value("saved_day", 0) : 0;
  }

  fs::path dir_;
};

const std::string kFirstDay = std::string(NIGHTPAW_WALKTHROUGHS) + "/first_day.walk";

TEST_F(Walkthrough, TheFirstDayIsPlayedThroughTheMenusToTheSecondDay) {
  const SimResult run = Sim("--walkthrough \"" + kFirstDay + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 2) << run.output;
}

TEST_F(Walkthrough, GotoWalksDownTheStairsToTheKitchenAndBackUpToBed) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/house_tour.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(SavedDay(), 2) << run.output;
}

TEST_F(Walkthrough, TheKeyBunchOpensTheStorageRoomAndTheSafeAsksForItsCode) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/doors.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// The first day's shopping through the player's input; the money left over is read again after a
// restart on the second day, and a hand-edited total without its shadow reads 0.
TEST_F(Walkthrough, TheFirstDaysMoneyBuysTheCatAndItsThingsAndSurvivesARestart) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/shop_first_day.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(SavedDay(), 2) << run.output;

  const auto secondDay = [&](int expected) {
    return Write("second_day.walk",
                 "tap Skip\nwait-until scene MenuScene\ntap Buttons/Play\nwait-until scene DifficultyScene\n"
                 "tap ModeTabs/EasyTab\ntap Continue\nwait-until scene DayMenuScene\ntap Days/Day2\n"
                 "wait-until scene Game\nwait-until field Wallet WalletPlayer._money == " +
                     std::to_string(expected) + " within 5\n");
  };
  const SimResult restarted = Sim("--walkthrough \"" + secondDay(5).string() + "\"");
  ASSERT_EQ(restarted.status, 0) << restarted.output;

  // Edit the stored total by hand, leaving its shadow as it was.
  const fs::path prefsFile = dir_ / "prefs.json";
  nlohmann::json data;
  {
    std::ifstream in(prefsFile);
    data = nlohmann::json::parse(in, nullptr, false);
  }
  ASSERT_TRUE(data.is_object() && data.contains("values")) << data.dump();
  ASSERT_TRUE(data["values"].contains("rbl")) << data.dump();
  data["values"]["bab"] = 999;
  std::ofstream(prefsFile) << data.dump();
  const SimResult edited = Sim("--walkthrough \"" + secondDay(0).string() + "\"");
  ASSERT_EQ(edited.status, 0) << edited.output;
}

// The wind-up mouse bought on the first day is the toy the second day gives back, after a restart.
TEST_F(Walkthrough, TheWindUpMouseBoughtOnTheFirstDayLiesInTheHouseOnTheSecond) {
  const SimResult first = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/shop_toy_first_day.walk\"");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(SavedDay(), 2) << first.output;
  const SimResult second = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/shop_toy_second_day.walk\"");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("Walkthrough passed"), std::string::npos) << second.output;
}

TEST_F(Walkthrough, TheShopMenuIsReachedFromTheMainMenuAndLeadsBack) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/shop_menu.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, ThePetJumpsOutOfItsCarrierAndAsksForWater) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/pet_first_day.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// The whole first day with the pet, through the player's hands: the money, the shopping, the
// parcels, the bowl and lounger carried to their places, food and the water chain, the cat out of
// its carrier, its drink, food, game and sleep; the bed refuses until the pet's day is done.
TEST_F(Walkthrough, TheFirstDayWithThePetIsPlayedFromTheMoneyToItsSleep) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/pet_day_one.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 2) << run.output;
}

TEST_F(Walkthrough, OnTheSecondDayTheBoughtWhiteCatIsFedLetInAndPutToBed) {
  // The second day can be chosen once reached; the first day bought the white cat.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 2, "cattype": 2}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/pet_second_day.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 3) << run.output;
}

// The second day's storage room through the player's input: the pet knocks the shelf over as it
// walks in, the player lifts it back with energy, is locked in with the cupboard jumped aside,
// pushes it back, and leaves by the craft-room door, whose turn shows the day's information.
TEST_F(Walkthrough, OnTheSecondDayTheShelfFallsBehindThePetAndThePlayerLeavesByTheCraftRoomDoor) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 2, "cattype": 2}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/storage_shelf.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 3) << run.output;
}

// Played straight on from the second day, the third day's things are armed in the same scene.
TEST_F(Walkthrough, SleepingIntoTheThirdDayArmsItsBallScareDoorBagSafeAndHouseCat) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 2, "cattype": 2}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/straight_into_day_three.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 3) << run.output;
}

TEST_F(Walkthrough, OnTheThirdDayThePetIsLetOffTheHallFedPlaysWithTheMouseAndSleeps) {
  // The third day can be chosen once reached; the first day bought the white cat and the mouse.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3, "cattype": 2, "shop_toy": 2}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/pet_third_day.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(SavedDay(), 4) << run.output;
}

TEST_F(Walkthrough, TheWindUpMouseLetGoTowardsTheBackDoorHaltsInTheStopperAtThatEndOfTheRoom) {
  // The second day can be chosen once reached; the first day bought the mouse.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 2, "shop_toy": 2}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/mouse_stopper.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, TheFirstWayDownTheCellarStairsKnocksOnce) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/cellar_knock.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// The first toy of the day takes the house's shared sound source from its place's hand-over.
TEST_F(Walkthrough, TheFirstDaysBallIsBoughtUnpackedAndTakesTheHousesSharedSound) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/toy_takes_the_shared_sound.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("does not take the scene's data"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("has no shared sound source"), std::string::npos) << run.output;
}

// The third day's ball scare fires once and takes only its volume with it.
TEST_F(Walkthrough, OnTheThirdDayTheBallAtTheLandingWindowShootsOffOnceWhenThePlayerWalksBy) {
  // The third day can be chosen once reached; the first day's toy was the ball.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/ball_scare.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheThirdDayTheWardrobeHidesThePlayerFromTheHouseCat) {
  // The third day can be chosen once it has been reached.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/hide_from_the_cat.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// The first day's finds through the player's input: the bag, the vase, drawers and bins into the
// bag and out again, a run into the red, food from under a cardboard box, the piggy bank, and a bed
// that refuses while the pet's day is still going on.
TEST_F(Walkthrough, TheFirstDaysFindsAreStoredTakenOutEatenAndTheBedNamesWhatIsLeft) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/items_first_day.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  EXPECT_LT(SavedDay(), 2) << run.output;
}

// The storage room's mouse hole through the player's input: refused with the bare hand, then the
// stick with its wire hook, made at the craft table, fishes out the sewer key's piece.
TEST_F(Walkthrough, TheStickWithItsWireHookFishesTheKeyPieceOutOfTheMouseHole) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/mouse_hole.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheThirdDayTheHouseCatChasesLosesAndCatchesThePlayerWhoHidesInTheWardrobeAndUnderTheBed) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/caught_then_hidden.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheThirdDayTheHouseCatComesUpTheStairsToTheSlammedAndReopenedBedroomDoor) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/up_the_stairs.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, TheFirstDaysWaterRunsFromTheFittedHandleToTheBottle) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/water_chain.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, TheLadderUnderTheHookStickAndTheLoftLadderAreClimbedUpAndDown) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/ladders.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, TheCraftTableMakesTheStickWithWireThePickLockAndTheBigHammer) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/crafting.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, TheAxeIsMadeFromThePalletsIronAStickAndTheBinsTapeAndBreaksTheCellarCrate) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/axe.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheFourthDayTheBombIsMadeFromTheLoftsFireworksAndBlowsTheBrickedWallAndTheCrowbarMovesTheCabinet) {
  // The fourth day can be chosen once it has been reached.
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 4}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/bomb.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheFourthDayThePumpkinOpensThePortalAndTheUndergroundChainEndsInTheUndergroundEnding) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 4}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/underground.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// The bathroom's grid through the player's hands on a fresh fourth day: three turns of the
// screwdriver from the safe drop it, the fire that flares up behind asks for the extinguisher and
// goes out, and the sewer key's piece behind it is taken.
TEST_F(Walkthrough, TheScrewdriverDropsTheGridTheExtinguisherPutsOutTheFireAndTheKeyPieceIsTaken) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 4}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/grid_fire.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

TEST_F(Walkthrough, OnTheSecondDayTheLaundrysPuddleCostsALifeWhileThePowerIsOn) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/live_puddle.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// Moves the named object by `shift` in whichever JSON file of the tree holds it; answers the files changed.
int MoveObject(const fs::path& root, const std::string& name, const nlohmann::json& shift) {
  int changed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) continue;
    bool found = false;
    std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& j) {
      if (j.is_object() && j.value("name", "") == name && j.contains("components")) {
        nlohmann::json& p = j["position"];
        if (!p.is_array()) p = {0, 0, 0};
        for (size_t i = 0; i < 3; ++i) p[i] = p[i].get<double>() + shift[i].get<double>();
        found = true;
      }
      if (j.is_structured())
        for (auto& child : j) visit(child);
    };
    visit(doc);
    if (!found) continue;
    in.close();
    std::ofstream(entry.path()) << doc.dump(1);
    ++changed;
  }
  return changed;
}

TEST_F(Walkthrough, TheFirstDayStillPassesWithTheBedMovedHalfAMetre) {
  const fs::path assets = dir_ / "assets";
  fs::copy(NIGHTPAW_ASSETS_DIR, assets, fs::copy_options::recursive);
  ASSERT_EQ(MoveObject(assets, kBedObjectName, {0.0, 0.0, 0.5}), 1) << "the bed \"" << kBedObjectName << "\" is not in the data";
  fs::create_directories(dir_ / "generated");
  const SimResult run = Sim("--walkthrough \"" + kFirstDay + "\"",
                      "NIGHTPAW_ASSETS=\"" + assets.string() + "\" NIGHTPAW_GENERATED=\"" + (dir_ / "generated").string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(SavedDay(), 2) << run.output;
}

TEST_F(Walkthrough, SameSeedSameRun) {
  const SimResult a = Sim("--seed 5 --walkthrough \"" + kFirstDay + "\"");
  fs::remove(dir_ / "prefs.json");
  const SimResult b = Sim("--seed 5 --walkthrough \"" + kFirstDay + "\"");
  ASSERT_EQ(a.status, 0) << a.output;
  const auto passedAt = [](const std::string& s) { return s.substr(s.find("Walkthrough passed")); };
  EXPECT_EQ(passedAt(a.output), passedAt(b.output));

  // The monkey too: the same actions, scenes and saves (wall-time figures left out).
  const auto summary = [](const std::string& s) {
    const size_t at = s.find("Monkey: ");
    return at == std::string::npos ? s : s.substr(at, s.find(", slowest frame", at) - at);
  };
  fs::remove(dir_ / "prefs.json");
  const SimResult c = Sim("--seed 5 --monkey 120");
  fs::remove(dir_ / "prefs.json");
  const SimResult d = Sim("--seed 5 --monkey 120");
  ASSERT_EQ(c.status, 0) << c.output;
  EXPECT_EQ(summary(c.output), summary(d.output));
  fs::remove(dir_ / "prefs.json");
  EXPECT_NE(summary(c.output), summary(Sim("--seed 6 --monkey 120").output)) << "the seed changes nothing";
}

// A failing step stops the run with exit 1 and names the step, its line, the frame and the player.
TEST_F(Walkthrough, AFailingStepReportsWhereAndWhy) {
  struct Case {
    const char* steps;
    const char* expected;
  };
  const Case cases[] = {
      {"wait-until scene StartScene\nexpect scene Game\n", "walk:2: step \"expect scene Game\" failed: scene StartScene"},
      {"tap NoSuchButton within 1\n", "walk:1: step \"tap NoSuchButton within 1\" failed: timed out after 1 s: no object's path ends with \"NoSuchButton\""},
      {"# opening\ntap Skip\nwait-until scene Game within 2\n", "walk:3: step \"wait-until scene Game within 2\" failed: timed out after 2 s: scene MenuScene"},
      {"look Skip within 1\n", "walk:1: step \"look Skip within 1\" failed: timed out after 1 s: no player in this scene"},
      {"wait-until pref saved_day >= 9 within 1\n", "failed: timed out after 1 s: pref saved_day = 0 (not set)"},
      {"tap Skip\ntap Buttons/Play\ntap ModeTabs/EasyTab\ntap Continue\ntap Days/Day1\nwait-until scene Game\nwait 15\n"
       "look Kitchen/Furniture/Fridge within 2\n",
       "walk:8: step \"look Kitchen/Furniture/Fridge within 2\" failed: timed out after 2 s: House/Kitchen/Furniture/Fridge is "
       "12.14 m from the eyes"},
  };
  for (const Case& c : cases) {
    const fs::path file = Write("walk", c.steps);
    const SimResult run = Sim("--walkthrough \"" + file.string() + "\"");
    EXPECT_EQ(run.status, 1) << c.steps << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.steps << run.output;
    EXPECT_NE(run.output.find("  at frame "), std::string::npos) << c.steps << run.output;
  }
}

TEST_F(Walkthrough, BadLinesAreRejectedBeforeAnythingRuns) {
  const fs::path file = Write("walk",
                              "tap\nfly away\nwait soon\nlook $BED\nwait-until pref saved_day >> 2\nwait 1\ncrawl\n"
                              "wait-until near Cat Player far\nexpect lives >> 2\nwait-until chasing\n");
  const SimResult run = Sim("--walkthrough \"" + file.string() + "\"");
  EXPECT_NE(run.status, 0) << run.output;
  for (const char* error : {"walk:1: tap needs one object path", "walk:2: unknown step \"fly\"",
                            "walk:3: wait needs a number of seconds", "walk:4: \"$BED\" is not set",
                            "walk:5: pref needs a key, a comparison and a number", "walk:7: crawl needs one object path",
                            "walk:8: near needs two object paths and a distance", "walk:9: lives needs a comparison and a number",
                            "walk:10: chasing needs the path of a hostile cat"})
    EXPECT_NE(run.output.find(error), std::string::npos) << error << "\n" << run.output;
  EXPECT_EQ(run.output.find("Scene \""), std::string::npos) << "a scene loaded\n" << run.output;
}

// Each fixture breaks one invariant at once; the soak stops there and says which.
TEST_F(Walkthrough, TheMonkeyStopsOnABrokenInvariant) {
  struct Case {
    const char* scene;
    const char* options;
    const char* expected;
  };
  const Case cases[] = {
      {"outside_house.json", "", "the player left the house: (8.00, 0.85, 0.00)"},
      {"no_floor.json", "", "no floor under the player at (0.00, 1.85, 0.00)"},
      {"far_away.json", "", "a transform holds NaN or infinity: House/Lost"},
      {"rooms.json", "--monkey-frame-ms 0.000001", "frame took"},
  };
  for (const Case& c : cases) {
    const SimResult run = Sim(std::string("--seed 2 --monkey 5 ") + c.options + " --scene-file \"" + NIGHTPAW_RUNNER_DATA +
                              "/" + c.scene + "\"");
    EXPECT_EQ(run.status, 1) << c.scene << "\n" << run.output;
    EXPECT_NE(run.output.find("Monkey FAILED at frame "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.scene << "\n" << run.output;
  }
}

TEST_F(Walkthrough, TheMonkeyRejectsABadLength) {
  for (const char* bad : {"-5", "nan", "ten", "0"}) {
    const SimResult run = Sim(std::string("--monkey ") + bad);
    EXPECT_EQ(run.status, 64) << bad << run.output;
    EXPECT_NE(run.output.find("--monkey needs a number of seconds above 0"), std::string::npos) << run.output;
  }
}

}  // namespace

namespace {

TEST_F(Walkthrough, TheSecondDaysMusicChainPlaysThroughThePlayersHands) {
  for (const char* file : {"/music_chain.walk", "/cat_eye_picture.walk"}) {
    const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + file + "\"");
    ASSERT_EQ(run.status, 0) << file << "\n" << run.output;
    EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  }
}

}  // namespace

namespace {

// The code is drawn anew in every game: the walkthrough reads it off the two notes and types it.
TEST_F(Walkthrough, TheSafeOpensWithTheCodeReadOffItsNotesAndRefusesAWrongOne) {
  for (const char* seed : {"1", "7"}) {
    const SimResult run = Sim(std::string("--seed ") + seed + " --walkthrough \"" + NIGHTPAW_WALKTHROUGHS + "/safe_code.walk\"");
    ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.output;
    EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
  }
}

TEST_F(Walkthrough, OnTheThirdDayTheBedroomDoorSlamsOnlyWhenThePlayerComesBackIn) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 3}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/bedroom_door.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

// A value read off the screen stands in later steps; typing needs keys that read each character.
TEST_F(Walkthrough, ReadAndTypeStepsReportWhatTheyMiss) {
  const fs::path file = Write("walk", "tap Skip\nread TITLE Buttons/Play\ntype Buttons $TITLE\n");
  const SimResult run = Sim("--walkthrough \"" + file.string() + "\"");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("walk:3: step \"type Buttons $TITLE\" failed"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("no key inside"), std::string::npos) << run.output;

  const fs::path bad = Write("bad", "read CODE\ntype Keypad\nexpect text Keypad >= 3\ntype Keypad $LATER\nread LATER Note/Text\n");
  const SimResult parse = Sim("--walkthrough \"" + bad.string() + "\"");
  EXPECT_NE(parse.status, 0) << parse.output;
  for (const char* error : {"bad:1: read needs a name and a widget path", "bad:2: type needs a widget path and the text",
                            "bad:3: text needs a widget path, == or != and a text", "bad:4: \"$LATER\" is not set"})
    EXPECT_NE(parse.output.find(error), std::string::npos) << error << "\n" << parse.output;
}

}  // namespace

namespace {

// The last day: the floor hatch opens with its key and loads nothing; the back door's two padlocks
// come off with their keys and the freed door's first turn loads its ending.
TEST_F(Walkthrough, OnTheLastDayTheHatchOpensWithItsKeyAndTheBackDoorLeadsToItsEnding) {
  Write("prefs.json", R"({"format": 1, "values": {"saved_day": 4}})");
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/exit_doors.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Scene \"FinalSceneLastXmas6\" loaded"), std::string::npos) << run.output;
}

}  // namespace

namespace {

TEST_F(Walkthrough, APickLockMadeAtTheCraftTableOpensTheLoftClosetOnce) {
  const SimResult run = Sim("--walkthrough \"" + std::string(NIGHTPAW_WALKTHROUGHS) + "/loft_closet.walk\"");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Walkthrough passed"), std::string::npos) << run.output;
}

}  // namespace
