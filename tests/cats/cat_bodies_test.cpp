// The cats' bodies as the generator writes them: the templates load, their controllers drive the
// bones through every state the behaviour code names, and no clip moves the root.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

// The cats' controllers carry their bodies through the states as the behaviour code drives them,
// on the real body templates: every curve finds its bone, and no clip moves the root.
class CatController : public test::WorldTest {
 protected:
  void Load(const char* body) {
    Assets::SetDefaultRootsFromEnvironment();
    std::string error;
    cat = Instantiate(TemplateRef{body, SceneLoader::LoadTemplate(body, error)});
    if (!cat)
      for (const auto& e : Log::Entries()) error += "\n" + e.message;
    ASSERT_TRUE(cat) << error;
    animator = cat->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    world.Step();
  }
  // Sets the parameters and steps until `state` is current (a few frames at most).
  void Expect(const char* state, int frames = 3) {
    world.StepFrames(frames);
    EXPECT_EQ(animator->GetCurrentStateName(), state);
    EXPECT_NEAR(cat->transform().localPosition().y, 0, 1e-6) << "no clip moves the root";
  }
  GameObject* cat = nullptr;
  Animator* animator = nullptr;
};

TEST_F(CatController, ThePetWalksJumpsSitsSleepsAndMeows) {
  Load("templates/cats/pet_cat_body.json");
  Expect("Idle");
  animator->SetBool("Walk", true);
  Expect("Walk");
  animator->SetBool("Run", true);
  Expect("Run");
  animator->SetBool("Run", false);
  animator->SetBool("Walk", false);
  Expect("Idle");
  animator->SetTrigger("Jump");
  animator->SetBool("Air", true);
  Expect("JumpTakeOff", 1);
  world.StepSeconds(0.35);
  Expect("JumpAir", 0);
  animator->SetBool("Air", false);
  Expect("JumpLand", 1);
  world.StepSeconds(0.5);
  Expect("Idle", 0);
  animator->SetBool("Sit", true);
  Expect("Sit");
  animator->SetBool("Sleep", true);
  Expect("Sleep");
  animator->SetBool("Sleep", false);
  animator->SetBool("Sit", false);
  Expect("Idle");
  animator->SetTrigger("Meow");
  Expect("Meow", 1);
  const float closed = cat->transform().Find("Hips/Spine/Chest/Neck/Head/Jaw")->localEulerAngles().x;
  world.StepSeconds(0.5);
  const float open = cat->transform().Find("Hips/Spine/Chest/Neck/Head/Jaw")->localEulerAngles().x;
  EXPECT_GT(std::abs(std::remainder(open - closed, 360.0f)), 15) << "the jaw opens to meow";
  world.StepSeconds(0.8);
  Expect("Idle", 0);
  for (const char* trigger : {"Purr", "Sulk", "Pounce", "LookUp"}) {
    animator->SetTrigger(trigger);
    Expect(trigger, 1);
    world.StepSeconds(2.6);
    Expect("Idle", 0);
  }
  animator->SetBool("Eat", true);
  Expect("Eat");
  animator->SetBool("Eat", false);
  animator->SetBool("Lie", true);
  Expect("Lie", 30);
  EXPECT_EQ(Log::CountErrors(), 0);
  EXPECT_FALSE(Log::Contains("missing child"));
}

TEST_F(CatController, TheEnemyProwlsAttacksSleepsAndWakes) {
  Load("templates/cats/enemy_cat_body.json");
  Expect("Idle");
  animator->SetBool("Walk", true);
  Expect("Prowl");
  animator->SetTrigger("Attack");
  Expect("Attack", 1);
  world.StepSeconds(1.0);  // the attack ends and the cat prowls on
  Expect("Prowl");
  animator->SetBool("Run", true);
  Expect("Run");
  animator->SetBool("Run", false);
  animator->SetBool("Walk", false);
  Expect("Idle");
  for (const char* trigger : {"Sniff", "LookAround", "Hiss", "Greet"}) {
    animator->SetTrigger(trigger);
    Expect(trigger, 1);
    world.StepSeconds(3.1);
    Expect("Idle", 0);
  }
  animator->SetBool("Asleep", true);
  Expect("Asleep");
  world.StepSeconds(5);
  Expect("Asleep", 0);
  animator->SetBool("Asleep", false);
  animator->SetTrigger("Wake");
  Expect("WakeStretch", 1);
  world.StepSeconds(3.1);
  Expect("Idle", 0);
  EXPECT_EQ(Log::CountErrors(), 0);
  EXPECT_FALSE(Log::Contains("missing child"));
}

}  // namespace
}  // namespace np
