// The headless runner refuses option values it cannot use, naming the option, before it runs.
#include <gtest/gtest.h>

#include "tools/run_tool.hpp"

namespace np {
namespace {

TEST(RunnerOptions, BadNumbersAreRefusedNamingTheOption) {
  const std::string rooms = std::string(NIGHTPAW_RUNNER_DATA) + "/rooms.json";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;  // a part of what the runner printed
  };
  const Case cases[] = {
      {{"--frames", "abc"}, 2, "--frames needs a whole number from 0 to 10000000, got \"abc\""},
      {{"--frames", "-3"}, 2, "--frames needs a whole number from 0 to 10000000, got \"-3\""},
      {{"--frames", "12.5"}, 2, "--frames needs a whole number"},
      {{"--frames", "99999999999"}, 2, "--frames needs a whole number"},
      {{"--frames"}, 2, "--frames needs a value"},
      {{"--seconds", "soon"}, 2, "--seconds needs a number from 0 to 100000, got \"soon\""},
      {{"--seconds", "-1"}, 2, "--seconds needs a number"},
      {{"--seconds", "inf"}, 2, "--seconds needs a number"},
      {{"--seconds", "100000", "--frame-delta", "0.001"}, 2, "--seconds makes more than 10000000 frames"},
      {{"--seed", "-1"}, 2, "--seed needs a whole number"},
      {{"--seed", "7x"}, 2, "--seed needs a whole number"},
      {{"--frame-delta", "0"}, 2, "--frame-delta needs a number from 0.0001 to 1, got \"0\""},
      {{"--frame-delta", ""}, 2, "--frame-delta needs a number"},
      // Options of the runner hooks read their numbers the same way.
      {{"--screenshot-frame", "0"}, 2, "--screenshot-frame needs a whole number from 1 to 10000000, got \"0\""},
      {{"--quality", "high"}, 2, "--quality needs a whole number from 0 to 2, got \"high\""},
      {{"--quality", "3"}, 2, "--quality needs a whole number from 0 to 2"},
      {{"--ads", "load=soon"}, 2, "--ads: bad advert setting \"load=soon\""},
      {{"--ads", "lang=99"}, 2, "--ads: bad advert setting \"lang=99\""},
      // Good values run.
      {{"--scene-file", rooms, "--frames", "3", "--seed", "18446744073709551615", "--frame-delta", "0.02", "--quality", "0",
        "--stats"},
       0, "frames 3 "},
      {{"--scene-file", rooms, "--seconds", "0.1", "--frame-delta", "0.05", "--stats"}, 0, "frames 2 "},
  };
  for (const Case& c : cases) {
    const auto run = test::RunTool(NIGHTPAW_SIM, c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << shown << "\n" << run.output;
  }
}

}  // namespace
}  // namespace np
