// nightpaw: the desktop game. Opens the window and runs the start-up scene through the scene
// manager until the player quits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/game_data.hpp"

namespace {

void Usage() {
  std::printf(
      "usage: nightpaw [--fullscreen] [--size WIDTHxHEIGHT] [--no-vsync] [--scene NAME]\n"
      "                [--screenshot-folder DIR]\n"
      "Keys: F11 or Alt+Return full screen, F12 screenshot.\n");
}

}  // namespace

// The exit code tells the failures apart: 64 for a bad command line, 2 for incomplete data or a
// scene that did not load, 1 for a window that did not open.
int main(int argc, char** argv) {
  np::WindowOptions window;
  std::string scene;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value matches no branch below, so a bare "--size" is
    // reported as an unknown option.
    const bool hasValue = i + 1 < argc;
    if (a == "--fullscreen") {
      window.fullScreen = true;
    } else if (a == "--no-vsync") {
      window.vSync = false;
    } else if (a == "--size" && hasValue) {
      int w = 0, h = 0;
      // Both numbers must be read: "1280x720" gives 2 and passes, "1280" gives 1 and is refused,
      // and "300x400" fails on its width. The increment steps over the value so that the loop does
      // not take it for an option.
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 320 || h < 200) {
        std::fprintf(stderr, "nightpaw: --size needs WIDTHxHEIGHT, at least 320x200\n");
        return 64;
      }
      window.width = w;
      window.height = h;
    } else if (a == "--scene" && hasValue) {
      scene = argv[++i];
    } else if (a == "--screenshot-folder" && hasValue) {
      window.screenshotFolder = argv[++i];
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "nightpaw: unknown option %s\n", a.c_str());
      Usage();
      return 64;
    }
  }

  np::World world;
  np::ProjectSettings::Load();
  // Checked before the window opens, so incomplete data ends in a message without a window
  // appearing.
  if (!np::CheckGameData()) {
    std::fprintf(stderr, "nightpaw: the game's data is incomplete (see the log above); build the project again\n");
    return 2;
  }
  if (!np::Window::Open(world, window)) {
    std::fprintf(stderr, "nightpaw: the window could not be opened (see the log above)\n");
    return 1;
  }
  auto& scenes = world.GetSystem<np::SceneManager>();
  // Without --scene the scene at index 0 starts.
  if (!(scene.empty() ? scenes.LoadScene(0) : scenes.LoadScene(scene))) {
    std::fprintf(stderr, "nightpaw: the start-up scene did not load (see the log above)\n");
    return 2;
  }
  np::RunMainLoop(world);
  return 0;
}
