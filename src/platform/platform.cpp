/*
 * Keeps what the game asks for (quitting, screen, frame rate) in one shared record that callers
 * read back; no call here reaches the operating system.
 */
#include "platform/platform.hpp"

#include "engine/core/log.hpp"

namespace nightpaw {
namespace {
struct PlatformState {
  bool quitRequested = false;
  std::function<void()> quitHandler;
  bool screenKeptOn = false;
  Platform::RefreshRate refresh;
  int targetFrameRate = -1;  // -1: the engine's default
};
PlatformState& State() {
  static PlatformState s;
  return s;
}
}  // namespace

void Platform::Quit() {
  np::Log::Info("Application quit requested");
  // Set before the handler runs, so a handler that asks QuitRequested() already gets true.
  State().quitRequested = true;
  if (State().quitHandler) State().quitHandler();
}
bool Platform::QuitRequested() { return State().quitRequested; }
void Platform::SetQuitHandler(std::function<void()> handler) { State().quitHandler = std::move(handler); }

void Platform::KeepScreenOn(bool on) { State().screenKeptOn = on; }
bool Platform::ScreenKeptOn() { return State().screenKeptOn; }

Platform::RefreshRate Platform::ScreenRefreshRate() { return State().refresh; }
void Platform::SetScreenRefreshRate(RefreshRate rate) {
  if (rate.denominator == 0) rate.denominator = 1;  // a display that reports 0/0 counts as 0 Hz
  State().refresh = rate;
}
void Platform::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
int Platform::TargetFrameRate() { return State().targetFrameRate; }

// Assigning a fresh record also drops the quit handler, which has to be set again, and puts the
// frame rate back to -1.
void Platform::Reset() { State() = PlatformState{}; }

}  // namespace nightpaw
