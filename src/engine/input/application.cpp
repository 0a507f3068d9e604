/*
 * Keeps the focus, pause, quit, frame rate and display settings of the current world in its
 * ApplicationState. The setters store values for the window backend to act on; those for focus and
 * pause also release held input and raise an event when the value changes. Screen takes its size
 * from Input instead of holding a second copy.
 */
#include "engine/input/application.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace np {

Event<bool>& Application::ApplicationFocus() { return State().ApplicationFocus; }
Event<bool>& Application::ApplicationPause() { return State().ApplicationPause; }
bool Application::isFocused() { return State().focused; }
bool Application::isPaused() { return State().paused; }

void Application::SetFocused(bool focused) {
  auto& s = State();
  if (s.focused == focused) return;
  // Stored before the event is raised, so a handler that asks isFocused() gets the new value.
  s.focused = focused;
  // Keys held while focus leaves would otherwise stay down forever.
  if (!focused) Input::System().ReleaseAll();
  s.ApplicationFocus.Raise(focused);
}

void Application::SetPaused(bool paused) {
  auto& s = State();
  if (s.paused == paused) return;
  s.paused = paused;
  // A pause can follow a focus loss that already queued the same releases; the second set finds
  // nothing held and has no effect.
  if (paused) Input::System().ReleaseAll();
  s.ApplicationPause.Raise(paused);
}

int Application::targetFrameRate() { return State().targetFrameRate; }
// 0 and -5 become -1, 5 becomes 10, 60 stays 60.
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : std::max(fps, 10); }
void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }
bool Application::isHeadless() { return State().headless; }

int Screen::width() { return static_cast<int>(Input::screenSize().x); }
int Screen::height() { return static_cast<int>(Input::screenSize().y); }
bool Screen::fullScreen() { return Application::State().fullScreen; }
void Screen::SetFullScreen(bool on) { Application::State().fullScreen = on; }
bool Screen::vSync() { return Application::State().vSync; }
void Screen::SetVSync(bool on) { Application::State().vSync = on; }
int Screen::refreshRate() { return Application::State().refreshRate; }
int Screen::sleepTimeout() { return Application::State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) {
  // -1 stays, -7 becomes kSystemSetting, 0 and 30 pass through.
  Application::State().sleepTimeout = value == kNeverSleep ? kNeverSleep : value < 0 ? kSystemSetting : value;
}

}  // namespace np
