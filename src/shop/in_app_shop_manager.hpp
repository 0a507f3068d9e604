// The scene's shop flags, reached through the GameController.
#pragma once
#include "engine/core/component.hpp"

namespace nightpaw {

class InAppShopManager : public np::Component {
 public:
  // The bigger backpack was bought (12 places instead of the difficulty profile's count).
  bool IsBuyBackPack() const { return _isBuyBackPack; }

  bool _isBuyBackPack = false;
};

}  // namespace nightpaw
