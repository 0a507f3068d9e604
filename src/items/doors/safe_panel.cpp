/*
 * Runs a keypad whose keys are known by their visible text. The panel raises one event per row of
 * labels, each row writes its own into its buttons, and a pressed button hands its text to
 * SafeLocker::Input. The locker collects digits and reports each change through CodeUpdate, which
 * the display turns into text and colour. Hiding the content panel clears the typed digits, and
 * removing it ends the locker's subscriptions. Rows must subscribe before the keypad's Start,
 * because the labels are sent just once.
 */
#include "items/doors/safe_panel.hpp"

#include <charconv>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"
#include "localization/text_manager.hpp"

namespace nightpaw {

static void CloseThroughHost(DynamicContent& content) {
  if (auto* host = content.GetComponentInParent<CreatorCanvasUIGroup>())
    host->HideGroup();
  else
    content.HideGroup();
}

// ---- The safe's panel ----------------------------------------------------------------------

void SafeContent::ShowGroup() {
  ShowSafePanel.Raise();
  DynamicContent::ShowGroup();
}

// Raised before the base hides the panel; SafeLocker answers by dropping the digits typed so far.
void SafeContent::HideGroup() {
  HideSafePanel.Raise();
  DynamicContent::HideGroup();
}

void SafeContent::Remove() {
  RemoveSafePanel.Raise();
  DynamicContent::Remove();
}

void SafeContent::ClosePanel() { CloseThroughHost(*this); }

SafeLocker* SafeContent::GetSafeLocker() {
  if (!_safeLocker) _safeLocker = GetComponentInChildren<SafeLocker>(true);
  return _safeLocker.Get();
}

// ---- Keypad labels -------------------------------------------------------------------------

std::string SafeKeyBoardPanelUI::ClearLabel() const { return TextManager::GetTextByKey(_clear); }
std::string SafeKeyBoardPanelUI::EnterLabel() const { return TextManager::GetTextByKey(_enter); }

// With 3 cells the loop sends key 3 with 1, 2, 3, then key 6 with 4, 5, 6 and key 9 with 7, 8, 9.
// The last row gets 4 * 3 = 12.
void SafeKeyBoardPanelUI::Start() {
  std::vector<std::string> row;
  for (int n = 1; n <= 9; ++n) {
    row.push_back(std::to_string(n));
    if (static_cast<int>(row.size()) == _countCells) {
      KeyBordRowDone.Raise(n, row);
      row.clear();
    }
  }
  KeyBordRowDone.Raise(_countRows * _countCells, {"0", ClearLabel(), EnterLabel()});
}

void SafeNumRow::Awake() {
  for (np::Text* text : GetComponentsInChildren<np::Text>(true)) _textFields.emplace_back(text);
  // Subscribed in Awake because the panel raises its rows in Start; a row that came later would
  // keep its old texts.
  if (auto* panel = _safeKeyBoardPanelUI.Get()) panel->KeyBordRowDone.Subscribe(this, &SafeNumRow::OnRowDone);
}

void SafeNumRow::OnDestroy() {
  if (auto* panel = _safeKeyBoardPanelUI.Get()) panel->KeyBordRowDone.Unsubscribe(this, &SafeNumRow::OnRowDone);
}

void SafeNumRow::OnRowDone(int rowKey, const std::vector<std::string>& labels) {
  // Integer division turns the row key into the 1-based row: 6 / 3 is row 2, 12 / 3 is row 4. The
  // 3 is fixed here, so it has to agree with the panel's _countCells.
  if (rowKey / 3 != _numberRow) return;
  _keyCode = rowKey;
  for (size_t i = 0; i < labels.size() && i < _textFields.size(); ++i)
    if (np::Text* text = _textFields[i].Get()) text->SetText(labels[i]);
}

// The label doubles as the key code, so changing a button's text changes what it sends. Missing
// references are looked up on a press, and without a locker or a text the press does nothing.
void SafeButtonUI::PressButton() {
  if (!_safeLocker) _safeLocker = GetComponentInParent<SafeLocker>();
  if (!_value) _value = GetComponentInChildren<np::Text>(true);
  SafeLocker* locker = _safeLocker.Get();
  np::Text* value = _value.Get();
  if (locker && value) locker->Input(value->text());
}

// ---- The locker ----------------------------------------------------------------------------

void SafeLocker::Awake() {
  _currentInputedCode.clear();
  _safeContent = GetComponentInParent<SafeContent>();
  _audioSource = GetComponent<np::AudioSource>();
  // Awake resets the code, so SetOpenCode has to be called after it to have an effect.
  _openCode = 123;
  if (auto* panel = _safeContent.Get()) {
    panel->HideSafePanel.Subscribe(this, &SafeLocker::Clear);
    panel->RemoveSafePanel.Subscribe(this, &SafeLocker::Unsubscribe);
  }
}

void SafeLocker::OnDestroy() { Unsubscribe(); }

void SafeLocker::Unsubscribe() {
  if (auto* panel = _safeContent.Get()) {
    panel->HideSafePanel.Unsubscribe(this, &SafeLocker::Clear);
    panel->RemoveSafePanel.Unsubscribe(this, &SafeLocker::Unsubscribe);
  }
}

void SafeLocker::SetOpenCode(int code) {
  if (code < 100 || code > 999) {
    np::Log::Error("not valid value for code");
    return;
  }
  _openCode = code;
}

// Leaves _isBlocked alone: hiding the panel after the right code resets the display, but the
// keypad stays blocked.
void SafeLocker::Clear() {
  _currentInputedCode.clear();
  CodeUpdate.Raise(_currentInputedCode, TypeUpdate::Clear);
}

void SafeLocker::Play(const np::AssetRef<np::AudioClip>& clip) {
  auto* source = _audioSource.Get();
  if (!source) return;
  if (auto c = clip.Get()) source->PlayOneShot(c);
}

void SafeLocker::Input(const std::string& key) {
  if (_isBlocked) return;
  int digit = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), digit);
  // The whole key must parse as a number: "7" passes, a word does not. The parsed value is only a
  // test; the text itself is appended, so leading zeros are kept.
  if (error == std::errc() && end == key.data() + key.size() && !key.empty()) {
    // A fourth digit is dropped, yet the key still clicks.
    if (_currentInputedCode.size() < 3) {
      _currentInputedCode += key;
      CodeUpdate.Raise(_currentInputedCode, TypeUpdate::Enter);
    }
    if (auto* source = _audioSource.Get()) source->Play();  // the key click
    return;
  }
  SafeKeyBoardPanelUI* panel = _safeKeyBoardPanel.Get();
  // Enter is recognised by comparing texts, so the button's label and the current EnterLabel must
  // be the same string.
  if (panel && key == panel->EnterLabel()) {
    CheckCode();
    return;
  }
  // The clear key is never compared: whatever is neither a number nor enter ends here, including
  // enter itself when no panel is set.
  Clear();
}

void SafeLocker::CheckCode() {
  int typed = 0;
  const auto [end, error] =
      std::from_chars(_currentInputedCode.data(), _currentInputedCode.data() + _currentInputedCode.size(), typed);
  // Enter with nothing typed only plays the error sound; it neither blocks the keypad nor changes
  // the display.
  if (_currentInputedCode.empty() || error != std::errc() || end != _currentInputedCode.data() + _currentInputedCode.size()) {
    Play(_errorAudio);
    return;
  }
  _isBlocked = true;
  // Compared as numbers: "045" becomes 45, which cannot match, as the open code lies between 100
  // and 999.
  if (typed == _openCode) {
    Play(_successAudio);
    CodeUpdate.Raise(std::string(), TypeUpdate::Success);
    return;  // blocked for good
  }
  Play(_errorAudio);
  CodeUpdate.Raise(std::string(), TypeUpdate::Error);
  auto clip = _errorAudio.Get();
  // The error mark and the block last as long as the clip; without a clip the wait is 0 seconds.
  StartRoutine(ErrorThenClear(clip ? clip->length() : 0.0f));
}

np::Routine SafeLocker::ErrorThenClear(float seconds) {
  co_await np::Seconds(seconds);
  Clear();
  _isBlocked = false;
}

// ---- The display ---------------------------------------------------------------------------

void SafeDisplayUI::Awake() {
  if (!_safeLocker) _safeLocker = GetComponentInParent<SafeLocker>();
  if (auto* locker = _safeLocker.Get()) locker->CodeUpdate.Subscribe(this, &SafeDisplayUI::OnCodeUpdate);
}

void SafeDisplayUI::OnDestroy() {
  if (auto* locker = _safeLocker.Get()) locker->CodeUpdate.Unsubscribe(this, &SafeDisplayUI::OnCodeUpdate);
}

void SafeDisplayUI::Write(const std::string& text, np::Color color) {
  np::Text* display = _display.Get();
  if (!display) return;
  display->SetText(text);
  display->SetColor(color);
}

void SafeDisplayUI::OnCodeUpdate(const std::string& typed, SafeLocker::TypeUpdate type) {
  np::Text* display = _display.Get();
  if (!display) return;
  // The colour is read before the first write to the display. Read any later, it could be the red
  // or green of a result, and Clear would restore that.
  if (!_hasDefaultColor) {
    _defaultColor = display->color();
    _hasDefaultColor = true;
  }
  switch (type) {
    case SafeLocker::TypeUpdate::Enter:
      // Sets no colour: after an error, Clear has already restored the default before the locker
      // takes digits again.
      display->SetText(typed);
      break;
    case SafeLocker::TypeUpdate::Clear:
      Write("---", _defaultColor);
      break;
    case SafeLocker::TypeUpdate::Error:
      Write("xxx", np::Color(1, 0, 0, 1));
      break;
    case SafeLocker::TypeUpdate::Success:
      Write(":-)", np::Color(0, 1, 0, 1));
      break;
  }
}

// ---- The note panel ------------------------------------------------------------------------

void NoteContent::AddNote(const std::string& text) {
  if (!_text) _text = GetComponentInChildren<np::Text>(true);
  if (np::Text* field = _text.Get()) field->SetText(text);
}

void NoteContent::ClosePanel() { CloseThroughHost(*this); }

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(SafeContent, DynamicContent) { type.Operation("ClosePanel", &SafeContent::ClosePanel); }
NP_REGISTER(SafeKeyBoardPanelUI, UIElement) {
  type.Field("_clear", &SafeKeyBoardPanelUI::_clear)
      .Field("_enter", &SafeKeyBoardPanelUI::_enter)
      .Field("_countRows", &SafeKeyBoardPanelUI::_countRows)
      .Field("_countCells", &SafeKeyBoardPanelUI::_countCells);
}
// _safeKeyBoardPanel is not searched for in the hierarchy; left unset, the enter key clears
// instead of checking.
NP_REGISTER(SafeLocker, Component) {
  type.Field("_successAudio", &SafeLocker::_successAudio)
      .Field("_errorAudio", &SafeLocker::_errorAudio)
      .Field("_safeKeyBoardPanel", &SafeLocker::_safeKeyBoardPanel);
}
// _safeKeyBoardPanelUI has no lookup to fall back on either: a row without it receives no labels.
NP_REGISTER(SafeNumRow, UIElement) {
  type.Field("_numberRow", &SafeNumRow::_numberRow).Field("_safeKeyBoardPanelUI", &SafeNumRow::_safeKeyBoardPanelUI);
}
NP_REGISTER(SafeButtonUI, Component) {
  type.Field("_safeLocker", &SafeButtonUI::_safeLocker).Field("_value", &SafeButtonUI::_value);
  type.Operation("PressButton", &SafeButtonUI::PressButton);
}
NP_REGISTER(SafeDisplayUI, Component) {
  type.Field("_display", &SafeDisplayUI::_display).Field("_safeLocker", &SafeDisplayUI::_safeLocker);
}
NP_REGISTER(NoteContent, DynamicContent) {
  type.Field("_text", &NoteContent::_text);
  type.Operation("ClosePanel", &NoteContent::ClosePanel);
}
