/*
 * Places a canvas among nested canvases by walking up the transform parents, and keeps it
 * registered with the interface system while it is enabled.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_system.hpp"

namespace np {

namespace {
Canvas* ParentCanvas(const Canvas& c) {
  // Starting from the parent object keeps a canvas from finding itself.
  Transform* p = c.transform().parent();
  return p ? p->gameObject().GetComponentInParent<Canvas>() : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = ParentCanvas(*c)) c = p;
  return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortOrder() const {
  const Canvas* c = this;
  // Ends at the nearest overriding canvas or at the root, whose order counts even without the
  // flag.
  while (!c->_overrideSorting) {
    Canvas* p = ParentCanvas(*c);
    if (!p) break;
    c = p;
  }
  return c->_sortOrder;
}

void Canvas::OnEnable() { UiSystem::Get().Register(this); }
void Canvas::OnDisable() {
  if (auto* w = World::TryCurrent())
    if (auto* ui = w->FindSystem<UiSystem>()) ui->Unregister(this);
}

}  // namespace np
