// The in-game pause: the pause button (Escape and the gamepad's Start stand in for it), the pause
// panel with resume, settings and main menu, the world pause that holds the game behind it, and
// the desktop cursor that is captured while the player looks around.
#pragma once
#include <vector>

#include "engine/scene/field_types.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {

// While enabled, scaled time stands still and the game's sounds are held; the last one to go lets
// the world run again.
class WorldPauser : public np::Component {
 public:
  static bool WorldPaused();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The pause panel, shown by the panel host.
class PausePanel : public DynamicContent {
 public:
  // Bound to the resume button: hides the host, and the game goes on.
  void Resume();
};

// The on-screen pause button; always on screen. Pressing it (or its key) while the pause panel is
// up resumes the game.
class PauseButtonInGame : public ButtonKeyCodeWorker {
 public:
  np::TemplateRef _pausePanelPrefab;
  np::Ref<CreatorCanvasUIGroup> _uiGroup;

  void ShowPause();
  void OnKeyPressed() override;
  void SignActionInAwake() override {}
  void Hide() override {}
  void Update() override;

 private:
  int _idPanel = 0;
};

// In the desktop build the mouse looks around: the cursor is captured while the player plays and
// released (and shown) whenever one of the groups is up, and when the scene ends.
class CursorCapture : public np::Component {
 public:
  std::vector<np::Ref<CanvasUIGroup>> _canvasGroups;

  bool Captured() const { return _captured; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnDisplayChange(bool shown);
  void Apply();
  bool _captured = false;
  bool _active = false;
};

}  // namespace nightpaw
