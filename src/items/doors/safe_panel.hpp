// The safe's keypad panel and the note panel: content panels that the panel host shows.
//
// The keypad (SafeKeyBoardPanelUI) labels its rows of buttons; a button (SafeButtonUI) sends its
// label to the locker (SafeLocker), which keeps at most three digits, checks them on enter and tells
// the display (SafeDisplayUI) what to show.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "localization/text_key.hpp"
#include "ui/ui_group.hpp"

namespace np {
class AudioSource;
class Text;
}  // namespace np

namespace nightpaw {

class SafeLocker;

class SafeContent : public DynamicContent {
 public:
  np::Event<> HideSafePanel;
  np::Event<> ShowSafePanel;
  np::Event<> RemoveSafePanel;

  void ShowGroup() override;
  void HideGroup() override;
  void Remove() override;
  // The close button: hides the panel host (or, without one, the panel).
  void ClosePanel();
  SafeLocker* GetSafeLocker();

 private:
  np::Ref<SafeLocker> _safeLocker;
};

class SafeKeyBoardPanelUI : public UIElement {
 public:
  // A row key (the last number of the row) and the row's labels.
  np::Event<int, const std::vector<std::string>&> KeyBordRowDone;
  TextKey _clear;
  TextKey _enter;
  int _countRows = 4;
  int _countCells = 3;

  std::string ClearLabel() const;
  std::string EnterLabel() const;

 protected:
  void Start() override;
};

class SafeLocker : public np::Component {
 public:
  enum class TypeUpdate { Enter = 0, Clear = 1, Error = 2, Success = 3 };

  np::Event<const std::string&, TypeUpdate> CodeUpdate;
  np::AssetRef<np::AudioClip> _successAudio;
  np::AssetRef<np::AudioClip> _errorAudio;
  np::Ref<SafeKeyBoardPanelUI> _safeKeyBoardPanel;

  bool IsBlocked() const { return _isBlocked; }
  int OpenCode() const { return _openCode; }
  const std::string& CurrentInputedCode() const { return _currentInputedCode; }
  // 100 to 999; anything else is logged and the previous code kept.
  void SetOpenCode(int code);
  void Input(const std::string& key);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Clear();
  void Unsubscribe();
  void CheckCode();
  void Play(const np::AssetRef<np::AudioClip>& clip);
  np::Routine ErrorThenClear(float seconds);

  bool _isBlocked = false;
  np::Ref<np::AudioSource> _audioSource;
  std::string _currentInputedCode;
  int _openCode = 123;
  np::Ref<SafeContent> _safeContent;
};

// One row of the keypad: writes the labels of its row into its buttons' texts.
class SafeNumRow : public UIElement {
 public:
  int _numberRow = 1;  // 1-based
  np::Ref<SafeKeyBoardPanelUI> _safeKeyBoardPanelUI;
  int _keyCode = 0;

  int KeyKode() const { return _keyCode; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRowDone(int rowKey, const std::vector<std::string>& labels);
  std::vector<np::Ref<np::Text>> _textFields;
};

class SafeButtonUI : public np::Component {
 public:
  np::Ref<SafeLocker> _safeLocker;
  np::Ref<np::Text> _value;

  // Bound to the button's click.
  void PressButton();
};

class SafeDisplayUI : public np::Component {
 public:
  np::Ref<np::Text> _display;
  np::Ref<SafeLocker> _safeLocker;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCodeUpdate(const std::string& typed, SafeLocker::TypeUpdate type);
  void Write(const std::string& text, np::Color color);
  np::Color _defaultColor{1, 1, 1, 1};
  bool _hasDefaultColor = false;
};

class NoteContent : public DynamicContent {
 public:
  np::Ref<np::Text> _text;

  void AddNote(const std::string& text);
  void ClosePanel();
};

}  // namespace nightpaw

NP_ENUM(nightpaw::SafeLocker::TypeUpdate, Enter, Clear, Error, Success)
