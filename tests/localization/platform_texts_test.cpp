// The advert stand-in's own texts follow the chosen language, and keep their English while no
// language file has been read.
#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "platform/local_ad_services.hpp"
#include "platform/local_ad_view.hpp"
#include "support/localized_world.hpp"

namespace nightpaw {
namespace {

// Checks the words on the local advert panel by refreshing an overlay with a rewarded view and
// collecting the panel's non-empty texts. Each row takes one snapshot with time left and one at
// zero, and looks for whole strings in them. The row without a language has to come first, since
// later rows load one that would stay loaded.
class AdvertTexts : public test::LocalizedWorldTest {
 protected:
  std::vector<std::string> Shown(float secondsLeft) {
    LocalAdOverlay overlay;
    LocalAdvertView view;
    view.shown = true;
    view.rewarded = true;
    view.closeButton = true;
    view.secondsLeft = secondsLeft;
    overlay.Refresh(view);
    // Copies of the strings are returned, as the overlay is local and ends with this call.
    std::vector<std::string> texts;
    for (const np::Text* t : overlay.AdvertPanel()->GetComponentsInChildren<np::Text>(true))
      if (!t->text().empty()) texts.push_back(t->text());
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(AdvertTexts, FollowTheLanguage) {
  struct Case {
    const char* lang;  // "" for none read yet
    const char *badge, *close, *countdown, *earned;
  };
  const Case cases[] = {
      {"", "AD", "Close", "Reward in 5 s", "Reward earned"},
      {"EN", "AD", "Close", "Reward in 5 s", "Reward earned"},
      {"RU", "РЕКЛАМА", "Закрыть", "Награда через 5 с", "Награда получена"},
      {"AR", "إعلان", "إغلاق", "المكافأة بعد 5 ث", "تم الحصول على المكافأة"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.lang ? c.lang : "no language yet");
    if (*c.lang) LoadLanguage(c.lang);
    // 4.2 seconds left must read as 5: the countdown is rounded up to whole seconds.
    const auto counting = Shown(4.2f);
    EXPECT_TRUE(Has(counting, c.badge));
    EXPECT_TRUE(Has(counting, c.close));
    EXPECT_TRUE(Has(counting, c.countdown));
    EXPECT_TRUE(Has(Shown(0), c.earned));
  }
}

}  // namespace
}  // namespace nightpaw
