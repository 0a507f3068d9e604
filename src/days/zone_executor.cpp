/*
 * Awake wires the zone to its two presence triggers and to the player's death, numbers the clients
 * and listens for their wish to leave. Entering, leaving and dying all run through OnTrigger,
 * which drops stale entries, flips the pair of triggers and then calls the clients. A client that
 * leaves during such a pass is only flagged, since _isBlock holds back the clean-up; outside a
 * pass it is removed at once. When a clean-up finds the list empty, the zone unsubscribes and
 * destroys itself.
 */
#include "days/zone_executor.hpp"

#include <algorithm>

#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "player/brain_player.hpp"

namespace nightpaw {

IClientTrigger* ClientTrigger::IClientTrigger() {
  if (!_clientTrigger) _clientTrigger = GetComponent<nightpaw::IClientTrigger>();
  return _clientTrigger.Get();
}

namespace {
// The live client of an entry, or none when the entry, its marker or its client is gone.
IClientTrigger* ClientOf(const np::Ref<ClientTrigger>& entry) {
  ClientTrigger* marker = entry.Get();
  return marker ? marker->IClientTrigger() : nullptr;
}
}  // namespace

void Executortrigger::Awake() {
  _enterTrigger = GetComponentInChildren<EnterTrigger>(true);
  _exitTrigger = GetComponentInChildren<ExitTrigger>(true);
  if (!_enterTrigger || !_exitTrigger)
    np::Log::Error("Executortrigger on \"", gameObject().name(), "\": no ", !_enterTrigger ? "EnterTrigger" : "ExitTrigger",
                   " among its children; the zone cannot notice the player");
  // A death goes straight to the exit pass without asking the exit trigger's flag, so clients can
  // be told of an exit when the player was not inside.
  if (auto* brain = _brainPlayer.Get()) brain->PlayerDied.Subscribe(this, &Executortrigger::OnExitTrigger);
  if (auto* enter = _enterTrigger.Get()) enter->PresenceTriggerWork.Subscribe(this, &Executortrigger::OnEnterTrigger);
  if (auto* exit = _exitTrigger.Get()) exit->PresenceTriggerWork.Subscribe(this, &Executortrigger::OnExitTrigger);

  bool hasEmpty = false;
  for (auto& entry : _clientTriggers) {
    ++_innerIndexCounter;  // every entry counts, so clients keep their list position as number
    IClientTrigger* client = ClientOf(entry);
    if (!client) {
      if (entry) np::Log::Error("ClientTrigger on \"", entry->gameObject().name(), "\" has no client component");
      np::Log::Error("ZK Executortrigger null element");
      hasEmpty = true;
      continue;
    }
    client->UnSignTriggersEvent().Subscribe(this, &Executortrigger::OnUnsignTriggers);
    // Numbers start at 1 and keep gaps: with an empty second entry of three, the clients get 1 and
    // 3.
    client->SetClientIndex(_innerIndexCounter);
  }
  // Erased after the loop, because erasing inside it would invalidate the iteration. An empty list
  // does not destroy the zone here; the first pass does.
  if (hasEmpty) std::erase_if(_clientTriggers, [](const np::Ref<ClientTrigger>& e) { return !ClientOf(e); });
}

void Executortrigger::OnTrigger(bool isEnter) {
  if (IsDestroyRequested() || gameObject().IsDestroyRequested()) return;
  // A client's call may start another pass (a death while entering); restore the outer one's block.
  const bool outerBlock = _isBlock;
  _isBlock = true;
  ClearTrash();
  // ClearTrash may just have found the list empty and requested the zone's destruction.
  if (gameObject().IsDestroyRequested()) return;
  // Entering blocks the enter trigger and arms the exit one, and leaving does the reverse. This
  // happens before the clients run, so the flags set by a nested death pass are not overwritten
  // when the outer pass resumes.
  if (auto* enter = _enterTrigger.Get()) enter->IsActive = isEnter;
  if (auto* exit = _exitTrigger.Get()) exit->IsActive = !isEnter;
  const std::vector<np::Ref<ClientTrigger>> clients = _clientTriggers;  // a nested pass may clear the list
  for (const auto& entry : clients) {
    if (entry && entry->RemoveFlag()) continue;  // it has asked to leave
    if (IClientTrigger* client = ClientOf(entry)) {
      if (isEnter)
        client->PlayerOnEnterTrigger();
      else
        client->PlayerOnExitTrigger();
    }
  }
  // Entries flagged during the pass stay in the list until the next pass, or until a client leaves
  // outside one.
  _isBlock = outerBlock;
}

void Executortrigger::OnUnsignTriggers(nightpaw::IClientTrigger& client) {
  client.UnSignTriggersEvent().Unsubscribe(this, &Executortrigger::OnUnsignTriggers);
  // The number identifies the entry, since the event hands over the client and not its marker.
  const int index = client.ClientIndex();
  for (auto& entry : _clientTriggers) {
    IClientTrigger* other = ClientOf(entry);
    if (other && other->ClientIndex() == index) {
      entry->SetRemoveFlag();
      break;
    }
  }
  if (!_isBlock) ClearTrash();
}

void Executortrigger::ClearTrash() {
  // Entries whose client was destroyed without leaving go with the flagged ones.
  std::erase_if(_clientTriggers, [](const np::Ref<ClientTrigger>& e) { return !ClientOf(e) || e->RemoveFlag(); });
  // The second test keeps a zone that is already going from being torn down twice.
  if (!_clientTriggers.empty() || gameObject().IsDestroyRequested()) return;
  Unsubscribe();
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void Executortrigger::Unsubscribe() {
  if (auto* brain = _brainPlayer.Get()) brain->PlayerDied.Unsubscribe(this, &Executortrigger::OnExitTrigger);
  if (auto* enter = _enterTrigger.Get()) enter->PresenceTriggerWork.Unsubscribe(this, &Executortrigger::OnEnterTrigger);
  if (auto* exit = _exitTrigger.Get()) exit->PresenceTriggerWork.Unsubscribe(this, &Executortrigger::OnExitTrigger);
}

// Clients still listed may outlive the zone, so their events must let go of it here.
void Executortrigger::OnDestroy() {
  Unsubscribe();
  for (auto& entry : _clientTriggers)
    if (IClientTrigger* client = ClientOf(entry))
      client->UnSignTriggersEvent().Unsubscribe(this, &Executortrigger::OnUnsignTriggers);
}

}  // namespace nightpaw

using nightpaw::ClientTrigger;
using nightpaw::Executortrigger;
using nightpaw::IClientTrigger;

NP_REGISTER_INTERFACE(IClientTrigger) {}
NP_REGISTER(ClientTrigger, Component) {}
NP_REGISTER(Executortrigger, Component) {
  type.Field("_clientTriggers", &Executortrigger::_clientTriggers).Field("_brainPlayer", &Executortrigger::_brainPlayer);
}
