// The interface system: lays out every canvas, routes touches, keys and the gamepad to widgets,
// and fills the renderer's interface draw list each frame. Works the same headless (layout,
// routing and text shaping need no drawing context).
//
// Frame: at the start of the frame (after input is read) touches that begin on an interactable
// widget are claimed for it, held fingers drag it and lifted fingers release it; arrows, Tab and
// the d-pad move the selection between the buttons of canvases with keyboard navigation, Enter
// and the gamepad's A press the selected one. After LateUpdate every canvas is laid out again
// and drawn, so what game code changed during the frame shows in the same frame.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/ui_draw.hpp"

namespace np {

class Canvas;
class Graphic;
class RectTransform;
class Selectable;

class UiSystem final : public EngineSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;
  static UiSystem& Get() { return World::Current().GetSystem<UiSystem>(); }

  // The screen's safe area in pixels (origin bottom-left). Unset, it is the whole screen; the
  // phone build sets it from the device, tests set it to simulate a notch.
  void SetSafeArea(const UiRect& pixels) { safeArea_ = pixels; }
  void ClearSafeArea() { safeArea_.reset(); }
  UiRect safeArea() const;
  Vec2 screenSize() const;

  // Density: screen pixels per density-independent pixel (1 on desktops; the phone build sets
  // it from the display). Used by Audit and for the minimum touch target.
  float pixelsPerDp = 1;
  static constexpr float kMinTouchTargetDp = 48;
  static constexpr float kMinBodyTextSp = 12;

  // Lays out every canvas now (it also happens every frame).
  void Layout() { LayoutAndDraw(nullptr); }
  // Lays out and draws into the draw list (what AfterLateUpdate does); none only lays out.
  void LayoutAndDraw(UiDrawList* list);

  // Keyboard and gamepad selection.
  Selectable* selected() const;
  void SetSelected(Selectable* s);

  // The widget that a touch beginning at this point would go to (none: the game gets it).
  Selectable* WidgetAt(Vec2 screenPoint);
  // Whether a touch beginning here would be kept from the game (a widget or a blocking graphic).
  bool BlocksTouchAt(Vec2 screenPoint);

  // Readability problems of the widgets laid out now at `pixelsPerDp`: interactable widgets
  // smaller than 48 dp on a side and texts smaller than 12 sp. Each names the object.
  std::vector<std::string> Audit(float pixelsPerDp);

  // Registration by canvases.
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  uint32_t layoutCount() const { return layoutCount_; }

  void BeginFrame() override;
  void AfterLateUpdate() override;
  int Order() const override { return -90; }  // after the input system

 private:
  // What the last layout found, in drawing order (valid until objects change).
  struct Hit {
    Selectable* widget = nullptr;  // or
    Graphic* blocker = nullptr;
    UiRect screen;
    int sortKey = 0;
    bool navigation = false;
  };
  struct Walk;
  void LayoutCanvas(Canvas& canvas, UiDrawList* list);
  void Visit(Walk& walk, GameObject& object, const UiRect* placed, const UiRect& parentRect, int sortKey, bool navigation);
  const Hit* HitAt(Vec2 p) const;
  void RouteTouches();
  void RouteKeys();

  World& world_;
  std::optional<UiRect> safeArea_;
  std::vector<Canvas*> canvases_;
  std::unordered_map<int, Ref<Selectable>> fingers_;  // finger id -> widget it pressed
  std::unordered_map<int, Vec2> pressPositions_;
  Ref<Selectable> selected_;
  uint32_t layoutCount_ = 0;
  std::vector<Hit> hits_;
  std::vector<std::pair<class Text*, float>> texts_;  // texts of the last layout, with their canvas scale
};

}  // namespace np
