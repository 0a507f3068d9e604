/*
 * Keeps the player's money and the banknotes that feed it. Using a note pays its value into the
 * wallet through TakeMoney, which stores the new total and raises AddMoney; MoneyDisplay redraws
 * from that event. Payments go through GiveMoney, which refuses them if the total would fall below
 * zero. Both load the stored total first, so they may be called before the wallet's Start.
 * MoneyContainer removes a day's notes once that day is past or no note is left.
 */
#include "shop/pc/money.hpp"

#include "days/day_event.hpp"
#include "days/point.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/text.hpp"
#include "player/day_cycle.hpp"
#include "session/game_controller.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

// ---- Wallet ----

void WalletPlayer::GetCapital() {
  if (_loaded) return;
  // Set before the event goes out, so a listener that calls back into the wallet does not load
  // again.
  _loaded = true;
  if (GameSessionData::CurrentDay > GameSessionData::Day1) {
    _money = GamePrefs::LoadMoney();
  } else {
    // Day 1 starts from the configured total and stores it at once, so that a later day reads
    // this run's money even when nothing was found or bought.
    GamePrefs::SaveMoney(_money);
  }
  // Raised although nothing was earned: a display that read Money() before the load still shows
  // the configured total, and this corrects it.
  AddMoney.Raise(_money);
}

void WalletPlayer::TakeMoney(int amount) {
  // Without this, an early call on a later day would add to the configured total and save the
  // result over the stored one.
  GetCapital();
  _money += amount;
  GamePrefs::SaveMoney(_money);
  AddMoney.Raise(_money);
}

int WalletPlayer::GiveMoney(int count) {
  GetCapital();
  // With 10 in the wallet, 7 is paid and leaves 3, while 11 would leave -1 and is answered with 0.
  // A count of 0 is also answered with 0, so the caller has to tell a free payment from a refusal.
  // A negative count is refused because TakeMoney(-count) would add money.
  if (count < 0 || _money - count < 0) return 0;
  TakeMoney(-count);
  return count;
}

// ---- Banknotes ----

void MoneyItem::MoneyInit(MoneyGenerator& generator, int amount) {
  // A note made from a template gets its wallet here; without one, ExecuteAction could only log
  // its value as lost.
  _walletPlayer = generator.WalletPlayer();
  _gameController = generator.GameController();
  SetDenomination(amount);
}

void MoneyItem::ExecuteAction() {
  // Raised before the wallet is paid, so listeners run while the total does not yet include this
  // note.
  MoneyTaked.Raise(*this);
  if (auto* hub = _gameController.Get())
    if (np::AudioSource* audio = hub->GetAudio(); audio && _audioClipTakeMoney) audio->PlayOneShot(_audioClipTakeMoney.Get());
  if (auto* wallet = _walletPlayer.Get())
    wallet->TakeMoney(_DenominationMoney);
  else
    np::Log::Error("MoneyItem on \"", gameObject().name(), "\" has no wallet; its ", _DenominationMoney, " are lost");
}

// Both bounds must be above 0, otherwise the configured value stays. The end is exclusive: 5 and
// 20 give a value from 5 to 19.
void MoneyInsidePig::Awake() {
  MoneyItem::Awake();
  // An empty range ([start, end) with start not below end) gives its start, as the engine's draw does.
  if (_denominationRangeStart > 0 && _denominationRangeEnd > 0)
    SetDenomination(np::Random::Global().Range(_denominationRangeStart, _denominationRangeEnd));
}

std::vector<MoneyItem*> MoneyGenerator::GenerateMoney(const std::vector<np::Ref<Point>>& points, int amount,
                                                      np::Transform* parent, bool destroyPoints) {
  std::vector<MoneyItem*> made;
  if (!_moneyItemPrefab) return made;
  for (const auto& ref : points) {
    Point* point = ref.Get();
    // Points that no longer exist are skipped, so the result can be shorter than the list and its
    // indices need not match the points.
    if (!point) continue;
    np::GameObject* note = np::Instantiate(_moneyItemPrefab, point->transform().position(), point->transform().rotation(), parent);
    MoneyItem* money = note ? note->GetComponent<MoneyItem>() : nullptr;
    if (!money) {
      np::Log::Error("MoneyGenerator on \"", gameObject().name(), "\": the template \"", _moneyItemPrefab.path,
                     "\" has no MoneyItem on its root");
      if (note) np::Destroy(note);
      // Further points would use the same template and fail in the same way, so the loop ends. The
      // notes made so far are still returned.
      break;
    }
    money->MoneyInit(*this, amount);
    made.push_back(money);
    // A point is removed only after its note stands, so a failed note leaves its point in place.
    if (destroyPoints) {
      point->gameObject().SetActive(false);
      np::Destroy(&point->gameObject());
    }
  }
  return made;
}

// ---- A day's notes ----

void MoneyContainer::Awake() {
  // Notes of day 2 are still there on day 2 and gone on day 3. A group with no day set is not
  // removed by this rule.
  if (DayEvent* day = _dayEventMoneyAvailable.Get(); day && day->DayNum() < GameSessionData::CurrentDay) {
    gameObject().SetActive(false);
    np::Destroy(&gameObject());
    return;
  }
  if (DayCycle* days = _daysManager.Get()) {
    days->EndDay.Subscribe(this, &MoneyContainer::CheckEmpty);
    days->GoesOnDay.Subscribe(this, &MoneyContainer::CheckEmpty);
  }
}

void MoneyContainer::CheckEmpty() {
  // Only active direct children with a MoneyItem count as notes left, so a deactivated note counts
  // as taken.
  for (np::Transform* child : transform().children())
    if (child->gameObject().activeSelf() && child->gameObject().GetComponent<MoneyItem>()) return;
  // Dropped at once, so that a following EndDay or GoesOnDay does not run this check again on a
  // group being destroyed.
  Unsubscribe();
  gameObject().SetActive(false);
  np::Destroy(&gameObject());
}

void MoneyContainer::Unsubscribe() {
  if (DayCycle* days = _daysManager.Get()) {
    days->EndDay.Unsubscribe(this, &MoneyContainer::CheckEmpty);
    days->GoesOnDay.Unsubscribe(this, &MoneyContainer::CheckEmpty);
  }
}

void MoneyContainer::OnDestroy() { Unsubscribe(); }

// ---- Display ----

void MoneyDisplay::Awake() {
  if (!_countMoneyDisplay) _countMoneyDisplay = GetComponent<np::Text>();
  if (auto* wallet = _wallet.Get()) {
    wallet->AddMoney.Subscribe(this, &MoneyDisplay::Show);
    // AddMoney may have been raised before this subscription, so the present total is shown
    // without waiting for the next change.
    Show(wallet->Money());
  }
}

void MoneyDisplay::OnDestroy() {
  if (auto* wallet = _wallet.Get()) wallet->AddMoney.Unsubscribe(this, &MoneyDisplay::Show);
}

void MoneyDisplay::Show(int total) {
  if (auto* text = _countMoneyDisplay.Get()) text->SetText("$ " + std::to_string(total));
}

}  // namespace nightpaw

using namespace nightpaw;
// The registered value is the starting total of day 1; on later days GetCapital replaces it.
NP_REGISTER(WalletPlayer, Component) { type.Field("_money", &WalletPlayer::_money); }
NP_REGISTER(MoneyItem, DisposableItem) {
  type.Field("_walletPlayer", &MoneyItem::_walletPlayer)
      .Field("_gameController", &MoneyItem::_gameController)
      .Field("_DenominationMoney", &MoneyItem::_DenominationMoney)
      .Field("_audioClipTakeMoney", &MoneyItem::_audioClipTakeMoney);
}
NP_REGISTER(MoneyInsidePig, MoneyItem) {
  type.Field("_denominationRangeStart", &MoneyInsidePig::_denominationRangeStart)
      .Field("_denominationRangeEnd", &MoneyInsidePig::_denominationRangeEnd);
}
NP_REGISTER(MoneyGenerator, Component) {
  type.Field("_walletPlayer", &MoneyGenerator::_walletPlayer)
      .Field("_moneyItemPrefab", &MoneyGenerator::_moneyItemPrefab)
      .Field("_gameController", &MoneyGenerator::_gameController)
      .Field("_daysManager", &MoneyGenerator::_daysManager);
}
NP_REGISTER(MoneyContainer, Component) {
  type.Field("_dayEventMoneyAvailable", &MoneyContainer::_dayEventMoneyAvailable)
      .Field("_daysManager", &MoneyContainer::_daysManager);
}
NP_REGISTER(MoneyDisplay, Component) {
  type.Field("_wallet", &MoneyDisplay::_wallet).Field("_countMoneyDisplay", &MoneyDisplay::_countMoneyDisplay);
}
