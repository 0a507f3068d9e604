// The settings' controls: the five sliders, the brightness, the toggle groups with the graphics
// pair, and the checkers that adapt objects to the graphics level. Each control keeps its value in
// the preference store under its own key and copies it into GameSessionData, where the game reads
// it (the brightness goes to the renderer instead).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "session/brightness.hpp"
#include "ui/captions.hpp"
#include "ui/dinamic_ui.hpp"

namespace np {
class Slider;
class Text;
class Toggle;
}  // namespace np

namespace nightpaw {

// A slider that stores one setting. The slider's own minimum and maximum are the valid range.
class SliderSetting : public np::Component {
 public:
  np::Ref<np::Text> NameUI;  // the label: the setting's name and its value

  virtual void InitName() = 0;
  virtual void TryLoadSavedSetting();
  virtual void SaveInSessionSetting(int value) = 0;
  // Bound to the slider's value-changed event.
  virtual void SetAndSaveSetting();
  virtual int GetDefaultValue() = 0;
  void SetDefaultValue();

  const std::string& SettinSliderName() const { return _settinSliderName; }
  int MinValue() const { return _minValue; }
  int MaxValue() const { return _maxValue; }
  np::Slider* Slider() const { return _slider.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void SetLabel(const std::string& text);
  const std::string& NameField() const { return _nameField; }
  std::string _settinSliderName;

 private:
  void OnSliderChanged(float value);
  np::Ref<np::Slider> _slider;
  int _minValue = 0;
  int _maxValue = 0;
  std::string _nameField;
};

class SensivitySliderSetting : public SliderSetting {
 public:
  static constexpr const char* Name = "camera_sensivity";
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override;
};

class MusicVolumeSliderSetting : public SliderSetting {
 public:
  static constexpr const char* Name = "music_volume";
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override;
};

class PromptSetting : public SliderSetting {
 public:
  static constexpr const char* Name = "prompt_setting";
  std::vector<Tip> _tips;  // names the slider's values
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override { return 1; }
};

class ScreamerSetting : public SliderSetting {
 public:
  static constexpr const char* Name = "screamer_setting";
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override { return 1; }
};

class LightItemSetting : public SliderSetting {
 public:
  static constexpr const char* Name = "items_light";
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override { return 0; }
};

// The brightness in percent (100: scenes as authored), handed to the renderer as it moves.
class BrightnessSliderSetting : public SliderSetting {
 public:
  static constexpr const char* Name = Brightness::Name;
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override { return Brightness::Default; }
};

// Captions of important sounds (ui/captions.hpp): 1 on, 0 off, off on a fresh install.
class CaptionsSetting : public SliderSetting {
 public:
  static constexpr const char* Name = Captions::Name;
  void InitName() override { _settinSliderName = Name; }
  void SaveInSessionSetting(int value) override;
  int GetDefaultValue() override { return 0; }
};

class ToggleItem;

// Mutually exclusive toggles whose chosen value is stored under NameGroupToggle.
class ToggleGroupHandler : public np::Component {
 public:
  np::Ref<np::AudioSource> _audioSource;  // click sound
  std::vector<np::Ref<ToggleItem>> _toggleItems;
  std::string NameGroupToggle;
  np::Ref<ToggleItem> _defaultToggle;  // used when nothing valid is stored; may be absent

  void ChangeToggle(ToggleItem& toggle);
  void SetDefaultToggle(ToggleItem& toggle);
  void SetPreviousValue(int value) { _previousVal = value; }
  int PreviousVal() const { return _previousVal; }
  const std::vector<np::Ref<ToggleItem>>& GetToggleItems() const { return _toggleItems; }
  void ClickEffect();
  // Switches `toggle` on from code: its change runs as a player's would, but without the click.
  void CheckWithoutClick(ToggleItem& toggle);
  virtual void LateStart() {}

 protected:
  void Start() override;

 private:
  int _minValProtected = 1000;
  int _maxValProtected = 0;
  int _previousVal = -1;
  bool _isSmartClick = false;
};

class ToggleItem : public np::Component {
 public:
  int IntValue = 0;

  // Bound to the toggle's value-changed event.
  void OnChangeToggle();
  virtual void ActivateToggleAction() = 0;
  virtual void AfterAwake() {}
  virtual void InitDefaultState() {}

  ToggleGroupHandler* Group() const { return _toggleGroupHandler.Get(); }
  np::Toggle* CheckBox() const { return _checkBox.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnToggleChanged(bool on);
  np::Ref<ToggleGroupHandler> _toggleGroupHandler;
  np::Ref<np::Toggle> _checkBox;
};

class GraphicToggleGroup : public ToggleGroupHandler {
 public:
  static constexpr const char* NameSetting = "GraphicSetting";

 protected:
  void Awake() override { NameGroupToggle = NameSetting; }
};

// One graphics level: IntValue 1 (low) or 2 (high), with the frame rate aimed at on that level.
class GraphicToggleSetting : public ToggleItem {
 public:
  int _targetFrameRate = 60;

  void ActivateToggleAction() override;
  void InitDefaultState() override;
  // Sets the graphics level: frame rate, the group's previous value, CurrentGraphics, the click.
  void SetGraphicsQuality(int intValue, int fps);
  // The engine quality level behind a graphics level: high is the engine's top level, low the
  // one below it.
  static int QualityLevelFor(int graphicsValue);
};

// An object that depends on the graphics level; it adapts on its first frame.
class GraphicChecker : public np::Component {
 public:
  virtual void SetHightGraphic() {}
  virtual void SetLowGraphic() {}

 protected:
  void Start() override;
};

class ParticleGraphicChecker : public GraphicChecker {
 public:
  int _maxParticlesLowGraphics = 0;
  void SetLowGraphic() override;
};

}  // namespace nightpaw
