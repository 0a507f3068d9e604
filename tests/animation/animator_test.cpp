/*
 * Checks the Animator and its JSON controllers: how states change, how clips move child objects,
 * when key-frame events fire and which errors bad data gives. The behaviour tests step the world
 * at 60 frames a second and compare poses, times and the calls an EventProbe recorded. The frame
 * that enters a state already advances its clip, so n steps from a trigger put the clip at n/60 s.
 * The scene checks write controllers and scenes to a temporary folder and point the global asset
 * roots at it, so their fixture must put the roots and caches back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/sound_files.hpp"
#include "support/test_world.hpp"

namespace np {

// Receives key-frame events and remembers on which frame each came, with its argument.
class EventProbe : public Component {
 public:
  // One received event. Only the field that matches the operation's argument is filled, and the
  // others keep their defaults; sounds holds the number of clips and not the clips.
  struct Call {
    std::string op;
    uint64_t frame;
    float number = 0;
    std::string text;
    size_t sounds = 0;
  };
  std::vector<Call> calls;
  // Set by one test to make Hit change state while the Animator is still firing events.
  Animator* jumpOnHit = nullptr;

  void Hit(float force) {
    calls.push_back({"Hit", World::Current().frame(), force});
    if (jumpOnHit) jumpOnHit->Play("Idle");
  }
  void Say(const std::string& text) { calls.push_back({"Say", World::Current().frame(), 0, text}); }
  // A null clip counts as 0 sounds, so a count of 1 proves that the event delivered a real clip.
  void Step(std::shared_ptr<AudioClip> clip) { calls.push_back({"Step", World::Current().frame(), 0, "", clip ? 1u : 0u}); }
  void Steps(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    calls.push_back({"Steps", World::Current().frame(), 0, "", clips.size()});
  }
  void End() { calls.push_back({"End", World::Current().frame()}); }
  size_t Count(const std::string& op) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
  }
};

// Events reach these methods by the names given here. The scene checker also uses them, with their
// argument types, to judge whether an event suits the object.
NP_REGISTER(EventProbe, Component) {
  type.Operation("Hit", &EventProbe::Hit)
      .Operation("Say", &EventProbe::Say)
      .Operation("Step", &EventProbe::Step)
      .Operation("Steps", &EventProbe::Steps)
      .Operation("End", &EventProbe::End);
}

namespace {

using json = nlohmann::json;

// A cat-like controller: idle and walking loops, an attack on a trigger that returns at its end.
const char* kCat = R"({
  "parameters": { "Walk": "bool", "Attack": "trigger", "Speed": "float" },
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "loop": true, "clip": { "length": 1 } },
    { "name": "Walk", "loop": true, "speedParameter": "Speed", "clip": {
        "length": 0.5,
        "curves": [ { "path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]] },
                    { "path": "Body/Tail", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]] } ],
        "events": [ { "time": 0, "function": "Say", "text": "left" }, { "time": 0.3, "function": "Say", "text": "right" } ] } },
    { "name": "Attack", "clip": {
        "length": 0.5,
        "curves": [ { "path": "Body/Claw", "property": "active", "keys": [[0, false], [0.2, true], [0.4, false]] } ],
        "events": [ { "time": 0.21, "function": "Hit", "float": 2.5 }, { "time": 0.5, "function": "End" } ] } }
  ],
  "transitions": [
    { "from": "Idle", "to": "Walk", "when": ["Walk", "Speed>0.1"] },
    { "from": "Walk", "to": "Idle", "when": "!Walk" },
    { "from": "Any", "to": "Attack", "when": "Attack" },
    { "from": "Attack", "to": "Idle", "exitTime": 1 }
  ]
})";

class AnimatorTest : public test::WorldTest {
 protected:
  // The children carry the names used in kCat's curve paths, which are relative to cat, and the
  // probe sits on the same object as the Animator, so that object's events reach it.
  AnimatorTest() {
    cat = world.CreateObject("Cat");
    GameObject* body = world.CreateObject("Body", &cat->transform());
    world.CreateObject("Tail", &body->transform());
    world.CreateObject("Claw", &body->transform());
    probe = cat->AddComponent<EventProbe>();
    animator = cat->AddComponent<Animator>();
    animator->SetController(Controller(kCat));
  }
  // Fails the test when the text has errors. errors.front() is evaluated only on failure, since
  // gtest skips the streamed part when the check holds.
  static std::shared_ptr<AnimatorController> Controller(const char* text) {
    std::vector<std::string> errors;
    auto c = AnimatorController::FromJson(json::parse(text), "cat.controller.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return c;
  }
  Transform& Child(const char* path) { return *cat->transform().Find(path); }

  GameObject* cat;
  EventProbe* probe;
  Animator* animator;
};

TEST_F(AnimatorTest, ATriggerEntersItsStateAndTheEventFiresOnItsFrame) {
  world.StepFrames(5);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  animator->SetTrigger("Attack");
  // The number of the frame the next step will run, which is the state's first frame.
  const uint64_t start = world.frame() + 1;
  world.Step();
  EXPECT_TRUE(animator->IsInState("Attack"));
  world.StepFrames(20);
  ASSERT_EQ(probe->Count("Hit"), 1u);
  // 0.21 s into the clip at 60 frames a second: the 13th frame of the state (0.2167 s).
  EXPECT_EQ(probe->calls[0].frame, start + 12);
  EXPECT_FLOAT_EQ(probe->calls[0].number, 2.5f);
  // 51 frames since the trigger make 0.85 s, well past the 0.5 s end of Attack.
  world.StepFrames(30);
  // The event at the clip's very end fires once; the exit time then returns to Idle and the
  // consumed trigger does not start the attack again.
  EXPECT_EQ(probe->Count("End"), 1u);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(probe->Count("Hit"), 1u);
}

TEST_F(AnimatorTest, NormalizedTimeAndStateNameWhileAClipPlays) {
  animator->SetBool("Walk", true);
  animator->SetFloat("Speed", 1);
  world.Step();
  EXPECT_TRUE(animator->IsInState("Walk"));
  world.StepFrames(14);  // 15 frames: 0.25 s of a 0.5 s clip
  EXPECT_NEAR(animator->GetNormalizedTime(), 0.5f, 1e-4);
  EXPECT_NEAR(Child("Body").localPosition().y, 0.5f, 1e-4);
  EXPECT_NEAR(Child("Body/Tail").localEulerAngles().y, 45.0f, 1e-2);
  world.StepFrames(30);  // a loop goes on past 1 and keeps its name
  // 45 frames are 0.75 s, one and a half times the 0.5 s clip. The whole part counts finished
  // loops and the pose follows the fraction, so Body is back at 0.5.
  EXPECT_NEAR(animator->GetNormalizedTime(), 1.5f, 1e-3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  EXPECT_NEAR(Child("Body").localPosition().y, 0.5f, 1e-3);

  animator->SetFloat("Speed", 2);  // the speed parameter scales the state's pace
  world.StepFrames(15);
  // 15 frames at speed 2 cover 0.5 s of clip, one more loop: 1.5 becomes 2.5.
  EXPECT_NEAR(animator->GetNormalizedTime(), 2.5f, 1e-3);
  animator->SetSpeed(0);
  world.StepFrames(10);
  EXPECT_NEAR(animator->GetNormalizedTime(), 2.5f, 1e-3);
  animator->SetSpeed(1);

  animator->SetBool("Walk", false);
  world.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
  // The new state starts from 0 and plays in the frame it is entered, so one frame of Idle's 1 s
  // clip has passed.
  EXPECT_NEAR(animator->GetNormalizedTime(), 1.0f / 60, 1e-4);
  EXPECT_FALSE(animator->GetBool("Walk"));
}

TEST_F(AnimatorTest, TransitionConditionsMustAllHold) {
  struct Case {
    bool walk;
    float speed;
    const char* state;
  } cases[] = {{true, 0, "Idle"}, {false, 1, "Idle"}, {true, 0.5f, "Walk"}};
  for (const Case& c : cases) {
    // Parameters outlast a case, so both are set each time, and Play returns to Idle, the state
    // the Walk transition leaves from.
    animator->Play("Idle");
    animator->SetBool("Walk", c.walk);
    animator->SetFloat("Speed", c.speed);
    world.Step();
    EXPECT_EQ(animator->GetCurrentStateName(), c.state) << c.walk << " " << c.speed;
  }
}

TEST_F(AnimatorTest, LoopingEventsFireEveryCycleAndAtTheStart) {
  animator->SetBool("Walk", true);
  animator->SetFloat("Speed", 1);
  world.StepSeconds(1.2);  // cycles start at 0, 0.5 and 1.0 s; "right" at 0.3 and 0.8 s
  // The next right would come at 1.3 s, so five calls are expected. left sits at time 0 and fires
  // on entry and again each time the clip wraps.
  std::vector<std::string> said;
  for (auto& c : probe->calls) said.push_back(c.text);
  EXPECT_EQ(said, (std::vector<std::string>{"left", "right", "left", "right", "left"}));
}

TEST_F(AnimatorTest, ActiveCurvesStepAndDisabledAnimatorsHold) {
  GameObject& claw = Child("Body/Claw").gameObject();
  animator->SetTrigger("Attack");
  // The claw curve switches at its keys and doesn't blend: off from 0, on from 0.2 s, off from 0.4
  // s. Frame 12 reaches the key at 0.2 s exactly.
  world.StepFrames(6);  // 0.1 s
  EXPECT_FALSE(claw.activeSelf());
  world.StepFrames(6);  // 0.2 s
  EXPECT_TRUE(claw.activeSelf());
  // Disabled at 0.2 s, the Animator has the Hit event at 0.21 s still ahead. Thirty frames would
  // pass it if time went on, so a count of 0 shows that events wait as well.
  animator->SetEnabled(false);
  const float held = animator->GetNormalizedTime();
  world.StepFrames(30);
  EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), held);
  EXPECT_EQ(probe->Count("Hit"), 0u);
  animator->SetEnabled(true);
  // Playing resumes from 0.2 s, and 20 frames bring it past Hit at 0.21 s and the switch at 0.4 s.
  world.StepFrames(20);
  EXPECT_FALSE(claw.activeSelf());
  EXPECT_EQ(probe->Count("Hit"), 1u);
}

TEST_F(AnimatorTest, ReactivatingTheObjectStartsAfresh) {
  animator->SetBool("Walk", true);
  animator->SetFloat("Speed", 1);
  world.StepFrames(10);
  ASSERT_TRUE(animator->IsInState("Walk"));
  // Unlike disabling the component, deactivating the object drops the state, its time and the
  // parameters. The checks come straight after SetActive(true), with no step between, so the reset
  // can't wait for the next update.
  cat->SetActive(false);
  world.StepFrames(10);
  cat->SetActive(true);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 0);
  EXPECT_FALSE(animator->GetBool("Walk"));
}

TEST_F(AnimatorTest, AnEventThatChangesStateCutsTheOldClipShort) {
  probe->jumpOnHit = animator;
  animator->SetTrigger("Attack");
  // 40 frames are 0.67 s, enough to pass End at 0.5 s if Attack were still playing. Play inside
  // Hit must drop the rest of the old clip's events.
  world.StepFrames(40);
  EXPECT_EQ(probe->Count("Hit"), 1u);
  EXPECT_EQ(probe->Count("End"), 0u);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreReportedOnce) {
  animator->SetTrigger("Jumpp");
  animator->SetTrigger("Jumpp");
  animator->SetBool("Attack", true);  // a trigger, not a bool
  animator->Play("Nowhere");
  int warnings = 0;
  // The comparison adds 1 for each matching entry. Searching with the quotes keeps the count to
  // messages about this very name.
  for (auto& e : Log::Entries()) warnings += e.message.find("\"Jumpp\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Log::Contains("parameter \"Attack\" is of another kind"));
  EXPECT_TRUE(Log::Contains("no state \"Nowhere\""));
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AControllerFileThatCannotBeReadIsReportedOnce) {
  GameObject* door = world.CreateObject("Door");
  // The object is inactive while the Animator is added, so _controller.path is set before the
  // Animator first becomes active.
  door->SetActive(false);
  auto* a = door->AddComponent<Animator>();
  a->_controller.path = "animation/missing.controller.json";
  door->SetActive(true);
  world.StepFrames(5);
  a->SetBool("Open", true);
  EXPECT_EQ(a->GetCurrentStateName(), "");
  int errors = 0;
  for (auto& e : Log::Entries()) errors += e.message.find("missing.controller.json") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

// A cross-fade: the incoming state rules at once (name, time, events), while the bones it moves
// go from the pose they held at the transition to the new clip's pose over the duration: halfway
// through, halfway between; a fade that starts during another starts from the blend, not a pop.
TEST_F(AnimatorTest, CrossFadesBlendTheOutgoingPoseIntoTheIncomingOne) {
  // Each curve has a single key, so a pose is constant and any movement between poses comes from
  // the fade. No defaultState is given, and the first state, Stand, is where it starts.
  const char* kFade = R"({
    "parameters": { "Sit": "bool", "Hiss": "trigger" },
    "states": [
      { "name": "Stand", "loop": true, "clip": { "length": 1, "curves": [
          { "path": "Body", "property": "position", "keys": [[0, [0, 0.4, 0]]] },
          { "path": "Body/Tail", "property": "rotation", "keys": [[0, [0, 0, 0]]] } ] } },
      { "name": "Sit", "loop": true, "clip": { "length": 1, "curves": [
          { "path": "Body", "property": "position", "keys": [[0, [0, 0.1, 0]]] },
          { "path": "Body/Tail", "property": "rotation", "keys": [[0, [0, 80, 0]]] } ],
          "events": [ { "time": 0, "function": "Say", "text": "sat" } ] } },
      { "name": "Hiss", "clip": { "length": 1, "curves": [
          { "path": "Body", "property": "position", "keys": [[0, [0, 0.7, 0]]] } ] } }
    ],
    "transitions": [
      { "from": "Stand", "to": "Sit", "when": "Sit", "duration": 0.5 },
      { "from": "Sit", "to": "Stand", "when": "!Sit" },
      { "from": "Any", "to": "Hiss", "when": "Hiss", "duration": 0.5 }
    ]
  })";
  animator->SetController(Controller(kFade));
  world.StepFrames(3);
  EXPECT_NEAR(Child("Body").localPosition().y, 0.4f, 1e-5);

  animator->SetBool("Sit", true);
  world.Step();  // the transition frame: weight 1/30
  EXPECT_TRUE(animator->IsInState("Sit"));
  EXPECT_EQ(probe->Count("Say"), 1u) << "the incoming state's events fire from the transition";
  world.StepFrames(14);  // 15 frames of 30: halfway
  // Halfway from 0.4 to 0.1 is 0.25, and halfway from 0 to 80 degrees is 40.
  EXPECT_NEAR(Child("Body").localPosition().y, 0.25f, 1e-3);
  EXPECT_NEAR(Child("Body/Tail").localEulerAngles().y, 40, 0.5) << "rotations are slerped";
  EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-3) << "the state's own time runs from the transition";

  // Hiss fades in from the blend of the moment (0.25), not from Sit's or Stand's pose.
  animator->SetTrigger("Hiss");
  world.Step();
  // One of the 30 fade frames has passed, so Body has gone 1/30 of the way from 0.25 to 0.7, to
  // 0.265.
  EXPECT_NEAR(Child("Body").localPosition().y, 0.25f + (0.7f - 0.25f) / 30, 1e-3);
  world.StepFrames(29);
  EXPECT_NEAR(Child("Body").localPosition().y, 0.7f, 1e-5) << "the fade is over at its duration";
  // Hiss has no curve for Tail, and the fade to Sit was cut off halfway, so Tail keeps 40 and
  // doesn't go on to 80.
  EXPECT_NEAR(Child("Body/Tail").localEulerAngles().y, 40, 0.5) << "a bone the new clip does not move stays";

  // A transition without duration cuts at once.
  animator->Play("Sit");
  // The parameter Sit is still true from before, so !Sit doesn't hold and the state stays until it
  // is cleared.
  world.Step();
  animator->SetBool("Sit", false);
  world.Step();
  EXPECT_TRUE(animator->IsInState("Stand"));
  EXPECT_NEAR(Child("Body").localPosition().y, 0.4f, 1e-5);
  EXPECT_NEAR(Child("Body/Tail").localEulerAngles().y, 0, 0.5);
}

// Each text breaks a rule of the format, and FromJson must then return null and explain the fault,
// in many cases with its place, such as states[1] or transitions[0].when.
TEST(AnimatorControllerData, BadDataNamesWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"states": []})", "states: a controller needs a non-empty list \"states\""},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: must name one of the states"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]: duplicate state \"A\""},
      {R"({"states": [{"name": "A", "speeed": 1}]})", "states[0]: unknown field \"speeed\" of AnimatorState"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Run"}]})",
       "transitions[0].when: condition \"Run\" names unknown parameter \"Run\""},
      {R"({"parameters": {"Run": "bool"}, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Run>1"}]})",
       "does not suit"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1, "duration": -0.2}]})",
       "transitions[0].duration: must be a cross-fade time in seconds >= 0"},
      {R"({"parameters": {"Run": "boolean"}, "states": [{"name": "A"}]})", "parameters.Run: expected bool, trigger, float or int"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"path": "X", "property": "spin", "keys": [[0, 1]]}]}}]})",
       "curves[0].property: must be position, rotation, scale, active or color, got \"spin\""},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "position", "keys": [[0, [1, 2]]]}]}}]})",
       "expected [x, y, z]"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "scale", "keys": [[1, 1], [0, 2]]}]}}]})",
       "time order"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0.1}]}}]})", "events[0]: missing field \"function\""},
      {R"({"states": [{"name": "A", "clip": {"events": [{"function": "F", "float": 1, "text": "x"}]}}]})",
       "one argument at most"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"function": "F", "sound": "sounds/none.ogg"}]}}]})",
       "sound \"sounds/none.ogg\" not found"},
      {R"({"states": [{"name": "A", "clip": "animation/missing.clip.json"}]})", "clip file not found"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto controller = AnimatorController::FromJson(json::parse(c.text), "bad.json", errors);
    EXPECT_FALSE(controller) << c.text;
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << c.text << "\n" << all;
  }
}

// Scene files with an Animator: the checker validates the controller's events against the
// operations the object's components declare.
class AnimatorSceneCheck : public test::WorldTest {
 protected:
  // The folder becomes the only asset root, so relative paths in the written files resolve there.
  // step.wav has to exist, because a controller that names a missing sound is rejected.
  AnimatorSceneCheck() : dir(test::FreshTempDir("animcheck")) {
    std::filesystem::create_directories(dir + "/animation");
    std::filesystem::create_directories(dir + "/sounds");
    test::WriteToneWav(dir + "/sounds/step.wav", 0.1f);
    Assets::SetRoots({dir});
  }
  // Roots and caches are global. Left alone, later tests would search a deleted folder or could
  // get clips cached from it.
  ~AnimatorSceneCheck() override {
    Assets::SetDefaultRootsFromEnvironment();
    ClearAnimationCache();
    ClearAudioClipCache();
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> CheckScene(const std::string& event, const std::string& components) {
    return CheckDataFile(WriteScene(event, components)).errors;
  }
  // The counter gives each call its own file name, so a controller cached from an earlier call
  // isn't reused. components is pasted before the Animator entry, so it must be empty or end with
  // a comma.
  std::string WriteScene(const std::string& event, const std::string& components) {
    static int n = 0;
    const std::string name = "c" + std::to_string(++n);
    std::ofstream(dir + "/animation/" + name + ".json")
        << R"({"states": [{"name": "S", "clip": {"length": 1, "events": [)" << event << "]}}]}";
    std::ofstream(dir + "/" + name + ".scene.json")
        << R"({"objects": [{"name": "Door", "components": [)" << components
        << R"({"type": "Animator", "_controller": "animation/)" << name << R"(.json"}]}]})";
    return name + ".scene.json";
  }
  std::string dir;
};

TEST_F(AnimatorSceneCheck, EventsMustNameAnOperationOfTheObject) {
  const std::string probe = R"({"type": "EventProbe"}, )";
  struct Case {
    std::string event, components, error;  // error "" for a clean file
  } cases[] = {
      {R"({"time": 0.5, "function": "Hit", "float": 1})", probe, ""},
      {R"({"time": 0.5, "function": "Steps", "sound": "sounds/step.wav"})", probe, ""},
      {R"({"time": 0.5, "function": "End"})", probe, ""},
      {R"({"time": 0.5, "function": "Opened"})", probe,
       "no component on \"Door\" declares the operation \"Opened\""},
      {R"({"time": 0.5, "function": "Hit"})", "", "no component on \"Door\" declares the operation \"Hit\""},
      {R"({"time": 0.5, "function": "Say", "sound": "sounds/step.wav"})", probe,
       "passes a sound but the operation takes a text"},
  };
  // A clean case must give no errors and a faulty one exactly one, so a single fault isn't
  // reported twice.
  for (const Case& c : cases) {
    const auto errors = CheckScene(c.event, c.components);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << c.event << "\n" << all;
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.event << "\n" << all;
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("Door"), std::string::npos) << "the error names the object";
    }
  }
}

TEST_F(AnimatorSceneCheck, CurvesMustNameAChildOfTheObject) {
  struct Case {
    const char* path;
    bool found;
  } cases[] = {{"", true}, {"View", true}, {"View/Blood", true}, {"Blood", false}, {"View/Glass", false}};
  // Paths start at the Animator's object, and the empty path is that object itself. Blood fails
  // because it is a child of View and has to be written View/Blood.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("path \"") + c.path + "\"");
    std::ofstream(dir + "/animation/curve.json")
        << R"({"states": [{"name": "Died", "clip": {"length": 1, "curves": [{"path": ")" << c.path
        << R"(", "property": "active", "step": true, "keys": [[0, true]]}]}}]})";
    std::ofstream(dir + "/curve.scene.json")
        << R"({"objects": [{"name": "DiedCamera", "components": [{"type": "Animator", "_controller": "animation/curve.json"}],
               "children": [{"name": "View", "children": [{"name": "Blood"}]}]}]})";
    // Every case rewrites the same file name, so without this the check could use the controller
    // cached from the previous case.
    ClearAnimationCache();
    const auto errors = CheckDataFile("curve.scene.json").errors;
    if (c.found) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(std::string("curve \"") + c.path + "\""), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("\"DiedCamera\" has no child at that path"), std::string::npos) << errors[0];
    }
  }
}

TEST_F(AnimatorSceneCheck, ALoadedSceneRunsItsControllerAndPassesSounds) {
  const std::string path = WriteScene(R"({"time": 0, "function": "Step", "sound": "sounds/step.wav"},
                                          {"time": 0.1, "function": "Steps", "sounds": ["sounds/step.wav", "sounds/step.wav"]})",
                                      R"({"type": "EventProbe"}, )");
  // The scene is filled while it is still staged and handed to the world only once loading has
  // succeeded. After the move staged must not be used again.
  auto staged = world.CreateStagedScene("t", -1);
  const LoadResult loaded = SceneLoader::LoadInto(world, *staged, path);
  ASSERT_TRUE(loaded.ok()) << loaded.Describe();
  world.ActivateScene(std::move(staged));
  // Ten frames are 0.17 s, past the Steps event at 0.1 s. The event at time 0 fires in the scene's
  // first frame, frame 1.
  world.StepFrames(10);
  auto* probe = world.FindObject("Door")->GetComponent<EventProbe>();
  ASSERT_EQ(probe->calls.size(), 2u);
  EXPECT_EQ(probe->calls[0].op, "Step");
  EXPECT_EQ(probe->calls[0].sounds, 1u);
  EXPECT_EQ(probe->calls[0].frame, 1u);
  EXPECT_EQ(probe->calls[1].sounds, 2u);
}

}  // namespace
}  // namespace np
