// Texts that show a localized key, the language panel and its buttons, content for Russian
// devices only, and the product-name placeholder.
#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"
#include "localization/text_key.hpp"

namespace np {
class Image;
class Text;
}  // namespace np

namespace nightpaw {

class PanelBlocker;
class SceneController;

// Sets the text beside it to the localized text of `key` on its first frame.
class LocalizedText : public np::Component {
 public:
  TextKey key;

  // Sets the text now (at most once); components that add to the text call it first, so that
  // the localized word is in place before they append, whatever the order of first frames.
  void Apply();
  bool Applied() const { return _applied; }

 protected:
  void Start() override { Apply(); }

 private:
  bool _applied = false;
};

// Shows one of `_keys`, chosen at random on its first frame, in the text beside it: the loading
// panel's tip. No keys leave the text as authored.
class LocalizedTip : public np::Component {
 public:
  std::vector<TextKey> _keys;

  // The key shown, empty before the first frame.
  const std::string& shownKey() const { return _shown; }

 protected:
  void Start() override;

 private:
  std::string _shown;
};

class LocalizationSwitcher : public np::Component {
 public:
  np::Event<LocalizationSwitcher*> StartProcessActivate;
  np::Event<> EndProcessActivate;

  std::string _langNameJSON;  // "EN", "RU", ...

  void SwitchLang();
  void SetActive();
  void Reset();
  bool IsActive() const { return _isActive; }

 protected:
  void Start() override;

 private:
  np::Routine WaitForLanguage();
  np::Ref<np::Image> _image;
  bool _isActive = false;
  bool _switching = false;
};

class LangPanel : public np::Component {
 public:
  std::vector<np::Ref<LocalizationSwitcher>> _localizationSwitchers;
  np::TemplateRef _panelBlockerPrefab;

  void SetSceneController(SceneController* controller);
  SceneController* GetSceneController() const;
  void Close();
  void ReloadSceneMenu();
  void SetCurrentLocalization(LocalizationSwitcher* switcher);
  PanelBlocker* Blocker() const { return _panelBlocker.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnEndProcess();
  void Unsubscribe();
  np::Ref<PanelBlocker> _panelBlocker;
  np::Ref<SceneController> _sceneController;
  np::Ref<LocalizationSwitcher> _activeLocalizationSwitcher;
  bool _subscribed = false;
};

// Whoever creates the language window (the settings menu).
class ILangWindowCreator {
 public:
  virtual ~ILangWindowCreator() = default;
  virtual void CreateLangWindow() = 0;
};

// The button that opens the language window through `_settingMenu`; when it is not set the opener
// creates `_langPanelPrefab` under `_panelParent` itself.
class OpenerLangPanel : public np::Component {
 public:
  np::Ref<ILangWindowCreator> _settingMenu;
  np::TemplateRef _langPanelPrefab;
  np::Ref<np::GameObject> _panelParent;
  np::Ref<SceneController> _sceneController;

  void OpenLangWindow();
};

// Exists only on Russian-language devices.
class RuContent : public np::Component {
 protected:
  void Awake() override;
};

// Replaces a placeholder in the text beside it with the product name.
class TextReplacer : public np::Component {
 public:
  std::string _replaceMask = "{product}";

 protected:
  void Start() override;
};

}  // namespace nightpaw
