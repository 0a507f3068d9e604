// What the game knows about the machine it runs on: the platform code, quitting, and the
// screen's refresh rate and sleep control.
#pragma once
#include <functional>

namespace nightpaw {

// Platform codes; GameSessionData::CurrentPlatform holds one of them (0 until start-up sets it).
struct PlatformCode {
  static constexpr int ANDROID = 1;
  static constexpr int IOS = 2;
  static constexpr int WEBGJ = 3;
  static constexpr int STANDALONE = 4;
};

class Platform {
 public:
  // Asks the application to quit; the frame loop's owner decides how (the window closes, the
  // headless runner stops). Without a handler the request is only remembered.
  static void Quit();
  static bool QuitRequested();
  static void SetQuitHandler(std::function<void()> handler);

  // Keeps the screen from dimming or sleeping while the game runs.
  static void KeepScreenOn(bool on);
  static bool ScreenKeptOn();

  // The screen's refresh rate as a fraction (numerator / denominator), and the frame rate the
  // game asks the engine for.
  struct RefreshRate {
    unsigned numerator = 60;
    unsigned denominator = 1;
  };
  static RefreshRate ScreenRefreshRate();
  static void SetScreenRefreshRate(RefreshRate rate);  // the window layer, and tests
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();

  // Forgets every request (tests).
  static void Reset();
};

}  // namespace nightpaw
