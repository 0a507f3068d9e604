// The mouse stopper: a toy zone of the living room where a driving wind-up mouse halts. It is the
// mouse's zone (a ball removes it, as a mouse removes the ball zones) and goes with the mouse once
// the mouse has retired. It can be a client of a zone that watches the player; it does nothing then.
#pragma once
#include "days/zone_executor.hpp"
#include "pet/toys.hpp"

namespace nightpaw {

class ToyStopper : public ToyTriggerController, public IClientTrigger {
 public:
  np::Event<IClientTrigger&> UnSignTriggers;

  bool CheckToyItem(ToyItem* toy) override;
  void DiactivateTrigger() override;
  void OnTriggerEnter(np::Collider& other) override;

  np::Event<IClientTrigger&>& UnSignTriggersEvent() override { return UnSignTriggers; }
  int ClientIndex() const override { return _clientIndex; }
  void SetClientIndex(int index) override { _clientIndex = index; }
  void PlayerOnEnterTrigger() override {}
  void PlayerOnExitTrigger() override {}

  // The first mouse that drove in.
  ToyMouseItem* StoppedMouse() const { return _toyMouseItem.Get(); }

 private:
  np::Ref<ToyMouseItem> _toyMouseItem;
  int _clientIndex = 0;
  bool _removed = false;
};

}  // namespace nightpaw
