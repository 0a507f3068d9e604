// End to end: the headless runner, driven only by scripted input, goes from start-up through the
// menus into the house, sleeps in the bed and wakes on the second day. It keeps the recorded
// input format (timed touches and mouse motion) working; the first day as designers write it is
// the walkthrough tests/walkthroughs/first_day.walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Runs the first day through the runner; `overlay` is an asset root searched first (empty: none).
struct DayRun {
  int status = -1;
  std::string output;
  nlohmann::json prefs;
};
DayRun RunFirstDay(const fs::path& dir, const std::string& overlay) {
  fs::create_directories(dir);
  const fs::path prefs = dir / "prefs.json";
  const fs::path log = dir / "run.log";
  const std::string env = overlay.empty() ? "" : "NIGHTPAW_GENERATED=\"" + overlay + "\" ";
  const std::string command = env + "\"" + NIGHTPAW_SIM + "\" --prefs \"" + prefs.string() + "\" --input \"" +
                              NIGHTPAW_E2E_INPUT + "\" --seconds 75 --ads lang=10 > \"" + log.string() + "\" 2>&1";
  DayRun run;
  run.status = std::system(command.c_str());
  std::ifstream logIn(log);
  run.output.assign((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
  std::ifstream in(prefs);
  if (in) run.prefs = nlohmann::json::parse(in, nullptr, false);
  return run;
}

TEST(FirstDay, FromStartUpThroughTheMenusToTheSecondDay) {
  const fs::path dir = fs::temp_directory_path() / ("nightpaw-e2e-" + std::to_string(::getpid()));
  const DayRun run = RunFirstDay(dir, "");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* scene : {"MenuScene", "DifficultyScene", "DayMenuScene", "Game"})
    EXPECT_NE(run.output.find(std::string("Scene \"") + scene + "\" loaded"), std::string::npos) << scene << "\n" << run.output;
  ASSERT_TRUE(run.prefs.is_object() && run.prefs.contains("values")) << "no preference file was written\n" << run.output;
  EXPECT_EQ(run.prefs["values"].value("saved_day", 0), 2) << run.prefs.dump() << "\n" << run.output;
  fs::remove_all(dir);
}

// A damaged sound on the way to bed (the alarm clock that rings when the day ends) is reported
// and stays silent; the day is still saved.
TEST(FirstDay, ADamagedAlarmClockSoundStillSavesTheDay) {
  const fs::path dir = fs::temp_directory_path() / ("nightpaw-e2e-damaged-" + std::to_string(::getpid()));
  const fs::path overlay = dir / "overlay";
  fs::create_directories(overlay / "sounds" / "house");
  std::ofstream(overlay / "sounds" / "house" / "alarm_clock.ogg", std::ios::binary)
      << std::string("OggS\0\x02", 6) << std::string(4000, '\x5a');
  const DayRun run = RunFirstDay(dir / "run", overlay.string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Sound \"sounds/house/alarm_clock.ogg\": damaged Ogg Vorbis stream"), std::string::npos)
      << run.output;
  ASSERT_TRUE(run.prefs.is_object() && run.prefs.contains("values")) << run.output;
  EXPECT_EQ(run.prefs["values"].value("saved_day", 0), 2) << run.prefs.dump() << "\n" << run.output;
  fs::remove_all(dir);
}

}  // namespace
