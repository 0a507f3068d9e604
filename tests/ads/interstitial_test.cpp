#include <gtest/gtest.h>

#include "ads/interstitial_shower.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

class InterstitialTest : public np::test::WorldTest {};

TEST_F(InterstitialTest, EndAdComesOnALaterFrameAndOnce) {
  auto* shower = world.CreateObject("Ads")->AddComponent<InterstitialShower>();
  int ends = 0;
  shower->EndAd.Subscribe([&] { ++ends; });
  shower->ShowAd();
  EXPECT_EQ(ends, 0);
  world.StepFrames(5);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace nightpaw
