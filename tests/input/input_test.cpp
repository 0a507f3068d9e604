/*
 * Feeds the input system with touches, mouse, keys and axes, directly or through parsed scripts,
 * and reads the outcome back through the static Input, Application and Screen calls. What is fed
 * becomes visible when the world steps, so a test feeds, steps and then reads. Script lines fire
 * at a frame number, such as f3, or at a time in seconds, such as 0.5. The script parser and the
 * file loader are also checked by themselves, through their error lists, step counts and log
 * entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/application.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

class InputTest : public test::WorldTest {
 protected:
  InputSystem& input = world.GetSystem<InputSystem>();

  // Adds a script; answers its parse errors.
  std::vector<std::string> Script(std::string_view text) {
    std::vector<std::string> errors;
    // The source is added even if some lines failed to parse, so callers check that the returned
    // list is empty.
    input.AddSource(ScriptedInput::Parse(text, errors));
    return errors;
  }
};

// One row for each frame. With a count of 0 the remaining fields are fillers and are not compared.
struct Expect {
  int frame;
  int count;
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;
};

// A delta spans the whole frame: on frame 3 the finger goes from (100, 200) over (110, 190) to
// (130, 180), which gives (30, -20). A frame without an event turns the touch stationary, and the
// lift itself can still carry movement, here 5 to the right.
TEST_F(InputTest, ScriptedTouchGoesThroughEveryPhaseWithDeltas) {
  ASSERT_TRUE(Script(R"(
    f2 touch 7 down 100 200
    f3 touch 7 move 110 190
    f3 touch 7 move 130 180   # two moves in a frame add up
    f5 touch 7 up 135 180
  )").empty());
  const Expect expected[] = {
      {1, 0, TouchPhase::Began, {}, {}},
      {2, 1, TouchPhase::Began, {100, 200}, {0, 0}},
      {3, 1, TouchPhase::Moved, {130, 180}, {30, -20}},
      {4, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
      {5, 1, TouchPhase::Ended, {135, 180}, {5, 0}},
      {6, 0, TouchPhase::Began, {}, {}},
  };
  for (const Expect& e : expected) {
    world.Step();
    // Keeps the table in line with the world: the first step is frame 1, so an offset would fail
    // here and not as a puzzling phase.
    ASSERT_EQ(world.frame(), static_cast<uint64_t>(e.frame));
    ASSERT_EQ(Input::touchCount(), e.count) << "frame " << e.frame;
    if (e.count == 0) continue;
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, e.phase) << "frame " << e.frame;
    EXPECT_EQ(t.position, e.position) << "frame " << e.frame;
    EXPECT_EQ(t.deltaPosition, e.delta) << "frame " << e.frame;
  }
}

// Down and up arrive before the same step, but a game that polls once a frame would miss a tap
// that began and ended at once. The up is therefore held back: the frames show Began, then Ended,
// then nothing.
TEST_F(InputTest, TapWithinOneFrameStillShowsBeganThenEnded) {
  input.FeedFinger(1, InputSystem::FingerEvent::Down, {10, 10});
  input.FeedFinger(1, InputSystem::FingerEvent::Up, {10, 10});
  input.FeedFinger(2, InputSystem::FingerEvent::Cancel, {0, 0});  // unknown finger: ignored
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Capturing takes effect at once, without a step. The captured finger drops out of the count and
// the indices, so finger 2 moves to index 0, while AllTouches still lists both.
TEST_F(InputTest, CapturedTouchIsHiddenFromGameUntilItEnds) {
  input.FeedFinger(1, InputSystem::FingerEvent::Down, {10, 10});
  input.FeedFinger(2, InputSystem::FingerEvent::Down, {500, 300});
  world.Step();
  Input::CaptureTouch(1);  // the interface claims the touch that began on a button
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_EQ(Input::AllTouches().size(), 2u);
  input.FeedFinger(1, InputSystem::FingerEvent::Up, {10, 10});
  // One frame shows the end of the captured touch and the next removes it, which also lifts the
  // capture from the id.
  world.StepFrames(2);
  // A new touch with the same id is the game's again.
  input.FeedFinger(1, InputSystem::FingerEvent::Down, {20, 20});
  world.Step();
  // Finger 2 was never lifted, so it counts beside the new touch.
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_FALSE(Input::IsTouchCaptured(1));
}

// The mouse shows up in both views: as a touch with its reserved finger id, and still as button 0
// with its down, held and up states.
TEST_F(InputTest, MouseActsAsOneTouchWhenAsked) {
  input.SetMouseActsAsTouch(true);
  input.FeedMousePosition({50, 60});
  input.FeedMouseButton(0, true);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, kMouseFingerId);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  input.FeedMousePosition({70, 60});
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The pointer moved from x 50 to 70 at the same height.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  input.FeedMouseButton(0, false);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// Key names ignore case, and W also drives the Vertical axis. The raw value jumps to 1 at once
// while the smoothed one climbs; a scripted "Mouse X" is not smoothed and reads 0.5 in its first
// frame.
TEST_F(InputTest, KeysAndAxes) {
  ASSERT_TRUE(Script(R"(
    f1 key W down
    f1 press "Space"
    f1 axis "Mouse X" 0.5
    f30 key w up
    f30 axis Horizontal -1
  )").empty());
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown("w"));
  EXPECT_TRUE(Input::GetKey("W"));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  EXPECT_GT(Input::GetAxis("Vertical"), 0);
  EXPECT_LT(Input::GetAxis("Vertical"), 1);  // eases in
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown("w"));
  EXPECT_TRUE(Input::GetKeyUp("space"));  // "press" lifts on the next frame
  // With the two steps before, this makes 20 frames, a third of a second at 60 frames a second.
  world.StepFrames(18);  // a third of a second reaches full speed
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  world.StepFrames(10);  // frame 30
  EXPECT_TRUE(Input::GetKeyUp("w"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);  // a stick or script holds the axis
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

// The steps add up to 0.45, 0.55 and 1.0 seconds, so each check sits just before or after a
// scripted time.
TEST_F(InputTest, SecondsTimedStepsAndApplicationEvents) {
  std::vector<bool> focus;
  Application::ApplicationFocus().Subscribe([&](bool f) { focus.push_back(f); });
  ASSERT_TRUE(Script(R"(
    0.5 key e down
    1.0 focus false
    1.0 focus false
    1.5 focus true
    2.0 quit
  )").empty());
  world.StepSeconds(0.45);
  EXPECT_FALSE(Input::GetKey("e"));
  world.StepSeconds(0.1);
  EXPECT_TRUE(Input::GetKey("e"));
  world.StepSeconds(0.45);
  // Losing focus releases held keys, and a repeated notification raises nothing twice.
  EXPECT_EQ(focus, std::vector<bool>{false});
  world.Step();
  EXPECT_FALSE(Input::GetKey("e"));
  // This ends a little past 2.0 seconds, so both the return of focus at 1.5 and the quit at 2.0
  // have fired.
  world.StepSeconds(1.0);
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Application::quitRequested());
}

// Each bad line is followed by a good one. The bad line must give one error that names its source
// and line, and must not cost the good line its step.
TEST_F(InputTest, BadScriptLinesAreReportedAndSkipped) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"x1 key a down", "starts with a time"},
      {"-1 key a down", "starts with a time"},
      {"1", "no event"},
      {"1 jump", "unknown event"},
      {"1 touch one down 1 2", "finger id"},
      {"1 touch 1 down 1", "needs x and y"},
      {"1 touch 1 wiggle 1 2", "unknown touch event"},
      {"1 key a sideways", "down|up"},
      {"1 axis Horizontal lots", "a number"},
      {"1 mouse down 99", "button"},
      {"1 focus maybe", "true|false"},
      {"1 key \"left shift down", "unclosed quote"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto script = ScriptedInput::Parse(std::string(c.line) + "\n1 key b down", errors, "t.txt");
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_NE(errors[0].find("t.txt:1:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.line << " -> " << errors[0];
    EXPECT_EQ(script->stepCount(), 1u) << "the good line survives: " << c.line;
  }
}

TEST_F(InputTest, ScriptFileLoadsAndAMissingOneIsReported) {
  const std::string dir = test::GeneratedDir() + "/test-input";
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(dir + "/walk.txt") << "# walk forward, then stop\nf1 key w down\nf3 key w up\nf2 bogus\n";
  auto script = ScriptedInput::LoadFile(dir + "/walk.txt");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->stepCount(), 2u);
  EXPECT_TRUE(Log::Contains("walk.txt:4: unknown event \"bogus\"", LogLevel::Error));
  // Ownership moves to the input system below. The plain pointer keeps the script reachable, which
  // relies on the system holding on to a script that has finished.
  ScriptedInput* raw = script.get();
  input.AddSource(std::move(script));
  world.Step();
  EXPECT_TRUE(Input::GetKey("w"));
  EXPECT_FALSE(raw->finished());
  world.StepFrames(2);
  EXPECT_FALSE(Input::GetKey("w"));
  EXPECT_TRUE(raw->finished());

  EXPECT_EQ(ScriptedInput::LoadFile(dir + "/missing.txt"), nullptr);
  EXPECT_TRUE(Log::Contains("missing.txt\" cannot be read", LogLevel::Error));
}

// Going to the background ends whatever is held: the key reports an up, the axis returns to 0 and
// the touch is Canceled instead of Ended, so a game can tell it from a real lift.
TEST_F(InputTest, BackgroundReleasesHeldInputAndScreenSettingsHold) {
  std::vector<bool> pauses;
  Application::ApplicationPause().Subscribe([&](bool p) { pauses.push_back(p); });
  input.FeedKey("w", true);
  input.FeedFinger(3, InputSystem::FingerEvent::Down, {5, 5});
  input.FeedAxis("Horizontal", 1);
  world.Step();
  Application::SetPaused(true);
  world.Step();
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_TRUE(Application::isPaused());
  EXPECT_TRUE(Input::GetKeyUp("w"));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  Application::SetPaused(false);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

  // A rate of 3 is raised to 10, while 0 means no target and reads back as -1.
  Application::SetTargetFrameRate(3);
  EXPECT_EQ(Application::targetFrameRate(), 10);
  Application::SetTargetFrameRate(0);
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
  // A negative value that is not one of the named settings falls back to the system setting.
  Screen::SetSleepTimeout(-7);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kSystemSetting);
  EXPECT_EQ(Screen::refreshRate(), 60);
}

// An index beyond the touches yields a default touch and an error in the log, so a caller cannot
// tell from the returned value alone that nothing was there.
TEST_F(InputTest, ReadingOutOfRangeTouchIsSafe) {
  const Touch t = Input::GetTouch(3);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(Log::Contains("out of range", LogLevel::Error));
  EXPECT_EQ(Input::screenSize(), Vec2(1280, 720));
}

}  // namespace
}  // namespace np
