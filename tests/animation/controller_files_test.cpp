// Every controller file the game ships reads without errors, and the shared ones keep the
// parameters and states gameplay code names; a bad one names its file and field and is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "support/sound_files.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

namespace fs = std::filesystem;

TEST(ControllerFiles, BadControllerFilesNameFileAndFieldAndAreRefused) {
  const std::string dir = test::FreshTempDir("badcontrollers");
  fs::create_directories(dir + "/animation");
  std::ofstream(dir + "/animation/walk.clip.json") << R"({"length": 1})";
  Assets::SetRoots({dir});
  struct Case {
    const char* file;
    const char* content;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"door.controller.json",
       R"({"parameters": {"Open": "bool"}, "states": [{"name": "Shut"}, {"name": "Open"}],
           "transitions": [{"from": "Shut", "to": "Open", "when": "Opn"}]})",
       {"animation/door.controller.json: transitions[0].when: condition \"Opn\" names unknown parameter \"Opn\""}},
      {"when.controller.json",
       R"({"parameters": {"Speed": "float"}, "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "B", "when": ["Speed>", "Speed>1"]}]})",
       {"animation/when.controller.json: transitions[0].to: must name a state, got \"B\"",
        "animation/when.controller.json: transitions[0].when[0]: condition \"Speed>\" has no number after its comparison"}},
      {"kinds.controller.json",
       R"({"parameters": {"Run": "boolean", "Pace": "int"}, "states": [{"name": "A", "speedParameter": "Pace"}, {"name": "B", "speed": "fast"}]})",
       {"animation/kinds.controller.json: parameters.Run: expected bool, trigger, float or int, got \"boolean\"",
        "animation/kinds.controller.json: states[1].speed: expected float, got \"fast\"",
        "animation/kinds.controller.json: states[0].speedParameter: \"Pace\" is not a float parameter"}},
      {"clips.controller.json",
       R"({"states": [{"name": "A", "clip": "animation/none.clip.json"}, {"name": "B", "clip": 3},
                      {"name": "C", "clip": "animation/walk.clip.json"}]})",
       {"animation/clips.controller.json: states[0].clip: animation/none.clip.json: clip file not found",
        "animation/clips.controller.json: states[1].clip: expected a clip file's path or an inline clip, got 3"}},
      {"exit.controller.json",
       R"({"states": [{"name": "A"}], "defaultState": "Z", "transitions": [{"from": "A", "to": "A", "exitTime": -2}]})",
       {"animation/exit.controller.json: transitions[0].exitTime: must be a normalized time >= 0",
        "animation/exit.controller.json: defaultState: must name one of the states, got \"Z\""}},
      {"nostates.controller.json", R"({"parameters": {}, "transition": []})",
       {"animation/nostates.controller.json: unknown field \"transition\" of AnimatorController",
        "animation/nostates.controller.json: missing field \"states\""}},
      {"list.controller.json", "[]", {"animation/list.controller.json: expected AnimatorController {"}},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("animation/") + c.file;
    SCOPED_TRACE(path);
    std::ofstream(dir + "/" + path) << c.content;
    std::vector<std::string> errors;
    EXPECT_EQ(AnimatorController::LoadFile(path, errors), nullptr) << "a controller with errors is never used";
    ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors[0]);
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << errors[i] << "\n  wanted: " << c.errors[i];
  }
  ClearAnimationCache();
  Assets::SetDefaultRootsFromEnvironment();
  fs::remove_all(dir);
}

TEST(ControllerFiles, EveryShippedControllerLoads) {
  Assets::SetDefaultRootsFromEnvironment();
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(test::AssetDir()) / "animation")) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.find(".controller.json") == std::string::npos) continue;
    ++files;
    std::vector<std::string> errors;
    const std::string rel = fs::relative(e.path(), test::AssetDir()).generic_string();
    EXPECT_TRUE(AnimatorController::LoadFile(rel, errors)) << rel;
    for (const auto& err : errors) ADD_FAILURE() << err;
  }
  EXPECT_GT(files, 0);
}

TEST(ControllerFiles, TheGameNamesExist) {
  Assets::SetDefaultRootsFromEnvironment();
  struct Case {
    const char* file;
    std::vector<std::string> parameters, states;
  } cases[] = {
      {"animation/enemy_cat.controller.json", {"Walk", "Attack", "HitCat", "Seet", "LookPlayer"},
       {"Idle", "Walk", "Run", "Jump", "Attack", "HitCat", "Seet", "LookPlayer"}},
      {"animation/pet_cat.controller.json", {"Walk", "Run"}, {"Idle", "Walk", "Run"}},
      {"animation/mouse.controller.json", {"Run", "Jump"}, {"Run", "Jump"}},
      {"animation/death_camera.controller.json", {"StartDied"}, {"Died"}},
      {"animation/bed_wake_up.controller.json", {"NewGame", "TypicalDay", "TypicalDayUnderground"},
       {"NewGame", "TypicalDay", "TypicalDayUnderground"}},
      {"animation/bed_sleep.controller.json", {}, {"Sleep"}},
      {"animation/door.controller.json", {"Open"}, {"Shut", "Open", "Close"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto controller = AnimatorController::LoadFile(c.file, errors);
    ASSERT_TRUE(controller) << c.file;
    for (const auto& p : c.parameters) EXPECT_GE(controller->FindParameter(p), 0) << c.file << ": " << p;
    for (const auto& s : c.states) EXPECT_GE(controller->FindState(s), 0) << c.file << ": " << s;
  }
}

// The enemy cat's controller carries the cat through its states as the enemy's code drives it.
class EnemyCatController : public test::WorldTest {
 protected:
  EnemyCatController() {
    Assets::SetDefaultRootsFromEnvironment();
    cat = world.CreateObject("EnemyCat");
    GameObject* body = world.CreateObject("Body", &cat->transform());
    world.CreateObject("Head", &body->transform());
    animator = cat->AddComponent<Animator>();
    animator->_controller.path = "animation/enemy_cat.controller.json";
    world.Step();
  }
  GameObject* cat;
  Animator* animator;
};

TEST_F(EnemyCatController, ChaseAttackSitAndDeath) {
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetBool("Walk", true);
  world.Step();
  EXPECT_TRUE(animator->IsInState("Walk"));
  animator->SetTrigger("Attack");
  world.Step();
  EXPECT_TRUE(animator->IsInState("Attack"));
  world.StepSeconds(0.9);  // the attack ends and the cat walks on
  EXPECT_TRUE(animator->IsInState("Walk"));

  animator->SetBool("Walk", false);
  animator->SetBool("Seet", true);
  world.StepFrames(2);
  EXPECT_TRUE(animator->IsInState("Seet"));
  animator->SetTrigger("LookPlayer");
  world.Step();
  EXPECT_TRUE(animator->IsInState("LookPlayer"));
  world.StepSeconds(1.6);
  EXPECT_TRUE(animator->IsInState("Seet"));

  animator->SetTrigger("HitCat");
  world.StepSeconds(2);
  EXPECT_TRUE(animator->IsInState("HitCat"));
  EXPECT_NEAR(cat->transform().Find("Body")->localEulerAngles().z, 85, 0.5);
  EXPECT_EQ(Log::CountErrors(), 0);
  EXPECT_FALSE(Log::Contains("missing child"));
}

}  // namespace
}  // namespace np
