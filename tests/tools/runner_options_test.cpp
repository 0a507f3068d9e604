// The headless runner refuses option values it cannot use, naming the option, before it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/run_tool.hpp"

namespace np {
namespace {

// Each case starts the runner as a new process, so nothing carries over from one set of options to
// the next.
TEST(RunnerOptions, BadNumbersAreRefusedNamingTheOption) {
  // Only the good cases name this scene file. The refused ones do without it, because a bad option
  // must stop the runner first.
  const std::string rooms = std::string(NIGHTPAW_RUNNER_DATA) + "/rooms.json";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;  // a part of what the runner printed
  };
  // Some cases lie on an edge. 100000 seconds at 0.001 a frame are each in range, but together
  // make 100000000 frames, ten times the limit. The good seed is the largest unsigned 64-bit
  // number, so reading it as a signed one would fail. 0.1 seconds at 0.05 a frame gives 2 frames,
  // and the space after "frames 2 " keeps 20 from matching. The empty --frame-delta reaches the
  // runner as a real, empty argument because RunTool puts quotes around each one.
  const Case cases[] = {
      {{"--frames", "abc"}, 64, "--frames needs a whole number from 0 to 10000000, got \"abc\""},
      {{"--frames", "-3"}, 64, "--frames needs a whole number from 0 to 10000000, got \"-3\""},
      {{"--frames", "12.5"}, 64, "--frames needs a whole number"},
      {{"--frames", "99999999999"}, 64, "--frames needs a whole number"},
      {{"--frames"}, 64, "--frames needs a value"},
      {{"--seconds", "soon"}, 64, "--seconds needs a number from 0 to 100000, got \"soon\""},
      {{"--seconds", "-1"}, 64, "--seconds needs a number"},
      {{"--seconds", "inf"}, 64, "--seconds needs a number"},
      {{"--seconds", "100000", "--frame-delta", "0.001"}, 64, "--seconds makes more than 10000000 frames"},
      {{"--seed", "-1"}, 64, "--seed needs a whole number"},
      {{"--seed", "7x"}, 64, "--seed needs a whole number"},
      {{"--frame-delta", "0"}, 64, "--frame-delta needs a number from 0.0001 to 1, got \"0\""},
      {{"--frame-delta", ""}, 64, "--frame-delta needs a number"},
      // Options of the runner hooks read their numbers the same way.
      {{"--screenshot-frame", "0"}, 64, "--screenshot-frame needs a whole number from 1 to 10000000, got \"0\""},
      {{"--quality", "high"}, 64, "--quality needs a whole number from 0 to 2, got \"high\""},
      {{"--quality", "3"}, 64, "--quality needs a whole number from 0 to 2"},
      {{"--ads", "load=soon"}, 64, "--ads: bad advert setting \"load=soon\""},
      {{"--ads", "lang=99"}, 64, "--ads: bad advert setting \"lang=99\""},
      {{"--bogus"}, 64, "unknown option \"--bogus\""},
      // A long value is shown by its start and its length, never whole.
      {{"--frames", std::string(5000, '7')}, 64, "got \"77777777777777777777777777777777…\" (5000 characters)"},
      // Good values run.
      {{"--scene-file", rooms, "--frames", "3", "--seed", "18446744073709551615", "--frame-delta", "0.02", "--quality", "0",
        "--stats"},
       0, "frames 3 "},
      {{"--scene-file", rooms, "--seconds", "0.1", "--frame-delta", "0.05", "--stats"}, 0, "frames 2 "},
  };
  for (const Case& c : cases) {
    const auto run = test::RunTool(NIGHTPAW_SIM, c.args);
    // The arguments are printed with each failure, since the loop would otherwise not tell which
    // case went wrong.
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << shown << "\n" << run.output;
  }
}

// A scripted run proves something only when its script is sound and played to its end.
TEST(RunnerOptions, AnInputScriptMustBeSoundAndPlayedOut) {
  namespace fs = std::filesystem;
  // The process number keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("nightpaw-input-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Writes one script and answers its full path. The stream is a temporary that closes at the end
  // of its statement, so the text is on disk before the path is handed out.
  auto script = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const std::string rooms = std::string(NIGHTPAW_RUNNER_DATA) + "/rooms.json";
  struct Case {
    std::string script;
    const char* frames;
    int status;
    const char* output;
  };
  // Building this array writes the scripts, so they are all there before the first run. With 10
  // frames, an event at frame 50 is never reached and gives status 1, yet the same late event is
  // accepted after a quit at frame 2. The missing script is a path that nothing wrote.
  const Case cases[] = {
      {script("bad.input", "f2 key space down\nf3 wiggle\n"), "10", 64, "bad.input:2: unknown event \"wiggle\""},
      {script("long.input", "f2 key space down\nf50 key space up\n"), "10", 1, "before the script's last event"},
      {script("good.input", "f2 key space down\nf5 key space up\n"), "10", 0, ""},
      {script("quits.input", "f2 quit\nf50 key space up\n"), "10", 0, ""},
      {(dir / "missing.input").string(), "10", 64, "cannot be read"},
  };
  for (const Case& c : cases) {
    // The scene and the frame count are good in each case, so the script alone decides the status.
    const auto run = test::RunTool(NIGHTPAW_SIM, {"--scene-file", rooms, "--frames", c.frames, "--input", c.script});
    EXPECT_EQ(run.status, c.status) << c.script << "\n" << run.output;
    // An empty expected text is found in any output, so for those cases only the status counts.
    EXPECT_NE(run.output.find(c.output), std::string::npos) << c.script << "\n" << run.output;
  }
  // The loop uses EXPECT and not ASSERT, so a failed case does not return early and leave the
  // folder behind.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace np
