// The game window: an SDL2 window with an OpenGL 3.3 core context (shaders also build for
// OpenGL ES 3.0), attached to a world so that it draws every frame and feeds input. Worlds
// without a window are headless: the same frame loop runs and nothing is drawn.
//
// Keys handled by the window itself: F11 or Alt+Return toggles full screen; F12 saves a
// screenshot (nightpaw-<n>.png in the screenshot folder).
#pragma once
#include <string>

namespace np {

class World;

struct WindowOptions {
  std::string title = "Nightpaw";
  int width = 1280;
  int height = 720;
  bool hidden = false;  // draw offscreen only (the runner's screenshots)
  bool resizable = true;
  bool fullScreen = false;
  bool vSync = true;
  bool mouseActsAsTouch = true;  // desktop: the left button drives touch code
  std::string screenshotFolder = ".";
};

class Window {
 public:
  // Opens the window and attaches drawing and input to the world. Answers false (logged) when no
  // display or no suitable OpenGL is available; the world then stays headless.
  static bool Open(World& world, const WindowOptions& options = {});
  static bool IsOpen(World& world);
};

// Runs frames until Application::Quit(): steps the world, keeps to the target frame rate
// (Application::SetTargetFrameRate) and idles while the application is in the background.
void RunMainLoop(World& world);

}  // namespace np
