// The settings: the five sliders, the brightness, the captions and the graphics pair store their
// values, copy them into the session (or the renderer) and survive a restart; the frame-rate
// display, the music, the captions of sounds and the pause panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "session/game_controller.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"
#include "support/localized_world.hpp"
#include "player/controls.hpp"
#include "player/dream_player.hpp"
#include "session/brightness.hpp"
#include "ui/captions.hpp"
#include "ui/settings/key_bindings.hpp"
#include "ui/settings/key_panel.hpp"
#include "ui/audio/music_controller.hpp"
#include "ui/ui_interfaces.hpp"
#include "ui/settings/pause_panel.hpp"
#include "ui/settings/setting_controls.hpp"
#include "ui/settings/setting_menus.hpp"

namespace nightpaw {
namespace {

constexpr const char* kClick = "sounds/ui/button.ogg";  // the toggles' click

// Quality level, brightness and session data are static and outlive a test, so the constructor
// brings them to known values. English is loaded because the expected labels are English texts.
class SettingsTest : public test::LocalizedWorldTest {
 protected:
  // Swaps the audio output for one that records, so tests count started clips instead of
  // listening. The member is a reference and therefore has to be bound here, in the initializer
  // list.
  SettingsTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {
    GameSessionData::Reset();
    np::QualitySettings::SetQualityLevel(2);
    np::RenderSettings::SetBrightness(1);
    LoadLanguage("EN");
  }
  ~SettingsTest() override {
    GameSessionData::Reset();
    np::RenderSettings::SetBrightness(1);
  }

  // A template that cannot be loaded marks the test as failed and comes back empty instead of
  // ending it, so callers check the object they instantiate where they go on to use it.
  static np::TemplateRef Template(const std::string& path) {
    std::string error;
    np::TemplateRef t{path, np::SceneLoader::LoadTemplate(path, error)};
    EXPECT_TRUE(t) << error;
    return t;
  }

  // The settings' controls as both settings windows hold them.
  np::GameObject* OpenControls() {
    np::GameObject* controls = np::Instantiate(Template("templates/ui/settings_controls.json"));
    EXPECT_NE(controls, nullptr);
    // The controls have read the stored values by the end of this step. Preferences and session
    // values meant to influence them must be in place before OpenControls() is called.
    world.Step();
    return controls;
  }

  template <class T>
  T* Find() {
    // Exactly one component is expected in the whole world. With two panels open the test is
    // marked as failed, which is why tests that open the controls repeatedly destroy the old ones
    // and step the world first.
    auto found = world.FindComponents<T>();
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found[0];
  }
  // The question mark matches no expected label, so a missing slider or label shows up as an
  // ordinary mismatch instead of a crash.
  std::string LabelOf(SliderSetting* s) { return s && s->NameUI ? s->NameUI->text() : "?"; }

  np::RecordingAudioBackend& rec;
};

TEST_F(SettingsTest, AFreshInstallShowsTheDefaults) {
  OpenControls();
  struct Case {
    SliderSetting* setting;
    float slider;
    const char* label;
  };
  // Slider positions are not all on/off flags counted from 0: jump scares use 1 for off and 2 for
  // on, while item glow and captions use 0 for off. Brightness is stored in percent, 100 being a
  // factor of 1.0.
  const Case cases[] = {
      {Find<SensivitySliderSetting>(), 10, "Sensitivity 10"},
      {Find<MusicVolumeSliderSetting>(), 100, "Music 100"},
      {Find<PromptSetting>(), 1, "Hints: few"},
      {Find<ScreamerSetting>(), 1, "Jump scares: off"},
      {Find<LightItemSetting>(), 0, "Item glow: off"},
      {Find<BrightnessSliderSetting>(), 100, "Brightness 100%"},
      {Find<CaptionsSetting>(), 0, "Captions: off"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.setting, nullptr);
    SCOPED_TRACE(c.setting->SettinSliderName());
    EXPECT_EQ(c.setting->Slider()->value(), c.slider);
    EXPECT_EQ(LabelOf(c.setting), c.label);
  }
  // The panel was merely opened and no slider moved, so these values show that opening it already
  // copies the defaults into the session.
  EXPECT_EQ(GameSessionData::Sensivity, 10);
  EXPECT_EQ(GameSessionData::MusicVolume, 100);
  EXPECT_EQ(GameSessionData::ShowPromptsCurrent, 1) << "the prompt slider's default reaches the session";
  EXPECT_EQ(GameSessionData::CurrentScreamers, GameSessionData::ScreamerOff);
  EXPECT_FALSE(GameSessionData::LightingPickUpItemParticle);
  EXPECT_EQ(np::RenderSettings::brightness(), 1.0f) << "scenes show as authored";
  EXPECT_FALSE(Captions::On());
}

TEST_F(SettingsTest, StoredValuesOutsideTheSliderAreIgnored) {
  struct Case {
    const char* key;
    int stored;
    int shown;
    const char* label;
  };
  // The session holds 70 and 12 before the panel opens: an invalid stored value leaves them.
  const Case cases[] = {
      {PrefKeys::MusicVolume, 150, 70, "Music 70"},
      {PrefKeys::MusicVolume, -1, 70, "Music 70"},
      {PrefKeys::MusicVolume, 40, 40, "Music 40"},
      {PrefKeys::CameraSensivity, 0, 12, "Sensitivity 12"},
      {PrefKeys::CameraSensivity, 31, 12, "Sensitivity 12"},
      {PrefKeys::CameraSensivity, 30, 30, "Sensitivity 30"},
      {Brightness::Name, 300, 100, "Brightness 100%"},
      {Brightness::Name, 20, 100, "Brightness 100%"},
      {Brightness::Name, 150, 150, "Brightness 150%"},
  };
  // Both edges count: sensitivity 30 is accepted while 0 and 31 are refused. A refused value falls
  // back to what the session holds, so music stored as 150 shows 70, whereas a refused brightness
  // goes to 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Leaves the case's own key as the only stored one, so a value from an earlier case cannot
    // pass for the fallback.
    np::Prefs::Get().DeleteAll();
    np::Prefs::Get().SetInt(c.key, c.stored);
    // Set again before each panel opens, since an accepted value such as music 40 is copied into
    // the session and would become the next case's fallback.
    GameSessionData::MusicVolume = 70;
    GameSessionData::Sensivity = 12;
    np::GameObject* controls = OpenControls();
    // Made a std::string so that the comparisons below compare text and not pointers.
    const std::string key = c.key;
    SliderSetting* s = key == PrefKeys::MusicVolume ? static_cast<SliderSetting*>(Find<MusicVolumeSliderSetting>())
                       : key == Brightness::Name    ? static_cast<SliderSetting*>(Find<BrightnessSliderSetting>())
                                                    : Find<SensivitySliderSetting>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Slider()->value(), c.shown);
    EXPECT_EQ(LabelOf(s), c.label);
    // The removal takes effect with the step after it. Without that, the next case's Find() could
    // meet two panels.
    np::Destroy(controls);
    world.Step();
  }
}

TEST_F(SettingsTest, MovingASliderStoresTheValueAndSetsTheSession) {
  OpenControls();
  struct Case {
    SliderSetting* setting;
    float to;
    const char* label;
    std::function<bool()> session;
  };
  // The cases run in order on one open panel. Settings that return to their default, such as jump
  // scares or captions, are moved away first, so the way back is a real change: jump scares start
  // at 1, go to 2 and then to 1 again.
  const Case cases[] = {
      {Find<ScreamerSetting>(), 2, "Jump scares: on", [] { return GameSessionData::CurrentScreamers == GameSessionData::ScreamerOn; }},
      {Find<ScreamerSetting>(), 1, "Jump scares: off", [] { return GameSessionData::CurrentScreamers == GameSessionData::ScreamerOff; }},
      {Find<LightItemSetting>(), 1, "Item glow: on", [] { return GameSessionData::LightingPickUpItemParticle; }},
      {Find<PromptSetting>(), 0, "Hints: off", [] { return GameSessionData::ShowPromptsCurrent == 0; }},
      {Find<SensivitySliderSetting>(), 25, "Sensitivity 25", [] { return GameSessionData::Sensivity == 25; }},
      {Find<MusicVolumeSliderSetting>(), 35, "Music 35", [] { return GameSessionData::MusicVolume == 35; }},
      {Find<BrightnessSliderSetting>(), 140, "Brightness 140%", [] { return std::abs(np::RenderSettings::brightness() - 1.4f) < 1e-5f; }},
      {Find<BrightnessSliderSetting>(), 100, "Brightness 100%", [] { return np::RenderSettings::brightness() == 1.0f; }},
      {Find<CaptionsSetting>(), 1, "Captions: on", [] { return Captions::On(); }},
      {Find<CaptionsSetting>(), 0, "Captions: off", [] { return !Captions::On(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting->SettinSliderName()) + " to " + std::to_string(c.to));
    c.setting->Slider()->SetValue(c.to, true);  // as a drag does
    // The fallback of -100 is a value no slider takes, so a key that was never written cannot be
    // mistaken for a stored 0 or 1.
    EXPECT_EQ(np::Prefs::Get().GetInt(c.setting->SettinSliderName(), -100), static_cast<int>(c.to));
    EXPECT_EQ(LabelOf(c.setting), c.label);
    EXPECT_TRUE(c.session());
  }
}

TEST_F(SettingsTest, TheGraphicsToggleSetsTheLevelOnceAndTheFirstClickIsHeard) {
  struct Case {
    int stored;  // 0: absent
    const char* on;
    int quality;
    int graphics;
  };
  // Both an absent value and the unknown 7 end at high, level 2. Only the stored 1 selects low.
  const Case cases[] = {{0, "High", 2, 2}, {1, "Low", 1, 1}, {2, "High", 2, 2}, {7, "High", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    np::Prefs::Get().DeleteAll();
    if (c.stored) np::Prefs::Get().SetInt(GraphicToggleGroup::NameSetting, c.stored);
    // Starts each case at the high level, so a stored low has to bring it down to 1. Over two
    // scenes a relative change would arrive at 0 instead.
    np::QualitySettings::SetQualityLevel(2);
    GameSessionData::CurrentGraphics = 2;
    rec.Clear();
    // Two scenes in a row check the stored toggle again: the level must not walk.
    for (int scene = 0; scene < 2; ++scene) {
      np::GameObject* controls = OpenControls();
      auto* group = Find<GraphicToggleGroup>();
      ASSERT_NE(group, nullptr);
      for (const auto& item : group->GetToggleItems())
        EXPECT_EQ(item->CheckBox()->isOn(), item->gameObject().name() == c.on) << item->gameObject().name();
      EXPECT_EQ(np::QualitySettings::GetQualityLevel(), c.quality) << "scene " << scene;
      EXPECT_EQ(GameSessionData::CurrentGraphics, c.graphics);
      EXPECT_EQ(group->PreviousVal(), c.graphics) << "the group knows the level it set";
      np::Destroy(controls);
      world.Step();
    }
    // The recording was cleared at the start of the case, so the count covers both scenes.
    EXPECT_EQ(rec.CountStarts(kClick), 0) << "checking the stored toggle makes no click";
  }

  // Low is stored (so the group checks it from code); the player picks high, low, then low again.
  np::Prefs::Get().DeleteAll();
  np::Prefs::Get().SetInt(GraphicToggleGroup::NameSetting, 1);
  OpenControls();
  auto* group = Find<GraphicToggleGroup>();
  np::Toggle* low = nullptr;
  np::Toggle* high = nullptr;
  // The conditional chooses which of the two pointers receives the check box: IntValue 1 is low,
  // any other value is high.
  for (const auto& item : group->GetToggleItems()) (item->IntValue == 1 ? low : high) = item->CheckBox();
  rec.Clear();
  struct Pick {
    np::Toggle* toggle;
    int stored, quality, clicks;
  };
  // The clicks are a running total since the recording was cleared. High makes it 1 and low makes
  // it 2; picking low again changes nothing and leaves it at 2.
  for (const Pick& p : {Pick{high, 2, 2, 1}, Pick{low, 1, 1, 2}, Pick{low, 1, 1, 2}}) {
    p.toggle->OnSubmit();  // Enter on the selected toggle, as a tap does
    EXPECT_EQ(np::Prefs::Get().GetInt(GraphicToggleGroup::NameSetting, 0), p.stored);
    EXPECT_EQ(np::QualitySettings::GetQualityLevel(), p.quality);
    EXPECT_EQ(GameSessionData::CurrentGraphics, p.stored);
    EXPECT_EQ(rec.CountStarts(kClick), p.clicks) << "every real pick clicks, the first one too";
  }
}

TEST_F(SettingsTest, TheFrameRateDisplayShowsTwoDigits) {
  np::GameObject* g = world.CreateObject("Fps");
  auto* display = g->AddComponent<FPSDisplay>();
  struct Case {
    int average;
    const char* shown;
  };
  // The text is held between 00 and 99 and padded to two places: -5 becomes 00, 7 becomes 07 and
  // 250 becomes 99.
  for (const Case c : {Case{-5, "00"}, Case{0, "00"}, Case{7, "07"}, Case{42, "42"}, Case{99, "99"}, Case{250, "99"}})
    EXPECT_EQ(display->TextFor(c.average), c.shown) << c.average;
  // Live: the deterministic world runs at 60 frames a second.
  np::GameObject* labelObject = world.CreateObject("Label");
  display->_label = labelObject->AddComponent<np::Text>();
  // Two frames at 60 a second are about 0.03 seconds, well inside the half second in which no rate
  // is shown.
  world.StepFrames(2);
  EXPECT_EQ(display->_label->text(), "--") << "no rate is known in the first half second";
  world.StepSeconds(1.2);
  EXPECT_EQ(display->_label->text(), "60");
}

// An enemy reduced to its one event, so the test decides at which moment a chase ends.
class StandInChaser : public IChaseEnemy {
 public:
  void EndChase() { EndOfChaseEnemy.Raise(*this); }
};

TEST_F(SettingsTest, MusicFollowsTheVolumeWhenTheSettingsCloseAndTheChaseHoldsItsLength) {
  // Silent clips with lengths that matter: 22050 samples a second times 4 gives 4 seconds of calm
  // music, times 3 gives 3 seconds of chase. The hold measured below depends on those 3 seconds.
  auto calm = std::make_shared<np::AudioClip>("calm", 22050, 1, std::vector<int16_t>(22050 * 4));
  auto chase = std::make_shared<np::AudioClip>("chase", 22050, 1, std::vector<int16_t>(22050 * 3));
  np::GameObject* hostObject = world.CreateObject("Host");
  hostObject->SetActive(false);
  auto* group = hostObject->AddComponent<CanvasUIGroup>();
  np::GameObject* musicObject = world.CreateObject("Music");
  // Kept inactive while the source, the group and the chase clip are filled in, so that the
  // controller finds them all when it wakes up on activation.
  musicObject->SetActive(false);
  auto* source = musicObject->AddComponent<np::AudioSource>();
  source->SetClip(calm);
  source->SetLoop(true);
  source->SetVolume(0.8f);
  auto* music = musicObject->AddComponent<MusicController>();
  music->_canvasUIGroupWithMusicSetting = group;
  music->_chaseMusic.Set(chase);
  music->_chaseMusic.path = "chase";
  GameSessionData::MusicVolume = 50;
  hostObject->SetActive(true);
  musicObject->SetActive(true);
  world.Step();
  // The source's own volume is scaled by the setting: 0.8 at 50 percent is 0.4. The later 25
  // percent gives 0.2.
  EXPECT_FLOAT_EQ(source->volume(), 0.4f);

  GameSessionData::MusicVolume = 25;  // moved in the settings window
  group->ShowGroup();
  world.Step();
  EXPECT_FLOAT_EQ(source->volume(), 0.4f) << "not yet: the window is open";
  // Closing the group is what applies the new volume, and it does so at once: no step of the world
  // lies between this call and the check.
  group->HideGroup();
  EXPECT_FLOAT_EQ(source->volume(), 0.2f);

  StandInChaser first, second;
  music->PlayEnemyChaseMusic(first);
  world.Step();
  EXPECT_TRUE(music->IsPlayChaseMusic());
  EXPECT_EQ(source->clip(), chase);
  first.EndChase();
  // The hold runs from the end of the first chase. At 1.0 second a second chase is asked for, at
  // 2.9 the chase clip is still on and at 3.1 the calm one is back. Had the second chase restarted
  // the 3 seconds, the music would have lasted until 4.0.
  world.StepSeconds(1.0);
  music->PlayEnemyChaseMusic(second);  // a second chase while the first one's music holds on
  second.EndChase();                   // not subscribed: nothing more
  world.StepSeconds(1.9);
  EXPECT_EQ(source->clip(), chase) << "the chase clip plays for its length after the chase";
  world.StepSeconds(0.2);
  EXPECT_EQ(source->clip(), calm);
  EXPECT_FALSE(music->IsPlayChaseMusic());
  // The calm clip must be running again, not just put back into the source.
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SettingsTest, AOneShotSoundWithoutATriggerPlaysOnlyWhenAskedAndIsGone) {
  auto sting = std::make_shared<np::AudioClip>("sting", 22050, 1, std::vector<int16_t>(2205));
  np::GameObject* g = world.CreateObject("Scare");
  auto* shared = g->AddComponent<np::AudioSource>();
  shared->_playOnAwake = false;
  // Inactive until the clip is assigned, so the sound component wakes up complete. The half second
  // after activation would reveal a sound that starts by itself.
  g->SetActive(false);
  auto* controller = g->AddComponent<GameController>();
  auto* sound = g->AddComponent<FastPlaySound>();
  sound->_audioClip.Set(sting);
  sound->_audioClip.path = "sting";
  g->SetActive(true);
  world.StepSeconds(0.5);
  EXPECT_EQ(rec.CountStarts("sting"), 0);
  // A checked reference: it turns false once the component is gone, whereas the plain pointer
  // would dangle. After the step below only ref may be looked at.
  np::Ref<FastPlaySound> ref = sound;
  sound->SetGameController(controller);
  sound->Play();
  world.Step();
  EXPECT_EQ(rec.CountStarts("sting"), 1);
  EXPECT_FALSE(ref) << "the component removes itself";
}

TEST_F(SettingsTest, EverySceneOpensAtTheStoredBrightness) {
  struct Case {
    int stored;  // 0: nothing stored
    float brightness;
    bool logged;
  };
  ASSERT_TRUE(np::ProjectSettings::Load());  // the scene names
  // Stored percentages become factors: 150 gives 1.5 and 60 gives 0.6. The value 10 lies outside
  // 50 to 200, so the scene opens at 1.0 and an error is logged; having nothing stored also gives
  // 1.0 but is no error.
  for (const Case c : {Case{0, 1.0f, false}, Case{150, 1.5f, false}, Case{60, 0.6f, false}, Case{10, 1.0f, true}}) {
    SCOPED_TRACE(c.stored);
    np::Prefs::Get().DeleteAll();
    if (c.stored) np::Prefs::Get().SetInt(Brightness::Name, c.stored);
    // None of the cases expects 3, so a scene that fails to set the brightness is noticed.
    np::RenderSettings::SetBrightness(3);  // whatever the last scene left
    // Otherwise a message from an earlier case would count for this one.
    np::Log::Clear();
    ASSERT_TRUE(np::SceneManager::Get().LoadScene("DifficultyScene"));
    world.StepFrames(2);
    EXPECT_NEAR(np::RenderSettings::brightness(), c.brightness, 1e-5f);
    EXPECT_EQ(np::Log::Contains("\"brightness\" is 10, outside 50..200", np::LogLevel::Error), c.logged);
  }
}

TEST_F(SettingsTest, ImportantSoundsAreCaptionedOnlyWhileCaptionsAreOn) {
  np::GameObject* hud = world.CreateObject("Caption");
  hud->AddComponent<np::Text>();
  auto* line = hud->AddComponent<CaptionLine>();
  np::GameObject* bed = np::Instantiate(Template("templates/player/awake_bed.json"));
  ASSERT_NE(bed, nullptr);
  auto* wakeUp = bed->GetComponent<AwakeBed>();
  np::GameObject* shared = world.CreateObject("Shared");
  shared->AddComponent<np::AudioSource>()->_playOnAwake = false;
  auto* controller = shared->AddComponent<GameController>();
  auto sting = std::make_shared<np::AudioClip>("sting", 22050, 1, std::vector<int16_t>(2205));
  // Creates a new object on each call, because a FastPlaySound removes itself after playing. The
  // caption argument is a text key, not the text: "caption_door_slam" appears as "[a door slams]"
  // in English.
  auto oneShot = [&](const char* caption) {
    auto* sound = world.CreateObject("Sound")->AddComponent<FastPlaySound>();
    sound->_audioClip.Set(sting);
    sound->_caption = caption;
    sound->SetGameController(controller);
    sound->Play();
  };
  struct Case {
    const char* what;
    bool captionsOn;
    std::function<void()> play;
    const char* shown;
  };
  // The lambdas only describe what to play; each runs inside the loop, after the captions
  // preference for its case has been written.
  const Case cases[] = {
      {"the cat wakes the player", true, [&] { wakeUp->PlayAwakeSound(); }, "[the cat meows]"},
      {"the alarm clock", true, [&] { wakeUp->PlaySpinDefaultSound(); }, "[alarm clock ringing]"},
      {"the vase breaks", true, [&] { wakeUp->PlayBreakVaseSound(); }, "[something shatters]"},
      {"the bed's creak has no caption", true, [&] { wakeUp->PlaySpinSound(); }, ""},
      {"a one-shot sound with a caption", true, [&] { oneShot("caption_door_slam"); }, "[a door slams]"},
      {"a one-shot sound without one", true, [&] { oneShot(""); }, ""},
      {"captions off", false, [&] { wakeUp->PlayAwakeSound(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before the sound starts, since the caption appears in the very next step. The last
    // case plays the same sound as the first, so its empty line is due to this setting alone.
    np::Prefs::Get().SetInt(Captions::Name, c.captionsOn ? 1 : 0);
    c.play();
    world.Step();
    EXPECT_EQ(line->Shown(), c.shown);
    // Besides checking that the caption expires, this empties the line, so a case that expects no
    // caption cannot be confused by the one before it.
    world.StepSeconds(3.1);
    EXPECT_EQ(line->Shown(), "") << "a caption goes after its few seconds";
  }
}

// The pause panel in its host, with a stand-in for the player's pause control.
class StandInPauser : public np::Component, public IPlayerPauser {
 public:
  // Only remembers the last state it was given, which lets the test see what the panel host asks
  // of the player.
  void SetPausePlayerState(bool p) override { paused = p; }
  bool paused = false;
};

TEST_F(SettingsTest, ThePausePanelHoldsTheWorldAndResumesIt) {
  np::GameObject* player = world.CreateObject("Player");
  auto* pauser = player->AddComponent<StandInPauser>();
  np::GameObject* host = np::Instantiate(Template("templates/ui/panel_host.json"));
  ASSERT_NE(host, nullptr);
  auto* group = host->GetComponent<CreatorCanvasUIGroup>();
  // The template cannot know the player, so the test makes this link by hand, as it does for the
  // button's group below. Both are in place before the first step.
  group->_nervousSystemPlayer = pauser;
  np::GameObject* hud = np::Instantiate(Template("templates/ui/hud.json"));
  ASSERT_NE(hud, nullptr);
  auto* button = hud->GetComponentInChildren<PauseButtonInGame>();
  ASSERT_NE(button, nullptr);
  button->_uiGroup = group;
  world.Step();
  // Shows that time advances before anything is paused; without this, a clock that never moved
  // would look like a working pause.
  const double before = np::Time::time();
  world.StepSeconds(0.5);
  EXPECT_GT(np::Time::time(), before + 0.4) << "the world runs";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool paused;
  };
  // Each step starts from the state the previous one left. Opening the settings from the pause
  // panel keeps the world held, and one Escape from there releases it. Panels and their buttons
  // are looked up when the step runs, as they are not there before.
  const Step steps[] = {
      {"the pause button", [&] { button->Button()->Press(); }, true},
      {"resume", [&] { world.FindComponents<PausePanel>().at(0)->Resume(); }, false},
      {"Escape", [&] { world.GetSystem<np::InputSystem>().FeedKey("escape", true); world.Step(); world.GetSystem<np::InputSystem>().FeedKey("escape", false); }, true},
      {"settings from the pause panel", [&] { world.FindComponents<SettingsButtonInGame>().at(0)->Button()->Press(); }, true},
      {"Escape again", [&] { world.GetSystem<np::InputSystem>().FeedKey("escape", true); world.Step(); world.GetSystem<np::InputSystem>().FeedKey("escape", false); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    world.Step();
    // Half a second is stepped in either state. Running time moves on by about 0.5 and passes the
    // 0.4 mark, held time stays below it, and the gap leaves room for the length of a frame.
    const double t = np::Time::time();
    world.StepSeconds(0.5);
    EXPECT_EQ(np::Time::time() > t + 0.4, !s.paused) << "scaled time";
    EXPECT_EQ(WorldPauser::WorldPaused(), s.paused) << "sounds held";
    EXPECT_EQ(pauser->paused, s.paused) << "the player";
    EXPECT_EQ(group->CanvasShown(), s.paused);
  }
}

TEST_F(SettingsTest, RemappedKeysSwapOnAConflictAndTheControlsAndHintsFollowThem) {
  GameSessionData::CurrentPlatform = GameSessionData::STANDALONE;
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* use;
    const char* drop;
  };
  // The steps build on one another. With use on f and drop on q, giving f to drop hands q to use,
  // so no two actions share a key. The damaged preference affects use alone: it reads as e while
  // drop keeps f.
  const Step steps[] = {
      {"the defaults", [] {}, "e", "q"},
      {"use on f", [] { KeyBindings::Rebind(KeyAction::Use, "f"); }, "f", "q"},
      {"drop takes f: use gets drop's old key", [] { KeyBindings::Rebind(KeyAction::Drop, "f"); }, "q", "f"},
      {"no key changes nothing", [] { EXPECT_FALSE(KeyBindings::Rebind(KeyAction::Use, "")); }, "q", "f"},
      {"a damaged preference reads as the default", [] { np::Prefs::Get().SetString("key_use", "\x01?"); }, "e", "f"},
      {"reset", [] { KeyBindings::ResetToDefaults(); }, "e", "q"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(KeyBindings::KeyFor(KeyAction::Use), s.use);
    EXPECT_EQ(KeyBindings::KeyFor(KeyAction::Drop), s.drop);
  }
  // The log is searched once after all the steps, and the message has to name the preference key
  // that was damaged.
  EXPECT_TRUE(np::Log::Contains("\"key_use\" is", np::LogLevel::Error)) << "the damaged value is named";

  // The use button's key and its hint follow the mapping; its gamepad button works as well.
  KeyBindings::Rebind(KeyAction::Use, "f");
  ASSERT_TRUE(np::ProjectSettings::Load());  // the layer names its items use
  np::GameObject* controls = np::Instantiate(Template("templates/player/player_controls.json"));
  ASSERT_NE(controls, nullptr) << (np::Log::Entries().empty() ? std::string() : np::Log::Entries().back().message);
  world.Step();
  KeyBoardListener* use = nullptr;
  for (KeyBoardListener* l : world.FindComponents<KeyBoardListener>())
    if (l->_action == "use") use = l;
  ASSERT_NE(use, nullptr);
  // Called by hand because no hand button is looking at anything here; the hint's text is read
  // below.
  use->ShowKeyHint(true);  // as the use button does when something usable is in sight
  world.Step();
  EXPECT_EQ(use->ActiveKey(), "f");
  EXPECT_EQ(use->_textKeyControlPrompt->GetComponent<np::Text>()->text(), "F  use");
  int presses = 0;
  use->KeyPressed.Subscribe([&] { ++presses; });
  auto& input = world.GetSystem<np::InputSystem>();
  // Three presses but only two count: e lost its action to f, while the gamepad button works
  // whatever the keyboard mapping is. Key down and key up are fed in separate steps, so each press
  // is a complete one.
  for (const char* key : {"e", "f", "gamepad a"}) {
    input.FeedKey(key, true);
    world.Step();
    input.FeedKey(key, false);
    world.Step();
  }
  EXPECT_EQ(presses, 2) << "f and the gamepad's A, not the old e";
  const np::Text* hint = use->_textKeyControlPrompt->GetComponent<np::Text>();
  EXPECT_EQ(hint->text(), "A  use") << "a gamepad was used last";
  // The hint follows the device used last, so a single key press is enough to turn it from the
  // gamepad's A back to F.
  input.FeedKey("f", true);
  world.Step();
  input.FeedKey("f", false);
  world.Step();
  EXPECT_EQ(hint->text(), "F  use") << "the keyboard again";

  // The movement keys drive the engine's axes; the arrows keep working.
  KeyBindings::Rebind(KeyAction::Forward, "i");
  KeyBindings::Rebind(KeyAction::Left, "j");
  struct Held {
    const char* key;
    float horizontal, vertical;
  };
  // Forward is on i and left on j, so w and a no longer move anything. The up arrow still gives 1,
  // and d still gives 1 because right was not remapped. Each key is released before the next, so
  // the axes never add up.
  for (const Held h : {Held{"i", 0, 1}, Held{"w", 0, 0}, Held{"j", -1, 0}, Held{"a", 0, 0}, Held{"up", 0, 1}, Held{"d", 1, 0}}) {
    SCOPED_TRACE(h.key);
    input.FeedKey(h.key, true);
    world.Step();
    EXPECT_EQ(np::Input::GetAxisRaw("Horizontal"), h.horizontal);
    EXPECT_EQ(np::Input::GetAxisRaw("Vertical"), h.vertical);
    input.FeedKey(h.key, false);
    world.Step();
  }
  KeyBindings::ResetToDefaults();
  input.FeedKey("w", true);
  world.Step();
  EXPECT_EQ(np::Input::GetAxisRaw("Vertical"), 1) << "reset gives W back";
  // Released at the end so the key is not left held in the input system.
  input.FeedKey("w", false);
}

TEST_F(SettingsTest, TheKeysPanelWaitsForAKeyAndSwapsAndResets) {
  GameSessionData::CurrentPlatform = GameSessionData::STANDALONE;
  np::GameObject* panel = np::Instantiate(Template("templates/ui/key_panel.json"));
  ASSERT_NE(panel, nullptr);
  world.Step();
  // Looks the row up by its action each time and gives null for an unknown one. The callers use
  // the result directly, so they may only ask for actions the panel has.
  auto rowOf = [&](const std::string& action) -> KeyRemapRow* {
    for (KeyRemapRow* row : panel->GetComponentsInChildren<KeyRemapRow>())
      if (row->_action == action) return row;
    return nullptr;
  };
  // Ties the template to the code: an action added to KeyBindings without a row in the panel fails
  // here.
  ASSERT_EQ(panel->GetComponentsInChildren<KeyRemapRow>().size(), KeyBindings::All().size()) << "a row for every action";
  auto& input = world.GetSystem<np::InputSystem>();
  auto press = [&](const char* key) {
    input.FeedKey(key, true);
    world.Step();
    input.FeedKey(key, false);
    world.Step();
  };
  // The button is found upwards from the key label, so it may sit on any parent of the label.
  // Pressing it puts the row into its waiting state; the next key fed is taken as the new mapping.
  auto tap = [&](const char* action) {
    rowOf(action)->_keyLabel->gameObject().GetComponentInParent<np::Button>()->Press();
    world.Step();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* use;
    const char* drop;
  };
  // The waiting text stands in the tapped row only. After f has gone to use, drop takes it and use
  // receives Q. Escape ends the waiting without becoming a mapping, so Q and F stay as they were.
  const Step steps[] = {
      {"fresh", [] {}, "E", "Q"},
      {"tap use", [&] { tap("use"); }, "Press a key…", "Q"},
      {"press f", [&] { press("f"); }, "F", "Q"},
      {"drop takes f", [&] { tap("drop"); press("f"); }, "Q", "F"},
      {"Escape gives up", [&] { tap("use"); press("escape"); }, "Q", "F"},
      {"reset", [&] { panel->GetComponent<KeyRemapPanel>()->ResetToDefaults(); }, "E", "Q"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(rowOf("use")->_keyLabel->text(), s.use);
    EXPECT_EQ(rowOf("drop")->_keyLabel->text(), s.drop);
  }
  // The labels show capitals, but the preference holds the key's name in lower case, the form the
  // input system is fed with.
  EXPECT_EQ(np::Prefs::Get().GetString("key_use", ""), "e");

  // Phones have no keys to map: the button to the panel is not there.
  GameSessionData::CurrentPlatform = GameSessionData::ANDROID;
  // The object starts out active; adding the component on a phone platform is enough to switch it
  // off, with no step in between.
  np::GameObject* button = world.CreateObject("Keys");
  button->AddComponent<KeysButton>();
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(SettingsTest, TheDesktopCursorIsCapturedOnlyWhileThePlayerLooksAround) {
  struct Case {
    int platform;
    bool captures;
  };
  for (const Case c : {Case{GameSessionData::STANDALONE, true}, Case{GameSessionData::ANDROID, false}}) {
    SCOPED_TRACE(c.platform);
    GameSessionData::CurrentPlatform = c.platform;
    // Begins each case with a free cursor, so a lock seen later was made by this case's
    // CursorCapture.
    np::Input::SetCursorLocked(false);
    np::GameObject* hostObject = world.CreateObject("Host");
    hostObject->AddComponent<np::RectTransform>();
    hostObject->AddComponent<np::Canvas>();
    auto* host = hostObject->AddComponent<CanvasUIGroup>();
    // Hidden before the capture starts, because an open group means a panel is up and the cursor
    // stays free.
    host->HideGroup();
    np::GameObject* g = world.CreateObject("Cursor");
    // Inactive until the group is in its list: the capture acts on activation, and the first check
    // follows without a step.
    g->SetActive(false);
    auto* capture = g->AddComponent<CursorCapture>();
    capture->_canvasGroups.push_back(host);
    g->SetActive(true);
    EXPECT_EQ(np::Input::cursorLocked(), c.captures) << "looking around";
    host->ShowGroup();
    EXPECT_FALSE(np::Input::cursorLocked()) << "a panel is up";
    EXPECT_TRUE(np::Input::cursorVisible());
    host->HideGroup();
    EXPECT_EQ(np::Input::cursorLocked(), c.captures) << "back to the game";
    // Destroyed while the cursor is captured on the desktop, so the check after the step shows
    // that the component gives the cursor back when it goes.
    np::Destroy(g);
    world.Step();
    EXPECT_FALSE(np::Input::cursorLocked()) << "the scene is over: the menus get a free cursor";
    np::Destroy(hostObject);
    world.Step();
  }
}

// A button whose key counts its presses.
class CountingButton : public ButtonKeyCodeWorker {
 public:
  void OnKeyPressed() override { ++presses; }
  // Subscribes the counter to the key listener on the same object; without such a listener the
  // button simply counts nothing.
  void SignActionInAwake() override {
    // The type is written with its namespace because the base class has a member called
    // KeyBoardListener, which hides the type's name inside this class.
    if (auto* key = GetComponent<nightpaw::KeyBoardListener>()) key->KeyPressed.Subscribe(this, &CountingButton::OnKeyPressed);
  }
  int presses = 0;
};

TEST_F(SettingsTest, AButtonHiddenForGoodKeepsItsKeyForWhenItIsShownAgain) {
  GameSessionData::CurrentPlatform = GameSessionData::STANDALONE;
  np::GameObject* g = world.CreateObject("Use");
  // The listener, its hint and the button refer to one another, so the object stays inactive until
  // all the links are set. Activating it then lets them wake up together.
  g->SetActive(false);
  g->AddComponent<np::Image>();
  g->AddComponent<np::Button>();
  np::GameObject* hint = world.CreateObject("KeyHint", &g->transform());
  auto* key = g->AddComponent<KeyBoardListener>();
  key->_keyCodeStandAlone = "e";
  key->_textKeyControlPrompt = hint;
  auto* button = g->AddComponent<CountingButton>();
  button->KeyBoardListener = key;
  g->SetActive(true);
  world.Step();
  const auto pressE = [&] {
    world.GetSystem<np::InputSystem>().FeedKey("e", true);
    world.Step();
    world.GetSystem<np::InputSystem>().FeedKey("e", false);
    world.Step();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    bool hintShown;
    int presses;
  };
  // A key press follows every step, so the total shows whether the button was listening: 0 while
  // hidden at the start, 1 once shown, still 1 after hiding for good, and 2 after showing again.
  // Hiding must therefore silence the key without losing its subscription.
  const Step steps[] = {
      {"starts hidden", [] {}, false, 0},
      {"shown", [&] { button->Show(); }, true, 1},
      {"hidden for good", [&] { button->HideButtonForever(); button->Hide(); }, false, 1},
      {"shown again", [&] { button->Show(); }, true, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    pressE();
    EXPECT_EQ(hint->activeSelf(), s.hintShown) << "the hint never floats beside a hidden button";
    EXPECT_EQ(button->presses, s.presses);
  }
}

// Settings changed in one run of the game are there in the next: the runner is started twice on
// the same preference file, the first time with the player's taps on the settings panel.
TEST(SettingsRestart, ValuesChangedByThePlayerAreFoundAfterARestart) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("nightpaw-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path prefs = dir / "prefs.json";
  const fs::path input = dir / "taps.input";
  {
    // 1280 x 720, origin bottom-left: Settings in the main menu, then the far left of the music
    // slider, the far right of the scare slider and the low graphics toggle.
    std::ofstream out(input);
    // Each line gives a time in seconds, the touch number, down or up, and the position in pixels.
    // Every tap lasts 0.1 seconds. The positions belong to the current layout, so moving these
    // controls means changing them here.
    out << "2.00 touch 1 down 640 212\n2.10 touch 1 up 640 212\n3.00 touch 1 down 640 212\n3.10 touch 1 up 640 212\n";
    out << "5.00 touch 1 down 345 432\n5.10 touch 1 up 345 432\n";
    out << "6.00 touch 1 down 1188 529\n6.10 touch 1 up 1188 529\n";
    out << "7.00 touch 1 down 982 239\n7.10 touch 1 up 982 239\n";
  }
  // Starts the runner as a separate process, so the two runs share nothing but the files. The 8
  // seconds leave time after the last tap ends at 7.10. Paths are quoted for the shell, and all
  // output goes to run.log, which the second run overwrites.
  const auto run = [&](const std::string& extra) {
    const std::string command = std::string("\"") + NIGHTPAW_SIM + "\" --scene MenuScene --prefs \"" + prefs.string() + "\" " + extra +
                                " --seconds 8 > \"" + (dir / "run.log").string() + "\" 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("--input \"" + input.string() + "\""), 0);
  ASSERT_EQ(run(""), 0);  // the second run changes nothing and must keep everything
  std::ifstream in(prefs);
  // Parsing without exceptions: a missing or broken file gives a value that is not an object, and
  // the next line reports it as a normal test failure.
  const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(data.is_object() && data.contains("values")) << data.dump();
  // The far left of the music slider is 0, the far right of the scare slider is 2 and the low
  // toggle is 1. The fallback of -1 separates a value that was lost from a real 0.
  EXPECT_EQ(data["values"].value(PrefKeys::MusicVolume, -1), 0) << data.dump();
  EXPECT_EQ(data["values"].value(PrefKeys::ScreamerSetting, -1), 2) << data.dump();
  EXPECT_EQ(data["values"].value(GraphicToggleGroup::NameSetting, -1), 1) << data.dump();
  // A failed ASSERT returns before this, which leaves the folder with the preferences and run.log
  // for a look.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nightpaw
