// The application's place on the device: focus and background, quitting, frame rate and the
// screen. The window backend (desktop/phone) raises the events and applies the settings; headless
// runs keep the values and raise nothing unless a test or script does.
#pragma once
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/core/world.hpp"

namespace np {

// Per-world state behind Application and Screen.
class ApplicationState final : public EngineSystem {
 public:
  explicit ApplicationState(World&) {}

  // Raised with false when the window loses focus and true when it gets it back.
  Event<bool> ApplicationFocus;
  // Raised with true when the application goes to the background (minimised, phone home
  // button) and false when it comes back. The game pauses and mutes while paused.
  Event<bool> ApplicationPause;

  bool focused = true;
  bool paused = false;
  bool quitRequested = false;
  int targetFrameRate = -1;  // -1: follow vsync / no cap
  int sleepTimeout = -2;     // Screen::kSystemSetting
  bool fullScreen = false;
  bool vSync = true;
  int refreshRate = 60;
  bool headless = true;
};

class Application {
 public:
  static Event<bool>& ApplicationFocus();
  static Event<bool>& ApplicationPause();
  static bool isFocused();
  static bool isPaused();
  // Backends call these on window events; they update the state and raise the events (only on a
  // change, so repeated window notifications raise nothing twice).
  static void SetFocused(bool focused);
  static void SetPaused(bool paused);

  // Frames per second the main loop aims for; -1 runs at the display's pace (vsync) or as fast as
  // it can headless. Values below 10 other than -1 are raised to 10.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  static void Quit();
  static bool quitRequested();

  // True when there is no window (tests, the headless runner).
  static bool isHeadless();

  static ApplicationState& State() { return World::Current().GetSystem<ApplicationState>(); }
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int width();
  static int height();
  static bool fullScreen();
  static void SetFullScreen(bool on);
  static bool vSync();
  static void SetVSync(bool on);
  // The display's refresh rate in Hz (60 headless).
  static int refreshRate();
  // kNeverSleep keeps the screen on; kSystemSetting follows the device.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

}  // namespace np
