// The panels a scene controller shows: the loading panel with its progress bar, and the day window;
// and the blocker other panels put up over what lies under them.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"

namespace nightpaw {

class SceneController;

// Base of every panel a scene controller shows.
class PanelSceneController : public np::Component {};

// A filled bar; its fill amount (0 to 1) is the loading progress.
class LoaderProgressBar : public np::Component {
 public:
  // The filled image; the image on this object when not set.
  np::Ref<np::Image> _progressImage;

  void Increment(float progress);
  void ResetFillAmount();
  float FillAmount() const { return _fillAmount; }

 protected:
  void Awake() override;

 private:
  void Apply();
  float _fillAmount = 0;
};

class LoaderPanel : public PanelSceneController {
 public:
  np::Ref<LoaderProgressBar> _progressBar;
  np::Ref<SceneController> _sceneController;

  // Follows the controller's progress from an empty bar until a value of 1 arrives.
  void ShowProgress(SceneController& sceneController);

 private:
  void OnIncrementProgress(float progress);
};

// The window between days; its content (the day's number) is authored.
class DayWindow : public PanelSceneController {};

// A full-screen blocker that stops input to what lies under it.
class PanelBlocker : public np::Component {
 public:
  void Show();
  void Close();
};

}  // namespace nightpaw
