// Every controller file the game ships reads without errors, and the shared ones keep the
// parameters and states gameplay code names.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

namespace fs = std::filesystem;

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
