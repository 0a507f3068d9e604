// The code safe behind the cat-eye picture: a hinged door whose key is a three-digit code, drawn when
// the scene starts and written into one note or split over two (the hundreds digit; the last two
// digits). The keypad panel opens it; from `_dayOffCode`'s day on it needs no code and no note exists.
#pragma once
#include <string>

#include "engine/scene/field_types.hpp"
#include "items/core/day_number.hpp"
#include "items/doors/door.hpp"
#include "items/doors/safe_panel.hpp"

namespace np {
class BoxCollider;
}

namespace nightpaw {

class DayCycle;

class CreatorCanvasUIGroup;

// The collider that keeps the safe's content out of reach.
class SafeBox : public np::Component {};

class SafeBoxProtected : public SafeBox {
 public:
  np::Ref<np::BoxCollider> _boxCollider;
  void DisableProtected();
  void EnabledProtected();
};

class NoteItem : public InteractiveItem {
 public:
  std::string _note;
  np::TemplateRef _noteContentUIPrefab;
  np::Ref<CreatorCanvasUIGroup> _craftBookUiGroup;  // the panel host

  void UseItem() override;
  void AddNote(const std::string& text) { _note = text; }

 private:
  np::Ref<NoteContent> _noteContent;
  int _savedId = 0;
};

class SafeDoor : public DoorRotation {
 public:
  np::Ref<CreatorCanvasUIGroup> _creatorCanvas;
  np::TemplateRef _safePanelPrefabUI;
  np::Ref<NoteItem> _note;
  np::Ref<NoteItem> _noteMoreNormalDifficulty;  // the second note, where the code is split
  np::Ref<SafeBoxProtected> _safeBox;
  np::Ref<IDayNumber> _dayOffCode;  // from this day on the safe needs no code
  np::Ref<DayCycle> _daysManager;   // that day may also arrive by sleeping
  int _openCode = 0;                     // 0: drawn when first needed

  bool SafeClosed() const { return _safeClosed; }
  // Draws the code the first time: 100 to 998 (999 is never drawn).
  int GetCode();
  void WriteCodeInNote();

  bool CheckOtherAction() override { return _safeClosed; }
  void RunOtherAction() override;

 protected:
  void AfterAwake() override;
  void OnDestroy() override;

 private:
  void OnCodeUpdate(const std::string& typed, SafeLocker::TypeUpdate type);
  void OnHideSafePanel();
  void Unsubscribe();
  void OnNextDay();
  void NeedNoCode();

  np::Ref<SafeContent> _safeContent;
  np::Ref<SafeLocker> _safeLocker;
  bool _safeClosed = true;
  bool _waitingDay = false;
  int _savedId = 0;
};

}  // namespace nightpaw
