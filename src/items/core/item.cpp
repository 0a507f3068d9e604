/*
 * Takes an item from a request to its effect. A request enters through TryUseItemHandPlayer,
 * passes on to TryUseItem, and reaches UseItem if the item is not blocked and, for gated items,
 * its tasks are met or repeat access is set. The _isBlocked flag prevents a second use: gated and
 * disposable items set it before they act, and a gated item stays shut until something unblocks
 * it. A gated item refused over its tasks gets FallUse instead.
 */
#include "items/core/item.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "items/core/pick_up_item.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "ui/prompts.hpp"

namespace nightpaw {

// ---- Item ----------------------------------------------------------------------------------

int Item::PromptLevel() { return GameSessionData::ShowPromptsCurrent; }

void Item::Block() { _isBlocked = true; }
void Item::UnBlock() { _isBlocked = false; }
// Does not block by itself: it schedules a release that clears the flag, whoever has set it in the
// meantime.
void Item::UnBlock(float duration) { StartRoutine(UnBlockAfter(duration)); }

np::Routine Item::UnBlockAfter(float duration) {
  co_await np::Seconds(duration);
  UnBlock();
}

void Item::Remove(np::GameObject& target) {
  gameObject().SetActive(false);
  np::Destroy(&target);
}

// The hand is ignored here; going through the virtual TryUseItem lets gated items apply their own
// checks.
bool Item::TryUseItemHandPlayer(HandPlayer*) { return TryUseItem(); }

bool Item::TryUseItem() {
  if (_isBlocked) return false;
  UseItem();
  return true;
}

std::string Item::CheckDoneTasks() { return CheckDoneTasks(false); }
// An ungated item reports an empty text, meaning that nothing is missing.
std::string Item::CheckDoneTasks(bool) { return {}; }

TextKey InteractiveItem::GetNameForTips() {
  return PromptLevel() == GameSessionData::ShowPromptsMany ? NameKey : TextKey();
}

TextKey OnlyVisionItem::GetNameForTips() {
  return PromptLevel() == GameSessionData::ShowPromptsMany ? NameKey : TextKey();
}

void PromptInfoGenerator::ShowMessageForPlayer(const std::string& keyMessage) {
  // An empty key shows nothing and leaves the last message in place.
  if (keyMessage.empty()) return;
  _currentMessage = keyMessage;
  if (auto* prompt = _prompt.Get()) prompt->ShowMessage(*this);
}

// ---- Disposable ----------------------------------------------------------------------------

void DisposableItem::UseItem() {
  // Blocked before the action runs, so a request made from inside ExecuteAction is refused by
  // TryUseItem.
  Block();
  ExecuteAction();
  EndUsedItem();
}

void DisposableItem::EndUsedItem() { Remove(gameObject()); }

TextKey DisposableItem::GetNameForTips() {
  return PromptLevel() != GameSessionData::ShowPromptsOff ? NameKey : TextKey();
}

// ---- Gated items ---------------------------------------------------------------------------

bool RequireInteractiveItem::TryUseItem() {
  if (_isBlocked) return false;
  // The prompt text only names what is missing; a task whose tasker has no text (the day's
  // information, the pet) still has to be met.
  if ((FastCheckDoneAllTasks() && CheckDoneTasks().empty()) || AccessRepeatAction) {
    // Blocking comes before UseItem so that UseItem can lift it, as BedItem does; in the other
    // order the item would end up blocked again.
    Block();
    UseItem();
    return true;
  }
  FallUse();
  return false;
}

// An adapter without a Tasker counts as unmet, unless a held copy fulfils it.
bool RequireInteractiveItem::IsTaskDone(TaskAdapter& adapter) {
  Tasker* tasker = adapter.GetTasker();
  if (tasker && tasker->IsDoneForUse()) return true;
  // A crafted copy of the named tool in the hand does as well as the tool itself.
  if (auto* main = adapter.GetComponent<MainPickUpItem>())
    if (PickUpItem* copy = main->TryGetSimilarItem())
      if (auto* copyTasker = dynamic_cast<Tasker*>(copy); copyTasker && copyTasker->IsDoneForUse()) return true;
  return false;
}

std::string RequireInteractiveItem::CheckDoneTasks(bool isGetAllTask) {
  std::string result;
  for (auto& ref : taskers) {
    TaskAdapter* adapter = ref.Get();
    if (!adapter || IsTaskDone(*adapter)) continue;
    Tasker* tasker = adapter->GetTasker();
    const std::string task = tasker ? tasker->GetTask() : std::string();
    // With "a" and "b" unmet, the short form returns "a" and the full one "ab", with no separator.
    // The short form stops at the first unmet task even when its text is empty.
    if (!isGetAllTask) return task;
    result += task;
  }
  return result;
}

bool RequireInteractiveItem::FastCheckDoneAllTasks() {
  // An empty list passes, and so do empty references in it.
  for (auto& ref : taskers)
    if (TaskAdapter* adapter = ref.Get(); adapter && !IsTaskDone(*adapter)) return false;
  return true;
}

void RequireInteractiveItem::AddTask(TaskAdapter* adapter) {
  if (adapter) taskers.emplace_back(adapter);
}

np::AudioSource* RequireInteractiveItem::EffectsAudio() const {
  auto* hub = GameController.Get();
  return hub ? hub->GetAudio() : nullptr;
}

// ---- Bed -----------------------------------------------------------------------------------

void BedItem::UseItem() {
  PlayerDream.Raise();
  // TryUseItem has already blocked the bed, so it stays shut while the listeners run and for one
  // second more.
  UnBlock(1.0f);
}

void BedItem::Reactivate() {
  Block();
  SetEnabled(false);
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER_ABSTRACT(Item, Component) {
  type.Field("NameKey", &Item::NameKey).Field("CanPickUp", &Item::CanPickUp).Field("HasUsed", &Item::HasUsed);
  type.Field("_isBlocked", &Item::_isBlocked);
}
NP_REGISTER_ABSTRACT(InteractiveItem, Item) { type.Field("CanUse", &InteractiveItem::CanUse); }
NP_REGISTER(OnlyVisionItem, Item) {}
NP_REGISTER(PromptInfoGenerator, Item) {
  type.Field("_prompt", &PromptInfoGenerator::_prompt).Field("_currentMessage", &PromptInfoGenerator::_currentMessage);
}
NP_REGISTER_ABSTRACT(DisposableItem, Item) {}
NP_REGISTER_ABSTRACT(RequireInteractiveItem, InteractiveItem) {
  type.Field("taskers", &RequireInteractiveItem::taskers)
      .Field("GameController", &RequireInteractiveItem::GameController)
      .Field("AccessRepeatAction", &RequireInteractiveItem::AccessRepeatAction)
      .Field("IsGetAllTask", &RequireInteractiveItem::IsGetAllTask);
}
NP_REGISTER(BedItem, RequireInteractiveItem) { type.Operation("Reactivate", &BedItem::Reactivate); }
