/*
 * LoadNextScene announces the change, puts up the loading panel and runs Loading, which holds the
 * finished scene back until an interstitial, if there is one to show, has ended. Independently,
 * Start runs SceneStart, which covers the opening scene for DelayLoadingTime and then raises
 * AfterShowedLoader. Both use ShowLoaderPanel and HideLoaderPanel, and _isUseLoadPanelNow stops
 * the opening sequence from removing the loading panel. GameSceneController swaps the opening
 * panel for the day window and reuses it between days.
 */
#include "session/scene_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "session/brightness.hpp"
#include "session/game_session_data.hpp"
#include "session/panels.hpp"
#include "session/scene_interstitial.hpp"

namespace nightpaw {
namespace {
constexpr float kProgressOffset = 0.05f;   // the bar moves as soon as the load starts
constexpr float kProgressWhileAd = 0.99f;  // held there while the advert shows
// The loading loop ends at this value and does not wait for 1, because the scene is kept from
// activating until FinishLoading.
constexpr float kEngineProgressReady = 0.9f;
}  // namespace

// The enumerator's spelling is the scene name that gets loaded, so renaming one changes which
// scene is asked for.
const char* SceneController::SceneName(Scenes scene) {
  for (const auto& [name, value] : np::EnumTraits<Scenes>::kEntries)
    if (value == scene) return name;
  return "";
}

void SceneController::Start() {
  // Before the first frame is drawn: the scene opens at the player's brightness.
  Brightness::ApplyStored();
  StartRoutine(SceneStart());
}

ISceneInterstitial* SceneController::Interstitial() const {
  return InterstitialShower.Get();
}

// CreatePanel and DoLastAction are virtual calls, so the game scene shows its day window in this
// same sequence. AfterShowedLoader is raised even when no panel was shown, so listeners can depend
// on it.
np::Routine SceneController::SceneStart() {
  // The preload scene (build index 0) never shows a starting panel.
  if (np::SceneManager::Get().activeBuildIndex() != 0 && DelayLoadingTime > 0) {
    CreatePanel();
    co_await np::Seconds(DelayLoadingTime);
  }
  AfterShowedLoader.Raise();
  // Listeners of AfterShowedLoader do their work while the panel still covers the scene; it is
  // removed a frame later.
  co_await np::NextFrame();
  DoLastAction();
}

void SceneController::CreatePanel() {
  LoaderPanel = dynamic_cast<nightpaw::LoaderPanel*>(ShowLoaderPanel(LoaderPanelPrefab));
}

void SceneController::DoLastAction() { RemovePanel(); }

void SceneController::RemovePanel() { HideLoaderPanel(LoaderPanel.Get()); }

PanelSceneController* SceneController::ShowLoaderPanel(const np::TemplateRef& panelTemplate) {
  if (!panelTemplate) return nullptr;
  np::GameObject* panel = np::Instantiate(panelTemplate, &transform());
  if (!panel) return nullptr;
  auto* component = panel->GetComponent<PanelSceneController>();
  if (!component)
    np::Log::Error("SceneController on \"", gameObject().name(), "\": panel template \"", panelTemplate.path,
                   "\" has no panel component");
  return component;
}

void SceneController::HideLoaderPanel(PanelSceneController* panel) {
  // If a scene change starts while the opening panel is up, LoaderPanel already points to the
  // loading panel when SceneStart reaches DoLastAction. This check keeps that panel in place.
  if (!panel || _isUseLoadPanelNow) return;
  panel->gameObject().SetActive(false);
  np::Destroy(panel->gameObject());
}

void SceneController::LoadNextScene(Scenes scene) {
  const std::string name = SceneName(scene);
  if (_loading) {
    // A second request (a double tap) must not raise BeforeCloseScene again or start a second load.
    np::Log::Warning("Scene \"", name, "\" requested while \"", _loading->sceneName(), "\" is loading: ignored");
    return;
  }
  BeforeCloseScene.Raise();
  // Without a panel template the scene is loaded directly: no progress events, no interstitial,
  // and _loading stays empty.
  if (!LoaderPanelPrefab) {
    np::SceneManager::Get().LoadScene(name);
    return;
  }
  LoaderPanel = dynamic_cast<nightpaw::LoaderPanel*>(ShowLoaderPanel(LoaderPanelPrefab));
  StartRoutine(Loading(name));
}

// Turns a name from scene data into its enum value, so that it passes through the same checks as
// the other requests. An unknown name is logged and the current scene goes on.
void SceneController::LoadSceneByName(const std::string& name) {
  for (const auto& [entry, value] : np::EnumTraits<Scenes>::kEntries)
    if (name == entry) {
      LoadNextScene(value);
      return;
    }
  np::Log::Error("SceneController on \"", gameObject().name(), "\": no scene named \"", name, "\"");
}

void SceneController::LoadStartScene() { LoadNextScene(Scenes::StartScene); }
void SceneController::LoadMainMenuScene() { LoadNextScene(Scenes::MenuScene); }
void SceneController::LoadDaysMenuScene() { LoadNextScene(Scenes::DayMenuScene); }
void SceneController::LoadGameScene() { LoadNextScene(Scenes::Game); }
void SceneController::LoadPolicyScene() { LoadNextScene(Scenes::PolicyScene); }
void SceneController::LoadDifficuScene() { LoadNextScene(Scenes::DifficultyScene); }
void SceneController::LoadFinalScene() { LoadNextScene(Scenes::FinalScene); }
void SceneController::LoadFinalScene(Scenes scene) { LoadNextScene(scene); }
void SceneController::LoadFinalSceneWindowEscape() { LoadNextScene(Scenes::FinalSceneWindow); }
void SceneController::LoadBadScene(Scenes scene) { LoadNextScene(scene); }
void SceneController::LoadBadScene1() { LoadNextScene(Scenes::BadScene1); }

np::Routine SceneController::Loading(std::string sceneName) {
  _isUseLoadPanelNow = true;
  if (auto* panel = LoaderPanel.Get()) panel->ShowProgress(*this);
  _loading = np::SceneManager::Get().LoadSceneAsync(sceneName);
  if (!_loading || _loading->failed()) {
    // The scene cannot load (the manager logged why): take the panel down and keep playing here.
    _loading.reset();
    // Cleared before HideLoaderPanel, which would otherwise refuse to remove the panel. Resetting
    // _loading lets a later request try again.
    _isUseLoadPanelNow = false;
    HideLoaderPanel(LoaderPanel.Get());
    co_return;
  }
  // The new scene may load but not take over yet, which leaves room for the interstitial;
  // FinishLoading lifts this.
  _loading->allowSceneActivation = false;
  co_await np::NextFrame();

  for (;;) {
    if (_loading->failed()) {
      np::Log::Error("SceneController on \"", gameObject().name(), "\": scene \"", sceneName, "\" failed to load");
      _loading.reset();
      _isUseLoadPanelNow = false;
      HideLoaderPanel(LoaderPanel.Get());
      co_return;
    }
    const float progress = _loading->progress();
    // A raw progress of 0.4 is shown as 0.45, and 0.9 as 0.95. That lies below the 0.99 held
    // during an advert, so the bar does not move backwards there.
    IncrementProgess.Raise(progress + kProgressOffset);
    co_await np::NextFrame();
    // Tests the value read before the frame passed, so the bar has had a frame to show it.
    if (progress >= kEngineProgressReady) break;
  }

  auto* shower = Interstitial();
  if (!shower || GameSessionData::CurrentPlatform == GameSessionData::STANDALONE) {
    FinishLoading();
  } else {
    IncrementProgess.Raise(kProgressWhileAd);
    // Subscribed before ShowAd, so an EndAd raised during that call is not missed. Activation now
    // depends on that event.
    shower->EndAd.Subscribe(this, &SceneController::OnEndAdBeforeActivation);
    shower->ShowAd();
  }
  // HideLoaderPanel works again from here, but _loading stays set, so further scene requests are
  // still ignored.
  _isUseLoadPanelNow = false;
}

void SceneController::OnEndAdBeforeActivation() {
  if (auto* shower = Interstitial()) shower->EndAd.Unsubscribe(this, &SceneController::OnEndAdBeforeActivation);
  FinishLoading();
}

void SceneController::FinishLoading() {
  // Raised before activation: the value of 1 fills the bar and makes LoaderPanel unsubscribe while
  // this scene still exists.
  IncrementProgess.Raise(1.0f);
  if (_loading) _loading->allowSceneActivation = true;
}

// ---- the game scene

void GameSceneController::CreatePanel() { _dayWindow = dynamic_cast<DayWindow*>(ShowLoaderPanel(_dayWindowPrefab)); }

void GameSceneController::RemovePanel() { HideLoaderPanel(_dayWindow.Get()); }

// Both branches end in CloseWindowAfterDelay, either through ShowWindowWithoutAd or through
// OnEndAdDayWindow once the advert is over. That routine raises AfterShowDayWindow.
void GameSceneController::ShowAdAndInfoWindow() {
  auto* shower = Interstitial();
  if (!shower) {
    StartRoutine(ShowWindowWithoutAd());
    return;
  }
  shower->EndAd.Subscribe(this, &GameSceneController::OnEndAdDayWindow);
  shower->ShowAd();
  // Created right after the request, so that the window is up while the advert shows.
  CreatePanel();
}

np::Routine GameSceneController::ShowWindowWithoutAd() {
  CreatePanel();
  co_await CloseWindowAfterDelay();
}

np::Routine GameSceneController::CloseWindowAfterDelay() {
  // With an advert the delay starts when the advert ends, so a DelayLoadingTime of 3 keeps the day
  // window up for 3 more seconds. The window is removed before listeners are told.
  co_await np::Seconds(DelayLoadingTime);
  DoLastAction();
  AfterShowDayWindow.Raise();
}

void GameSceneController::OnEndAdDayWindow() {
  if (auto* shower = Interstitial()) {
    shower->EndAd.Unsubscribe(this, &GameSceneController::OnEndAdDayWindow);
    // The scene goes on after this advert, so another interstitial is requested; the handler used
    // before a scene change does not do this.
    shower->RequestInterstitial();
  }
  StartRoutine(CloseWindowAfterDelay());
}

// Without an interstitial nothing happens and no event is raised, so callers must not wait for
// one. The separate end handler leaves the day window and AfterShowDayWindow alone.
void GameSceneController::TryShowIntersitialRunTimeGameProcess() {
  auto* shower = Interstitial();
  if (!shower) return;
  shower->EndAd.Subscribe(this, &GameSceneController::OnEndAdRunTime);
  shower->ShowAd();
}

void GameSceneController::OnEndAdRunTime() {
  if (auto* shower = Interstitial()) {
    shower->EndAd.Unsubscribe(this, &GameSceneController::OnEndAdRunTime);
    shower->RequestInterstitial();
  }
}

// Creates no window itself: both paths end in CloseWindowAfterDelay, which removes the day window
// if one is up. The button is disabled first, so a second press cannot subscribe again or ask for
// another advert.
void GameSceneController::ShowAdOnWebGL() {
  np::Button* button = _buttonGoOnForWebGL.Get();
  if (!button) return;
  button->SetInteractable(false);
  auto* shower = Interstitial();
  if (!shower) {
    StartRoutine(CloseWindowAfterDelay());
    return;
  }
  shower->EndAd.Subscribe(this, &GameSceneController::OnEndAdDayWindow);
  shower->ShowAd();
}

void GameSceneController::CursorChangeState(bool) {}

}  // namespace nightpaw

using nightpaw::GameSceneController;
using nightpaw::ISceneInterstitial;
using nightpaw::SceneController;

NP_REGISTER_INTERFACE(ISceneInterstitial) {}

NP_REGISTER(SceneController, Component) {
  type.Field("LoaderPanelPrefab", &SceneController::LoaderPanelPrefab)
      .Field("DelayLoadingTime", &SceneController::DelayLoadingTime)
      .Field("InterstitialShower", &SceneController::InterstitialShower);
  // LoadFinalScene is overloaded, so the cast picks the version without arguments. The operation
  // called LoadNextScene is bound to LoadSceneByName, because scene data supplies the name as text
  // and not as an enum value.
  type.Operation("LoadStartScene", &SceneController::LoadStartScene)
      .Operation("LoadMainMenuScene", &SceneController::LoadMainMenuScene)
      .Operation("LoadDaysMenuScene", &SceneController::LoadDaysMenuScene)
      .Operation("LoadGameScene", &SceneController::LoadGameScene)
      .Operation("LoadPolicyScene", &SceneController::LoadPolicyScene)
      .Operation("LoadDifficuScene", &SceneController::LoadDifficuScene)
      .Operation("LoadFinalScene", static_cast<void (SceneController::*)()>(&SceneController::LoadFinalScene))
      .Operation("LoadFinalSceneWindowEscape", &SceneController::LoadFinalSceneWindowEscape)
      .Operation("LoadBadScene1", &SceneController::LoadBadScene1)
      .Operation("LoadNextScene", &SceneController::LoadSceneByName);
}

NP_REGISTER(GameSceneController, SceneController) {
  type.Field("_dayWindowPrefab", &GameSceneController::_dayWindowPrefab)
      .Field("_buttonGoOnForWebGL", &GameSceneController::_buttonGoOnForWebGL);
  type.Operation("ShowAdOnWebGL", &GameSceneController::ShowAdOnWebGL);
}
