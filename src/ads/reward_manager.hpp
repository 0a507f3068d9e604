// Rewarded adverts: the player chooses to watch one and is granted an amount for a full view.
// A consumer (the energy-drink offer, the money safe) asks RunWaitReward when the offer may be
// shown, listens to TrackLoadedReward to show it, calls ShowReward when the player agrees and
// grants what RewardPlayer says: the amount after a full view, -1 when the advert ended early
// or could not be shown. After every advert the next one is requested by itself.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_controller.hpp"
#include "ads/ad_network.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "localization/text_key.hpp"

namespace nightpaw {

class TextManager;

class RewardManager : public AdController {
 public:
  ~RewardManager() override;
  virtual void RequestReward();
  void LoadReward();
  RewardStater* AdNetwork() const { return _AdNetwork.get(); }

 protected:
  std::unique_ptr<RewardStater> _AdNetwork;
};

class IntReward : public RewardManager {
 public:
  np::Event<> TryedRewardShow;    // the player asked to watch
  np::Event<> TrackLoadedReward;  // an advert is ready to be offered
  np::Event<int> RewardPlayer;    // the amount on a full view, -1 otherwise

  TextKey _keyNameReward;
  int _countReward = 1;
  np::Ref<TextManager> _textManager;

  int CountReward() const { return _countReward; }

  void RequestReward() override;
  void ShowReward();
  // An advert has loaded and can be shown now.
  bool RewardDone() const;
  bool RewardWasNotRequested() const { return !_RewardIsRequested; }
  // Keeps watching for a loaded advert (raising TrackLoadedReward once it is there); answers
  // whether a new watch started.
  bool RunWaitReward();
  void StopWaitLoadedReward();
  void RepeatRequestReward();
  std::string GetNameReward() const;

  bool IsWaitLoading() const { return _isWaitLoading; }
  bool IsShowingReward() const { return _isShowing; }

 private:
  np::Routine LoadWait(int generation);
  np::Routine CloseWait();

  bool _RewardIsRequested = false;
  bool _isWaitLoading = false;
  bool _canTrackLoadAdAlways = false;
  bool _isShowing = false;
  bool _isRepeating = false;
  int _waitGeneration = 0;
};

// The energy drinks of the backpack and the money safe: each asks for an advert on its first
// frame, so that the offer is ready when the player needs it.
class DrinkRewardInBackPack : public IntReward {
 protected:
  void Start() override { RequestReward(); }
};

class SafeReward : public IntReward {
 protected:
  void Start() override { RequestReward(); }
};

}  // namespace nightpaw
