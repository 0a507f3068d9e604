/*
 * Places the objects of every active root canvas and records what a touch could hit in a list that
 * touch routing, key navigation and the audit all read. That list holds raw pointers into live
 * objects, so each reader lays out again first instead of trusting an earlier pass. Input is
 * routed at the start of a frame, and the drawing pass follows late update. A finger stays tied to
 * the widget it pressed until it lifts, is cancelled, vanishes or the widget lets go of it.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/joystick.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace np {

namespace {

// Blends the width and height ratios as logarithms, so doubling and halving weigh the same. With a
// reference of 800 x 600, a screen of 1600 x 600 and a match of 0.5, the logs are 1 and 0 and the
// scale is 2^0.5, about 1.41. The lower limits keep the divisions and logarithms finite.
float CanvasScale(const Canvas& c, Vec2 screen) {
  if (c._scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(c._scaleFactor, 0.001f);
  const Vec2 ref = glm::max(c._referenceResolution, Vec2(1));
  const float lw = std::log2(std::max(screen.x, 1.0f) / ref.x), lh = std::log2(std::max(screen.y, 1.0f) / ref.y);
  const float m = std::clamp(c._matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

std::string PathOf(const GameObject& g) {
  std::string path = g.name();
  for (const Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

// Holds what stays the same for one root canvas. Whatever can differ between subtrees (rectangle,
// sort key, navigation) travels as arguments of Visit instead.
struct UiSystem::Walk {
  Canvas* root = nullptr;
  float scale = 1;
  Vec2 origin{0};
  UiDrawList* list = nullptr;
};

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

Vec2 UiSystem::screenSize() const { return world_.GetSystem<InputSystem>().screenSize(); }

UiRect UiSystem::safeArea() const {
  const Vec2 s = screenSize();
  const UiRect screen{0, 0, s.x, s.y};
  if (!safeArea_) return screen;
  const UiRect r = safeArea_->Intersect(screen);
  // An area with no overlap with the screen counts as unset, so canvases don't collapse to an
  // empty rectangle.
  return r.width > 0 && r.height > 0 ? r : screen;
}

void UiSystem::Register(Canvas* c) {
  // A canvas listed twice would be laid out and drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiSystem::Unregister(Canvas* c) { std::erase(canvases_, c); }

Selectable* UiSystem::selected() const { return selected_.Get(); }

void UiSystem::SetSelected(Selectable* s) {
  Selectable* old = selected_.Get();
  if (old == s) return;
  // Stored before the tints are updated, so selected() already gives the new widget while both
  // refresh.
  selected_ = s;
  if (old) old->UpdateTint();
  if (s) s->UpdateTint();
}

void UiSystem::LayoutAndDraw(UiDrawList* list) {
  ++layoutCount_;
  hits_.clear();
  texts_.clear();
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Stable, so canvases with the same order keep their registration order; later ones are drawn
  // and hit on top.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->_sortOrder < b->_sortOrder; });
  for (Canvas* c : roots) LayoutCanvas(*c, list);
}

void UiSystem::LayoutCanvas(Canvas& canvas, UiDrawList* list) {
  const Vec2 screen = screenSize();
  Walk walk;
  walk.root = &canvas;
  walk.scale = CanvasScale(canvas, screen);
  walk.list = list;
  const UiRect area = canvas._respectSafeArea ? safeArea() : UiRect{0, 0, screen.x, screen.y};
  walk.origin = {area.x, area.y};
  canvas.SetComputed(walk.scale, area);
  // Canvas units, not pixels: an area 1600 pixels wide at scale 2 is 800 units. It starts at zero
  // because the walk's origin carries the area's offset.
  const UiRect canvasRect{0, 0, area.width / walk.scale, area.height / walk.scale};
  Visit(walk, canvas.gameObject(), &canvasRect, canvasRect, canvas._sortOrder, canvas._keyboardNavigation);
}

// Goes through the components twice: first to collect the rectangle, canvas settings and layout
// group, then to act on them, so the order of components doesn't affect placement. Children come
// after their parent, which puts them later in hits_ and so on top at equal sort keys.
void UiSystem::Visit(Walk& walk, GameObject& object, const UiRect* placed, const UiRect& parentRect, int sortKey,
                     bool navigation) {
  RectTransform* rt = nullptr;
  LayoutGroup* group = nullptr;
  for (const auto& c : object.components()) {
    Component* comp = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(comp)) {
      rt = r;
    } else if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
      if (canvas == walk.root) continue;
      if (!canvas->enabled()) return;  // a disabled canvas hides its subtree
      // The sort key is a by-value argument, so an override reaches this subtree and not its
      // siblings. Navigation, by contrast, can be switched on by a nested canvas but not off.
      if (canvas->_overrideSorting) sortKey = canvas->_sortOrder;
      navigation = navigation || canvas->_keyboardNavigation;
    } else if (auto* g = dynamic_cast<LayoutGroup*>(comp); g && g->enabled()) {
      group = g;
    }
  }
  // A rectangle given by the canvas or a layout group wins over the object's own. An object
  // without a RectTransform passes its parent's rectangle on to its children.
  const UiRect rect = placed ? *placed : (rt ? rt->ComputeRect(parentRect) : parentRect);
  const UiRect screen{walk.origin.x + rect.x * walk.scale, walk.origin.y + rect.y * walk.scale, rect.width * walk.scale,
                      rect.height * walk.scale};
  if (rt) {
    rt->SetComputed(parentRect, rect, screen);
    rt->laidOutCanvas = walk.root;
  }
  for (const auto& c : object.components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    // Visuals are updated before the children are visited, so any change to their transforms
    // counts in this same pass.
    if (auto* s = dynamic_cast<Selectable*>(comp)) {
      if (auto* slider = dynamic_cast<Slider*>(s))
        slider->UpdateVisuals();
      else if (auto* joystick = dynamic_cast<FixedJoystick*>(s))
        joystick->UpdateVisuals();
      s->UpdateTint();
      // Recorded even when not interactable: it still covers what lies below, and the readers test
      // IsInteractable themselves.
      hits_.push_back({s, nullptr, screen, sortKey, navigation});
    } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
      if (walk.list) g->Draw(*walk.list, screen, walk.scale, sortKey);
      if (g->_raycastTarget) hits_.push_back({nullptr, g, screen, sortKey, false});
      if (auto* t = dynamic_cast<Text*>(g)) texts_.emplace_back(t, walk.scale);
    }
  }

  const auto& children = object.transform().children();
  if (!group) {
    for (Transform* child : children)
      if (child->gameObject().activeSelf()) Visit(walk, child->gameObject(), nullptr, rect, sortKey, navigation);
    return;
  }
  std::vector<RectTransform*> members;
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    if (!g.activeSelf()) continue;
    auto* crt = g.GetComponent<RectTransform>();
    const auto* element = g.GetComponent<LayoutElement>();
    if (crt && !(element && element->_ignoreLayout)) members.push_back(crt);
  }
  std::vector<UiRect> rects;
  // Arrange must give one rectangle per member, in the same order, because the loop below indexes
  // rects by member position.
  group->Arrange(rect, members, rects);
  size_t next = 0;
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    if (!g.activeSelf()) continue;
    // Members were collected in child order, so one cursor is enough. Children that ignore the
    // layout don't match it and are placed by their own RectTransform.
    const bool member = next < members.size() && members[next] == g.GetComponent<RectTransform>();
    Visit(walk, g, member ? &rects[next] : nullptr, rect, sortKey, navigation);
    if (member) ++next;
  }
}

const UiSystem::Hit* UiSystem::HitAt(Vec2 p) const {
  // Topmost first: the highest sort key, then the last drawn.
  const Hit* best = nullptr;
  for (const Hit& h : hits_)
    if (h.screen.Contains(p) && (!best || h.sortKey >= best->sortKey)) best = &h;
  return best;
}

Selectable* UiSystem::WidgetAt(Vec2 p) {
  Layout();
  const Hit* h = HitAt(p);
  // Only the topmost hit counts. A blocking graphic or a widget that is not interactable gives
  // none, even with a usable widget underneath.
  return h && h->widget && h->widget->IsInteractable() ? h->widget : nullptr;
}

bool UiSystem::BlocksTouchAt(Vec2 p) {
  Layout();
  const Hit* h = HitAt(p);
  // Each hit has either a widget or a blocker, so the widget is set whenever the blocker is null.
  return h && (h->blocker || h->widget->IsInteractable());
}

void UiSystem::BeginFrame() {
  // Touches go first because a press can move the selection that the keys then act on.
  RouteTouches();
  RouteKeys();
}

void UiSystem::AfterLateUpdate() {
  RenderSystem* render = world_.FindSystem<RenderSystem>();
  if (!render && canvases_.empty()) return;
  LayoutAndDraw(&world_.GetSystem<RenderSystem>().uiDrawList());
}

void UiSystem::RouteTouches() {
  InputSystem& input = world_.GetSystem<InputSystem>();
  const auto& touches = input.allTouches();
  // Held fingers count too: with no touches left they still need the clean-up at the end.
  if (touches.empty() && fingers_.empty()) return;
  bool laidOut = false;
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began) {
      if (canvases_.empty()) continue;
      // Laid out at most once for a run of new touches, and not at all when fingers are only held
      // or dragged.
      if (!laidOut) Layout(), laidOut = true;
      const Hit* h = HitAt(t.position);
      if (!h) continue;
      if (h->blocker) {
        // No entry goes into fingers_, so the later phases of this finger are skipped below while
        // the game still doesn't get it.
        input.CaptureTouch(t.fingerId);
        continue;
      }
      Selectable* w = h->widget;
      if (!w->IsInteractable()) continue;  // the game gets it
      input.CaptureTouch(t.fingerId);
      if (w->isPressed()) continue;  // a second finger on a held widget does nothing
      fingers_[t.fingerId] = w;
      pressPositions_[t.fingerId] = t.position;
      if (h->navigation && w->navigable()) SetSelected(w);
      w->OnPointerDown({t.fingerId, t.position, t.position});
      laidOut = false;  // its handlers may have changed what lies where
      continue;
    }
    auto it = fingers_.find(t.fingerId);
    if (it == fingers_.end()) continue;
    Selectable* w = it->second.Get();
    // A widget that was released, disabled or destroyed meanwhile lets the finger go.
    if (!w || w->pressedFinger() != t.fingerId) {
      fingers_.erase(it);
      pressPositions_.erase(t.fingerId);
      continue;
    }
    const PointerEvent e{t.fingerId, t.position, pressPositions_[t.fingerId]};
    switch (t.phase) {
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A widget that stops being interactable while held is cancelled. The entry stays for now;
        // the pressedFinger check above drops it once the widget no longer reports this finger.
        if (w->IsInteractable())
          w->OnDrag(e);
        else
          w->OnPointerCancel();
        break;
      case TouchPhase::Ended: {
        const RectTransform* rt = w->rectTransform();
        const bool inside = rt && rt->ContainsScreenPoint(t.position);
        // Lifting outside the widget still ends the press, but the flag is false.
        w->OnPointerUp(e, inside && w->IsInteractable());
        fingers_.erase(t.fingerId);
        pressPositions_.erase(t.fingerId);
        break;
      }
      case TouchPhase::Canceled:
        w->OnPointerCancel();
        fingers_.erase(t.fingerId);
        pressPositions_.erase(t.fingerId);
        break;
      case TouchPhase::Began: break;
    }
  }
  // Fingers that vanished without an end (all input released).
  std::erase_if(fingers_, [&](const auto& entry) {
    for (const Touch& t : touches)
      if (t.fingerId == entry.first) return false;
    if (Selectable* w = entry.second.Get(); w && w->pressedFinger() == entry.first) w->OnPointerCancel();
    pressPositions_.erase(entry.first);
    return true;
  });
}

// Handles one action per frame: Tab first, then a direction, then submit. Layout runs only when
// one of these keys went down.
void UiSystem::RouteKeys() {
  InputSystem& input = world_.GetSystem<InputSystem>();
  if (canvases_.empty() || !input.anyKey()) return;
  const bool tab = input.KeyDown("tab");
  const bool back = tab && (input.Key("left shift") || input.Key("right shift"));
  int dir = -1;
  static constexpr MoveDirection kDirs[] = {MoveDirection::Left, MoveDirection::Right, MoveDirection::Up, MoveDirection::Down};
  static constexpr const char* kKeys[][2] = {
      {"left", "gamepad dpad left"}, {"right", "gamepad dpad right"}, {"up", "gamepad dpad up"}, {"down", "gamepad dpad down"}};
  for (int i = 0; i < 4 && dir < 0; ++i)
    if (input.KeyDown(kKeys[i][0]) || input.KeyDown(kKeys[i][1])) dir = i;
  const bool submit = input.KeyDown("return") || input.KeyDown("gamepad a");
  if (!tab && dir < 0 && !submit) return;

  Layout();
  // Navigation stays inside the topmost layer that has buttons to move between (an open window).
  int top = 0;
  // Lets the first sort key found be taken as it is, so layers with negative keys work too.
  bool any = false;
  for (const Hit& h : hits_)
    if (h.widget && h.navigation && h.widget->navigable() && h.widget->IsInteractable())
      top = any ? std::max(top, h.sortKey) : h.sortKey, any = true;
  if (!any) return;
  std::vector<const Hit*> candidates;
  for (const Hit& h : hits_)
    if (h.widget && h.navigation && h.sortKey == top && h.widget->navigable() && h.widget->IsInteractable())
      candidates.push_back(&h);
  // Stays null when the selection lies outside the top layer; Tab and the arrows then start at the
  // first candidate.
  const Hit* current = nullptr;
  for (const Hit* h : candidates)
    if (h->widget == selected_.Get()) current = h;

  if (tab) {
    if (!current) {
      SetSelected(candidates.front()->widget);
      return;
    }
    const auto at = static_cast<long>(std::find(candidates.begin(), candidates.end(), current) - candidates.begin());
    const long n = static_cast<long>(candidates.size());
    // Stepping back adds n - 1 to avoid a negative remainder: with 3 candidates, back from 0 gives
    // 2, and forward from 2 gives 0.
    SetSelected(candidates[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)]->widget);
    return;
  }
  if (dir >= 0) {
    if (!current) {
      SetSelected(candidates.front()->widget);
      return;
    }
    // A widget that uses the move itself returns true and keeps the selection.
    if (current->widget->OnMove(kDirs[dir])) return;
    static constexpr Vec2 kVectors[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const Vec2 d = kVectors[dir];
    const auto centre = [](const UiRect& r) { return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f); };
    const Vec2 from = centre(current->screen);
    const Hit* best = nullptr;
    float bestScore = 0;
    for (const Hit* h : candidates) {
      if (h == current) continue;
      const Vec2 v = centre(h->screen) - from;
      const float along = glm::dot(v, d);
      // Skips what lies behind or level with the current widget, with half a pixel of tolerance.
      if (along <= 0.5f) continue;
      // Prefer what lies straight ahead over what is nearer but off to the side.
      const float score = along + 2.0f * std::abs(d.x * v.y - d.y * v.x);
      // The lowest score wins: a button 100 ahead and 0 aside scores 100, one 40 ahead and 40
      // aside scores 120, so the first is chosen. On a tie the one drawn earlier stays.
      if (!best || score < bestScore) best = h, bestScore = score;
    }
    if (best) SetSelected(best->widget);
    return;
  }
  if (submit && current) current->widget->OnSubmit();
}

std::vector<std::string> UiSystem::Audit(float ppd) {
  Layout();
  std::vector<std::string> problems;
  if (ppd <= 0) ppd = 1;
  for (const Hit& h : hits_) {
    if (!h.widget || !h.widget->IsInteractable()) continue;
    const float w = h.screen.width / ppd, hgt = h.screen.height / ppd;
    // The small tolerance absorbs rounding. At 2 pixels per dp, 96 pixels make 48 dp and pass,
    // while 95 make 47.5 and are reported as 47, since the cast cuts the fraction.
    if (w + 0.01f < kMinTouchTargetDp || hgt + 0.01f < kMinTouchTargetDp)
      problems.push_back(PathOf(h.widget->gameObject()) + ": touch target " + std::to_string(static_cast<int>(w)) + " x " +
                         std::to_string(static_cast<int>(hgt)) + " dp is smaller than 48 dp");
  }
  for (const auto& [text, scale] : texts_) {
    if (text->text().empty()) continue;
    // Font size is in canvas units: size 12 at canvas scale 1 and 2 pixels per dp comes to 6 sp.
    const float sp = text->fontSize() * scale / ppd;
    if (sp + 0.01f < kMinBodyTextSp)
      problems.push_back(PathOf(text->gameObject()) + ": text size " + std::to_string(static_cast<int>(sp)) +
                         " sp is smaller than 12 sp");
  }
  return problems;
}

}  // namespace np
