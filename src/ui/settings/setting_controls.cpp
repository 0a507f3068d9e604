/*
 * Restores stored settings when a scene starts, and carries each later change to the preference
 * store and to the place the game reads it. A slider does this in Awake: it takes its range from
 * the engine slider, subscribes, names its key, then loads. Toggles find their group and box in
 * Awake, and the group's Start then checks the stored one, so the items must be awake before the
 * group starts. From there a check made by code runs the same path as a player's: store the value,
 * then apply it. Graphics checkers read the resulting level once, in their own Start.
 */
#include "ui/settings/setting_controls.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/application.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "localization/text_manager.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- SliderSetting ----

void SliderSetting::Awake() {
  _slider = GetComponent<np::Slider>();
  np::Slider* slider = _slider.Get();
  if (!slider) {
    np::Log::Error("SliderSetting on \"", gameObject().name(), "\": no Slider on the same object; the setting keeps its session value");
    return;
  }
  _minValue = static_cast<int>(std::trunc(slider->minValue()));
  _maxValue = static_cast<int>(std::trunc(slider->maxValue()));
  slider->onValueChanged.Subscribe(this, &SliderSetting::OnSliderChanged);
  // The name must be set before loading, as it is the key that TryLoadSavedSetting looks up. The
  // range must be known by then too, since it decides whether the stored value counts.
  InitName();
  TryLoadSavedSetting();
}

void SliderSetting::OnDestroy() {
  if (np::Slider* slider = _slider.Get()) slider->onValueChanged.Unsubscribe(this, &SliderSetting::OnSliderChanged);
}

void SliderSetting::OnSliderChanged(float) { SetAndSaveSetting(); }

void SliderSetting::TryLoadSavedSetting() {
  // One below the minimum stands for "nothing stored": with a range of 0 to 100 the fallback is
  // -1, which fails the range check below and leads to the default. A stored value outside a range
  // that has since been narrowed ends the same way.
  const int stored = np::Prefs::Get().GetInt(_settinSliderName, _minValue - 1);
  // The key doubles as the label's text key.
  _nameField = TextManager::GetTextByKey(_settinSliderName);
  SetLabel(_nameField);
  if (stored < _minValue || stored > _maxValue) {
    SetDefaultValue();
    return;
  }
  // Moved without notifying, so loading does not come back through OnSliderChanged and write the
  // preference again.
  if (np::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(static_cast<float>(stored));
  SaveInSessionSetting(stored);
}

// The default reaches the slider and the session but not the preference store. Until the player
// moves the slider nothing is saved, and the next load asks GetDefaultValue again.
void SliderSetting::SetDefaultValue() {
  const int value = GetDefaultValue();
  if (np::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(static_cast<float>(value));
  SaveInSessionSetting(value);
}

void SliderSetting::SetAndSaveSetting() {
  np::Slider* slider = _slider.Get();
  if (!slider) return;
  // The fraction is dropped, not rounded: a slider at 2.9 stores 2.
  const int value = static_cast<int>(std::trunc(slider->value()));
  SaveInSessionSetting(value);
  np::Prefs::Get().SetInt(_settinSliderName, value);
}

void SliderSetting::SetLabel(const std::string& text) {
  if (np::Text* label = NameUI.Get()) label->SetText(text);
}

void SensivitySliderSetting::SaveInSessionSetting(int value) {
  GameSessionData::Sensivity = value;
  SetLabel(NameField() + " " + std::to_string(value));
}
// The session's current value serves as the default, so with nothing stored the slider shows what
// the game is already using.
int SensivitySliderSetting::GetDefaultValue() { return GameSessionData::Sensivity; }

void MusicVolumeSliderSetting::SaveInSessionSetting(int value) {
  GameSessionData::MusicVolume = value;
  SetLabel(NameField() + " " + std::to_string(value));
}
int MusicVolumeSliderSetting::GetDefaultValue() { return GameSessionData::MusicVolume; }

void PromptSetting::SaveInSessionSetting(int value) {
  GameSessionData::ShowPromptsCurrent = value;
  std::string label;
  // The label is the matching tip's word alone, without the setting's name. If no tip has this
  // value, the label becomes empty.
  for (const Tip& tip : _tips)  // the last matching entry wins
    if (tip.Value == value) label = TextManager::GetTextByKey(tip.WordKey);
  SetLabel(label);
}

void ScreamerSetting::SaveInSessionSetting(int value) {
  // This slider counts the other way round from the lights and captions: 1 means off and any other
  // value means on. The default of 1 therefore starts with screamers off.
  GameSessionData::CurrentScreamers = value == 1 ? GameSessionData::ScreamerOff : GameSessionData::ScreamerOn;
  SetLabel(NameField() + ": " + TextManager::GetTextByKey(value == 1 ? "off" : "on"));
}

void LightItemSetting::SaveInSessionSetting(int value) {
  GameSessionData::LightingPickUpItemParticle = value == 1 ? GameSessionData::LightingParticleOn : GameSessionData::LightingParticleOff;
  SetLabel(NameField() + ": " + TextManager::GetTextByKey(value == 1 ? "on" : "off"));
}

void BrightnessSliderSetting::SaveInSessionSetting(int value) {
  Brightness::Apply(value);
  SetLabel(NameField() + " " + std::to_string(value) + "%");
}

void CaptionsSetting::SaveInSessionSetting(int value) {
  // The caption line reads the stored value; a fresh install stores nothing until the slider moves.
  SetLabel(NameField() + ": " + TextManager::GetTextByKey(value == 1 ? "on" : "off"));
}

// ---- Toggle groups ----

void ToggleGroupHandler::Start() {
  _previousVal = -1;
  std::vector<ToggleItem*> items;
  for (const auto& ref : _toggleItems)
    if (ToggleItem* item = ref.Get()) items.push_back(item);
  if (items.empty()) {
    LateStart();
    return;
  }
  // The seeds give way to the items' own values: graphics values 1 and 2 yield a range of 1 to 2,
  // and the fallback for a missing preference is then 0, just outside it.
  _minValProtected = 1000;
  _maxValProtected = 0;
  for (ToggleItem* item : items) {
    _minValProtected = std::min(_minValProtected, item->IntValue);
    _maxValProtected = std::max(_maxValProtected, item->IntValue);
  }
  const int stored = np::Prefs::Get().GetInt(NameGroupToggle, _minValProtected - 1);
  ToggleItem* defaultToggle = _defaultToggle.Get();
  if (stored >= _minValProtected && stored <= _maxValProtected) {
    for (ToggleItem* item : items) {
      if (item->IntValue != stored) continue;
      // The default toggle may already be on in the scene, and checking it again would raise no
      // change. InitDefaultState covers that case by applying the setting itself.
      if (defaultToggle && item->IntValue == defaultToggle->IntValue)
        defaultToggle->InitDefaultState();
      else
        CheckWithoutClick(*item);
      break;
    }
  } else if (defaultToggle) {
    defaultToggle->InitDefaultState();
  }
  LateStart();
}

void ToggleGroupHandler::CheckWithoutClick(ToggleItem& toggle) {
  // Cleared again afterwards whether or not the check reached the click: a toggle that was
  // already on raises nothing, and a flag left set would silence the player's next real click.
  _isSmartClick = true;
  // The change event runs before SetIsOn returns, so ClickEffect finds the flag set and skips the
  // sound.
  if (np::Toggle* box = toggle.CheckBox()) box->SetIsOn(true, true);
  _isSmartClick = false;
}

void ToggleGroupHandler::ChangeToggle(ToggleItem& toggle) { np::Prefs::Get().SetInt(NameGroupToggle, toggle.IntValue); }

void ToggleGroupHandler::SetDefaultToggle(ToggleItem& toggle) { _defaultToggle = &toggle; }

void ToggleGroupHandler::ClickEffect() {
  // The flag is used up by the first effect it silences.
  if (_isSmartClick) {
    _isSmartClick = false;
    return;
  }
  np::AudioSource* source = _audioSource.Get();
  if (source && source->clip()) source->PlayOneShot(source->clip());
}

void ToggleItem::Awake() {
  _toggleGroupHandler = GetComponentInParent<ToggleGroupHandler>();
  _checkBox = GetComponent<np::Toggle>();
  if (np::Toggle* box = _checkBox.Get())
    box->onValueChanged.Subscribe(this, &ToggleItem::OnToggleChanged);
  else
    np::Log::Error("ToggleItem on \"", gameObject().name(), "\": no Toggle on the same object");
  if (!_toggleGroupHandler) np::Log::Error("ToggleItem on \"", gameObject().name(), "\": no ToggleGroupHandler among its parents");
  AfterAwake();
}

void ToggleItem::OnDestroy() {
  if (np::Toggle* box = _checkBox.Get()) box->onValueChanged.Unsubscribe(this, &ToggleItem::OnToggleChanged);
}

void ToggleItem::OnToggleChanged(bool) { OnChangeToggle(); }

void ToggleItem::OnChangeToggle() {
  np::Toggle* box = _checkBox.Get();
  // Choosing another toggle also switches the old one off, and that change must not store or apply
  // anything. Only the toggle that is now on goes further.
  if (!box || !box->isOn()) return;
  if (ToggleGroupHandler* group = _toggleGroupHandler.Get()) group->ChangeToggle(*this);
  ActivateToggleAction();
}

int GraphicToggleSetting::QualityLevelFor(int graphicsValue) {
  // With three engine levels the top is 2, so high gives 2 and low gives 1. With a single level
  // both give 0.
  const int top = static_cast<int>(np::QualitySettings::levels().size()) - 1;
  return graphicsValue == GameSessionData::HighGraphicsValue ? top : std::max(top - 1, 0);
}

void GraphicToggleSetting::ActivateToggleAction() {
  ToggleGroupHandler* group = Group();
  // -1 matches neither graphics value, so the first check after the group starts, or a toggle
  // without a group, does set the engine level.
  const int previous = group ? group->PreviousVal() : -1;
  if (IntValue != GameSessionData::LowGraphicsValue && IntValue != GameSessionData::HighGraphicsValue) return;
  // The level is set, not stepped: the stored toggle is checked again in every scene, and a step
  // each time would walk the quality away from what the player chose.
  if (IntValue != previous) np::QualitySettings::SetQualityLevel(QualityLevelFor(IntValue));
  SetGraphicsQuality(IntValue, _targetFrameRate);
}

void GraphicToggleSetting::InitDefaultState() {
  if (ToggleGroupHandler* group = Group())
    group->CheckWithoutClick(*this);
  // Already on: the check raised nothing, so the level is applied here.
  if (ToggleGroupHandler* group = Group(); !group || group->PreviousVal() != IntValue) {
    np::QualitySettings::SetQualityLevel(QualityLevelFor(IntValue));
    SetGraphicsQuality(IntValue, _targetFrameRate);
  }
}

void GraphicToggleSetting::SetGraphicsQuality(int intValue, int fps) {
  np::Application::SetTargetFrameRate(fps);
  ToggleGroupHandler* group = Group();
  if (group) group->SetPreviousValue(intValue);
  GameSessionData::CurrentGraphics = intValue;
  // Comes last and is reached by code and player alike; the group's flag decides whether it is
  // heard.
  if (group) group->ClickEffect();
}

// ---- Graphics checkers ----

void GraphicChecker::Start() {
  // Any value other than high counts as low. The choice is made once, so changing the graphics
  // later does not bring back an object removed here.
  if (GameSessionData::CurrentGraphics == GameSessionData::HighGraphicsValue)
    SetHightGraphic();
  else
    SetLowGraphic();
}

void ParticleGraphicChecker::SetLowGraphic() {
  // A positive particle count keeps the object on low graphics; zero or less removes it
  // altogether.
  if (_maxParticlesLowGraphics > 0) return;
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using namespace nightpaw;  // NOLINT: the registrations below name many of its classes

// Registered as abstract because the key, the default and the session copy are left to the derived
// sliders.
NP_REGISTER_ABSTRACT(SliderSetting, Component) {
  type.Field("NameUI", &SliderSetting::NameUI);
  type.Operation("SetAndSaveSetting", &SliderSetting::SetAndSaveSetting);
}
NP_REGISTER(SensivitySliderSetting, SliderSetting) {}
NP_REGISTER(MusicVolumeSliderSetting, SliderSetting) {}
NP_REGISTER(PromptSetting, SliderSetting) { type.Field("_tips", &PromptSetting::_tips); }
NP_REGISTER(ScreamerSetting, SliderSetting) {}
NP_REGISTER(LightItemSetting, SliderSetting) {}
NP_REGISTER(BrightnessSliderSetting, SliderSetting) {}
NP_REGISTER(CaptionsSetting, SliderSetting) {}

NP_REGISTER(ToggleGroupHandler, Component) {
  type.Field("_audioSource", &ToggleGroupHandler::_audioSource)
      .Field("_toggleItems", &ToggleGroupHandler::_toggleItems)
      .Field("NameGroupToggle", &ToggleGroupHandler::NameGroupToggle)
      .Field("_defaultToggle", &ToggleGroupHandler::_defaultToggle);
}
NP_REGISTER_ABSTRACT(ToggleItem, Component) { type.Field("IntValue", &ToggleItem::IntValue); }
// Its Awake puts NameSetting into NameGroupToggle, in time for Start to read the preference under
// that key.
NP_REGISTER(GraphicToggleGroup, ToggleGroupHandler) {}
NP_REGISTER(GraphicToggleSetting, ToggleItem) { type.Field("_targetFrameRate", &GraphicToggleSetting::_targetFrameRate); }
NP_REGISTER_ABSTRACT(GraphicChecker, Component) {}
NP_REGISTER(ParticleGraphicChecker, GraphicChecker) { type.Field("_maxParticlesLowGraphics", &ParticleGraphicChecker::_maxParticlesLowGraphics); }
