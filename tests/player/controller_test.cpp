// The first-person controller through the real input path: touch zoning and the look finger,
// the joystick, keyboard walking, crouch and speeds, gravity and landings, scripted motion,
// web-page touch messages and the footsteps.
#include <sstream>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/joystick.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"
#include "player/player_scene.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

using np::InputSystem;
using np::Vec2;
using np::Vec3;
using Finger = InputSystem::FingerEvent;

// A walled room of 10 x 10 m around the player, and the on-screen controls.
const char* kRoom = R"(,
  {"name": "WallNorth", "position": [0, 1, -5.2], "components": [{"type": "BoxCollider", "size": [11, 2, 0.4]}]},
  {"name": "WallSouth", "position": [0, 1, 5.2], "components": [{"type": "BoxCollider", "size": [11, 2, 0.4]}]},
  {"name": "WallEast", "position": [5.2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 11]}]},
  {"name": "WallWest", "position": [-5.2, 1, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 11]}]},
  {"name": "Ledge", "layer": "Ground", "position": [100, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
  {"name": "LedgeAboveRoom", "layer": "Ground", "position": [200, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
  {"name": "RoomBelow", "layer": "Ground", "position": [200, -3.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "LadderFloor", "layer": "Ground", "position": [300, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
  {"name": "LadderLoft", "layer": "Ground", "position": [303, 2.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
  {"name": "Ladder", "position": [300, 1.5, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.2, 5, 1.2]},
                  {"type": "LadderClimb", "_foot": "@/Ladder/Foot", "_top": "@/Ladder/Top", "_exit": "@/Ladder/Exit", "_climbSpeed": 1.2}],
   "children": [{"name": "Foot", "position": [0, -1.5, 0]}, {"name": "Top", "position": [0, 1.55, 0]},
                {"name": "Exit", "position": [1.5, 1.5, 0]}]},
  {"name": "Controls", "id": "controls", "template": "templates/player/player_controls.json",
   "overrides": [{"path": "Crouch", "type": "CrounchButton", "_fPS": "@player:FPSControllerPlayer"}]})";

class ControllerTest : public test::GameTest {
 protected:
  // Loads the room and waits until the wake-up has put the player into play.
  void Start() {
    GameSessionData::CurrentDay = 2;
    ASSERT_TRUE(LoadScene(test::PlayerScene(kRoom), "Game", 7));
    brain = Find<BrainPlayer>("Player");
    ASSERT_NE(brain, nullptr);
    fps = brain->GetFPSControllerPlayer();
    fps->FixedJoystick = Find<np::FixedJoystick>("Controls/Joystick");
    bool reloaded = false;
    brain->PlayerReload.Subscribe([&] { reloaded = true; });
    ASSERT_TRUE(world.StepUntil([&] { return reloaded; }, 60 * 10));
    brain->PlayerReload.Clear();
    world.StepSeconds(0.5);  // settle on the floor
    steps = 0;
    fps->StepSoundPlay.Subscribe([this] { ++steps; });
  }

  InputSystem& input() { return world.GetSystem<InputSystem>(); }
  void Touch(int id, Finger e, Vec2 at) {
    input().FeedFinger(id, e, at);
    world.Step();
  }
  Vec3 Position() const { return brain->transform().position(); }
  Vec3 Forward() const { return brain->transform().forward(); }

  BrainPlayer* brain = nullptr;
  FPSControllerPlayer* fps = nullptr;
  int steps = 0;
};

TEST_F(ControllerTest, TouchesAreZonedByTheirFirstPoint) {
  Start();
  struct Case {
    float x;
    bool left, right;
  };
  // The screen is 1280 wide: the left quarter ends at 320, the right half begins at 640.
  for (const Case c : {Case{100, true, false}, Case{500, false, false}, Case{900, false, true}, Case{639, false, false}}) {
    Touch(7, Finger::Down, Vec2(c.x, 600));
    EXPECT_EQ(fps->LeftFingerId() == 7, c.left) << "x = " << c.x;
    EXPECT_EQ(fps->RightFingerId() == 7, c.right) << "x = " << c.x;
    Touch(7, Finger::Up, Vec2(c.x, 600));
    world.Step();
    EXPECT_EQ(fps->LeftFingerId(), -1);
    EXPECT_EQ(fps->RightFingerId(), -1);
  }
}

TEST_F(ControllerTest, TheLookFingerTurnsTheBodyAndPitchesTheEyes) {
  Start();
  const Vec3 before = Forward();
  Touch(1, Finger::Down, Vec2(900, 400));
  Touch(1, Finger::Move, Vec2(1000, 430));  // right and up
  // 100 px x sensitivity 10 x 1/60 s = 16.7 degrees to the right; 30 px up looks up 5 degrees.
  const Vec3 after = Forward();
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(before, after))), 16.67f, 0.1f);
  EXPECT_LT(glm::cross(before, after).y, 0.0f) << "clockwise seen from above: a turn to the right";
  EXPECT_NEAR(fps->CameraPitch(), -5.0f, 0.01f);
  EXPECT_GT(fps->_eyeCamera->transform().forward().y, 0.0f) << "a negative pitch looks up";

  // The pitch stops at straight up.
  for (int i = 0; i < 20; ++i) Touch(1, Finger::Move, Vec2(1000, 430 + 60.0f * (i + 1)));
  EXPECT_FLOAT_EQ(fps->CameraPitch(), -90.0f);
}

TEST_F(ControllerTest, ASecondRightFingerTakesOverOnlyWhenItMovesFirstAfterTheFirstLifted) {
  Start();
  // It takes over: A looks, B lands, A lifts, B's first move comes before any other move.
  Touch(1, Finger::Down, Vec2(900, 400));
  Touch(2, Finger::Down, Vec2(1100, 400));
  EXPECT_EQ(fps->RightFingerId(), 1);
  Touch(1, Finger::Up, Vec2(900, 400));
  world.Step();
  EXPECT_EQ(fps->RightFingerId(), -1);
  Touch(2, Finger::Move, Vec2(1120, 400));
  EXPECT_EQ(fps->RightFingerId(), 2);
  Touch(2, Finger::Up, Vec2(1120, 400));
  world.Step();

  // It does not: A moves after B landed, which forgets B.
  Touch(1, Finger::Down, Vec2(900, 400));
  Touch(2, Finger::Down, Vec2(1100, 400));
  Touch(1, Finger::Move, Vec2(910, 400));
  Touch(1, Finger::Up, Vec2(910, 400));
  world.Step();
  Touch(2, Finger::Move, Vec2(1120, 400));
  EXPECT_EQ(fps->RightFingerId(), -1);
}

TEST_F(ControllerTest, TheJoystickWalksAtFullSpeedWhateverItsDeflection) {
  Start();
  const Vec3 start = Position();
  const Vec3 forward = Forward();
  // The joystick's centre is at (173, 173) on a 1280 x 720 screen; a small push up.
  Touch(3, Finger::Down, Vec2(173, 173));
  EXPECT_EQ(fps->LeftFingerId(), 3) << "the joystick's finger is the left finger";
  Touch(3, Finger::Move, Vec2(173, 190));
  world.StepSeconds(1.0);
  const Vec3 moved = Position() - start;
  EXPECT_NEAR(glm::dot(moved, forward), fps->WalkSpeed, 0.1f);
  EXPECT_NEAR(moved.y, 0.0f, 0.02f);
  EXPECT_GE(steps, 1) << "walking sounds footsteps";

  // Blocking the controls releases the joystick and forgets the fingers.
  brain->GetNervousSystemPlayer()->SetPausePlayerState(true);
  EXPECT_EQ(fps->LeftFingerId(), -1);
  EXPECT_EQ(fps->FixedJoystick->Direction(), Vec2(0));
  const Vec3 paused = Position();
  world.StepSeconds(0.5);
  EXPECT_NEAR(glm::distance(Position(), paused), 0.0f, 0.01f);
}

TEST_F(ControllerTest, CrouchHalvesTheWalkSpeedAndStandingUpRestoresIt) {
  Start();
  struct Case {
    float walkMinusDeceleration, crouched, standing;
  };
  for (const Case c : {Case{0.6f, 0.3f, 0.6f}, Case{0.4f, 0.2f, 0.5f}, Case{1.7f, 0.85f, 1.7f}}) {
    fps->WalkSpeed = c.walkMinusDeceleration;
    fps->Walk();
    const float height = fps->GetCharacterController()->height();
    fps->Crounch();
    EXPECT_TRUE(fps->IsCrounch());
    EXPECT_FLOAT_EQ(fps->GetSpeed(), c.crouched);
    EXPECT_FLOAT_EQ(fps->GetCharacterController()->height(), height * 0.5f);
    fps->Crounch();  // the button toggles
    EXPECT_FALSE(fps->IsCrounch());
    EXPECT_FLOAT_EQ(fps->GetSpeed(), c.standing);
    EXPECT_FLOAT_EQ(fps->GetCharacterController()->height(), height);
  }

  // Standing up is refused while forbidden (under low furniture) and while blocked nothing toggles.
  fps->Crounch();
  fps->CrounchBlock(true);
  fps->UnCrounch();
  EXPECT_TRUE(fps->IsCrounch());
  fps->SetDefaultState();
  EXPECT_FALSE(fps->IsCrounch());
  fps->BlockPlayer();
  fps->Crounch();
  EXPECT_FALSE(fps->IsCrounch());
}

TEST_F(ControllerTest, ADecelerationStepWhileRunningWaitsForTheNextWalk) {
  Start();
  fps->WalkSpeed = 1.7f;
  fps->RunSpeed = 3.2f;
  fps->Run();
  fps->SetDecelerationOneStep();
  EXPECT_FLOAT_EQ(fps->GetSpeed(), 3.2f);
  EXPECT_FLOAT_EQ(fps->GetDeceleration(), 1.0f);
  fps->Walk();
  EXPECT_FLOAT_EQ(fps->GetSpeed(), 0.7f);
  fps->SetDeceleration(1.5f);
  EXPECT_FLOAT_EQ(fps->GetSpeed(), 0.5f) << "never slower than 0.5 while walking";
  fps->ResetDeceleration();  // 0.5 is neither walking nor running now: nothing changes
  EXPECT_FLOAT_EQ(fps->GetDeceleration(), 1.5f);
}

TEST_F(ControllerTest, TwoShortHopsSoundOneLandingAtTheSecond) {
  Start();
  // Each hop lifts the player 0.6 m: about 0.19 s in the air before the probe meets the floor
  // (the fall starts at the 2 m/s that holds the player to the ground).
  auto hop = [&] {
    brain->transform().SetPosition(Position() + Vec3(0, 0.6f, 0));
    EXPECT_TRUE(world.StepUntil([&] { return !fps->IsGrounded(); }, 10));
    EXPECT_TRUE(world.StepUntil([&] { return fps->IsGrounded(); }, 120));
    world.StepSeconds(0.1);
  };
  hop();
  EXPECT_EQ(steps, 0);
  EXPECT_GT(fps->InAirTime(), 0.1f);
  EXPECT_LE(fps->InAirTime(), 0.3f);
  hop();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(fps->InAirTime(), 0.0f);
}

TEST_F(ControllerTest, KeysWalkAndTheWallsStopThePlayer) {
  Start();
  const Vec3 start = Position();
  std::vector<std::string> errors;
  // Turn a quarter to the right by dragging (90 degrees = 540 px at sensitivity 10 and 60 Hz),
  // then hold W for four seconds: the east wall, 5 m away, stops the walk.
  std::ostringstream script;
  const uint64_t now = world.frame();
  script << 'f' << now + 1 << " touch 4 down 900 400\n"
         << 'f' << now + 2 << " touch 4 move 1170 400\n"
         << 'f' << now + 3 << " touch 4 move 1440 400\n"
         << 'f' << now + 4 << " touch 4 up 1440 400\n"
         << 'f' << now + 6 << " key w down\n"
         << 'f' << now + 246 << " key w up\n";
  input().AddSource(np::ScriptedInput::Parse(script.str(), errors));
  ASSERT_TRUE(errors.empty());
  world.StepFrames(250);
  EXPECT_NEAR(Forward().x, 1.0f, 0.01f) << "facing east";
  EXPECT_GT(Position().x, 4.0f);
  EXPECT_LT(Position().x, 5.0f - 0.3f + 0.05f) << "the capsule stops at the wall";
  EXPECT_NEAR(Position().z, start.z, 0.05f);
  EXPECT_GE(steps, 3);
}

// A 4 m ledge over nothing, and one over a room 3 m below: falling out of the world puts the player
// back where he last stood, a fall onto a floor below does not.
TEST_F(ControllerTest, AFallOutOfTheWorldEndsWhereThePlayerLastStood) {
  Start();
  struct Case {
    const char* name;
    float site;          // the ledge's x
    bool walkOffTheEdge;  // else the body is pushed through the ledge
    bool outOfTheWorld;
  };
  for (const Case c : {Case{"walks off the ledge", 100, true, true}, Case{"pushed through the ledge", 100, false, true},
                       Case{"walks off onto the floor below", 200, true, false}}) {
    SCOPED_TRACE(c.name);
    np::Log::Clear();
    np::GameObject* spot = world.CreateObject("Spot");
    spot->transform().SetPosition(Vec3(c.site, 0.05f, 0));
    fps->PortingPlayer(spot, true);
    world.StepSeconds(0.5);
    ASSERT_TRUE(fps->IsGrounded());
    if (c.walkOffTheEdge) {
      std::vector<std::string> errors;
      std::ostringstream script;
      script << 'f' << world.frame() + 1 << " key w down\n" << 'f' << world.frame() + 110 << " key w up\n";
      input().AddSource(np::ScriptedInput::Parse(script.str(), errors));
      ASSERT_TRUE(errors.empty());
    } else {
      brain->transform().SetPosition(Vec3(c.site, -3.2f, 0));  // under the ledge, head and all
    }
    float lowest = Position().y;
    for (int f = 0; f < 60 * 6; ++f) {
      world.Step();
      lowest = std::min(lowest, Position().y);
    }
    const bool respawned = np::Log::Contains("Player fell below the floors", np::LogLevel::Info);
    EXPECT_EQ(respawned, c.outOfTheWorld);
    EXPECT_TRUE(fps->IsGrounded()) << "standing again, not falling for ever";
    if (c.outOfTheWorld) {
      EXPECT_GT(lowest, -fps->_fallRespawnDepth - 2) << "caught soon after the depth";
      EXPECT_LT(std::abs(Position().x - c.site), 2.0f) << "back on the ledge";
      EXPECT_NEAR(Position().y, 0, 0.3f);
      EXPECT_LT(glm::distance(Position(), fps->LastSafePosition()), 0.05f);
    } else {
      EXPECT_NEAR(Position().y, -3, 0.3f) << "landed in the room below";
    }
    world.Destroy(spot);
  }
}

TEST_F(ControllerTest, AnAutomaticWalkArrivesEvenAtALowFrameRate) {
  Start();
  np::GameObject* from = world.CreateObject("From");
  from->transform().SetPosition(Vec3(-2, 0.05f, 0));
  np::GameObject* to = world.CreateObject("To");
  to->transform().SetPosition(Vec3(1, 0.05f, 0));
  np::GameObject* look = world.CreateObject("Look");
  look->transform().SetPosition(Vec3(1, 0.05f, 4));
  bool done = false;
  fps->AutomaticMoveComplete.Subscribe([&] { done = true; });
  fps->MoveAutomaticly(from, to, true, look);
  EXPECT_TRUE(fps->IsBlockPlayer());
  // Four frames a second: a full step (speed x 0.25 s) would overshoot every time.
  for (int i = 0; i < 40 && !done; ++i) world.Step(0.25f);
  ASSERT_TRUE(done);
  EXPECT_NEAR(Position().x, 1.0f, 0.09f);
  EXPECT_NEAR(Forward().z, 1.0f, 0.01f) << "turned to face the look point";
  EXPECT_FALSE(fps->IsBlockPlayer()) << "the block flag from before the walk is back";
}

TEST_F(ControllerTest, AnAutomaticTurnTowardsAPointAboveTheEyesEndsLookingUp) {
  Start();
  np::GameObject* lamp = world.CreateObject("Lamp");
  lamp->transform().SetPosition(Position() + Vec3(3, 3, 0));
  bool done = false;
  fps->AutomaticRotateComplete.Subscribe([&] { done = true; });
  fps->LookToPointAutomaticly(lamp, 360);
  world.StepSeconds(0.5);
  EXPECT_FALSE(done) << "only while blocked";
  fps->BlockPlayer();
  fps->LookToPointAutomaticly(lamp, 360);
  ASSERT_TRUE(world.StepUntil([&] { return done; }, 120));
  EXPECT_LT(fps->CameraPitch(), 0.0f);
  EXPECT_NEAR(Forward().x, 1.0f, 0.01f);
}

TEST_F(ControllerTest, WebTouchMessagesAreCheckedBeforeUse) {
  Start();
  np::Log::Clear();
  struct Case {
    const char* message;
    const char* logged;  // part of the error, or "" for none
  };
  const Case rejected[] = {
      {"not json", "touch message rejected: not valid JSON"},
      {R"({"touches": 5})", "touch message rejected: expected an object with a \"touches\" list"},
      {R"([1, 2])", "touch message rejected"},
  };
  for (const Case& c : rejected) {
    fps->ProcessTouchInput(c.message);
    EXPECT_TRUE(np::Log::Contains(c.logged, np::LogLevel::Error)) << c.message;
  }

  // Bad touches are skipped; the good ones in the same message still count.
  const Vec3 before = Forward();
  fps->ProcessTouchInput(R"({"touches":[{"id":1,"x":900,"y":300,"phase":"Began"},
                                         {"id":"two","x":950,"y":300,"phase":"Began"},
                                         {"id":3,"x":1e300,"y":300,"phase":"Began"},
                                         {"id":4,"x":950,"phase":"Began"},
                                         {"id":5,"x":950,"y":300,"phase":"Wiggle"}]})");
  EXPECT_TRUE(np::Log::Contains("skipped touch 1: \"id\" is not an integer", np::LogLevel::Error));
  EXPECT_TRUE(np::Log::Contains("skipped touch 2: \"x\" and \"y\" must be finite pixel positions", np::LogLevel::Error));
  EXPECT_TRUE(np::Log::Contains("skipped touch 4: unknown phase \"Wiggle\"", np::LogLevel::Error));
  EXPECT_EQ(fps->RightFingerId(), 1);
  fps->ProcessTouchInput(R"({"touches":[{"id":1,"x":1000,"y":300,"phase":"Moved"}]})");
  EXPECT_LT(glm::dot(before, Forward()), 0.99f) << "the good finger turned the view";

  // However many ids a page sends without ending them, the tracked set stays bounded.
  for (int id = 100; id < 400; ++id)
    fps->ProcessTouchInput(R"({"touches":[{"id":)" + std::to_string(id) + R"(,"x":100,"y":300,"phase":"Began"}]})");
  EXPECT_LE(fps->TrackedWebTouchCount(), FPSControllerPlayer::MaxTrackedWebTouches);

  // Blocked, nothing is read.
  fps->ProcessTouchInput(R"({"touches":[{"id":1,"x":1000,"y":300,"phase":"Ended"}]})");
  fps->BlockPlayer();
  fps->ProcessTouchInput(R"({"touches":[{"id":9,"x":900,"y":300,"phase":"Began"}]})");
  EXPECT_EQ(fps->RightFingerId(), -1);
}

TEST_F(ControllerTest, FootstepsNeverRepeatAClipAndShortListsPlayWhatTheyHave) {
  Start();
  auto* source = world.CreateObject("Steps")->AddComponent<np::AudioSource>();
  source->_playOnAwake = false;
  auto clips = [](int n, const char* floor = "wood") {
    std::vector<np::AssetRef<np::AudioClip>> list;
    for (int i = 1; i <= n; ++i) {
      np::AssetRef<np::AudioClip> clip;
      clip.path = std::string("sounds/steps/") + floor + "_" + std::to_string(i) + ".ogg";
      list.push_back(clip);
    }
    return list;
  };
  auto four = clips(4);
  std::string previous = four[0].path;
  for (int i = 0; i < 20; ++i) {
    PlayStepFromList(four, source);
    EXPECT_NE(four[0].path, previous) << "step " << i << " repeated the clip before it";
    previous = four[0].path;
  }

  for (int n : {0, 1}) {
    auto list = clips(n);
    source->Stop();
    PlayStepFromList(list, source);
    EXPECT_EQ(source->isPlaying(), n == 1) << n << " clips";
  }

  // A replacement of another length leaves the clips and the volume alone.
  auto* foot = brain->GetComponentInChildren<FootPlayer>();
  ASSERT_NE(foot, nullptr);
  const auto old = foot->_footStepsSound;
  auto* footSource = foot->GetComponent<np::AudioSource>();
  const float volume = footSource->volume();
  foot->SetNewStepsSound(clips(2), 0.07f);
  EXPECT_EQ(foot->_footStepsSound.size(), old.size());
  EXPECT_FLOAT_EQ(footSource->volume(), volume);
  foot->SetNewStepsSound(clips(4, "tile"), 0.07f);
  EXPECT_EQ(foot->_footStepsSound[0].path, "sounds/steps/tile_1.ogg");
  EXPECT_FLOAT_EQ(footSource->volume(), 0.07f);
}

TEST_F(ControllerTest, ALadderIsClimbedByPushingForwardWhileLookingUpAndLeftAtItsEnds) {
  Start();
  np::GameObject* spot = world.CreateObject("Spot");
  spot->transform().SetPosition(Vec3(299.6f, 0.05f, 0));
  fps->PortingPlayer(spot, true);
  world.StepSeconds(0.5);
  auto look = [&](float pixelsUp) {  // 6 px a degree at sensitivity 10 and 60 frames a second
    Touch(1, Finger::Down, Vec2(900, 400));
    Touch(1, Finger::Move, Vec2(900, 400 + pixelsUp));
    Touch(1, Finger::Up, Vec2(900, 400 + pixelsUp));
  };
  // Holds the stick forward for `seconds`, or until the hands let go of the ladder.
  auto push = [&](float seconds) {
    Touch(3, Finger::Down, Vec2(173, 173));
    Touch(3, Finger::Move, Vec2(173, 190));
    bool held = fps->IsClimbing();
    world.StepUntil([&] { return (held = held || fps->IsClimbing()) && !fps->IsClimbing(); }, static_cast<int>(seconds * 60));
    Touch(3, Finger::Up, Vec2(173, 190));
  };

  // Looking level, a push walks: nothing to hold on to.
  push(0.1f);
  EXPECT_FALSE(fps->IsClimbing());

  // Looking up, it takes hold and climbs; let go of the stick and the body stays where it is.
  look(180);
  ASSERT_LT(fps->CameraPitch(), -FPSControllerPlayer::kClimbLookDegrees);
  push(1.0f);
  ASSERT_TRUE(fps->IsClimbing());
  const float held = Position().y;
  EXPECT_GT(held, 0.8f);
  world.StepSeconds(1.0f);
  EXPECT_TRUE(fps->IsClimbing());
  EXPECT_NEAR(Position().y, held, 1e-4f) << "no gravity while holding on";

  // Looking down, the same push climbs down and lets go at the foot.
  look(-360);
  ASSERT_GT(fps->CameraPitch(), FPSControllerPlayer::kClimbLookDegrees);
  push(2.0f);
  EXPECT_FALSE(fps->IsClimbing());
  EXPECT_NEAR(Position().y, 0.0f, 0.1f);
  push(0.2f);  // at the foot, looking down: no hold to take, it walks
  EXPECT_FALSE(fps->IsClimbing());

  // Up again, all the way: over the top and off onto the loft floor, where it stands.
  fps->PortingPlayer(spot, true);
  world.StepSeconds(0.2f);
  look(360);
  push(5.0f);
  EXPECT_FALSE(fps->IsClimbing());
  world.StepSeconds(0.5f);
  EXPECT_NEAR(Position().x, 301.5f, 0.05f);
  EXPECT_NEAR(Position().y, 3.0f, 0.1f);
  EXPECT_TRUE(fps->IsGrounded());

  // From the loft floor, walking towards the ladder while looking down takes hold and climbs down.
  np::GameObject* landing = world.CreateObject("Landing");
  landing->transform().SetPosition(Vec3(301.5f, 3.0f, 0));
  landing->transform().SetRotation(np::LookRotation(Vec3(-1, 0, 0)));
  fps->PortingPlayer(landing, true);
  world.StepSeconds(0.2f);
  look(-360);
  push(6.0f);
  EXPECT_FALSE(fps->IsClimbing());
  EXPECT_NEAR(Position().x, 300.0f, 0.05f) << "let go at the foot";
  EXPECT_NEAR(Position().y, 0.0f, 0.1f);

  // A ladder whose volume is switched off offers nothing.
  Find<np::Collider>("Ladder")->SetEnabled(false);
  fps->PortingPlayer(spot, true);
  world.StepSeconds(0.2f);
  look(360);
  push(1.0f);
  EXPECT_FALSE(fps->IsClimbing());
  EXPECT_LT(Position().y, 0.2f);
}

}  // namespace
}  // namespace nightpaw
