/*
 * Runs a safe from scene start to its opening. AfterAwake picks one of two states: from the set
 * day on it calls NeedNoCode and the safe acts as a plain door, otherwise it fills the notes and
 * may wait for NextDay. While _safeClosed is true, a use ends in RunOtherAction, which shows the
 * keypad panel and listens to it. OnCodeUpdate just records a success; the door turns once the
 * panel is hidden, when OnHideSafePanel calls UseItem again and the code check lets it through.
 */
#include "items/doors/code_safe.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "items/core/day_number.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"
#include "ui/ui_group.hpp"

namespace nightpaw {

void SafeBoxProtected::DisableProtected() {
  // With no collider assigned, the one on this object is looked up and kept; if there is none
  // either, the call does nothing.
  if (!_boxCollider) _boxCollider = GetComponent<np::BoxCollider>();
  if (auto* box = _boxCollider.Get()) box->SetEnabled(false);
}

void SafeBoxProtected::EnabledProtected() {
  if (!_boxCollider) _boxCollider = GetComponent<np::BoxCollider>();
  if (auto* box = _boxCollider.Get()) box->SetEnabled(true);
}

// ---- Notes ---------------------------------------------------------------------------------

void NoteItem::UseItem() {
  CreatorCanvasUIGroup* host = _craftBookUiGroup.Get();
  if (!host) {
    np::Log::Error("NoteItem on \"", gameObject().name(), "\": no _craftBookUiGroup to show the note in");
    return;
  }
  // _savedId starts at 0 and then holds the id of the panel shown last, which the next use hands
  // back to ShowGroup.
  auto* panel = dynamic_cast<NoteContent*>(host->ShowGroup(_noteContentUIPrefab, _savedId));
  if (!panel) return;
  _noteContent = panel;
  _savedId = panel->GetInstanceID();
  panel->AddNote(_note);
}

// ---- The safe ------------------------------------------------------------------------------

void SafeDoor::AfterAwake() {
  auto* day = _dayOffCode.Get();
  if (day && GameSessionData::CurrentDay >= day->DayNum()) {
    NeedNoCode();
    return;
  }
  _safeClosed = true;
  WriteCodeInNote();
  // With no day set, days stays null: NextDay is not subscribed and the code stays necessary.
  if (DayCycle* days = day ? _daysManager.Get() : nullptr) {
    days->NextDay.Subscribe(this, &SafeDoor::OnNextDay);
    _waitingDay = true;
  }
}

void SafeDoor::OnNextDay() {
  auto* day = _dayOffCode.Get();
  // Earlier days leave the subscription in place; the first day at or past the set one ends the
  // wait.
  if (day && GameSessionData::CurrentDay < day->DayNum()) return;
  if (DayCycle* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &SafeDoor::OnNextDay);
  _waitingDay = false;
  if (day) NeedNoCode();
}

void SafeDoor::NeedNoCode() {
  _safeClosed = false;
  for (np::Ref<NoteItem>* note : {&_note, &_noteMoreNormalDifficulty})
    if (NoteItem* n = note->Get()) np::Destroy(n->gameObject());
  // The whole object goes, not just the component; with the reference emptied below,
  // OnHideSafePanel later finds no box to disable.
  if (SafeBoxProtected* box = _safeBox.Get()) np::Destroy(box->gameObject());
  _note.Reset();
  _noteMoreNormalDifficulty.Reset();
  _safeBox.Reset();
}

int SafeDoor::GetCode() {
  // A draw is never 0, so 0 can mark "not drawn yet", and the notes and the locker get the same
  // number.
  if (_openCode == 0) _openCode = np::Random::Global().Range(100, 999);
  return _openCode;
}

void SafeDoor::WriteCodeInNote() {
  const int code = GetCode();
  NoteItem* first = _note.Get();
  if (NoteItem* second = _noteMoreNormalDifficulty.Get()) {
    const int rest = code % 100;
    if (first) first->AddNote(std::to_string(code / 100));
    // The last two digits need their leading zero: 407 gives "4" and "07", where a bare "7" would
    // lose a digit.
    second->AddNote((rest <= 9 ? "0" : "") + std::to_string(rest));
    return;
  }
  if (first) first->AddNote(std::to_string(code));
}

void SafeDoor::RunOtherAction() {
  CreatorCanvasUIGroup* host = _creatorCanvas.Get();
  auto* panel = host ? dynamic_cast<SafeContent*>(host->ShowGroup(_safePanelPrefabUI, _savedId)) : nullptr;
  if (!panel) {
    np::Log::Error("SafeDoor on \"", gameObject().name(), "\": no safe panel to show (_creatorCanvas, _safePanelPrefabUI)");
    // Lifts the block as closing the panel without the right code does, so the safe can be used
    // again.
    UnBlock();
    return;
  }
  // Must run before _safeContent and _safeLocker are replaced, since it reaches the old
  // subscriptions through them; it also keeps a panel shown twice from calling back twice.
  Unsubscribe();
  _safeContent = panel;
  _savedId = panel->GetInstanceID();
  panel->HideSafePanel.Subscribe(this, &SafeDoor::OnHideSafePanel);
  if (SafeLocker* locker = panel->GetSafeLocker()) {
    _safeLocker = locker;
    locker->SetOpenCode(GetCode());
    locker->CodeUpdate.Subscribe(this, &SafeDoor::OnCodeUpdate);
  }
}

void SafeDoor::OnCodeUpdate(const std::string&, SafeLocker::TypeUpdate type) {
  if (type == SafeLocker::TypeUpdate::Success) _safeClosed = false;
}

void SafeDoor::Unsubscribe() {
  if (auto* panel = _safeContent.Get()) panel->HideSafePanel.Unsubscribe(this, &SafeDoor::OnHideSafePanel);
  if (auto* locker = _safeLocker.Get()) locker->CodeUpdate.Unsubscribe(this, &SafeDoor::OnCodeUpdate);
}

void SafeDoor::OnDestroy() {
  Unsubscribe();
  if (DayCycle* days = _daysManager.Get(); days && _waitingDay) days->NextDay.Unsubscribe(this, &SafeDoor::OnNextDay);
}

void SafeDoor::OnHideSafePanel() {
  Unsubscribe();
  if (_safeClosed) {
    UnBlock();
    return;
  }
  // Opened: the door now simply opens, and what lies inside can be taken.
  UseItem();
  if (SafeBoxProtected* box = _safeBox.Get()) box->DisableProtected();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(SafeBox, Component) {}
NP_REGISTER(SafeBoxProtected, SafeBox) { type.Field("_boxCollider", &SafeBoxProtected::_boxCollider); }
NP_REGISTER(NoteItem, InteractiveItem) {
  type.Field("_note", &NoteItem::_note)
      .Field("_noteContentUIPrefab", &NoteItem::_noteContentUIPrefab)
      .Field("_craftBookUiGroup", &NoteItem::_craftBookUiGroup);
}
NP_REGISTER(SafeDoor, DoorRotation) {
  // A non-zero _openCode set through its field is kept by GetCode, which then draws nothing.
  type.Field("_creatorCanvas", &SafeDoor::_creatorCanvas)
      .Field("_safePanelPrefabUI", &SafeDoor::_safePanelPrefabUI)
      .Field("_daysManager", &SafeDoor::_daysManager)
      .Field("_note", &SafeDoor::_note)
      .Field("_noteMoreNormalDifficulty", &SafeDoor::_noteMoreNormalDifficulty)
      .Field("_safeBox", &SafeDoor::_safeBox)
      .Field("_dayOffCode", &SafeDoor::_dayOffCode)
      .Field("_openCode", &SafeDoor::_openCode);
}
