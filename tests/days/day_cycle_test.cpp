// The day cycle: which day is current at scene start, sleeping into the next day, respawns,
// the nightmare scene after a lost run, and the day-bound followers.
#include <gtest/gtest.h>

#include "days/days_manager.hpp"
#include "days/follow_day.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/render/light.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_prefs.hpp"
#include "support/game_test.hpp"

namespace nightpaw {

// Writes what happens to it into one shared log, by object name.
class RecordingFollower : public FollowDay {
 public:
  // A function-local static outlives each scene, so entries survive the followers that wrote them.
  // For the same reason the fixture has to clear it before each test.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  void BeforeAwake() override {}
  // Notes the call and then lets the base do its waiting; without the base call the follower would
  // not be activated when its day comes.
  void WaitActivate() override {
    Note("waits");
    FollowDay::WaitActivate();
  }
  void RunActiveActionDay() override { Note("active"); }
  // The entry is written first, while the object and its name are certain to exist, because the
  // base call removes the follower.
  void RunRemoveActionDay() override {
    Note("removed");
    FollowDay::RunRemoveActionDay();
  }

 private:
  // Entries read like "F3 active", and Has compares them whole, so the wording here and in the
  // tests has to agree.
  void Note(const char* what) { Journal().push_back(gameObject().name() + " " + what); }
};

// A task whose state the tests set by hand. It is both a component and a tasker, so a TaskAdapter
// on the same object can stand for it in a day's task list.
class FlagTasker : public np::Component, public Tasker {
 public:
  bool _done = false;
  std::string _key;
  bool IsDoneForUse() override { return _done; }
  std::string GetTask() override { return _key; }
};

}  // namespace nightpaw

using nightpaw::FlagTasker;
using nightpaw::RecordingFollower;
// Registration lets the scene text name the type. No field is added here: `_dayEvent`, which the
// scenes set, comes with the base FollowDay.
NP_REGISTER(RecordingFollower, FollowDay) {}
NP_REGISTER(FlagTasker, Component) { type.Field("_done", &FlagTasker::_done).Field("_key", &FlagTasker::_key); }

namespace nightpaw {
namespace {

using Scenes = SceneController::Scenes;

// Four days; each day has a recording follower under its own object ("Thing<d>") and one outside
// the days ("F<d>"), plus one of each kind of this file's followers for day 3.
std::string HouseScene(const std::string& dayList = R"(["@day1:DayEvent", "@day2:DayEvent", "@day3:DayEvent", "@day4:DayEvent"])",
                       const std::string& badScenes = R"(["BadScene2"])") {
  // "Thing" followers are children of their day and sleep while it is inactive; "F" followers
  // stand outside and wake with the scene. Comparing the two shows what a day does to its own
  // contents and what it tells others.
  std::string days, outside;
  for (int d = 1; d <= 4; ++d) {
    const std::string n = std::to_string(d);
    days += std::string(d > 1 ? "," : "") + R"({"name": "Day)" + n + R"(", "id": "day)" + n +
            R"(", "components": [{"type": "DayEvent", "_dayNum": )" + n + R"(, "_taskKeyPrompt": "task_day)" + n +
            R"("}], "children": [{"name": "Thing)" + n + R"(", "components": [{"type": "RecordingFollower", "_dayEvent": "@day)" +
            n + R"(:DayEvent"}]}]})";
    // Each entry starts with a comma because this text is appended after the lamp, whereas the
    // list of days is an array of its own and skips the comma for day 1.
    outside += R"(, {"name": "F)" + n + R"(", "components": [{"type": "RecordingFollower", "_dayEvent": "@day)" + n +
               R"(:DayEvent"}]})";
  }
  // Both parameters are raw JSON arrays. All four day objects exist whatever `dayList` says, so a
  // test can leave a day out of the list while its object stands in the scene. DelayLoadingTime of
  // 1 is the second that the day window stays up, which the waits of 1.1 and 1.2 seconds are meant
  // to outlast.
  return R"({"objects": [
    {"name": "Scene", "id": "scene", "components": [{"type": "GameSceneController", "DelayLoadingTime": 1,
       "_dayWindowPrefab": "templates/ui/day_window.json"}]},
    {"name": "Manager", "components": [{"type": "GameController", "_gameSceneController": "@scene:GameSceneController"},
       {"type": "DaysManager", "_days": )" + dayList + R"(, "_defaultBadCutScene": "BadScene1", "_nextBadCutScenes": )" +
         badScenes + R"(}]},
    {"name": "Days", "children": [)" + days + R"(]},
    {"name": "Key", "components": [{"type": "KeyFooterFollowDay", "_dayEvent": "@day3:DayEvent"}]},
    {"name": "Chaos", "components": [{"type": "LastDayChaosGenerator", "_dayEvent": "@day3:DayEvent"}]},
    {"name": "Lamp", "components": [{"type": "OneDayExister", "_dayEvent": "@day3:DayEvent"}]})" +
         outside + "]}";
}

// Records the cycle's events, the followers' entries and the chaos runs, so the tests can check
// both what happened and in which order.
class DayCycleTest : public test::GameTest {
 protected:
  DayCycleTest() { RecordingFollower::Journal().clear(); }

  // The session's day is set before the scene loads, since the scene decides from it which days
  // are past. Gives null when the scene does not load.
  DaysManager* Start(int day, const std::string& scene = HouseScene()) {
    GameSessionData::CurrentDay = day;
    if (!LoadScene(scene, "House", 7)) return nullptr;
    DaysManager* days = Find<DaysManager>("Manager");
    // The listeners are added between loading and the first frame, so events raised from that
    // frame on are recorded in order.
    for (auto* e : {&days->NewGame, &days->NextDay, &days->GoesOnDay, &days->EndDay}) {
      const char* name = e == &days->NewGame ? "NewGame" : e == &days->NextDay ? "NextDay" : e == &days->GoesOnDay ? "GoesOnDay" : "EndDay";
      e->Subscribe([this, name] { raised.push_back(name); });
    }
    // On a start after day 3 the generator may already be gone, hence the check. On day 3 it runs
    // in the very first frame, so this subscription has to come before the step below.
    if (auto* chaos = Find<LastDayChaosGenerator>("Chaos")) chaos->EffectorRun.Subscribe([this] { ++chaosRuns; });
    world.Step();
    return days;
  }
  np::GameObject* Object(const std::string& path) { return world.activeScene().Find(path); }
  bool Has(const std::string& entry) {
    auto& j = RecordingFollower::Journal();
    return std::find(j.begin(), j.end(), entry) != j.end();
  }
  // Sleeps and lets the day window run its time.
  void Sleep(DaysManager* days) {
    // The day changes inside CreateNewDay, but NextDay is raised when the window closes; 1.2
    // seconds cover its one second. Tests that look at the moment in between call CreateNewDay
    // themselves.
    days->CreateNewDay();
    world.StepSeconds(1.2);
  }

  std::vector<std::string> raised;
  int chaosRuns = 0;
};

TEST_F(DayCycleTest, StartingOnDayThreeRemovesThePastAndWaitsForDayFour) {
  DaysManager* days = Start(3);
  EXPECT_EQ(days->TotalDays(), 4);
  EXPECT_EQ(Object("Days/Day1"), nullptr);
  EXPECT_EQ(Object("Days/Day2"), nullptr);
  ASSERT_NE(Object("Days/Day3"), nullptr);
  EXPECT_TRUE(Object("Days/Day3")->activeSelf());
  // A later day is kept but switched off, while past days are destroyed.
  EXPECT_FALSE(Object("Days/Day4")->activeSelf());
  EXPECT_EQ(days->CurrentDay(), Find<DayEvent>("Days/Day3"));

  EXPECT_TRUE(Has("F1 removed"));
  EXPECT_TRUE(Has("F2 removed"));
  EXPECT_EQ(Find<RecordingFollower>("F1"), nullptr);
  EXPECT_EQ(Find<RecordingFollower>("F2"), nullptr);
  EXPECT_TRUE(Has("F3 active"));
  EXPECT_TRUE(Has("Thing3 active"));
  EXPECT_TRUE(Has("F4 waits"));
  // Thing4 sits under an inactive object, so it has not woken and has written no entry. Thing1
  // went with its day before it could wake, so it was not told of its removal either.
  EXPECT_FALSE(Has("Thing4 active")) << "day four's own objects have not woken";
  EXPECT_FALSE(Has("Thing1 removed")) << "nor have those of the past days";

  // The day window is the starting panel: NewGame comes after its time.
  EXPECT_TRUE(raised.empty());
  // One frame has passed since the start and the window needs one second, so 1.1 more seconds
  // bring it to its end.
  world.StepSeconds(1.1);
  EXPECT_EQ(raised, std::vector<std::string>{"NewGame"});
}

TEST_F(DayCycleTest, SleepingOnDayThreeOpensTheLastDay) {
  // The saved day starts at 3, so the 4 found below can only have been written by the sleep.
  np::Prefs::Get().SetInt("saved_day", 3);
  DaysManager* days = Start(3);
  world.StepSeconds(1.1);
  raised.clear();
  // No frame runs before the following checks: the session's day, the saved day, the current day
  // and its followers all have to change within this call.
  days->CreateNewDay();
  EXPECT_EQ(GameSessionData::CurrentDay, 4);
  EXPECT_TRUE(days->IsLastDay());
  EXPECT_EQ(GamePrefs::SavedDay(), 4);
  EXPECT_EQ(days->CurrentDay(), Find<DayEvent>("Days/Day4"));
  EXPECT_TRUE(Object("Days/Day4")->activeSelf());
  EXPECT_TRUE(Has("F4 active"));
  EXPECT_TRUE(Has("Thing4 active"));
  // The finished day is destroyed with a frame's delay, so its absence can be checked only after a
  // step.
  world.Step();
  EXPECT_EQ(Object("Days/Day3"), nullptr);
  EXPECT_TRUE(raised.empty()) << "NextDay waits for the window";
  world.StepSeconds(1.1);
  EXPECT_EQ(raised, std::vector<std::string>{"NextDay"});

  // There is no day after the last one.
  days->CreateNewDay();
  EXPECT_EQ(GameSessionData::CurrentDay, 4);
  EXPECT_EQ(days->CurrentDay(), Find<DayEvent>("Days/Day4"));
}

TEST_F(DayCycleTest, AFollowerOfALaterDayIsActivatedWhenItBeginsAndRemovedWhenItEnds) {
  np::Prefs::Get().SetInt("saved_day", 4);  // reached before; finishing day 2 must not lower it
  // The start window is still open when the first Sleep begins. Its second runs out during that
  // sleep, which is why NewGame heads the list at the end.
  DaysManager* days = Start(2);
  EXPECT_TRUE(Has("F3 waits"));
  Sleep(days);
  // The session has moved on to day 3, but the saved day keeps the larger value, 4.
  EXPECT_EQ(GamePrefs::SavedDay(), 4);
  EXPECT_TRUE(Has("F3 active"));
  EXPECT_FALSE(Has("F3 removed"));
  Sleep(days);
  EXPECT_TRUE(Has("F3 removed"));
  EXPECT_EQ(Find<RecordingFollower>("F3"), nullptr);
  EXPECT_EQ(raised, (std::vector<std::string>{"NewGame", "NextDay", "NextDay"}));
}

TEST_F(DayCycleTest, ARespawnGoesOnWithTheSameDay) {
  DaysManager* days = Start(2);
  world.StepSeconds(1.1);
  raised.clear();
  // Opens the day window again without moving the day on, so the event at its end is GoesOnDay.
  days->ContinueDay();
  world.StepSeconds(1.2);
  EXPECT_EQ(raised, std::vector<std::string>{"GoesOnDay"});
  EXPECT_EQ(GameSessionData::CurrentDay, 2);
  EXPECT_FALSE(days->IsNewDay());
  Sleep(days);
  // The respawn affects one window only: the sleep after it ends with NextDay again.
  EXPECT_EQ(raised, (std::vector<std::string>{"GoesOnDay", "NextDay"}));
}

TEST_F(DayCycleTest, TodaysTasksDecideWhetherTheBedCanBeUsed) {
  DaysManager* days = Start(1);
  DayEvent* today = days->CurrentDay();
  ASSERT_NE(today, nullptr);
  EXPECT_TRUE(days->IsDoneForUse()) << "a day without tasks is done";
  // The prompt is given even though nothing is left to do, so GetTask alone does not tell whether
  // the day is done.
  EXPECT_EQ(days->GetTask(), "task_day1");

  // The tasker is added first and the adapter afterwards to the same object, so the adapter has
  // something to stand for.
  auto* a = world.CreateObject("Bowl")->AddComponent<FlagTasker>();
  auto* b = world.CreateObject("Lounger")->AddComponent<FlagTasker>();
  today->_taskers = {a->gameObject().AddComponent<TaskAdapter>(), b->gameObject().AddComponent<TaskAdapter>()};
  // One finished task of two is not enough; the day counts as done when both are.
  a->_done = true;
  EXPECT_FALSE(days->IsDoneForUse());
  b->_done = true;
  EXPECT_TRUE(days->IsDoneForUse());
}

TEST_F(DayCycleTest, DayBoundObjectsOfThisPartFollowTheirDay) {
  // Scene started on day 3: the key goes with its object, the chaos starts on the first frame,
  // the lamp is lit.
  Start(3);
  EXPECT_EQ(Object("Key"), nullptr);
  // Exactly one run: starting on its day and passing the first frame must not trigger the chaos
  // twice.
  EXPECT_EQ(chaosRuns, 1);
  ASSERT_NE(Object("Lamp"), nullptr);
  EXPECT_TRUE(Object("Lamp")->activeSelf());
}

TEST_F(DayCycleTest, DayBoundObjectsWaitingForTheirDay) {
  DaysManager* days = Start(2);
  // The key lies about only when the game starts on its day: here it just loses its follower.
  ASSERT_NE(Object("Key"), nullptr);
  // The component has gone but the object stays, so nothing is left to remove the key when day 3
  // begins after a sleep.
  EXPECT_EQ(Find<KeyFooterFollowDay>("Key"), nullptr);
  EXPECT_FALSE(Object("Lamp")->activeSelf());
  EXPECT_EQ(chaosRuns, 0);

  Sleep(days);
  EXPECT_NE(Object("Key"), nullptr);
  EXPECT_TRUE(Object("Lamp")->activeSelf());
  EXPECT_EQ(chaosRuns, 1);

  // Day 3 ends: the lamp's object is destroyed, and the chaos count stays at 1 because its run
  // belongs to the beginning of the day.
  Sleep(days);
  EXPECT_EQ(Object("Lamp"), nullptr) << "the lamp exists on its day only";
  EXPECT_EQ(chaosRuns, 1);
}

TEST_F(DayCycleTest, PastDayObjectsAreGoneAtStart) {
  Start(4);
  // Three ways of missing day 3: the lamp is removed, the key stays, and the chaos does not run
  // late.
  EXPECT_EQ(Object("Lamp"), nullptr);
  EXPECT_NE(Object("Key"), nullptr);
  EXPECT_EQ(chaosRuns, 0);
}

TEST_F(DayCycleTest, ADaysListWithoutTodayIsReportedAndNothingBreaks) {
  // Day 2 is missing from the list.
  DaysManager* days = Start(2, HouseScene(R"(["@day1:DayEvent", "@day3:DayEvent", "@day4:DayEvent"])"));
  // The session says day 2 and the list holds 1, 3 and 4. The gap is reported as an error and the
  // cycle goes on without a current day.
  EXPECT_TRUE(np::Log::Contains("the days list has no day 2", np::LogLevel::Error));
  EXPECT_EQ(days->CurrentDay(), nullptr);
  // Without a current day there is no task to wait for, so the bed stays usable and the player can
  // sleep out of the gap.
  EXPECT_TRUE(days->IsDoneForUse());
  EXPECT_EQ(days->GetTask(), "");
  Sleep(days);
  // The day goes up by number and is then looked up by number. Taking the list's position instead
  // would pick the wrong entry, as day 3 stands second here.
  EXPECT_EQ(GameSessionData::CurrentDay, 3);
  EXPECT_EQ(days->CurrentDay(), Find<DayEvent>("Days/Day3"));
  EXPECT_NE(Object("Days/Day4"), nullptr) << "a missing day never takes another day with it";

  // An empty list: nothing to advance, nothing to index.
  DaysManager* empty = Start(1, HouseScene("[]"));
  EXPECT_EQ(empty->TotalDays(), 0);
  // With a total of 0 days, day 1 is already past the end, so the sleep leaves the session's day
  // as it is.
  empty->CreateNewDay();
  world.StepSeconds(1.2);
  EXPECT_EQ(GameSessionData::CurrentDay, 1);
}

TEST_F(DayCycleTest, NightmareScenesShowThePriorityTwiceThenAlternate) {
  // The list holds a single scene, so the random choice has one possible result and the order
  // below can be checked exactly.
  DaysManager* days = Start(2, HouseScene(R"(["@day1:DayEvent", "@day2:DayEvent"])", R"(["BadScene3"])"));
  days->SetPriorityBadScene(Scenes::BadSceneXmas);
  std::vector<Scenes> shown;
  for (int i = 0; i < 5; ++i) shown.push_back(days->ChooseBadScene());
  // The priority scene uses up its two showings, then the default BadScene1 and the listed
  // BadScene3 take turns: default, list, default.
  EXPECT_EQ(shown, (std::vector<Scenes>{Scenes::BadSceneXmas, Scenes::BadSceneXmas, Scenes::BadScene1, Scenes::BadScene3,
                                        Scenes::BadScene1}));
  // The value 1 means the next choice comes from the list, 0 that it is the default's turn.
  // Showings of a priority scene leave it unchanged.
  EXPECT_EQ(GameSessionData::BadSceneCurrent, 1) << "the alternation lives in the session";
  days->SetPriorityBadScene(Scenes::BadScene4);
  EXPECT_EQ(days->ChooseBadScene(), Scenes::BadScene4);
  // One showing was still left. Setting the scene again starts the count anew at two and does not
  // add up to three, so the third choice after this falls to the list, where the alternation had
  // stopped.
  days->SetPriorityBadScene(Scenes::BadScene4);  // set again: two more showings
  EXPECT_EQ(days->ChooseBadScene(), Scenes::BadScene4);
  EXPECT_EQ(days->ChooseBadScene(), Scenes::BadScene4);
  EXPECT_EQ(days->ChooseBadScene(), Scenes::BadScene3);
}

TEST_F(DayCycleTest, RandomNightmaresComeFromTheListAndAnEmptyListFallsBackToTheDefault) {
  DaysManager* days = Start(1, HouseScene(R"(["@day1:DayEvent"])", R"(["BadScene2", "BadScene3", "BadScenePumpkin"])"));
  std::set<Scenes> seen;
  // The turn is forced to the list on each pass. If the three scenes are equally likely, 60 draws
  // miss one of them with a chance below one in a billion.
  for (int i = 0; i < 60; ++i) {
    GameSessionData::BadSceneCurrent = 1;
    seen.insert(days->ChooseBadScene());
    EXPECT_EQ(GameSessionData::BadSceneCurrent, 0);
  }
  EXPECT_EQ(seen, (std::set<Scenes>{Scenes::BadScene2, Scenes::BadScene3, Scenes::BadScenePumpkin}));

  days->_nextBadCutScenes.clear();
  // It is the list's turn and the list is empty, so the default is shown and the error logged.
  GameSessionData::BadSceneCurrent = 1;
  EXPECT_EQ(days->ChooseBadScene(), Scenes::BadScene1);
  EXPECT_TRUE(np::Log::Contains("no nightmare scenes to choose from", np::LogLevel::Error));
}

TEST_F(DayCycleTest, TheHouseSceneStartsOnTheSessionDayAndALostRunLoadsTheNightmare) {
  // Straight into the game scene without the day selection: the session's first day value, 4.
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  auto* days = Find<DaysManager>("GameManager");
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(GameSessionData::CurrentDay, 4);
  EXPECT_EQ(days->CurrentDay(), Find<DayEvent>("Days/Day4"));
  // The streamed text is evaluated only when the check fails, that is when the log has entries, so
  // back() is not called on an empty log.
  EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
  // A lost run leads to the nightmare by way of the scene's own loading, so the test waits up to
  // 600 frames for the new scene.
  days->DayOver();
  EXPECT_TRUE(world.StepUntil([] { return np::SceneManager::Get().activeSceneName() == "BadScene1"; }, 600));
}

TEST_F(DayCycleTest, TheHouseLoadsTheNavigationMeshBakedByTheBuildOnEveryDay) {
  // Day-bound objects come and go after the mesh is made: they must not change what it is made of.
  for (int day = 1; day <= 4; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    // The reset comes before the day is set, or it would overwrite the day chosen for this round.
    GameSessionData::Reset();
    GameSessionData::CurrentDay = day;
    // Emptied for each day, so a message found below belongs to this day's load.
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    auto* surface = Find<np::NavMeshSurface>("Atmosphere");
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->IsBuilt());
    // A mesh taken from the cache on all four days shows that objects which come and go with a day
    // do not count among what the mesh is made from.
    EXPECT_TRUE(surface->lastBuildFromCache());
    for (const auto& e : np::Log::Entries())
      EXPECT_EQ(e.message.find("baked navigation mesh"), std::string::npos) << e.message;
  }
}

TEST_F(DayCycleTest, LampsFlickerFromTheSecondNightAndMoreFromTheThird) {
  const std::vector<std::string> second = {"Hallway/Lights/HallLamp", "Landing/Lights/CorridorLamp"};
  const std::vector<std::string> third = {"CellarStairs/Lights/StairLamp", "Landing/Lights/LandingLamp",
                                          "StorageRoom/Lights/StorageLamp"};
  for (int day = 1; day <= 4; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    GameSessionData::Reset();
    GameSessionData::CurrentDay = day;
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    // The flicker sits on the lamp's "Light" child, not on the lamp. A missing light counts as not
    // flickering.
    auto flickers = [&](const std::string& lamp) {
      np::GameObject* light = world.activeScene().Find("House/" + lamp + "/Light");
      return light && light->GetComponent<np::LightFlicker>() != nullptr;
    };
    // On day 2, for example, both lamps of the first list have to flicker and the three of the
    // second list must still burn steadily.
    for (const auto& lamp : second) EXPECT_EQ(flickers(lamp), day >= 2) << lamp;
    for (const auto& lamp : third) EXPECT_EQ(flickers(lamp), day >= 3) << lamp;
    EXPECT_FALSE(flickers("Kitchen/Lights/KitchenLamp")) << "most lamps burn steadily";
    EXPECT_EQ(np::Log::CountErrors(), 0) << np::Log::Entries().back().message;
  }

  // Sleeping into the third night sets its lamps flickering, and the second night's go on.
  GameSessionData::Reset();
  GameSessionData::CurrentDay = 2;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  // The pointer is kept across the sleep, so the flicker is shown to appear on a light that was
  // already burning and not on a replacement.
  auto* stair = world.activeScene().Find("House/CellarStairs/Lights/StairLamp/Light");
  ASSERT_NE(stair, nullptr);
  EXPECT_EQ(stair->GetComponent<np::LightFlicker>(), nullptr);
  Find<DaysManager>("GameManager")->CreateNewDay();
  world.StepSeconds(0.5);
  auto* flicker = stair->GetComponent<np::LightFlicker>();
  ASSERT_NE(flicker, nullptr);
  auto* light = stair->GetComponent<np::Light>();
  // Both bounds start at the present intensity, and 120 frames widen them to the range the lamp
  // goes through.
  float lowest = light->intensity(), highest = light->intensity();
  for (int i = 0; i < 120; ++i) {
    world.Step();
    lowest = std::min(lowest, light->intensity());
    highest = std::max(highest, light->intensity());
  }
  // The lowest value has to lie more than a fifth below the highest: a lamp that peaks at 1.0 must
  // dip under 0.8. A slight tremble would not pass.
  EXPECT_LT(lowest, highest * 0.8f) << "the stair lamp dips";
  EXPECT_NE(world.activeScene().Find("House/Hallway/Lights/HallLamp/Light")->GetComponent<np::LightFlicker>(), nullptr);
}

}  // namespace
}  // namespace nightpaw
