// Every controller file the game ships reads without errors, and the shared ones keep the
// parameters and states gameplay code names.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/animator_controller.hpp"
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

}  // namespace
}  // namespace np
