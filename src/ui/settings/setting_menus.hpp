// Where the settings live: the main menu's settings panel, the in-game settings window and the
// button that opens it, the version label and the frame-rate display.
#pragma once
#include <array>
#include <string>

#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "localization/localized_text.hpp"
#include "session/mode_tabs.hpp"
#include "ui/dinamic_ui.hpp"
#include "ui/ui_group.hpp"

namespace np {
class Text;
}

namespace nightpaw {

class MusicController;

// Marks the panel that holds the settings' controls.
class SettingPanel : public np::Component {};

// The main menu's settings. The panel stays active while the scene starts, so that its controls
// copy the stored values into the session, and is hidden once the starting panel has gone.
class SettingMenu : public MenuWindow, public ILangWindowCreator {
 public:
  np::Ref<SceneController> _sceneController;
  np::TemplateRef _langPanelPrefab;
  np::Ref<MusicController> _musicController;  // optional: hears the new volume when the panel closes

  void ShowSettingPanel();
  void HideSettingPanel();
  void CreateLangWindow() override;
  SettingPanel* Panel() const { return _settingPanel.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnAfterShowedLoader();
  np::Ref<SettingPanel> _settingPanel;
  bool _subscribed = false;
};

// The in-game settings window, created by the panel host.
class SettingContent : public DynamicContent {
 public:
  np::Event<> HideSettingEvent;

  void Remove() override;
  // Bound to the window's close button: hides the host that shows it (or the menu's panel).
  void Close();
};

// The in-game button that opens a fresh settings window; it is always on screen.
class SettingsButtonInGame : public ButtonKeyCodeWorker {
 public:
  np::TemplateRef _settingContentUIPrefab;
  np::Ref<CreatorCanvasUIGroup> _uiGroup;

  void ShowSettings();
  void OnKeyPressed() override { ShowSettings(); }
  void SignActionInAwake() override {}
  void Hide() override {}
};

// "v. 0.1.0" on its own text.
class VersionSetter : public np::Component {
 protected:
  void Start() override;
};

// Averages the frame rate over the last half second into a whole number.
class FPSCounter : public np::Component {
 public:
  int AverageFps() const { return _average; }
  // False until the first half second has been measured.
  bool HasAverage() const { return _measured; }
  void Update() override;

 private:
  bool _measured = false;
  float _elapsed = 0;
  int _frames = 0;
  int _average = 0;
};

class FPSDisplay : public np::Component {
 public:
  np::Ref<np::Text> _label;

  FPSDisplay();
  // The text shown for an average frame rate: two digits, clamped to 00..99.
  const std::string& TextFor(int average) const;
  // Shown before the counter has measured anything.
  static constexpr const char* kNoRateYet = "--";
  void Update() override;

 protected:
  void Awake() override;

 private:
  np::Ref<FPSCounter> _fpsCounter;
  std::array<std::string, 100> _stringsFrom00To99;
};

class FPSHandler : public np::Component {
 public:
  // Bound to a button: the frame-rate display goes away.
  void OffFPS();
};

}  // namespace nightpaw
