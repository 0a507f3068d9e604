// Choosing the ad system, settling consent, the policy window, the privacy button and the
// consent repeater.
#include <gtest/gtest.h>

#include "ads/google_ads_system.hpp"
#include "ads/interstitial_shower.hpp"
#include "ads/reward_manager.hpp"
#include "ads/yandex_ads_system.hpp"
#include "ads_test.hpp"
#include "engine/prefs/prefs.hpp"
#include "session/game_prefs.hpp"
#include "session/scene_controller.hpp"

namespace nightpaw {
namespace {

// Holds the start-up scene for the consent tests and records each WorkWithConsentStateFinished
// signal, so that a test can check both that start-up went on and with which result.
class ConsentTest : public test::AdsTest {
 protected:
  // A start-up scene: the chooser with the policy window's holder on a canvas.
  AdsSystemChooser* StartUp() {
    const bool ok = LoadScene(R"({"objects": [
      {"name": "Ads", "id": "ads", "components": [{"type": "AdsSystemChooser"}]},
      {"name": "Canvas", "components": [{"type": "YandexAndroidAdsSystemHolder",
        "_adsSystemChooser": "@ads:AdsSystemChooser", "_policyShower": "templates/ads/policy_window.json"}]}
    ]})", "Preload", 0);
    if (!ok) return nullptr;
    auto* chooser = Find<AdsSystemChooser>("Ads");
    // The ad system can only be reached once the scene has loaded, so the list covers what is
    // raised from here on.
    chooser->GetAdsSystem()->WorkWithConsentStateFinished.Subscribe([this](bool shown) { finished.push_back(shown); });
    return chooser;
  }
  // Null means that no window exists, which several tests below expect.
  PolicyShower* Window() {
    auto found = world.FindComponents<PolicyShower>();
    return found.empty() ? nullptr : found.front();
  }
  // One entry for each signal, in order, holding its argument. A test that runs start-up more than
  // once has to clear it between rounds.
  std::vector<bool> finished;
};

TEST_F(ConsentTest, TheDeviceLanguageChoosesTheSystem) {
  struct Case {
    int language;
    AdsSystemChooser::AdsSystemName name;
  } cases[] = {{SystemLanguage::Russian, AdsSystemChooser::AdsSystemName::Yandex},
               {SystemLanguage::English, AdsSystemChooser::AdsSystemName::Google},
               {SystemLanguage::Unknown, AdsSystemChooser::AdsSystemName::Google}};
  // The choosers of earlier rounds stay in the world, and each new one has to write IsRussia
  // afresh: it is true after the first round and must be false again after the second.
  for (const Case& c : cases) {
    DeviceInfo::SetSystemLanguageCode(c.language);
    auto* chooser = Add<AdsSystemChooser>();
    EXPECT_EQ(chooser->CurrentAdsSystemName(), c.name);
    EXPECT_EQ(GameSessionData::IsRussia, c.language == SystemLanguage::Russian);
    // Asking again has to return the system that is already there. The count of components on the
    // object then confirms that no second one was added beside it.
    EXPECT_EQ(chooser->AddAdsSystem(), chooser->GetAdsSystem()) << "one system per chooser";
    EXPECT_EQ(chooser->gameObject().GetComponents<AdsSystem>().size(), 1u);
  }
}

TEST_F(ConsentTest, AFirstRunOnARussianDeviceAsksThePolicyQuestionAndKeepsTheAnswer) {
  // The stored number runs opposite to the answer: no is kept as 1 and yes as 0, while the service
  // is told false for no and true for yes.
  struct Case {
    bool yes;
    int stored;
    const char* consent;
  } cases[] = {{false, 1, "yandex.consent=false"}, {true, 0, "yandex.consent=true"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes ? "yes" : "no");
    // Without this wipe the second round would find the first round's stored answer and behave
    // like a second run, with no window to answer.
    np::Prefs::Get().DeleteAll();
    GameSessionData::Reset();
    LocalAdServices::Reset();
    finished.clear();
    // Has to come before StartUp, because the chooser picks its system from the language; the
    // fixture's default is English.
    DeviceInfo::SetSystemLanguageCode(SystemLanguage::Russian);
    AdsSystemChooser* chooser = StartUp();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->GetAdsSystem()->AdsSystemIsReady()) << "start-up waits for the answer";
    world.Step();
    PolicyShower* window = Window();
    ASSERT_NE(window, nullptr) << "the policy window is up";
    EXPECT_TRUE(window->gameObject().activeInHierarchy());

    c.yes ? window->YesAnswer() : window->NoAnswer();
    EXPECT_FALSE(window->gameObject().activeInHierarchy());
    // Exactly one signal, and it carries true for the answer no as well: the argument says that
    // the question was settled, not that consent was given.
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_TRUE(GameSessionData::AdIsInit);
    EXPECT_TRUE(GameSessionData::AdConsentWasShowed);
    EXPECT_TRUE(chooser->GetAdsSystem()->AdsSystemIsReady());
    // The window's own changer and the system both tell the service.
    EXPECT_GE(LocalAdServices::CountCalls(c.consent), 1);
    // The last call has to match the answer too, so that no later call leaves the service with the
    // opposite setting.
    EXPECT_EQ(LocalAdServices::Calls().back(), c.consent);
    // Flushed at once: a restart of the store reads the answer from the file.
    EXPECT_EQ(prefs.Restart().GetInt(PrefKeys::Ad, -1), c.stored);
    // Removes this round's chooser, and the system on it, before the next round loads its own.
    world.Destroy(&chooser->gameObject());
    world.Step();
  }
}

TEST_F(ConsentTest, ASecondRunOnARussianDeviceIsReadyAtOnceWithTheStoredAnswer) {
  // 1 is a stored no, so the service has to hear consent=false without any question being asked.
  np::Prefs::Get().SetInt(PrefKeys::Ad, 1);
  DeviceInfo::SetSystemLanguageCode(SystemLanguage::Russian);
  AdsSystemChooser* chooser = StartUp();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->GetAdsSystem()->AdsSystemIsReady());
  EXPECT_TRUE(GameSessionData::AdIsInit);
  // Compares the whole list: the stored answer is passed on once, and nothing else is called.
  EXPECT_EQ(LocalAdServices::Calls(), std::vector<std::string>{"yandex.consent=false"});
  // Gives a window that might open late the time to appear before its absence is checked.
  world.StepSeconds(1);
  EXPECT_EQ(Window(), nullptr) << "no policy window";
}

TEST_F(ConsentTest, ElsewhereNoPolicyWindowIsShownAndTheHolderRemovesItself) {
  AdsSystemChooser* chooser = StartUp();
  ASSERT_NE(chooser, nullptr);
  world.StepSeconds(1);
  EXPECT_EQ(Window(), nullptr);
  // The holder takes its whole object with it, not only its own component.
  EXPECT_EQ(world.activeScene().Find("Canvas"), nullptr);
}

TEST_F(ConsentTest, AFirstRunElsewhereGathersTheFormAndStartsAfterTheInitialisationWait) {
  AdsSystemChooser* chooser = StartUp();
  ASSERT_NE(chooser, nullptr);
  auto* google = dynamic_cast<GoogleMobileAdsController*>(chooser->GetAdsSystem());
  ASSERT_NE(google, nullptr);
  // Neither the 0 of the desktop build nor the 5 of the others, so the measured time proves that
  // this field sets the wait. It has to be set before the first step.
  google->_timeWaitingInitialisation = 2;
  const double took = StepUntil([&] { return !finished.empty(); }, 10);
  // The update and the form answer in 0.2 s each, then the wait of 2 s.
  EXPECT_GE(took, 2.3);
  // 0.2 + 0.2 + 2 makes 2.4 s; the bounds leave a little room on both sides because StepUntil
  // measures in whole steps.
  EXPECT_LE(took, 2.6);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_TRUE(GameSessionData::AdConsentWasShowed);
  EXPECT_TRUE(GameSessionData::AdIsInit);
  EXPECT_TRUE(google->AdsSystemIsReady());
  EXPECT_EQ(LocalAdServices::CountCalls("consent.form.shown"), 1);
  EXPECT_EQ(LocalAdServices::CountCalls("google.init"), 1);

  // A later scene of the same run: its new system is ready at once (a preloader asks at creation).
  auto* later = Add<AdsSystemChooser>("LaterScene");
  EXPECT_TRUE(later->GetAdsSystem()->AdsSystemIsReady());
  // The step lets the new system run its own start, which must neither undo its readiness nor ask
  // the consent service a second time.
  world.Step();
  EXPECT_TRUE(later->GetAdsSystem()->AdsSystemIsReady());
  EXPECT_EQ(LocalAdServices::CountCalls("consent.update"), 1);
}

TEST_F(ConsentTest, TheDesktopBuildWaitsForNoAdvertInitialisation) {
  AdsSystemChooser* chooser = StartUp();
  ASSERT_NE(chooser, nullptr);
  auto* google = dynamic_cast<GoogleMobileAdsController*>(chooser->GetAdsSystem());
  ASSERT_NE(google, nullptr);
  const double took = StepUntil([&] { return !finished.empty(); }, 10);
  // The expected wait depends on the platform the tests are built for, so only one of the two
  // branches is checked in a given build.
  if (PlatformCode::Build == PlatformCode::STANDALONE) {
    EXPECT_EQ(google->_timeWaitingInitialisation, 0.0f);
    // Two answers of 0.2 s make 0.4 s, which leaves 0.2 s of slack.
    EXPECT_LE(took, 0.6) << "only the consent service's own answers";
  } else {
    EXPECT_EQ(google->_timeWaitingInitialisation, 5.0f);
    EXPECT_GE(took, 5.0);
  }
  // Also guards the upper bound above: on a timeout StepUntil answers -1, which would pass as less
  // than 0.6, but the list would then be empty.
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(ConsentTest, AConsentErrorLeavesAdsOffAndTheFormIsOfferedAgainAfterEachInterstitial) {
  // The form is still requested and counted as shown, but it ends in this error, so consent stays
  // open.
  Services().consent.formError = "The form could not be loaded";
  const bool ok = LoadScene(R"({"objects": [
    {"name": "Scene", "id": "scene", "components": [{"type": "SceneController"}]},
    {"name": "Ads", "id": "ads", "components": [
      {"type": "AdsSystemChooser"}, {"type": "InterstitialShower"}, {"type": "IntReward"},
      {"type": "GoogleMobileAdsConsentRepeater", "_interstitialShower": "@ads:InterstitialShower",
       "_intReward": "@ads:IntReward", "_adsSystemChooser": "@ads:AdsSystemChooser",
       "_sceneController": "@scene:SceneController"}]}
  ]})", "Menu", 3);
  ASSERT_TRUE(ok);
  auto* google = dynamic_cast<GoogleMobileAdsController*>(Find<AdsSystemChooser>("Ads")->GetAdsSystem());
  // Removes the initialisation wait before the first step, so that only the consent answers take
  // time.
  google->_timeWaitingInitialisation = 0;
  google->WorkWithConsentStateFinished.Subscribe([this](bool shown) { finished.push_back(shown); });
  ASSERT_GE(StepUntil([&] { return !finished.empty(); }, 5), 0);
  // The signal comes even after an error, with false for consent not settled; start-up must not
  // hang on it.
  EXPECT_EQ(finished, std::vector<bool>{false}) << "start-up still goes on";
  EXPECT_FALSE(GameSessionData::AdConsentWasShowed);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.form.shown"), 1);

  auto* shower = Find<InterstitialShower>("Ads");
  // Counts from 2 because start-up has already shown the form once. The total therefore equals the
  // attempt: 2 after the first interstitial, 3 after the second, and 4 after the rewarded advert
  // below.
  for (int attempt = 2; attempt <= 3; ++attempt) {
    shower->ShowAd();  // ends at once: ads are off
    world.StepSeconds(1);
    EXPECT_EQ(LocalAdServices::CountCalls("consent.form.shown"), attempt);
  }
  Find<IntReward>("Ads")->ShowReward();  // so does an attempt to watch a rewarded advert
  world.StepSeconds(1);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.form.shown"), 4);

  // Once the player settles it, the repeater has done its work and goes away.
  Services().consent.formError.reset();
  // The error is gone, so the form that follows this interstitial succeeds and settles consent.
  shower->ShowAd();
  world.StepSeconds(1);
  EXPECT_TRUE(GameSessionData::AdConsentWasShowed);
  // Only the component goes: the shower on the same object lives on and is used in the next check.
  EXPECT_EQ(Find<GoogleMobileAdsConsentRepeater>("Ads"), nullptr);
  EXPECT_TRUE(shower->EndAd.Empty()) << "it unsubscribed everything";
}

TEST_F(ConsentTest, AnUpdateErrorIsLoggedAndLeavesConsentOpen) {
  // Fails the first of the two requests, the update, where the previous test fails the form.
  Services().consent.updateError = "No network";
  AdsSystemChooser* chooser = StartUp();
  // The cast holds because the fixture sets English, for which the chooser adds the Google system.
  static_cast<GoogleMobileAdsController*>(chooser->GetAdsSystem())->_timeWaitingInitialisation = 0;
  // Start-up has to finish despite the error; a timeout would answer -1 and stop the test here.
  ASSERT_GE(StepUntil([&] { return !finished.empty(); }, 5), 0);
  EXPECT_FALSE(GameSessionData::AdConsentWasShowed);
  EXPECT_FALSE(GameSessionData::AdIsInit);
  EXPECT_TRUE(np::Log::Contains("Consent service: No network", np::LogLevel::Warning));
}

// ---- The settings' privacy button -----------------------------------------------------------

class PrivacyButtonTest : public ConsentTest {
 protected:
  ButtonPolicyConsentShower* Menu() {
    const bool ok = LoadScene(R"({"objects": [
      {"name": "Scene", "id": "scene", "components": [{"type": "SceneController"}]},
      {"name": "Ads", "id": "ads", "components": [{"type": "AdsSystemChooser"}]},
      {"name": "Privacy", "components": [
        {"type": "ButtonPolicyConsentShower", "_menuAdsSystemChooser": "@ads:AdsSystemChooser"},
        {"type": "PolicyRedirector", "_sceneController": "@scene:SceneController"}]}
    ]})", "MenuScene", 3);
    if (!ok) return nullptr;
    // On a Russian device the cast gives null and there is no wait to shorten.
    if (auto* google = dynamic_cast<GoogleMobileAdsController*>(Find<AdsSystemChooser>("Ads")->GetAdsSystem()))
      google->_timeWaitingInitialisation = 0;
    // One step lets the button set its own visibility. Find still returns it when it has just
    // hidden itself, which the next test relies on.
    world.Step();
    return Find<ButtonPolicyConsentShower>("Privacy");
  }
};

TEST_F(PrivacyButtonTest, OnAGoogleDeviceTheButtonWaitsForConsentThenFollowsTheConsentService) {
  // Keeps the service from asking for privacy options after its update, so the first press has to
  // take the consent form's path.
  Services().consent.privacyOptionsAfterUpdate = PrivacyOptionsRequirement::Unknown;
  ButtonPolicyConsentShower* button = Menu();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->gameObject().activeSelf()) << "hidden until consent has been shown";
  // Long enough for the update and the form, 0.2 s each, with no initialisation wait after them.
  world.StepSeconds(1);
  EXPECT_TRUE(button->gameObject().activeSelf());

  // The service does not ask for privacy options: a press asks for the consent form, which does
  // not appear since consent is settled.
  LocalAdServices::ClearCalls();
  button->OpenConsentForm();
  world.StepSeconds(1);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.form"), 1);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.form.shown"), 0);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.privacy_form"), 0);

  // Once the service says privacy options are required, the button opens them, so that the
  // player can change consent later.
  Services().consent.privacyOptions = PrivacyOptionsRequirement::Required;
  button->OpenConsentForm();  // the answer to this press brings the new state
  world.StepSeconds(1);
  // Drops what the previous press logged, so the count below belongs to the next press alone.
  LocalAdServices::ClearCalls();
  button->OpenConsentForm();
  world.StepSeconds(1);
  EXPECT_EQ(LocalAdServices::CountCalls("consent.privacy_form.shown"), 1);
}

TEST_F(PrivacyButtonTest, OnAYandexDeviceTheButtonOpensThePolicyScene) {
  np::Prefs::Get().SetInt(PrefKeys::Ad, 0);
  DeviceInfo::SetSystemLanguageCode(SystemLanguage::Russian);
  // Set by hand because this scene has no policy window to settle the question; the button can
  // then be visible after a single step.
  GameSessionData::AdConsentWasShowed = true;
  ButtonPolicyConsentShower* button = Menu();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->gameObject().activeSelf());
  button->OpenConsentForm();
  // The change of scene takes some frames, so the active scene's name is polled for up to 5 s.
  ASSERT_GE(StepUntil([&] { return np::SceneManager::Get().activeSceneName() == "PolicyScene"; }, 5), 0);
}

TEST_F(ConsentTest, URLRedirectorOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  // Stands in for the system's browser and records what would have been opened.
  DeviceInfo::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto* redirector = Add<URLRedirector>();
  // Only the first may open. The others have a file scheme, a space in the host and a script
  // scheme, and each refusal logs one error, hence the 3 below.
  for (const char* url : {"https://example.com/privacy", "file:///etc/passwd", "https://a b", "javascript:alert(1)"}) {
    redirector->_url = url;
    redirector->Redirect();
  }
  // The opener holds a reference to the local list, so it has to be removed before this function
  // returns.
  DeviceInfo::SetUrlOpener({});
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(np::Log::CountErrors(), 3);
}

}  // namespace
}  // namespace nightpaw

namespace nightpaw {
namespace {

// The real start-up and policy scenes.
class StartUpScenesTest : public test::AdsTest {
 protected:
  std::string Active() { return np::SceneManager::Get().activeSceneName(); }
};

TEST_F(StartUpScenesTest, OnAFirstRunOnARussianDeviceStartUpWaitsForThePolicyAnswer) {
  DeviceInfo::SetSystemLanguageCode(SystemLanguage::Russian);
  np::SceneManager::Get().LoadScene("PreloadScene");
  // Runs well past the point where the window opens; nothing but the answer may move start-up on.
  world.StepSeconds(3);
  EXPECT_EQ(Active(), "PreloadScene") << "start-up waits for the answer";
  auto windows = world.FindComponents<PolicyShower>();
  ASSERT_EQ(windows.size(), 1u);
  windows.front()->NoAnswer();
  ASSERT_GE(StepUntil([&] { return Active() != "PreloadScene"; }, 5), 0);
  // 1 is the stored form of no. The default of -1 matches neither answer, so a missing entry fails
  // as well.
  EXPECT_EQ(np::Prefs::Get().GetInt(PrefKeys::Ad, -1), 1);
  EXPECT_EQ(LocalAdServices::Calls().back(), "yandex.consent=false");
}

TEST_F(StartUpScenesTest, ElsewhereStartUpGoesOnOnceTheConsentFormIsSettled) {
  np::SceneManager::Get().LoadScene("PreloadScene");
  // The limit leaves room for builds that wait 5 s for the initialisation on top of the consent
  // answers.
  ASSERT_GE(StepUntil([&] { return Active() != "PreloadScene"; }, 15), 0);
  EXPECT_TRUE(world.FindComponents<PolicyShower>().empty());
  EXPECT_TRUE(GameSessionData::AdConsentWasShowed);
  // The desktop build goes on without waiting for the service to start; it starts all the same.
  EXPECT_GE(StepUntil([&] { return GameSessionData::AdIsInit; }, 2), 0);
}

TEST_F(StartUpScenesTest, AnAnswerInThePolicySceneIsKeptAndLeadsToTheMenu) {
  // Starts from a stored no, so the yes below has to overwrite an existing answer with 0.
  np::Prefs::Get().SetInt(PrefKeys::Ad, 1);
  // The language is still the fixture's English, so this scene shows its window whatever the
  // device's language.
  np::SceneManager::Get().LoadScene("PolicyScene");
  world.StepSeconds(2);
  auto windows = world.FindComponents<PolicyShower>();
  ASSERT_EQ(windows.size(), 1u);
  windows.front()->YesAnswer();
  ASSERT_GE(StepUntil([&] { return Active() == "MenuScene"; }, 10), 0);
  // Reads through a restarted store, so the new answer has to have reached the file and not only
  // memory.
  EXPECT_EQ(prefs.Restart().GetInt(PrefKeys::Ad, -1), 0);
}

}  // namespace
}  // namespace nightpaw
