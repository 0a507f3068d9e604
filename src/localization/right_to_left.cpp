/*
 * Flips a panel left to right by rewriting the anchors, layout, text alignment and fill settings
 * of its objects in place. Awake asks the language manager once and calls Mirror, which walks the
 * tree downwards from this object. Applying the same flips again would undo them, so _mirrored
 * lets the walk run only once for a component.
 */
#include "localization/right_to_left.hpp"

#include "engine/scene/registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "localization/localization_manager.hpp"

namespace nightpaw {
namespace {

np::TextAnchor MirrorAnchor(np::TextAnchor a) {
  using A = np::TextAnchor;
  switch (a) {
    case A::UpperLeft: return A::UpperRight;
    case A::UpperRight: return A::UpperLeft;
    case A::MiddleLeft: return A::MiddleRight;
    case A::MiddleRight: return A::MiddleLeft;
    case A::LowerLeft: return A::LowerRight;
    case A::LowerRight: return A::LowerLeft;
    default: return a;
  }
}

void MirrorObject(np::GameObject& g, bool rect) {
  if (auto* r = g.GetComponent<np::RectTransform>(); r && rect) {
    // Both anchors are read before either is written, because the new minimum comes from the old
    // maximum: a span from 0.1 to 0.4 becomes 0.6 to 0.9, with the minimum still below the
    // maximum.
    const np::Vec2 min = r->anchorMin(), max = r->anchorMax();
    r->SetAnchors({1 - max.x, min.y}, {1 - min.x, max.y});
    r->SetPivot({1 - r->pivot().x, r->pivot().y});
    r->SetAnchoredPosition({-r->anchoredPosition().x, r->anchoredPosition().y});
  }
  if (auto* h = g.GetComponent<np::HorizontalLayoutGroup>()) {
    h->_reverseArrangement = !h->_reverseArrangement;
    h->_childAlignment = MirrorAnchor(h->_childAlignment);
    std::swap(h->_padding.x, h->_padding.y);
  }
  if (auto* v = g.GetComponent<np::VerticalLayoutGroup>()) {
    v->_childAlignment = MirrorAnchor(v->_childAlignment);
    std::swap(v->_padding.x, v->_padding.y);
  }
  for (np::Text* t : g.GetComponents<np::Text>()) t->SetAlignment(MirrorAnchor(t->alignment()));
  for (np::Image* i : g.GetComponents<np::Image>())
    if (i->type() == np::ImageType::Filled && i->_fillMethod == np::FillMethod::Horizontal)
      i->_fillOrigin = i->_fillOrigin == np::FillOrigin::Left ? np::FillOrigin::Right : np::FillOrigin::Left;
}

void MirrorTree(np::GameObject& g, bool self, bool children) {
  // With `self` false only the rectangle of the root stays as it is; its layout groups, texts and
  // fills still flip.
  MirrorObject(g, self);
  if (!children) return;
  for (np::Transform* c : g.transform().children()) {
    // A mirror further down handles its own part of the tree.
    if (c->gameObject().GetComponent<RightToLeftMirror>()) continue;
    MirrorTree(c->gameObject(), true, true);
  }
}

}  // namespace

void RightToLeftMirror::Awake() {
  // Without a language manager the panel keeps its authored direction.
  const LocalizationManager* m = LocalizationManager::instance();
  if (m && m->IsRightToLeft()) Mirror();
}

void RightToLeftMirror::Mirror() {
  if (_mirrored) return;
  _mirrored = true;
  MirrorTree(gameObject(), _mirrorSelf, _mirrorChildren);
}

NP_REGISTER(RightToLeftMirror, Component) {
  type.Field("_mirrorChildren", &RightToLeftMirror::_mirrorChildren);
  type.Field("_mirrorSelf", &RightToLeftMirror::_mirrorSelf);
}

}  // namespace nightpaw
