// Small interface trees built in code, and fingers fed to the input system.
#pragma once
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "support/test_world.hpp"

namespace np::test {

class UiTest : public WorldTest {
 protected:
  UiTest() { SetScreen({1920, 1080}); }

  void SetScreen(Vec2 size) { input().FeedScreenSize(size); }
  InputSystem& input() { return world.GetSystem<InputSystem>(); }
  UiSystem& ui() { return world.GetSystem<UiSystem>(); }

  // A root canvas scaled from 1920 x 1080 by the screen's height.
  Canvas* MakeCanvas(const std::string& name = "Canvas") {
    GameObject* g = world.CreateObject(name);
    g->AddComponent<RectTransform>();
    return g->AddComponent<Canvas>();
  }

  RectTransform* MakeRect(Component& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          Vec2 position, Vec2 size) {
    GameObject* g = world.CreateObject(name, &parent.transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }
  // A centred rectangle of the given size at a position from the canvas's centre.
  RectTransform* MakeBox(Component& parent, const std::string& name, Vec2 position, Vec2 size) {
    return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  }

  // Finger gestures; each takes effect on the next frame.
  void Down(int id, Vec2 p) { input().FeedFinger(id, InputSystem::FingerEvent::Down, p); }
  void Move(int id, Vec2 p) { input().FeedFinger(id, InputSystem::FingerEvent::Move, p); }
  void Up(int id, Vec2 p) { input().FeedFinger(id, InputSystem::FingerEvent::Up, p); }
  void Tap(int id, Vec2 p) {
    Down(id, p);
    world.Step();
    Up(id, p);
    world.Step();
  }
  void Press(const std::string& key) {
    input().FeedKey(key, true);
    world.Step();
    input().FeedKey(key, false);
    world.Step();
  }
  static Vec2 Centre(const RectTransform& rt) {
    const UiRect r = rt.screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

inline void ExpectRect(const UiRect& actual, const UiRect& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace np::test
