// The generated sound set: every sound the game names exists, loads, is normalised, small, and
// roughly sounds like what it is named (checked by its zero-crossing rate).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/audio_clip.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

namespace fs = std::filesystem;

// One line of the index: "sounds/a.ogg 1.5 loop" becomes seconds 1.5 and loop true under the key
// "sounds/a.ogg". Any other mode, or none, makes the sound a one-shot.
struct Entry {
  double seconds = 0;
  bool loop = false;
};

class SoundSet : public ::testing::Test {
 protected:
  // googletest runs this once, before the first test of the suite, so index_ has to be static; the
  // tests share the one map and only read it. An index that cannot be opened yields no lines and
  // leaves the map empty, which the ASSERT_FALSE on index_ reports.
  static void SetUpTestSuite() {
    std::ifstream in(fs::path(test::GeneratedDir()) / "sounds" / "index.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      std::string path, mode;
      Entry e;
      s >> path >> e.seconds >> mode;
      e.loop = mode == "loop";
      index_[path] = e;
    }
  }
  // Records a test failure with the path and the loader's error but still returns the null clip,
  // so callers check the result and go on with the next sound.
  static std::shared_ptr<AudioClip> Load(const std::string& path) {
    std::string error;
    auto clip = AudioClip::LoadFile((fs::path(test::GeneratedDir()) / path).string(), path, error);
    EXPECT_TRUE(clip) << path << ": " << error;
    return clip;
  }
  static inline std::map<std::string, Entry> index_;
};

TEST_F(SoundSet, EverySoundTheGameNamesIsThere) {
  const char* required[] = {
      "steps/wood_1", "steps/tile_1", "steps/carpet_1", "steps/concrete_1", "steps/grass_1",
      "pet/meow_calm_1", "pet/meow_insistent_1", "pet/purr",
      "enemy/growl_1", "enemy/scream_1", "enemy/step_1", "enemy/hiss",
      "doors/open", "doors/close", "doors/locked", "doors/creak", "doors/break",
      "items/take", "items/drop", "items/throw", "items/bag", "items/break", "items/pour", "items/click", "items/key",
      "items/keypad_beep", "items/success", "items/error", "money/coins", "money/banknote",
      "house/doorbell", "house/alarm_clock", "house/tv", "house/music_box",
      "music/house_calm", "music/chase", "ambience/house", "ambience/wind", "ambience/fire", "ambience/tap_water",
      "ambience/steam", "ambience/electricity", "stings/jumpscare_1", "stings/jumpscare_2", "stings/jumpscare_3",
      "ambience/hall_clock", "ambience/fridge_hum", "ambience/pipes", "ambience/cellar_drone", "ambience/window_wind",
      "house/creak_1", "house/creak_2", "house/creak_3", "house/knock",
  };
  for (const char* name : required) EXPECT_TRUE(index_.count(std::string("sounds/") + name + ".ogg")) << name;
}

TEST_F(SoundSet, SoundsAreMonoNormalisedSmallAndLoopCleanly) {
  ASSERT_FALSE(index_.empty()) << "no index in " << test::GeneratedDir();
  uintmax_t bytes = 0;
  for (const auto& [path, entry] : index_) {
    SCOPED_TRACE(path);
    // file_size throws here when the file does not exist, so an indexed path with no file ends the
    // whole test before Load is reached.
    bytes += fs::file_size(fs::path(test::GeneratedDir()) / path);
    auto clip = Load(path);
    if (!clip) continue;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), entry.seconds, 0.01);
    const auto& s = clip->samples();
    int peak = 0;
    double step = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      // Sums the absolute change between neighbouring samples; the division after the loop turns
      // it into the clip's typical movement per sample, the yardstick for the loop seam.
      if (i) step += std::abs(s[i] - s[i - 1]);
    }
    step /= static_cast<double>(s.size());
    // Every sound is normalised to a peak between -9 dBFS and full scale.
    EXPECT_GT(peak, 0.35 * 32767);
    if (entry.loop) {
      // The seam of a loop is no larger a jump than the sound's own movement.
      const double seam = std::abs(s.back() - s.front());
      // 0.02 * 32767 is about 655 and gives quiet or slow sounds some room: with a typical step of
      // 100 the seam has to stay below about 1055.
      EXPECT_LT(seam, 4 * step + 0.02 * 32767) << "seam " << seam << " typical " << step;
    } else {
      EXPECT_LT(std::abs(s.back()), 0.02 * 32767) << "a one-shot ends in silence";
    }
  }
  EXPECT_LE(bytes, 10u * 1024 * 1024);
}

TEST_F(SoundSet, SoundsHaveTheirCharacter) {
  // Zero crossings per second: hisses are bright, hums and rumbles dark, beeps at their pitch.
  struct Case {
    const char* path;
    double lo, hi;
  } cases[] = {
      {"sounds/ambience/steam.ogg", 5000, 20000},
      {"sounds/enemy/hiss.ogg", 4000, 20000},
      {"sounds/ambience/house.ogg", 20, 600},
      {"sounds/enemy/step_1.ogg", 20, 800},
      {"sounds/items/keypad_beep.ogg", 2300, 2600},
      {"sounds/pet/meow_calm_1.ogg", 700, 5000},
      {"sounds/enemy/growl_1.ogg", 100, 2500},
      {"sounds/ambience/fridge_hum.ogg", 20, 600},
      {"sounds/ambience/cellar_drone.ogg", 20, 600},
  };
  for (const Case& c : cases) {
    auto clip = Load(c.path);
    if (!clip) continue;
    const auto& s = clip->samples();
    size_t crossings = 0;
    // A crossing is a change of sign between neighbours, with zero counted as not negative: 5, 0,
    // -5 gives one. A steady tone crosses twice per cycle, so 2300 to 2600 crossings for the beep
    // mean roughly 1150 to 1300 Hz.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    const double rate = static_cast<double>(crossings) / clip->length();
    EXPECT_GE(rate, c.lo) << c.path;
    EXPECT_LE(rate, c.hi) << c.path;
  }
}

}  // namespace
}  // namespace np
