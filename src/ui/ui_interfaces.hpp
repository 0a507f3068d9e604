// What the interface needs from the player and the items, as interfaces that the player's and
// the items' components implement (the interface never includes their headers).
#pragma once
#include <string>

#include "engine/core/event.hpp"
#include "localization/text_key.hpp"

namespace nightpaw {

// The player's pause control: controls, look and the cursor.
class IPlayerPauser {
 public:
  virtual ~IPlayerPauser() = default;
  virtual void SetPausePlayerState(bool paused) = 0;
};

// An item as the prompts and the name tip see it.
class IUIItem {
 public:
  virtual ~IUIItem() = default;
  // Text key of the item's name, or empty when it has none.
  virtual TextKey GetNameForTips() = 0;
  // Text key of the first missing task, or empty when nothing is missing.
  virtual std::string CheckDoneTasks() = 0;
  // The item's identity (its instance id; never 0).
  virtual int UIItemId() const = 0;
};

// The player's eyes as the prompts and the name tip see them.
class IItemSight {
 public:
  virtual ~IItemSight() = default;
  np::Event<bool> SeeItem;              // an item came into sight (true) or left it (false)
  np::Event<IUIItem&> FailInteractionItem;  // a use was refused
  // The item in sight now, or none.
  virtual IUIItem* SelectedUIItem() = 0;
};

}  // namespace nightpaw

namespace nightpaw {

// A keyboard key bound to an on-screen button, with its key hint shown beside the button.
class IKeyHint {
 public:
  virtual ~IKeyHint() = default;
  // The hint (and the key) follow the button: shown and listening while the button is.
  virtual void ShowKeyHint(bool shown) = 0;
};

}  // namespace nightpaw
