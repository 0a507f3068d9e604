// Interface groups: pieces of the interface shown and hidden as a whole, and the panel host that
// shows one content panel at a time.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "localization/text_key.hpp"
#include "localization/text_manager.hpp"
#include "session/panels.hpp"  // PanelBlocker, which the language panel shows too

namespace np {
class Canvas;
class Text;
}  // namespace np

namespace nightpaw {

class IPlayerPauser;
class SceneController;

class UIElement : public np::Component {};
// Names the child under which a group creates its window.
class UIMarker : public UIElement {};

class UIGroup : public UIElement {
 public:
  virtual void HideGroup() = 0;
  virtual void ShowGroup() = 0;
};

class GameObjectUIGroup : public UIGroup {
 public:
  void HideGroup() override;
  void ShowGroup() override;
};

class ICanvasWithCursor {
 public:
  virtual ~ICanvasWithCursor() = default;
  np::Event<bool> CanvasDisplayChange;
};

class CanvasUIGroup : public UIGroup, public ICanvasWithCursor {
 public:
  np::Event<> CanvasShowGroup;
  np::Event<> CanvasHideGroup;

  void HideGroup() override;
  void ShowGroup() override;
  bool CanvasShown() const;

 protected:
  void SetCanvasEnabled(bool enabled);

 private:
  np::Ref<np::Canvas> _canvas;
};

// A content panel created by the panel host (the craft book, notes, the safe, the settings).
class DynamicContent : public UIGroup {
 public:
  TextKey _Title;
  const TextKey& Title() const { return _Title; }

  void ShowGroup() override;
  void HideGroup() override;
  virtual void Remove();
};

// The place inside the panel host where content panels are created; `_textField` is the title.
class DynamicContentParent : public TextManager {
 public:
  np::Ref<np::Text> _textField;
};

class CreatorCanvasUIGroup : public CanvasUIGroup {
 public:
  np::Ref<IPlayerPauser> _nervousSystemPlayer;
  np::Ref<SceneController> _sceneController;

  SceneController* GameSceneController() const { return _sceneController.Get(); }

  void ShowGroup() override;
  void HideGroup() override;
  // Shows `content`: the current panel again when `id` is not 0 and names it, else a new one.
  // Callers keep the returned panel's instance id and pass it back to reuse the panel.
  DynamicContent* ShowGroup(const np::TemplateRef& content, int id = 0);
  void RemoveCurrentContent();

  DynamicContent* CurrentContent() const { return _currentContent.Get(); }
  int IdContent() const { return _idContent; }

 protected:
  void Awake() override;

 private:
  void SetPause(bool paused);
  void SetTitle(const DynamicContent& content);

  np::Ref<DynamicContentParent> _parent;
  np::Ref<DynamicContent> _currentContent;
  int _idContent = -1;
};

}  // namespace nightpaw
