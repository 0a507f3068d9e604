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

TEST(FirstDay, FromStartUpThroughTheMenusToTheSecondDay) {
  const fs::path dir = fs::temp_directory_path() / ("nightpaw-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path prefs = dir / "prefs.json";
  const fs::path log = dir / "run.log";
  const std::string command = std::string("\"") + NIGHTPAW_SIM + "\" --prefs \"" + prefs.string() + "\" --input \"" +
                              NIGHTPAW_E2E_INPUT + "\" --seconds 75 --ads lang=10 > \"" + log.string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logIn(log);
  const std::string output((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
  ASSERT_EQ(status, 0) << output;
  for (const char* scene : {"MenuScene", "DifficultyScene", "DayMenuScene", "Game"})
    EXPECT_NE(output.find(std::string("Scene \"") + scene + "\" loaded"), std::string::npos) << scene << "\n" << output;

  std::ifstream in(prefs);
  ASSERT_TRUE(in) << "no preference file was written\n" << output;
  const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(data.is_object() && data.contains("values")) << data.dump();
  EXPECT_EQ(data["values"].value("saved_day", 0), 2) << data.dump() << "\n" << output;
  fs::remove_all(dir);
}

}  // namespace
