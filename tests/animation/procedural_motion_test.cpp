/*
 * Checks the leg and tail motion that code, not clips, adds to a cat. The fixture builds a cat
 * with an animator, four legs and a chain of three tail segments. Each test then sets the Walk
 * parameter, steps the world and measures the local rotations that result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/procedural_motion.hpp"
#include "engine/core/game_object.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

class ProceduralMotionTest : public test::WorldTest {
 protected:
  ProceduralMotionTest() {
    cat = world.CreateObject("Cat");
    animator = cat->AddComponent<Animator>();
    std::vector<std::string> errors;
    // The controller declares Walk and Speed but no Run, which the log check at the end of the
    // gait test depends on.
    animator->SetController(AnimatorController::FromJson(
        nlohmann::json::parse(R"({"parameters": {"Walk": "bool", "Speed": "float"},
                                  "states": [{"name": "Idle", "loop": true}]})"),
        "cat.json", errors));
    gait = cat->AddComponent<QuadrupedGait>();
    for (const char* name : {"LegFL", "LegFR", "LegBL", "LegBR"})
      gait->_legs.emplace_back(world.CreateObject(name, &cat->transform()));
    tail = cat->AddComponent<TailSway>();
    GameObject* parent = cat;
    // Each segment is parented to the one before it, so a turn of the first carries the rest
    // along.
    for (int i = 0; i < 3; ++i) {
      parent = world.CreateObject("Tail" + std::to_string(i), &parent->transform());
      tail->_segments.emplace_back(parent);
    }
    world.Step();
  }
  // The angle of a rotation has no sign: a swing forward or back gives a positive value, and 0
  // means rest.
  float LegAngle(size_t i) { return glm::degrees(glm::angle(gait->_legs[i]->transform().localRotation())); }
  // Measuring moves the world on by the given time, one step per sixtieth of a second.
  float MaxTailAngle(double seconds) {
    float m = 0;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      world.Step();
      m = std::max(m, glm::degrees(glm::angle(tail->_segments[0]->transform().localRotation())));
    }
    return m;
  }

  GameObject* cat;
  Animator* animator;
  QuadrupedGait* gait;
  TailSway* tail;
};

TEST_F(ProceduralMotionTest, TheWalkParameterStartsAndStopsTheGait) {
  world.StepSeconds(1);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(LegAngle(i), 0, 1e-3) << "standing still";

  animator->SetBool("Walk", true);
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(gait->gait(), 1.0f);
  float maxSwing = 0;
  for (int f = 0; f < 60; ++f) {
    world.Step();
    maxSwing = std::max(maxSwing, LegAngle(0));
    // Left front and right front swing half a stride apart: always mirror images.
    const float fl = glm::eulerAngles(gait->_legs[0]->transform().localRotation()).x;
    const float fr = glm::eulerAngles(gait->_legs[1]->transform().localRotation()).x;
    ASSERT_NEAR(fl, -fr, 1e-4) << "frame " << f;
  }
  // The peak can fall between two sampled frames, hence the wide tolerance.
  EXPECT_NEAR(maxSwing, gait->_walkSwingDegrees, 1.5);

  animator->SetBool("Walk", false);
  world.StepSeconds(1);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(LegAngle(i), 0, 1e-3) << "back at rest";
  EXPECT_FALSE(Log::Contains("no parameter")) << "the optional Run parameter is not required";
}

TEST_F(ProceduralMotionTest, TheTailSwaysMoreWhileWalking) {
  const float idle = MaxTailAngle(3);
  EXPECT_NEAR(idle, tail->_idleDegrees, 0.5);
  animator->SetBool("Walk", true);
  // Time for the change from idle to walking before the peak is measured.
  world.StepSeconds(1);
  EXPECT_NEAR(MaxTailAngle(2), tail->_walkDegrees, 0.5);
}

}  // namespace
}  // namespace np
