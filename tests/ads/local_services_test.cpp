// The stand-ins' settings as the headless runner gives them.
#include <gtest/gtest.h>

#include "ads_test.hpp"

namespace nightpaw {
namespace {

class LocalServicesTest : public test::AdsTest {};

TEST_F(LocalServicesTest, SettingsTextSetsWhatItNamesAndRejectsTheRest) {
  std::string error;
  // A bare name such as fill reaches the formats of more than one service, while a prefix narrows
  // it: rewarded.close leaves the interstitial at its default and interstitial.never leaves the
  // rewarded format alone.
  ASSERT_TRUE(LocalAdServices::Configure(
      "fill=0,rewarded.close=1.5,interstitial.never=1,consent=required,formerror=Form failed,privacy=notrequired,"
      "lang=30,offline=1,init=0,form=decline",
      error))
      << error;
  const LocalAdSettings& s = Services();
  EXPECT_FALSE(s.googleInterstitial.fill);
  EXPECT_FALSE(s.video.fill);
  EXPECT_FLOAT_EQ(s.googleRewarded.closeAfter, 1.5f);
  EXPECT_FLOAT_EQ(s.googleInterstitial.closeAfter, LocalAdFormat{}.closeAfter);
  EXPECT_TRUE(s.yandexInterstitial.loadNeverAnswers);
  EXPECT_FALSE(s.yandexRewarded.loadNeverAnswers);
  EXPECT_EQ(s.consent.status, ConsentStatus::Required);
  EXPECT_EQ(s.consent.formError, ServiceError{"Form failed"});
  EXPECT_EQ(s.consent.privacyOptionsAfterUpdate, PrivacyOptionsRequirement::NotRequired);
  EXPECT_FALSE(s.googleInitHasStatus);
  EXPECT_FALSE(s.consent.formConsents);
  EXPECT_EQ(DeviceInfo::SystemLanguageCode(), SystemLanguage::Russian);
  EXPECT_EQ(DeviceInfo::InternetReachability(), DeviceInfo::Reachability::NotReachable);

  // Bad entries cover a missing value, a word or trailing letter where a number belongs, a
  // negative delay, unknown names and a format prefix on a consent setting. Each must fail and be
  // quoted in the error, which is cleared first so that an earlier message can't satisfy the
  // check.
  for (const char* bad : {"fill", "fill=maybe", "load=-1", "load=1s", "consent=given", "lang=99", "colour=red",
                          "interstitial.consent=required", "form=maybe"}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(LocalAdServices::Configure(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace nightpaw
