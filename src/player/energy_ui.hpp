// What the player sees of energy: the number, the bar with its colours and its low-energy blink,
// and the run button that follows running.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/types.hpp"
#include "ui/dinamic_ui.hpp"

namespace np {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace np

namespace nightpaw {

class EnergyController;
class FPSControllerPlayer;
class NervousSystemPlayer;

// The energy as a decimal number.
class EnergyInfo : public np::Component {
 public:
  np::Ref<EnergyController> _energyController;
  np::Ref<np::Text> _textComponent;

 protected:
  void Awake() override;

 private:
  void OnEnergyChanged(int value);
};

enum class SliderColor { Green = 0, Orange = 1, Red = 2 };

// Colours the bar's fill by how much energy is left.
class EnergySliderCoror : public np::Component {
 public:
  np::Color _colorOrange{1.0f, 0.6f, 0.1f, 1};
  np::Color _colorRed{0.85f, 0.12f, 0.1f, 1};
  np::Ref<np::Image> _image;

  void SetSliderColor(SliderColor color);
  SliderColor CurrentColor() const { return _currentColor; }

 protected:
  void Awake() override;

 private:
  np::Color _colorGreen{0.3f, 0.8f, 0.3f, 1};  // the image's own colour at creation
  SliderColor _currentColor = SliderColor::Green;
};

class EnergyUI : public np::Component {
 public:
  // Above this the bar is green, below the red limit red, orange between.
  static constexpr int GreenAbove = 50;
  static constexpr int RedBelow = 20;

  np::Ref<EnergyController> _energyController;
  np::Ref<EnergySliderCoror> _sliderColor;
  np::Ref<np::GameObject> _lowEnergy;  // the warning text
  np::Ref<np::Image> _image;           // the bar's frame, tinted red while warning
  float _durationShowLowEnergyInfo = 0.25f;
  float _countBlinkLowEnergy = 6;

  static SliderColor ColorFor(int energy);
  bool IsBlinking() const { return _isBlinkedLowEnergy; }

 protected:
  void Awake() override;

 private:
  void OnEnergyChanged(int value);
  void OnNotEnoghEnergy();
  np::Routine Blink();

  np::Ref<np::Slider> _slider;
  bool _isBlinkedLowEnergy = false;
};

// The run button: tinted while running, pulses on a press, out of reach while crouching.
class EnergyButtonUI : public ButtonKeyCodeWorker {
 public:
  np::Ref<EnergyController> _energyController;
  np::Color _colorActive{1.0f, 0.85f, 0.3f, 0.8f};
  np::Color _colorLittleEnergy{0.9f, 0.2f, 0.15f, 0.8f};
  float _addSize = 24;
  np::Ref<NervousSystemPlayer> _nervousSystemPlayer;

  void OnKeyPressed() override;
  void SignActionInAwake() override;
  void UnsignAction() override;
  // The run button stays on screen whatever hides the others.
  void Hide() override {}
  np::Color CurrentColor() const { return _currentColor; }

 protected:
  void Start() override;

 private:
  void OnEnergyActive(bool on);
  void OnPlayerCrunch(bool crouching);
  np::Routine Pulse();

  np::Color _defaultColor = np::Color::White();
  np::Color _currentColor = np::Color::White();
  np::Ref<np::RectTransform> _rect;
  float _size = 0;
  float _bigSize = 0;
  np::Ref<FPSControllerPlayer> _fPS;
  np::RoutineHandle _pulse;
};

}  // namespace nightpaw
