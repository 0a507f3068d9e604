// The SDL side of input: turns SDL events into fed input and applies the cursor state. Only the
// window backend includes this header.
#pragma once
#include <memory>

#include "engine/input/input.hpp"

union SDL_Event;

namespace np::sdl {

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event; answers whether it was input. Window points are scaled to drawable pixels
  // and flipped to a bottom-left origin.
  bool Handle(const SDL_Event& event, InputSystem& input, Vec2 windowPoints, Vec2 drawablePixels);
  // Shows, hides, locks or frees the mouse cursor as the input state asks.
  void ApplyCursor(const InputSystem& input);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace np::sdl
