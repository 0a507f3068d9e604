// The in-game pause: the pause button (Escape and the gamepad's Start stand in for it), the pause
// panel with resume, settings and main menu, and the world pause that holds the game behind it.
#pragma once
#include "engine/scene/field_codecs.hpp"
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

}  // namespace nightpaw
