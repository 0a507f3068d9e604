// What a heavy use (breaking, dragging, lifting) spends its energy through: the player's energy
// controller implements it, the items that cost energy hold a reference to it.
#pragma once

namespace nightpaw {

class IEnergySpender {
 public:
  virtual ~IEnergySpender() = default;
  // Spends `amount` at once; false (and nothing spent) when there is not enough energy.
  virtual bool TryOneTimeSpendEnergy(float amount) = 0;
};

}  // namespace nightpaw
