// The keys panel of the settings (desktop and browser builds): one row per action showing its key;
// a tap on a row waits for the next key pressed and gives it to the action (swapping with the
// action that had it; Escape gives up), and Reset puts every key back to its default.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"

namespace np {
class Text;
}

namespace nightpaw {

class KeyRemapPanel;

class KeyRemapRow : public np::Component {
 public:
  std::string _action;         // "use" (ui/settings/key_bindings.hpp)
  np::Ref<np::Text> _keyLabel;  // the key's name on the row's button

  // Bound to the row's button: the next key pressed becomes the action's.
  void StartCapture();
  bool Capturing() const { return _capturing; }
  void EndCapture() {
    _capturing = false;
    Refresh();
  }
  void Refresh();
  void Update() override;

 protected:
  void Start() override { Refresh(); }

 private:
  bool _capturing = false;
};

class KeyRemapPanel : public np::Component {
 public:
  np::Ref<np::GameObject> _coveredWindow;  // put away while the panel is up, back when it closes

  void ResetToDefaults();
  void Close();
  // Every row shows its action's key again (one capture at a time: starting one ends the others).
  void RefreshRows(const KeyRemapRow* capturing = nullptr);
};

// Opens the keys panel over the settings; on phones it hides itself (no keyboard to map).
class KeysButton : public np::Component {
 public:
  np::TemplateRef _keyPanelPrefab;
  np::Ref<np::GameObject> _panelParent;    // where the panel is created (the settings window)
  np::Ref<np::GameObject> _coveredWindow;  // the settings' own window, put away meanwhile

  void OpenKeyPanel();

 protected:
  void Awake() override;
};

}  // namespace nightpaw
