// The SDL2 window: GL context, event pump, window state (full screen, vsync, screen sleep,
// focus and background) and the frame loop with its frame cap.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/application.hpp"
#include "engine/input/impl/sdl_input.hpp"
#include "engine/input/input.hpp"
#include "engine/render/impl/gl.hpp"
#include "engine/render/impl/gl_renderer.hpp"
#include "engine/render/impl/gpu_types.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"

namespace np {
namespace {

// Ids count up from 1, so 0 stays free to mean no context, and GPU objects left over from a
// destroyed context don't match the one made after it.
uint32_t NextContextId() {
  static uint32_t next = 0;
  return ++next;
}

// Everything that belongs to one window. The backend and the input pump share it through a
// shared_ptr, so the window and its context last until both are gone.
struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  WindowOptions options;
  bool fullScreen = false;
  bool vSync = true;
  int sleep = Screen::kSystemSetting;
  int screenshots = 0;
  bool screenshotWanted = false;

  // Also runs when Open gives up halfway, hence the null checks. The renderer goes first, with its
  // context current, because its GL objects can't be freed once the context is deleted. Setting
  // the id to 0 then makes textures and meshes that outlive the window skip their GL deletes.
  ~WindowState() {
    if (gl) SDL_GL_MakeCurrent(window, gl);
    renderer.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    CurrentGlContext() = 0;
    if (window) SDL_DestroyWindow(window);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Vec2 WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // Pixels, which on a high-DPI screen can outnumber the units of WindowSize: a 1280x720 window
  // may have 2560x1440 of them. A hidden window, or one that reports no area, gets the size asked
  // for in the options, which Open keeps at 16 or more.
  Vec2 DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (options.hidden || w <= 0 || h <= 0) return {static_cast<float>(options.width), static_cast<float>(options.height)};
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  // Applies what gameplay asked of the screen since the last frame.
  void Sync(ApplicationState& app) {
    if (app.fullScreen != fullScreen && !options.hidden) {
      if (SDL_SetWindowFullscreen(window, app.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning("Full screen unavailable: ", SDL_GetError());
      // Recorded even when the switch failed, so that a refused request is warned about once and
      // not tried again every frame.
      fullScreen = app.fullScreen;
    }
    if (app.vSync != vSync) {
      SDL_GL_SetSwapInterval(app.vSync ? 1 : 0);
      vSync = app.vSync;
    }
    if (app.sleepTimeout != sleep) {
      sleep = app.sleepTimeout;
      // Every value but kNeverSleep lets the screen sleep again; the number of seconds itself is
      // not passed to SDL.
      if (sleep == Screen::kNeverSleep)
        SDL_DisableScreenSaver();
      else
        SDL_EnableScreenSaver();
    }
  }
};

class SdlBackend final : public RenderBackend {
 public:
  explicit SdlBackend(std::shared_ptr<WindowState> s) : s_(std::move(s)) {}
  void DrawFrame(RenderSystem& system, RenderStats& stats) override {
    // Sync comes before the size is read, so a switch to or from full screen is asked for before
    // the frame is sized.
    s_->Sync(Application::State());
    const Vec2 size = s_->DrawableSize();
    s_->renderer->DrawFrame(system, stats, static_cast<int>(size.x), static_cast<int>(size.y));
    if (s_->screenshotWanted) {
      // Cleared before saving, so one key press makes one attempt even if it fails. The counter is
      // raised first, which makes the first file nightpaw-1.png.
      s_->screenshotWanted = false;
      const std::string path = s_->options.screenshotFolder + "/nightpaw-" + std::to_string(++s_->screenshots) + ".png";
      if (system.SaveScreenshot(path)) Log::Info("Screenshot saved to ", path);
    }
  }
  bool ReadPixels(int& w, int& h, std::vector<uint8_t>& rgba) override { return s_->renderer->ReadPixels(w, h, rgba); }
  void Finish() override { glFinish(); }
  void Present() override {
    if (s_->options.hidden) return;
    const Vec2 size = s_->DrawableSize();
    s_->renderer->BlitToScreen(static_cast<int>(size.x), static_cast<int>(size.y));
    SDL_GL_SwapWindow(s_->window);
  }

 private:
  std::shared_ptr<WindowState> s_;
};

class SdlPump final : public InputSource {
 public:
  explicit SdlPump(std::shared_ptr<WindowState> s) : s_(std::move(s)) {}
  void Poll(InputSystem& input) override {
    SDL_Event e;
    // Read once for the whole batch, so every event of this poll is handled with the same sizes. A
    // resize that arrives in the loop reaches input through the fresh DrawableSize fed at the end.
    const Vec2 window = s_->WindowSize(), drawable = s_->DrawableSize();
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
            case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: Application::SetPaused(false); break;
            default: break;
          }
          break;
        case SDL_KEYDOWN:
          // F11 or Alt+Enter toggles full screen on the first press only, as key repeat would flip
          // it back and forth. The break keeps that press from reaching the game's input.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            Screen::SetFullScreen(!Screen::fullScreen());
            break;
          }
          // Only a flag is set here, because the picture has to wait until DrawFrame has drawn a
          // frame. The key still goes on to the input system.
          if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) s_->screenshotWanted = true;
          sdl_.Handle(e, input, window, drawable);
          break;
        default: sdl_.Handle(e, input, window, drawable); break;
      }
    }
    input.FeedScreenSize(s_->DrawableSize());
    sdl_.ApplyCursor(input);
  }

 private:
  std::shared_ptr<WindowState> s_;
  sdl::SdlInput sdl_;
};

// Leaves in `gles` the kind of the last attempt, which Open passes to the renderer. When both
// attempts fail, s.gl is null and the destructor skips the context.
bool CreateContext(WindowState& s, bool& gles) {
  // Desktop GL 3.3 core first, then OpenGL ES 3.0 (what phones and some drivers offer).
  for (int attempt = 0; attempt < 2; ++attempt) {
    gles = attempt == 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    if ((s.gl = SDL_GL_CreateContext(s.window))) return true;
  }
  return false;
}

}  // namespace

bool Window::Open(World& world, const WindowOptions& options) {
  if (IsOpen(world)) return true;
  // Stops SDL from making touch events out of the mouse and mouse events out of touches, so one
  // press isn't reported twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Without a display a hidden window can still draw through EGL's surfaceless offscreen context.
    const std::string why = SDL_GetError();
    // The comma expression runs only for a hidden window: it picks the offscreen driver, then
    // tries the video start once more. The log shows the first error, saved in `why` before the
    // second try can replace it.
    if (!options.hidden || (SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"), SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) {
      Log::Error("No window: ", why);
      return false;
    }
  }
  // From here on an early return drops the last reference to the state, and its destructor undoes
  // whatever has been set up so far, the video subsystem included.
  auto s = std::make_shared<WindowState>();
  s->options = options;
  s->options.width = std::max(options.width, 16);
  s->options.height = std::max(options.height, 16);
  // SDL uses these attributes when it creates the window, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable && !options.hidden) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullScreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s->options.width,
                               s->options.height, flags);
  if (!s->window) {
    Log::Error("No window: ", SDL_GetError());
    return false;
  }
  bool gles = false;
  if (!CreateContext(*s, gles)) {
    Log::Error("No OpenGL 3.3 or OpenGL ES 3.0 context: ", SDL_GetError());
    return false;
  }
  // Must come before the renderer is made: a GPU object marked with context 0 would never be freed
  // by its destructor.
  CurrentGlContext() = NextContextId();
  s->renderer = std::make_unique<GlRenderer>();
  std::string error;
  s->renderer->SetDrawsToWindow(!options.hidden);
  if (!s->renderer->Init(gles, error)) {
    Log::Error("Renderer shaders failed to build: ", error);
    return false;
  }
  s->vSync = options.vSync;
  if (SDL_GL_SetSwapInterval(options.vSync ? 1 : 0) != 0 && options.vSync && !options.hidden) Log::Warning("No vsync: ", SDL_GetError());
  // The state here and the application's are set to the same values, so the first Sync finds no
  // full screen or vsync change to apply.
  s->fullScreen = options.fullScreen && !options.hidden;

  auto& app = world.GetSystem<ApplicationState>();
  app.headless = false;
  app.fullScreen = s->fullScreen;
  app.vSync = s->vSync;
  SDL_DisplayMode mode;
  // SDL reports a rate of 0 when it doesn't know it; the value already in the application state is
  // kept then.
  if (SDL_GetWindowDisplayMode(s->window, &mode) == 0 && mode.refresh_rate > 0) app.refreshRate = mode.refresh_rate;
  s->sleep = app.sleepTimeout;

  auto& input = world.GetSystem<InputSystem>();
  input.SetMouseActsAsTouch(options.mouseActsAsTouch);
  input.FeedScreenSize(s->DrawableSize());
  input.AddSource(std::make_unique<SdlPump>(s));
  world.GetSystem<RenderSystem>().SetBackend(std::make_unique<SdlBackend>(s));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info("Window ", s->options.width, "x", s->options.height, options.hidden ? " (hidden)" : "", ", ",
            gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " on ", renderer ? renderer : "unknown renderer");
  return true;
}

// A window counts as open once the render system has a backend, which Open sets only after
// everything that can fail has succeeded.
bool Window::IsOpen(World& world) {
  auto* rs = world.FindSystem<RenderSystem>();
  return rs && rs->backend();
}

// Steps the world until quitting is requested, at least once if it wasn't at the start. Each frame
// has a deadline: at 50 frames a second a step of 5 ms is followed by about 15 ms of sleep.
void RunMainLoop(World& world) {
  using Clock = std::chrono::steady_clock;
  auto& app = world.GetSystem<ApplicationState>();
  auto next = Clock::now();
  while (!app.quitRequested) {
    world.Step();
    // In the background the game idles at a few frames a second instead of spinning.
    const int fps = app.paused ? 10 : app.targetFrameRate;
    // Zero or less means no cap. The deadline is still moved along, so that a cap set later counts
    // from the latest frame.
    if (fps <= 0) {
      next = Clock::now();
      continue;
    }
    // Counts from the previous deadline and not from the wake-up time, so late wake-ups don't add
    // up: after waking at 20.5 ms the next deadline is still 40 ms.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto now = Clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;  // running late: don't try to catch up with a burst of frames
  }
}

}  // namespace np
