// The main menu plays its music: from the first frames the menu's own theme loops, and no second
// of the first half minute falls to digital silence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class MenuMusicTest : public test::GameTest {
 protected:
  MenuMusicTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {}
  np::RecordingAudioBackend& rec;
};

TEST_F(MenuMusicTest, TheMenuLoopsItsThemeWithNoSilentSecond) {
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("MenuScene"));
  world.Step();
  const double silence = std::pow(10.0, -50.0 / 20.0);  // -50 dBFS, as for the house
  const int framesPerSecond = 60;
  for (int second = 0; second < 30; ++second) {
    double squares = 0;
    for (int f = 0; f < framesPerSecond; ++f) {
      world.Step();
      const double level = rec.MixLevel(1.0 / framesPerSecond);
      squares += level * level;
    }
    EXPECT_GT(std::sqrt(squares / framesPerSecond), silence) << "second " << second << " of the menu is silent";
  }
  EXPECT_TRUE(rec.IsClipPlaying("sounds/music/menu.ogg")) << "the menu's theme";
  bool looped = false;
  for (const auto& p : rec.played())
    if (p.clip == "sounds/music/menu.ogg") looped |= p.loop;
  EXPECT_TRUE(looped) << "the theme loops";
}

}  // namespace
}  // namespace nightpaw
