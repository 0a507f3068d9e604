// A game world whose advert services are the local stand-ins, reset for every test.
#pragma once
#include <functional>

#include "engine/core/time.hpp"
#include "platform/device_info.hpp"
#include "platform/local_ad_services.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw::test {

class AdsTest : public GameTest {
 protected:
  AdsTest() {
    LocalAdServices::Reset();
    DeviceInfo::SetSystemLanguageCode(SystemLanguage::English);
    DeviceInfo::SetInternetReachability(DeviceInfo::Reachability::ViaLocalArea);
  }
  ~AdsTest() override {
    LocalAdServices::Reset();
    DeviceInfo::SetSystemLanguageCode(std::nullopt);
    DeviceInfo::SetInternetReachability(DeviceInfo::Reachability::ViaLocalArea);
  }

  // Consent settled and the network initialised, as after a finished start-up.
  static void AdsPossible(bool russia = false) {
    GameSessionData::AdIsInit = true;
    GameSessionData::AdConsentWasShowed = true;
    GameSessionData::IsRussia = russia;
  }

  template <class T>
  T* Add(const char* name = "Ads") {
    return world.CreateObject(name)->AddComponent<T>();
  }

  LocalAdSettings& Services() { return LocalAdServices::Settings(); }
  LocalAdStage& Stage() { return LocalAdStage::Get(); }
  double Now() const { return np::Time::realtimeSinceStartup(); }

  // Steps until `done` holds (at most `seconds`); answers the time it took, or -1.
  double StepUntil(const std::function<bool()>& done, double seconds = 30) {
    const double start = Now();
    while (!done()) {
      if (Now() - start > seconds) return -1;
      world.Step();
    }
    return Now() - start;
  }
};

}  // namespace nightpaw::test
