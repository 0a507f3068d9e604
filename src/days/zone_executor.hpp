// A zone that tells a group of clients when the player is inside: Executortrigger watches an
// enter/exit pair of presence triggers among its children (a death counts as leaving) and calls
// every client in list order. Clients ask to leave through UnSignTriggers; the zone removes itself
// with its last client.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class BrainPlayer;
class EnterTrigger;
class ExitTrigger;

// The client side, implemented by a component next to a ClientTrigger.
class IClientTrigger {
 public:
  virtual ~IClientTrigger() = default;
  // Raised by the client (with itself) to leave the zone; subscribe and unsubscribe through it.
  virtual np::Event<IClientTrigger&>& UnSignTriggersEvent() = 0;
  virtual int ClientIndex() const = 0;
  virtual void SetClientIndex(int index) = 0;
  virtual void PlayerOnEnterTrigger() = 0;
  virtual void PlayerOnExitTrigger() = 0;
};

// Marks a client of a zone; the zone's list names these.
class ClientTrigger : public np::Component {
 public:
  // The IClientTrigger component on this scene object (looked up on first use), or none once it
  // is gone.
  nightpaw::IClientTrigger* IClientTrigger();
  bool RemoveFlag() const { return _removeFlag; }
  void SetRemoveFlag() { _removeFlag = true; }

 private:
  np::Ref<nightpaw::IClientTrigger> _clientTrigger;
  bool _removeFlag = false;
};

class Executortrigger : public np::Component {
 public:
  std::vector<np::Ref<ClientTrigger>> _clientTriggers;
  np::Ref<nightpaw::BrainPlayer> _brainPlayer;

  const std::vector<np::Ref<ClientTrigger>>& ClientTriggers() const { return _clientTriggers; }

  void OnEnterTrigger() { OnTrigger(true); }
  void OnExitTrigger() { OnTrigger(false); }
  void OnUnsignTriggers(nightpaw::IClientTrigger& client);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTrigger(bool isEnter);
  void ClearTrash();
  void Unsubscribe();

  np::Ref<EnterTrigger> _enterTrigger;
  np::Ref<ExitTrigger> _exitTrigger;
  int _innerIndexCounter = 0;
  bool _isBlock = false;
};

}  // namespace nightpaw
