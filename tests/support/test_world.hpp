// A deterministic world for tests, with the log captured and quiet.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace np::test {

inline WorldConfig DeterministicConfig(float frameDelta = 1.0f / 60.0f) {
  WorldConfig c;
  c.deterministic = true;
  c.frameDelta = frameDelta;
  c.seed = 1234;
  return c;
}

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : world(DeterministicConfig()) {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~WorldTest() override { Log::SetEcho(true); }
  World world;
};

// Where the source assets live (set by CTest; falls back to the working directory).
std::string AssetDir();
std::string GeneratedDir();

}  // namespace np::test
