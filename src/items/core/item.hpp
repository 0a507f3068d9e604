// The item model: everything in the house that the player can look at, take or operate.
//
// A class's virtual operations are declared in the order its family relies on (later classes
// append their own after their base's). The eyes call TryUseItemHandPlayer for items operated in
// place; the hand takes items whose CanPickUp is set (see hand_player.hpp).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "items/core/tasker.hpp"
#include "localization/text_key.hpp"
#include "ui/ui_interfaces.hpp"

namespace np {
class AudioSource;
class GameObject;
}  // namespace np

namespace nightpaw {

class GameController;
class HandPlayer;
class PromptCanvasUIGroup;

class Item : public np::Component, public IUIItem {
 public:
  TextKey NameKey;
  bool CanPickUp = false;
  bool HasUsed = false;

  const TextKey& NameItem() const { return NameKey; }
  bool IsBlocked() const { return _isBlocked; }
  bool IsItemPickUp() const { return CanPickUp; }

  virtual void UseItem() = 0;
  virtual void Block();
  virtual void UnBlock();
  virtual void UnBlock(float duration);
  // Deactivates the item's own object, then destroys `target` (callers pass the item's own).
  virtual void Remove(np::GameObject& target);
  virtual bool TryUseItemHandPlayer(HandPlayer* hand);
  virtual bool TryUseItem();
  // Text key of the item's name tip, or empty for none.
  TextKey GetNameForTips() override = 0;
  std::string CheckDoneTasks() override;
  virtual std::string CheckDoneTasks(bool isGetAllTask);

  int UIItemId() const override { return GetInstanceID(); }

  bool _isBlocked = false;

 protected:
  // The prompt level of the session: names of pick-up items show from level 1, of the rest at 2.
  static int PromptLevel();

 private:
  np::Routine UnBlockAfter(float duration);
};

// Items operated in place.
class InteractiveItem : public Item {
 public:
  bool CanUse = true;
  TextKey GetNameForTips() override;
};

// An item that is only looked at.
class OnlyVisionItem : public Item {
 public:
  void UseItem() override {}
  TextKey GetNameForTips() override;

 protected:
  void Awake() override { Block(); }
};

// An item whose only role is to carry an informational prompt.
class PromptInfoGenerator : public Item {
 public:
  np::Ref<PromptCanvasUIGroup> _prompt;
  TextKey _currentMessage;

  void UseItem() override {}
  TextKey GetNameForTips() override { return TextKey(""); }
  std::string CheckDoneTasks() override { return _currentMessage; }
  void ShowMessageForPlayer(const std::string& keyMessage);
};

// An item consumed by one use.
class DisposableItem : public Item {
 public:
  void UseItem() override;
  TextKey GetNameForTips() override;
  virtual void ExecuteAction() = 0;
  virtual void EndUsedItem();
};

// An item gated by tasks.
class RequireInteractiveItem : public InteractiveItem {
 public:
  std::vector<np::Ref<TaskAdapter>> taskers;
  np::Ref<nightpaw::GameController> GameController;
  bool AccessRepeatAction = false;
  bool IsGetAllTask = false;

  bool TryUseItem() override;
  std::string CheckDoneTasks() override { return CheckDoneTasks(IsGetAllTask); }
  std::string CheckDoneTasks(bool isGetAllTask) override;
  virtual void FallUse() {}
  virtual void AddTask(TaskAdapter* adapter);

  bool FastCheckDoneAllTasks();
  nightpaw::GameController* GetGameController() const { return GameController.Get(); }
  // The shared effects source of the scene hub, or none.
  np::AudioSource* EffectsAudio() const;

 protected:
  // A task counts as done when its tasker is, or when a crafted copy of the tool it names is held.
  static bool IsTaskDone(TaskAdapter& adapter);
};

// Going to bed ends the day.
class BedItem : public RequireInteractiveItem {
 public:
  np::Event<> PlayerDream;

  void UseItem() override;
  void Reactivate();

 protected:
  void Start() override { IsGetAllTask = true; }
};

}  // namespace nightpaw
