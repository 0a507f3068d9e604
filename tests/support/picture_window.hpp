// The hidden window the picture tests draw in: 1280 x 720 (the size of the pictures in docs/)
// unless told, every drawn frame handed to `onFrame`. Call from SetUp; without a display the test
// is skipped (the test script starts Xvfb), so SetUp returns when IsSkipped() or HasFatalFailure().
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"

namespace np::test {

inline void OpenPictureWindow(World& world, std::function<void(int, int, const std::vector<uint8_t>&)> onFrame, int width = 1280,
                              int height = 720) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test script starts Xvfb)";
  WindowOptions o;
  o.hidden = true;
  o.width = width;
  o.height = height;
  ASSERT_TRUE(Window::Open(world, o)) << Log::Entries().back().message;
  world.GetSystem<RenderSystem>().onFrameDrawn = std::move(onFrame);
}

}  // namespace np::test
