/*
 * Shows and hides pieces of the interface, some by switching the whole object and some by
 * switching only a canvas, and hosts one content panel at a time. Opening content through the host
 * pauses the player and enables the canvas first, then either shows the current panel again or
 * removes it and instantiates the template. Hiding the host ends the pause and hides the panel but
 * keeps it, so its instance id can bring it back later. The registrations at the end give the
 * types and their fields the names under which the engine knows them.
 */
#include "ui/ui_group.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "session/scene_controller.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw {

void GameObjectUIGroup::HideGroup() { gameObject().SetActive(false); }
void GameObjectUIGroup::ShowGroup() { gameObject().SetActive(true); }

void CanvasUIGroup::SetCanvasEnabled(bool enabled) {
  if (!_canvas) _canvas = GetComponent<np::Canvas>();
  if (np::Canvas* c = _canvas.Get()) c->SetEnabled(enabled);
}

bool CanvasUIGroup::CanvasShown() const {
  // A const method cannot fill the cached reference, so until the first show or hide each call
  // looks the canvas up. Without a canvas the group counts as hidden.
  const np::Canvas* c = _canvas ? _canvas.Get() : GetComponent<np::Canvas>();
  return c && c->enabled();
}

void CanvasUIGroup::ShowGroup() {
  // The canvas switches before the events go out, so a subscriber that calls CanvasShown gets the
  // new state.
  SetCanvasEnabled(true);
  CanvasShowGroup.Raise();
  CanvasDisplayChange.Raise(true);
}

void CanvasUIGroup::HideGroup() {
  SetCanvasEnabled(false);
  CanvasHideGroup.Raise();
  CanvasDisplayChange.Raise(false);
}

void DynamicContent::ShowGroup() { gameObject().SetActive(true); }
void DynamicContent::HideGroup() { gameObject().SetActive(false); }
void DynamicContent::Remove() { np::Destroy(gameObject()); }

void CreatorCanvasUIGroup::Awake() {
  _parent = GetComponentInChildren<DynamicContentParent>(true);
  if (!_parent) np::Log::Error("CreatorCanvasUIGroup on \"", gameObject().name(), "\": no DynamicContentParent among its children; panels go under the group itself");
  // The host starts hidden. This goes through the full HideGroup, so it also sends the pauser, if
  // one is set, a pause state of false.
  HideGroup();
}

void CreatorCanvasUIGroup::SetPause(bool paused) {
  if (auto* pauser = _nervousSystemPlayer.Get()) pauser->SetPausePlayerState(paused);
}

void CreatorCanvasUIGroup::ShowGroup() {
  SetPause(true);
  CanvasUIGroup::ShowGroup();
}

void CreatorCanvasUIGroup::HideGroup() {
  SetPause(false);
  if (DynamicContent* c = _currentContent.Get()) c->HideGroup();
  CanvasUIGroup::HideGroup();
}

DynamicContent* CreatorCanvasUIGroup::ShowGroup(const np::TemplateRef& content, int id) {
  ShowGroup();
  // With _idContent at 57, an id of 57 shows the same panel again, while 0 or the id of an earlier
  // panel replaces it.
  if (DynamicContent* current = _currentContent.Get(); current && id != 0 && id == _idContent) {
    current->ShowGroup();
    return current;
  }
  RemoveCurrentContent();
  np::Transform* parent = _parent ? &_parent->transform() : &transform();
  np::GameObject* created = np::Instantiate(content, parent);
  if (!created) return nullptr;  // the loader has logged why
  auto* panel = created->GetComponent<DynamicContent>();
  if (!panel) {
    np::Log::Error("CreatorCanvasUIGroup: template \"", content.path, "\" has no DynamicContent on its root");
    np::Destroy(created);
    return nullptr;
  }
  created->transform().SetAsFirstSibling();
  SetTitle(*panel);
  _currentContent = panel;
  _idContent = panel->GetInstanceID();
  return panel;
}

void CreatorCanvasUIGroup::RemoveCurrentContent() {
  // The id is cleared together with the reference, so an id kept by a caller no longer matches
  // once its panel is removed.
  _idContent = -1;
  if (DynamicContent* c = _currentContent.Get()) c->Remove();
  _currentContent.Reset();
}

void CreatorCanvasUIGroup::SetTitle(const DynamicContent& content) {
  np::Text* title = _parent ? _parent->_textField.Get() : nullptr;
  if (!title) return;
  // A panel without a title switches the text off; otherwise the previous panel's title would stay
  // above it.
  if (content.Title().empty()) {
    title->SetEnabled(false);
    return;
  }
  title->SetEnabled(true);
  title->SetText(TextManager::GetTextByKey(content.Title().key));
}

NP_REGISTER_INTERFACE(IPlayerPauser) {}
NP_REGISTER_INTERFACE(IUIItem) {}
NP_REGISTER_INTERFACE(IItemSight) {}
NP_REGISTER_INTERFACE(IKeyHint) {}
NP_REGISTER_ABSTRACT(UIElement, Component) {}
NP_REGISTER(UIMarker, UIElement) {}
NP_REGISTER_ABSTRACT(UIGroup, UIElement) {}
NP_REGISTER(GameObjectUIGroup, UIGroup) {}
NP_REGISTER(CanvasUIGroup, UIGroup) {}
NP_REGISTER(DynamicContent, UIGroup) { type.Field("_Title", &DynamicContent::_Title); }
NP_REGISTER(DynamicContentParent, TextManager) { type.Field("_textField", &DynamicContentParent::_textField); }
NP_REGISTER(CreatorCanvasUIGroup, CanvasUIGroup) {
  type.Field("_nervousSystemPlayer", &CreatorCanvasUIGroup::_nervousSystemPlayer);
  type.Field("_sceneController", &CreatorCanvasUIGroup::_sceneController);
}

}  // namespace nightpaw
