#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
std::filesystem::path gDataRoot;
pid_t gOwner = 0;  // forked test helpers must not remove it
}

int main(int argc, char** argv) {
  // Nothing a test does may reach the player's own preference file: the data home of every test
  // process is a private temporary folder. It is removed after everything else that runs at exit
  // (the preference store saves then), hence registered first.
  gOwner = ::getpid();
  gDataRoot = std::filesystem::temp_directory_path() / ("nightpaw-test-" + std::to_string(gOwner));
  ::setenv("XDG_DATA_HOME", (gDataRoot / "data").c_str(), 1);
  std::atexit([] {
    if (::getpid() != gOwner) return;
    std::error_code ec;
    std::filesystem::remove_all(gDataRoot, ec);
  });

  // No test may reach a real sound card.
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
