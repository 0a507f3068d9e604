/*
 * Steps a world through simulated time and compares particle counts, and one particle's state,
 * with values worked out from rate, lifetime, bursts and gravity. The fixture's Make hands each
 * test a stopped system, whose remaining fields are set before Play starts it. Counts also depend
 * on the quality level, which is set through static calls, so the tests that rely on a level
 * choose it first.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/quality.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

class ParticlesTest : public test::WorldTest {
 protected:
  ParticleSystem* Make(float rate, float lifetime, bool looping = true, float duration = 5) {
    GameObject* g = world.CreateObject("Fx");
    auto* ps = g->AddComponent<ParticleSystem>();
    // Passing true also clears live particles, so the fields below are set on an empty, idle
    // system.
    ps->Stop(true);
    ps->_emissionRate = rate;
    ps->_startLifetime = lifetime;
    ps->_looping = looping;
    ps->_duration = duration;
    return ps;
  }
};

TEST_F(ParticlesTest, EmitsAtItsRateAndParticlesDieOfAge) {
  QualitySettings::SetQualityLevel(2);
  auto* ps = Make(30, 0.5f);
  ps->Play();
  world.StepSeconds(0.4);
  EXPECT_NEAR(ps->particleCount(), 12, 1);
  world.StepSeconds(1.0);
  EXPECT_NEAR(ps->particleCount(), 15, 1) << "steady state: rate times lifetime";
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  world.StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, BurstsFireOncePerCycleAndAOneShotEnds) {
  auto* ps = Make(0, 0.3f, false, 1);
  // The later burst is listed first, so firing has to go by time and not by place in the list.
  ps->_bursts = {{0.5f, 7}, {0.0f, 3}};
  ps->Play();
  world.Step();
  EXPECT_EQ(ps->particleCount(), 3);
  world.StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 7) << "the first burst has died, the second fired";
  world.StepSeconds(1.0);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying()) << "a system that doesn't loop stops after its duration";

  ps->_looping = true;
  ps->Play();
  world.StepSeconds(2.2);  // cycles at 0, 1 and 2 s
  int fired = 0;
  ps->Stop(true);
  ps->Play();
  for (int f = 0; f < 180; ++f) {
    const int before = ps->particleCount();
    world.Step();
    // Only rises are counted, since deaths lower the count. Bursts come at 0 and 0.5 s of a cycle
    // and their particles die at 0.3 and 0.8 s, so no death hides a birth in the same frame.
    fired += std::max(0, ps->particleCount() - before);
  }
  EXPECT_EQ(fired, 3 * 10) << "three cycles of both bursts";
}

TEST_F(ParticlesTest, GravitySpeedColourAndSizeOverLifetime) {
  auto* ps = Make(0, 2);
  ps->_startSpeed = 0;
  ps->_gravityModifier = 1;
  ps->_startColor = {1, 1, 1, 1};
  ps->_sizeOverLifetimeEnd = 0;
  ps->SetColorOverLifetime({{{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}}});
  ps->Play();
  ps->Emit(1);
  // One second is half the lifetime of 2, so colour and size should be halfway, and the fall about
  // 4.9 m.
  world.StepSeconds(1.0);
  ASSERT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 0.2f);
  EXPECT_LT(p.position.y, -4);
  const Color c = ps->ColorOf(p);
  EXPECT_NEAR(c.g, 0.5f, 0.02f);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);
  EXPECT_NEAR(ps->SizeOf(p), ps->_startSize * 0.5f, 0.002f);
}

TEST_F(ParticlesTest, LowQualitySpendsFewerParticles) {
  int counts[2];
  for (int level : {0, 2}) {
    QualitySettings::SetQualityLevel(level);
    auto* ps = Make(100, 5);
    ps->_maxParticles = 1000;
    ps->Play();
    world.StepSeconds(1.0);
    counts[level / 2] = ps->particleCount();
    Destroy(ps->gameObject());
    world.Step();
  }
  EXPECT_LT(counts[0], counts[1] * 0.6);
  EXPECT_NEAR(counts[1], 100, 2);
}

TEST_F(ParticlesTest, CapAndDisabledSystemsSimulateNothing) {
  auto* ps = Make(1000, 10);
  ps->_maxParticles = 20;
  ps->Play();
  // Uncapped, 1000 a second would give 500 by now, and none would have died.
  world.StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 20);
  ps->Stop(true);
  ps->Play();
  ps->SetEnabled(false);
  world.StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace np
