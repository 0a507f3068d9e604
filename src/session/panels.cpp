/*
 * LoaderPanel passes the scene controller's progress events on to LoaderProgressBar, which stores
 * the amount and applies it to its image. PanelBlocker is separate and merely shows or removes its
 * own object.
 */
#include "session/panels.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {

void LoaderProgressBar::Awake() {
  if (!_progressImage) _progressImage = GetComponent<np::Image>();
}

void LoaderProgressBar::Increment(float progress) {
  // SceneController adds 0.05 to the raw progress, so a load reporting 1.0 arrives as 1.05 and is
  // cut to 1.
  _fillAmount = std::clamp(progress, 0.0f, 1.0f);
  Apply();
}

void LoaderProgressBar::ResetFillAmount() {
  _fillAmount = 0;
  Apply();
}

void LoaderProgressBar::Apply() {
  if (auto* image = _progressImage.Get()) image->SetFillAmount(_fillAmount);
}

void LoaderPanel::ShowProgress(SceneController& sceneController) {
  _sceneController = &sceneController;
  if (auto* bar = _progressBar.Get()) bar->ResetFillAmount();
  sceneController.IncrementProgess.Subscribe(this, &LoaderPanel::OnIncrementProgress);
}

void LoaderPanel::OnIncrementProgress(float progress) {
  if (auto* bar = _progressBar.Get()) bar->Increment(progress);
  // The bar is filled before this check, so the last value still shows when the panel stops
  // listening.
  if (progress >= 1.0f)
    if (auto* controller = _sceneController.Get())
      controller->IncrementProgess.Unsubscribe(this, &LoaderPanel::OnIncrementProgress);
}

void PanelBlocker::Show() { gameObject().SetActive(true); }
// Close destroys the object, so a closed blocker cannot be shown again; a new one is needed.
void PanelBlocker::Close() {
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using nightpaw::DayWindow;
using nightpaw::LoaderPanel;
using nightpaw::LoaderProgressBar;
using nightpaw::PanelBlocker;
using nightpaw::PanelSceneController;

NP_REGISTER_ABSTRACT(PanelSceneController, Component) {}
NP_REGISTER(LoaderProgressBar, Component) { type.Field("_progressImage", &LoaderProgressBar::_progressImage); }
NP_REGISTER(LoaderPanel, PanelSceneController) {
  type.Field("_progressBar", &LoaderPanel::_progressBar).Field("_sceneController", &LoaderPanel::_sceneController);
}
NP_REGISTER(DayWindow, PanelSceneController) {}
NP_REGISTER(PanelBlocker, Component) {}
