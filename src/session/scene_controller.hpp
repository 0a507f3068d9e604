// Scene flow: the controller every scene carries to move to another scene (with a loading panel,
// a progress bar and, where ads are possible, an interstitial before the new scene shows), the
// short covering panel each scene shows as it starts, and the game scene's own controller that
// puts an advert and the day window between days.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"
#include "engine/ui/selectable.hpp"
#include "session/scene_interstitial.hpp"

namespace np {
class SceneLoadOperation;
}

namespace nightpaw {

class LoaderPanel;
class DayWindow;
class PanelSceneController;

class SceneController : public np::Component {
 public:
  // The scenes of the game, loaded by the value's name.
  enum class Scenes {
    PreloadScene,
    PolicyScene,
    StartScene,
    MenuScene,
    DayMenuScene,
    ShopScene,
    DifficultyScene,
    Game,
    FinalScene,
    BadScene1,
    BadScene2,
    BadScene3,
    BadScenePumpkin,
    FinalSceneWindow,
    FinalSceneCatPet3,
    FinalSceneCatToilet4,
    FinalSceneCaXMas5,
    BadSceneXmas,
    FinalSceneLastXmas6,
    BadScene4,
    UndergroundFinalScene7,
    UndergroundFinalSceneXMas2_8,
  };
  static const char* SceneName(Scenes scene);

  // A scene change was asked for; raised before anything else happens.
  np::Event<> BeforeCloseScene;
  // The starting panel has been up for its time (raised once per scene).
  np::Event<> AfterShowedLoader;
  // Loading progress, 0 to 1.
  np::Event<float> IncrementProgess;

  np::TemplateRef LoaderPanelPrefab;
  float DelayLoadingTime = 0;  // seconds the starting panel stays up; the day window's time too
  np::Ref<ISceneInterstitial> InterstitialShower;

  // The panel shown now, if any.
  np::Ref<nightpaw::LoaderPanel> LoaderPanel;

  void LoadNextScene(Scenes scene);
  void LoadStartScene();
  void LoadMainMenuScene();
  void LoadDaysMenuScene();
  void LoadGameScene();
  void LoadPolicyScene();
  void LoadDifficuScene();
  void LoadFinalScene();
  void LoadFinalScene(Scenes scene);
  void LoadFinalSceneWindowEscape();
  void LoadBadScene(Scenes scene);
  void LoadBadScene1();
  // For buttons and key-frame events that name the scene in data.
  void LoadSceneByName(const std::string& name);

  // Instantiates a panel template under this controller; none when the template is not set.
  PanelSceneController* ShowLoaderPanel(const np::TemplateRef& panelTemplate);
  // Removes a panel, except while a scene change is loading (the loading panel stays to the end).
  void HideLoaderPanel(PanelSceneController* panel);

  bool IsUseLoadPanelNow() const { return _isUseLoadPanelNow; }

  virtual void CreatePanel();
  virtual void DoLastAction();
  virtual void RemovePanel();

 protected:
  void Start() override;
  // The scene's interstitial; none when not set or when the component is no interstitial.
  ISceneInterstitial* Interstitial() const;

 private:
  np::Routine SceneStart();
  np::Routine Loading(std::string sceneName);
  void OnEndAdBeforeActivation();
  void FinishLoading();

  bool _isUseLoadPanelNow = false;
  std::shared_ptr<np::SceneLoadOperation> _loading;
};

// The game scene's controller: its starting panel is the day window, and it shows an advert and
// the day window between days and after a respawn.
class GameSceneController : public SceneController {
 public:
  // The day window has been shown for its time and removed.
  np::Event<> AfterShowDayWindow;

  np::TemplateRef _dayWindowPrefab;
  np::Ref<np::Button> _buttonGoOnForWebGL;  // the web build's go-on button; absent elsewhere

  // An interstitial when possible and the day window; ends with AfterShowDayWindow in every case.
  void ShowAdAndInfoWindow();
  // An interstitial without any window (a death in ghost mode).
  void TryShowIntersitialRunTimeGameProcess();
  // The web build's go-on button.
  void ShowAdOnWebGL();
  void CursorChangeState(bool visible);

  DayWindow* CurrentDayWindow() const { return _dayWindow.Get(); }

  void CreatePanel() override;
  void RemovePanel() override;

 private:
  np::Routine ShowWindowWithoutAd();
  np::Routine CloseWindowAfterDelay();
  void OnEndAdDayWindow();
  void OnEndAdRunTime();

  np::Ref<DayWindow> _dayWindow;
};

}  // namespace nightpaw

NP_ENUM(nightpaw::SceneController::Scenes, PreloadScene, PolicyScene, StartScene, MenuScene, DayMenuScene, ShopScene,
        DifficultyScene, Game, FinalScene, BadScene1, BadScene2, BadScene3, BadScenePumpkin, FinalSceneWindow,
        FinalSceneCatPet3, FinalSceneCatToilet4, FinalSceneCaXMas5, BadSceneXmas, FinalSceneLastXmas6, BadScene4,
        UndergroundFinalScene7, UndergroundFinalSceneXMas2_8)
