// The house is never silent: a listener carried through the rooms of the game scene for half a
// minute hears something every second (room tones, the clock, the fridge, the wind), and each
// room has its reverb.
#include <gtest/gtest.h>

#include <cmath>

#include "days/triggers.hpp"
#include "engine/audio/audio_system.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class HouseSoundTest : public test::GameTest {
 protected:
  HouseSoundTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {}
  void SetUp() override {
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
    world.Step();
    ear = world.CreateObject("Ear");
    ear->AddComponent<np::AudioListener>();
  }
  // The ear goes from room to room in place of the player's cameras (the wake-up brings its own).
  void Step() {
    for (auto* l : world.FindComponents<np::AudioListener>(true))
      if (&l->gameObject() != ear) l->SetEnabled(false);
    world.Step();
  }
  np::GameObject* Anchor(const std::string& room, const std::string& name) {
    return world.activeScene().Find("House/" + room + "/Anchors/" + name);
  }
  np::RecordingAudioBackend& rec;
  np::GameObject* ear = nullptr;
};

TEST_F(HouseSoundTest, EverySecondInEveryRoomHoldsSoundAndEachRoomHasItsReverb) {
  struct Case {
    const char* room;
    np::ReverbPreset reverb;
  };
  const Case route[] = {
      {"Bedroom", np::ReverbPreset::Bedroom},        {"Landing", np::ReverbPreset::Hallway},
      {"Hallway", np::ReverbPreset::Hallway},        {"Kitchen", np::ReverbPreset::Room},
      {"LivingRoom", np::ReverbPreset::LivingRoom},  {"CraftRoom", np::ReverbPreset::Room},
      {"StorageRoom", np::ReverbPreset::Room},       {"Bathroom", np::ReverbPreset::Bathroom},
      {"Porch", np::ReverbPreset::Room},             {"CellarStairs", np::ReverbPreset::Stairwell},
      {"Laundry", np::ReverbPreset::Cellar},         {"CellarRoom", np::ReverbPreset::Cellar},
      {"BoilerCorridor", np::ReverbPreset::Cellar},  {"Loft", np::ReverbPreset::Attic},
  };
  // -50 dBFS: a room that falls below this is dead quiet on a phone's speaker (the rooms sit
  // around -30); digital silence is far below it.
  const double silence = std::pow(10.0, -50.0 / 20.0);
  const int framesPerSecond = 60;
  const int secondsPerRoom = 2;
  double quietest = 1;
  for (const Case& c : route) {
    np::GameObject* at = Anchor(c.room, "Acoustics");
    ASSERT_NE(at, nullptr) << c.room;
    ear->transform().SetPosition(at->transform().position());
    for (int second = 0; second < secondsPerRoom; ++second) {
      double squares = 0;
      for (int f = 0; f < framesPerSecond; ++f) {
        Step();
        const double level = rec.MixLevel(1.0 / framesPerSecond);
        squares += level * level;
      }
      const double rms = std::sqrt(squares / framesPerSecond);
      quietest = std::min(quietest, rms);
      EXPECT_GT(rms, silence) << "second " << second << " in the " << c.room << " is silent";
    }
    EXPECT_EQ(rec.reverb(), c.reverb) << c.room;
  }
  std::printf("quietest second: %.1f dBFS\n", 20 * std::log10(std::max(quietest, 1e-9)));
}

// The one-shot sounds of items, traps and scares play on the house's shared effects source: the
// knock below the cellar stairs is heard once, from there.
TEST_F(HouseSoundTest, TheKnockBelowTheCellarStairsPlaysOnceOnTheSharedEffectsSource) {
  auto* knock = world.activeScene().Find("CellarStairs/KnockBelow");
  ASSERT_NE(knock, nullptr);
  auto* trigger = knock->GetComponent<RunActionTrigger>();
  ASSERT_NE(trigger, nullptr);
  trigger->PlayerInTrigger();
  trigger->PlayerInTrigger();
  Step();
  EXPECT_EQ(rec.CountStarts("sounds/house/knock.ogg"), 1);
  for (const auto& sound : rec.played()) {
    if (sound.clip == "sounds/house/knock.ogg") {
      EXPECT_EQ(sound.source, "GameManager");
    }
  }
}

}  // namespace
}  // namespace nightpaw
