/*
 * Fills text components from the language table and runs the panel where the player changes the
 * language. A pressed switcher starts a load in the manager and waits for it; the panel,
 * subscribed to the switcher's two events, meanwhile puts up a blocker and moves the mark to the
 * pressed button. When the load is over the blocker closes, the choice is saved and the main menu
 * scene is loaded again. Texts here are written once and do not follow a language change, so the
 * new language shows through that reload.
 */
#include "localization/localized_text.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "localization/localization_manager.hpp"
#include "localization/text_manager.hpp"
#include "platform/device_info.hpp"
#include "session/panels.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

void LocalizedText::Apply() {
  if (_applied) return;
  // Set before the text component is looked up, so later calls do nothing even if none was found.
  _applied = true;
  if (auto* text = GetComponent<np::Text>()) text->SetText(TextManager::GetTextByKey(key.key));
}

void LocalizedTip::Start() {
  // Without keys the authored text stays; going on would index an empty list.
  if (_keys.empty()) return;
  // The index is valid only because Range leaves out its upper bound: three keys give 0, 1 or 2.
  _shown = _keys[static_cast<size_t>(np::Random::Global().Range(0, static_cast<int>(_keys.size())))].key;
  if (auto* text = GetComponent<np::Text>()) text->SetText(TextManager::GetTextByKey(_shown));
}

void LocalizationSwitcher::Start() {
  _image = GetComponent<np::Image>();
  // The mark follows the stored preference through GetLang, not the table now loaded. Without a
  // manager no button is marked.
  if (LocalizationManager* m = LocalizationManager::instance(); m && m->GetLang() == _langNameJSON) SetActive();
}

// The flag does more than the colour: SwitchLang ignores a press on an active switcher. It changes
// even when the object has no image.
void LocalizationSwitcher::SetActive() {
  if (np::Image* i = _image.Get()) i->SetColor({1, 0, 0, 1});
  _isActive = true;
}

void LocalizationSwitcher::Reset() {
  if (np::Image* i = _image.Get()) i->SetColor(np::Color::White());
  _isActive = false;
}

void LocalizationSwitcher::SwitchLang() {
  if (_isActive || _switching) return;
  LocalizationManager* m = LocalizationManager::instance();
  if (!m) {
    np::Log::Error("LocalizationSwitcher \"", _langNameJSON, "\": no LocalizationManager is running");
    return;
  }
  // One switch at a time: keys and pads can reach buttons that the blocker covers.
  if (!m->IsReady()) return;
  m->RepeatLoadLocalizedText(_langNameJSON);  // clears IsReady at once
  _switching = true;
  // Started after the load has cleared IsReady; the other way round the wait would end at once,
  // with the old language still in place.
  StartRoutine(WaitForLanguage());
}

np::Routine LocalizationSwitcher::WaitForLanguage() {
  StartProcessActivate.Raise(this);
  // The manager is fetched anew at each check because it may go away during the wait. Its absence
  // ends the wait too, so the blocker does not stay up for ever.
  co_await np::WaitUntil([] {
    const LocalizationManager* m = LocalizationManager::instance();
    return !m || m->IsReady();
  });
  EndProcessActivate.Raise();
  // The load has only set the preference; this flushes it before the scene changes.
  if (LocalizationManager* m = LocalizationManager::instance()) m->SaveLang();
  _switching = false;
  const LangPanel* panel = GetComponentInParent<LangPanel>();
  if (SceneController* sc = panel ? panel->GetSceneController() : nullptr)
    sc->LoadMainMenuScene();
  else
    np::Log::Error("LocalizationSwitcher \"", _langNameJSON, "\": its LangPanel has no scene controller; the menu is not reloaded");
}

void LangPanel::SetSceneController(SceneController* controller) { _sceneController = controller; }
SceneController* LangPanel::GetSceneController() const { return _sceneController.Get(); }

void LangPanel::Awake() {
  // A panel authored in a scene takes that scene's controller; the settings menu sets it otherwise.
  if (!_sceneController) {
    const auto controllers = np::World::Current().FindComponents<SceneController>();
    if (!controllers.empty()) _sceneController = controllers.front();
  }
}

void LangPanel::Start() {
  for (auto& s : _localizationSwitchers)
    if (LocalizationSwitcher* sw = s.Get()) {
      sw->StartProcessActivate.Subscribe(this, &LangPanel::SetCurrentLocalization);
      sw->EndProcessActivate.Subscribe(this, &LangPanel::OnEndProcess);
    }
  _subscribed = true;
}

// Reached from both Close and OnDestroy. The flag makes the second call harmless and skips a panel
// destroyed before its Start.
void LangPanel::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  for (auto& s : _localizationSwitchers)
    if (LocalizationSwitcher* sw = s.Get()) {
      sw->StartProcessActivate.Unsubscribe(this, &LangPanel::SetCurrentLocalization);
      sw->EndProcessActivate.Unsubscribe(this, &LangPanel::OnEndProcess);
    }
}

void LangPanel::OnDestroy() { Unsubscribe(); }

void LangPanel::SetCurrentLocalization(LocalizationSwitcher* switcher) {
  // Without a blocker the mark still moves; the blocker only covers the panel during the load.
  if (np::GameObject* blocker = np::Instantiate(_panelBlockerPrefab, &transform())) {
    _panelBlocker = blocker->GetComponent<PanelBlocker>();
    if (PanelBlocker* b = _panelBlocker.Get()) b->Show();
  }
  if (LocalizationSwitcher* previous = _activeLocalizationSwitcher.Get()) previous->Reset();
  // The language that was current when the panel opened loses its mark too.
  for (auto& s : _localizationSwitchers)
    if (LocalizationSwitcher* sw = s.Get(); sw && sw != switcher && sw->IsActive()) sw->Reset();
  // Marked last, because the remembered switcher reset above may be this same one.
  switcher->SetActive();
  _activeLocalizationSwitcher = switcher;
}

void LangPanel::OnEndProcess() {
  if (PanelBlocker* b = _panelBlocker.Get()) b->Close();
  // Forgotten once closed, so a later end event cannot close the same blocker twice.
  _panelBlocker.Reset();
}

void LangPanel::Close() {
  Unsubscribe();
  // Hidden first, so the panel is out of sight whenever the destruction takes effect.
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void LangPanel::ReloadSceneMenu() {
  if (SceneController* sc = _sceneController.Get()) sc->LoadMainMenuScene();
}

void OpenerLangPanel::OpenLangWindow() {
  // A settings menu, when there is one, builds the window itself, and the prefab, parent and
  // controller fields here go unused.
  if (auto* creator = _settingMenu.Get()) {
    creator->CreateLangWindow();
    return;
  }
  np::Transform* parent = _panelParent ? &_panelParent->transform() : &transform();
  // The panel's Awake may already have picked a controller from the scene. One set here replaces
  // it; with none set, the panel's own choice stands.
  if (np::GameObject* window = np::Instantiate(_langPanelPrefab, parent))
    if (auto* panel = window->GetComponent<LangPanel>(); panel && _sceneController) panel->SetSceneController(_sceneController.Get());
}

// Goes by the device's language, not the one chosen in the game: on a Russian device the object
// stays even when the game is played in English.
void RuContent::Awake() {
  if (DeviceInfo::SystemLanguageCode() == SystemLanguage::Russian) return;
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void TextReplacer::Start() {
  auto* text = GetComponent<np::Text>();
  // An empty mask would be found at every position, so it is turned away before the search.
  if (!text || _replaceMask.empty()) return;
  std::string s = text->text();
  const std::string name = DeviceInfo::ProductName();
  // The search goes on behind the inserted name, so a name containing the mask is not replaced
  // again and the loop ends. With mask "X" and name "XY", "aXb" becomes "aXYb" and the search
  // resumes at index 3.
  for (size_t at = s.find(_replaceMask); at != std::string::npos; at = s.find(_replaceMask, at + name.size()))
    s.replace(at, _replaceMask.size(), name);
  text->SetText(std::move(s));
}

NP_REGISTER_INTERFACE(ILangWindowCreator) {}
NP_REGISTER(LocalizedText, Component) { type.Field("key", &LocalizedText::key); }
NP_REGISTER(LocalizedTip, Component) { type.Field("_keys", &LocalizedTip::_keys); }
NP_REGISTER(LocalizationSwitcher, Component) {
  type.Field("_langNameJSON", &LocalizationSwitcher::_langNameJSON);
  type.Operation("SwitchLang", &LocalizationSwitcher::SwitchLang);
}
// The scene controller is not among the fields: it comes from Awake or SetSceneController.
NP_REGISTER(LangPanel, Component) {
  type.Field("_localizationSwitchers", &LangPanel::_localizationSwitchers);
  type.Field("_panelBlockerPrefab", &LangPanel::_panelBlockerPrefab);
  type.Operation("Close", &LangPanel::Close);
  type.Operation("ReloadSceneMenu", &LangPanel::ReloadSceneMenu);
}
NP_REGISTER(OpenerLangPanel, Component) {
  type.Field("_settingMenu", &OpenerLangPanel::_settingMenu);
  type.Field("_langPanelPrefab", &OpenerLangPanel::_langPanelPrefab);
  type.Field("_panelParent", &OpenerLangPanel::_panelParent);
  type.Field("_sceneController", &OpenerLangPanel::_sceneController);
  type.Operation("OpenLangWindow", &OpenerLangPanel::OpenLangWindow);
}
NP_REGISTER(RuContent, Component) {}
NP_REGISTER(TextReplacer, Component) { type.Field("_replaceMask", &TextReplacer::_replaceMask); }

}  // namespace nightpaw
