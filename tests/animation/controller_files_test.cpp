// Every controller file the game ships reads without errors, and the shared ones keep the
// parameters and states gameplay code names; a bad one names its file and field and is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "support/sound_files.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

namespace fs = std::filesystem;

// These tests read animation controllers and clips through the same loaders and check both
// outcomes: a non-null result, or null with a list of error texts. The two bad-file tests write
// small JSON files into a temporary directory, point the asset roots there and compare the errors
// in the order they are reported. The two shipped-file tests use the default roots and the real
// asset directory instead. The asset roots are shared static state, so a test that replaces them
// puts the defaults back before it deletes its directory.
TEST(ControllerFiles, BadControllerFilesNameFileAndFieldAndAreRefused) {
  const std::string dir = test::FreshTempDir("badcontrollers");
  fs::create_directories(dir + "/animation");
  // The clips case below plays this clip in its third state. With it on disk that state resolves,
  // so only the two broken states add errors.
  std::ofstream(dir + "/animation/walk.clip.json") << R"({"length": 1})";
  // From here the relative paths given to LoadFile resolve inside the temporary directory, so the
  // cases can't pick up shipped files of the same name, such as door.controller.json.
  Assets::SetRoots({dir});
  struct Case {
    const char* file;
    const char* content;
    // Expected beginnings of the messages, in the order the loader reports them.
    std::vector<std::string> errors;
  };
  // The order inside a case is part of the check. In kinds.controller.json the bad speed of
  // states[1] comes before the speedParameter of states[0], and in exit.controller.json the
  // transition's error comes before the one for defaultState. A loader that validates in another
  // order fails here even if its texts are the same.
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
    // The stream is a temporary, destroyed at the end of this statement, so the content is flushed
    // and the file closed before LoadFile opens it.
    std::ofstream(dir + "/" + path) << c.content;
    std::vector<std::string> errors;
    EXPECT_EQ(AnimatorController::LoadFile(path, errors), nullptr) << "a controller with errors is never used";
    // The counts must match before the loop below, which indexes both lists with the same i. On a
    // mismatch the first reported error is printed as a hint.
    ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors[0]);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The list case relies on it: its expected text stops at the opening brace, and whatever
    // follows is left open.
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << errors[i] << "\n  wanted: " << c.errors[i];
  }
  ClearAnimationCache();
  Assets::SetDefaultRootsFromEnvironment();
  fs::remove_all(dir);
}

// A clip file with an error names its file and field, is never used, and refuses the controller
// that plays it; a good one beside them reads.
TEST(ControllerFiles, BadClipFilesNameFileAndFieldAndAreRefused) {
  const std::string dir = test::FreshTempDir("badclips");
  fs::create_directories(dir + "/animation");
  fs::create_directories(dir + "/sounds");
  // A real sound file lets sounds[0] of the sound case resolve, so its one error is about
  // sounds[1]. The good clip plays the same file.
  test::WriteToneWav(dir + "/sounds/step.wav", 0.1f);
  Assets::SetRoots({dir});
  struct Case {
    const char* file;
    const char* content;
    std::vector<std::string> errors;  // none for a clip that reads
  };
  // Each faulty case also holds valid parts that must stay silent: in kind.clip.json the key [0,
  // true] is accepted for "active" and only keys[1] is reported.
  const Case cases[] = {
      {"kind.clip.json",
       R"({"curves": [{"path": "Body", "property": "active", "keys": [[0, true], [0.5, [1, 0, 0]]]},
                      {"property": "rotation", "keys": [[0, {"quat": [0, 0, 1]}]]}]})",
       {"animation/kind.clip.json: curves[0].keys[1]: expected true or false for property \"active\", got [1,0,0]",
        "animation/kind.clip.json: curves[1].keys[0]: expected Euler degrees [x, y, z] or {\"quat\": [x, y, z, w]} "
        "for property \"rotation\", got {\"quat\":[0,0,1]}"}},
      {"field.clip.json", R"({"length": 1, "curve": [], "curves": [{"property": "scale", "ease": 1, "keys": [[0, 2]]}]})",
       {"animation/field.clip.json: unknown field \"curve\" of AnimationClip",
        "animation/field.clip.json: curves[0]: unknown field \"ease\" of AnimationCurve"}},
      {"args.clip.json", R"({"events": [{"time": 0.1, "function": "Hit", "float": 1, "text": "x"}]})",
       {"animation/args.clip.json: events[0]: an event passes one argument at most, got \"float\" and \"text\""}},
      {"sound.clip.json", R"({"events": [{"function": "Steps", "sounds": ["sounds/step.wav", "sounds/none.ogg"]}]})",
       {"animation/sound.clip.json: events[0].sounds[1]: sound \"sounds/none.ogg\" not found"}},
      {"good.clip.json",
       R"({"curves": [{"property": "color", "keys": [[0, "#ff000080"], [1, [0, 1, 0]]]}],
           "events": [{"time": 2, "function": "Step", "sound": "sounds/step.wav"}]})",
       {}},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("animation/") + c.file;
    SCOPED_TRACE(path);
    std::ofstream(dir + "/" + path) << c.content;
    std::vector<std::string> errors;
    const auto clip = AnimationClip::LoadFile(path, errors);
    ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors[0]);
    // Whole messages are compared here, not just their beginnings.
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i], c.errors[i]);
    std::vector<std::string> controllerErrors;
    // The controller is built in memory with a single state "A" that plays the clip just written,
    // so any error it reports comes from that clip. The extra pair of braces makes "states" an
    // array of one object.
    const auto controller = AnimatorController::FromJson(
        nlohmann::json{{"states", {{{"name", "A"}, {"clip", path}}}}}, "plays.controller.json", controllerErrors);
    if (c.errors.empty()) {
      ASSERT_TRUE(clip);
      EXPECT_TRUE(controller);
      // The good clip gives no length. Its last key is at 1 and its event at 2, so the length has
      // to reach the event.
      EXPECT_FLOAT_EQ(clip->length, 2);
      ASSERT_EQ(clip->curves.size(), 1u);
      // The color "#ff000080" ends in the alpha byte 0x80, which is 128, so w is 128/255, about
      // 0.502.
      EXPECT_FLOAT_EQ(clip->curves[0].keys[0].value.w, 128.0f / 255.0f);
      ASSERT_EQ(clip->events.size(), 1u);
      EXPECT_EQ(clip->events[0].arg, OperationArg::Sound);
      // A single "sound" string lands in the same list that "sounds" fills, with one entry.
      EXPECT_EQ(clip->events[0].args.sounds.size(), 1u);
    } else {
      EXPECT_EQ(clip, nullptr) << "a clip with errors is never used";
      EXPECT_EQ(controller, nullptr);
      ASSERT_FALSE(controllerErrors.empty());
      // The clip's own message is kept whole behind the state field that refers to it, so the text
      // leads from controller to clip to the faulty key.
      EXPECT_EQ(controllerErrors[0], "plays.controller.json: states[0].clip: " + c.errors[0]);
    }
  }
  ClearAnimationCache();
  ClearAudioClipCache();
  Assets::SetDefaultRootsFromEnvironment();
  fs::remove_all(dir);
}

TEST(ControllerFiles, EveryShippedControllerLoads) {
  Assets::SetDefaultRootsFromEnvironment();
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(test::AssetDir()) / "animation")) {
    const std::string name = e.path().filename().string();
    // Directories and other files, such as the .clip.json ones, are skipped.
    if (!e.is_regular_file() || name.find(".controller.json") == std::string::npos) continue;
    ++files;
    std::vector<std::string> errors;
    // LoadFile takes paths relative to the asset root with forward slashes, on every platform.
    const std::string rel = fs::relative(e.path(), test::AssetDir()).generic_string();
    EXPECT_TRUE(AnimatorController::LoadFile(rel, errors)) << rel;
    // Errors are reported on their own, so a controller that loads but still lists errors fails
    // too.
    for (const auto& err : errors) ADD_FAILURE() << err;
  }
  // Without this an empty or misplaced directory would pass, as the loop would check nothing.
  EXPECT_GT(files, 0);
}

TEST(ControllerFiles, TheGameNamesExist) {
  Assets::SetDefaultRootsFromEnvironment();
  struct Case {
    const char* file;
    std::vector<std::string> parameters, states;
  } cases[] = {
      {"animation/enemy_cat.controller.json", {"Walk", "Run", "Asleep", "Attack", "Sniff", "LookAround", "Hiss", "Wake", "Greet"},
       {"Idle", "Prowl", "Run", "Attack", "Sniff", "LookAround", "Hiss", "Asleep", "WakeStretch", "Greet"}},
      {"animation/pet_cat.controller.json",
       {"Walk", "Run", "Sit", "Lie", "Sleep", "Eat", "Air", "Jump", "Meow", "Purr", "Sulk", "Pounce", "LookUp"},
       {"Idle", "Walk", "Run", "JumpTakeOff", "JumpAir", "JumpLand", "Sit", "Lie", "Sleep", "Eat", "Meow", "Purr", "Sulk",
        "Pounce", "LookUp"}},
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
    // The lookups below dereference the controller, so a failed load ends the test here.
    ASSERT_TRUE(controller) << c.file;
    // The lookup gives an index, where 0 is a valid first entry and a negative value means not
    // found. Extra parameters or states in a file are not reported.
    for (const auto& p : c.parameters) EXPECT_GE(controller->FindParameter(p), 0) << c.file << ": " << p;
    for (const auto& s : c.states) EXPECT_GE(controller->FindState(s), 0) << c.file << ": " << s;
  }
}

}  // namespace
}  // namespace np
