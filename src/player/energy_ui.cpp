/*
 * Shows the player's energy as a number, a coloured bar and a run button, driven by the energy
 * controller's events rather than by polling. EnergyUI passes each new value to the slider and,
 * through ColorFor(), to the colourer, and runs a blink when a heavy action is refused. The button
 * works both ways: a press toggles running in the controller, and the event that comes back sets
 * its tint. It hears of crouching only from Start() on, once it has the walking controller.
 */
#include "player/energy_ui.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "player/controls.hpp"
#include "player/energy_controller.hpp"
#include "player/fps_controller_player.hpp"
#include "player/player_parts.hpp"

namespace nightpaw {

// ---- EnergyInfo ----

void EnergyInfo::Awake() {
  if (auto* energy = _energyController.Get()) energy->EnergyChanged.Subscribe(this, &EnergyInfo::OnEnergyChanged);
}

void EnergyInfo::OnEnergyChanged(int value) {
  if (auto* text = _textComponent.Get()) text->SetText(std::to_string(value));
}

// ---- EnergySliderCoror ----

void EnergySliderCoror::Awake() {
  // The image's own tint serves as green, so it has to be read before SetSliderColor() first
  // changes it.
  if (auto* image = _image.Get()) _colorGreen = image->color();
}

void EnergySliderCoror::SetSliderColor(SliderColor color) {
  if (color == _currentColor) return;
  if (auto* image = _image.Get()) {
    switch (color) {
      case SliderColor::Green: image->SetColor(_colorGreen); break;
      case SliderColor::Orange: image->SetColor(_colorOrange); break;
      case SliderColor::Red: image->SetColor(_colorRed); break;
    }
  }
  _currentColor = color;
}

// ---- EnergyUI ----

SliderColor EnergyUI::ColorFor(int energy) {
  // The limits are points, not percent, and both belong to orange: 51 is green, 50 and 20 are
  // orange, 19 is red.
  if (energy > GreenAbove) return SliderColor::Green;
  if (energy < RedBelow) return SliderColor::Red;
  return SliderColor::Orange;
}

void EnergyUI::Awake() {
  _slider = GetComponent<np::Slider>();
  auto* energy = _energyController.Get();
  if (!energy) {
    np::Log::Error("EnergyUI on \"", gameObject().name(), "\": no _energyController; the bar stays full");
  } else {
    energy->EnergyChanged.Subscribe(this, &EnergyUI::OnEnergyChanged);
    energy->NotEnoghEnergy.Subscribe(this, &EnergyUI::OnNotEnoghEnergy);
  }
  if (auto* slider = _slider.Get()) {
    // The bar starts full without waiting for an event; 100 is the scale when there is no
    // controller.
    const float max = energy ? static_cast<float>(energy->GetMaxValueEnergy()) : 100.0f;
    slider->SetMaxValue(max);
    slider->SetValue(max);
  }
  if (auto* warning = _lowEnergy.Get()) warning->SetActive(false);
}

void EnergyUI::OnEnergyChanged(int value) {
  if (auto* slider = _slider.Get()) slider->SetValue(static_cast<float>(value));
  if (auto* colorer = _sliderColor.Get()) colorer->SetSliderColor(ColorFor(value));
}

void EnergyUI::OnNotEnoghEnergy() {
  // A refusal during a blink is dropped; it neither restarts nor lengthens the one running.
  if (_isBlinkedLowEnergy) return;
  _isBlinkedLowEnergy = true;
  StartRoutine(Blink());
}

np::Routine EnergyUI::Blink() {
  // Each pass shows and hides once but counts 2, so a count of 6 gives three flashes, and at 0.25
  // seconds per half they last 1.5 seconds. The references are fetched anew after each wait, since
  // their objects may have gone meanwhile.
  for (float counter = 0; counter < _countBlinkLowEnergy; counter += 2) {
    if (auto* warning = _lowEnergy.Get()) warning->SetActive(true);
    if (auto* image = _image.Get()) image->SetColor(np::Color(1, 0, 0, 1));
    co_await np::Seconds(_durationShowLowEnergyInfo);
    if (auto* warning = _lowEnergy.Get()) warning->SetActive(false);
    if (auto* image = _image.Get()) image->SetColor(np::Color::White());
    co_await np::Seconds(_durationShowLowEnergyInfo);
  }
  _isBlinkedLowEnergy = false;
}

// ---- EnergyButtonUI ----

void EnergyButtonUI::SignActionInAwake() {
  // Read before any tint is applied, since OnEnergyActive() returns to this colour when running
  // stops.
  if (auto* image = ImageButton()) _defaultColor = _currentColor = image->color();
  if (auto* energy = _energyController.Get()) energy->EnergyActive.Subscribe(this, &EnergyButtonUI::OnEnergyActive);
  if (auto* button = Button()) button->onClick.Subscribe(this, &EnergyButtonUI::OnKeyPressed);
  if (auto* listener = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    listener->KeyPressed.Subscribe(this, &EnergyButtonUI::OnKeyPressed);
  // Every on-screen button starts hidden; this one is always there.
  SetState(true);
}

void EnergyButtonUI::UnsignAction() {
  if (auto* energy = _energyController.Get()) energy->EnergyActive.Unsubscribe(this, &EnergyButtonUI::OnEnergyActive);
  if (auto* button = Button()) button->onClick.Unsubscribe(this, &EnergyButtonUI::OnKeyPressed);
  if (auto* listener = dynamic_cast<nightpaw::KeyBoardListener*>(KeyBoardListener.Get()))
    listener->KeyPressed.Unsubscribe(this, &EnergyButtonUI::OnKeyPressed);
  // Undoes the subscription made in Start(), not in SignActionInAwake(); _fPS is empty if Start()
  // never ran.
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Unsubscribe(this, &EnergyButtonUI::OnPlayerCrunch);
}

void EnergyButtonUI::Start() {
  _rect = GetComponent<np::RectTransform>();
  if (auto* rect = _rect.Get()) {
    // Only the width is read because Pulse() sets a square: 80 wide with an _addSize of 24 grows
    // to 104 by 104.
    _size = rect->sizeDelta().x;
    _bigSize = _size + _addSize;
  }
  if (auto* energy = _energyController.Get()) _fPS = energy->GetFps();
  if (auto* fps = _fPS.Get()) fps->PlayerCrunch.Subscribe(this, &EnergyButtonUI::OnPlayerCrunch);
}

void EnergyButtonUI::OnEnergyActive(bool on) {
  _currentColor = on ? _colorActive : _defaultColor;
  if (auto* image = ImageButton()) image->SetColor(_currentColor);
}

void EnergyButtonUI::OnPlayerCrunch(bool crouching) {
  if (auto* button = Button()) button->SetInteractable(!crouching);
}

void EnergyButtonUI::OnKeyPressed() {
  if (auto* nervous = _nervousSystemPlayer.Get(); nervous && nervous->IsPausePlayer()) return;
  // A pulse cut short must not live on, or its late restore would shrink the button in the middle
  // of the new one. The sizes come from fields, so repeated presses do not add up.
  if (_pulse) StopRoutine(_pulse);
  _pulse = StartRoutine(Pulse());
  // The controller may refuse, for example at zero energy; the pulse plays all the same.
  if (auto* energy = _energyController.Get()) energy->ToggleRunEnergy();
}

np::Routine EnergyButtonUI::Pulse() {
  if (auto* button = Button()) button->SetInteractable(false);
  if (auto* rect = _rect.Get()) rect->SetSizeDelta(np::Vec2(_bigSize, _bigSize));
  if (auto* image = ImageButton()) image->SetColor(_colorLittleEnergy);
  co_await np::Seconds(0.3);
  if (auto* rect = _rect.Get()) rect->SetSizeDelta(np::Vec2(_size, _size));
  if (auto* image = ImageButton()) image->SetColor(_currentColor);
  // Crouching may have changed during the wait, so the state is asked for again instead of simply
  // enabling the button.
  const bool crouching = _fPS.Get() && _fPS.Get()->IsCrounch();
  if (auto* button = Button()) button->SetInteractable(!crouching);
  _pulse = {};
}

}  // namespace nightpaw

using nightpaw::EnergyButtonUI;
using nightpaw::EnergyInfo;
using nightpaw::EnergySliderCoror;
using nightpaw::EnergyUI;
NP_REGISTER(EnergyInfo, Component) {
  type.Field("_energyController", &EnergyInfo::_energyController).Field("_textComponent", &EnergyInfo::_textComponent);
}
// Green is not a field here: Awake() takes it from the image.
NP_REGISTER(EnergySliderCoror, Component) {
  type.Field("_colorOrange", &EnergySliderCoror::_colorOrange)
      .Field("_colorRed", &EnergySliderCoror::_colorRed)
      .Field("_image", &EnergySliderCoror::_image);
}
NP_REGISTER(EnergyUI, Component) {
  type.Field("_energyController", &EnergyUI::_energyController)
      .Field("_sliderColor", &EnergyUI::_sliderColor)
      .Field("_lowEnergy", &EnergyUI::_lowEnergy)
      .Field("_image", &EnergyUI::_image)
      .Field("_durationShowLowEnergyInfo", &EnergyUI::_durationShowLowEnergyInfo)
      .Field("_countBlinkLowEnergy", &EnergyUI::_countBlinkLowEnergy);
}
NP_REGISTER(EnergyButtonUI, ButtonKeyCodeWorker) {
  type.Field("_energyController", &EnergyButtonUI::_energyController)
      .Field("_colorActive", &EnergyButtonUI::_colorActive)
      .Field("_colorLittleEnergy", &EnergyButtonUI::_colorLittleEnergy)
      .Field("_addSize", &EnergyButtonUI::_addSize)
      .Field("_nervousSystemPlayer", &EnergyButtonUI::_nervousSystemPlayer);
  type.Operation("OnKeyPressed", &EnergyButtonUI::OnKeyPressed);
}
