// The start-up check names every font and sound the game's data lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/ui/game_data.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {
namespace fs = std::filesystem;

// Points the asset roots at a temporary folder that lacks some files, runs the start-up check and
// reads the log for what it named. Roots and log are shared state, so the log is cleared before
// each failing check and the default roots are restored at the end.
TEST(GameData, EveryMissingFontAndSoundIsNamedAtStartUp) {
  EXPECT_TRUE(CheckGameData()) << "the built game is whole";

  const fs::path dir = fs::temp_directory_path() / ("nightpaw-data-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sounds");
  // The index lists two sounds but only here.ogg is written, so the check must name gone.ogg and
  // stay silent about the other.
  std::ofstream(dir / "sounds" / "index.txt") << "# path\tseconds\tloop\nsounds/here.ogg\t1\tonce\nsounds/gone.ogg\t1\tloop\n";
  std::ofstream(dir / "sounds" / "here.ogg") << "OggS";
  Assets::SetRoots({dir.string()});
  Log::Clear();
  EXPECT_FALSE(CheckGameData());
  EXPECT_TRUE(Log::Contains("The game's data is incomplete: sound sounds/gone.ogg is missing", LogLevel::Error));
  EXPECT_FALSE(Log::Contains("sounds/here.ogg", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("The game's data is incomplete: font fonts/NotoSans-Regular.ttf is missing", LogLevel::Error));

  Assets::SetRoots({(dir / "nothing").string()});
  Log::Clear();
  EXPECT_FALSE(CheckGameData());
  EXPECT_TRUE(Log::Contains("sound sounds/index.txt is missing", LogLevel::Error));
  Assets::SetDefaultRootsFromEnvironment();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace np
