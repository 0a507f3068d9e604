// The language manager: choosing the language, loading its file, the text lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_codecs.hpp"
#include "localization/language_file.hpp"
#include "localization/localization_manager.hpp"
#include "localization/text_manager.hpp"
#include "platform/device_info.hpp"
#include "support/scoped_prefs.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

using np::Log;

// Runs the manager in a test world with its own preferences and a fixed device language, so
// neither the machine's locale nor stored settings affect the result. A test sets the device code,
// the stored "lang" or a private set of language files, starts the manager, and steps until
// IsReady. It then reads texts through TextManager, which needs no reference to the manager. The
// finished counter shows how many loads have reported their end.
class LocalizationTest : public np::test::WorldTest {
 protected:
  LocalizationTest() {
    np::Assets::SetDefaultRootsFromEnvironment();
    DeviceInfo::SetSystemLanguageCode(SystemLanguage::English);
  }
  // The device language and asset roots are shared by the whole process, so both are put back for
  // the tests that follow.
  ~LocalizationTest() override {
    DeviceInfo::SetSystemLanguageCode(std::nullopt);
    np::Assets::SetDefaultRootsFromEnvironment();
  }

  // The manager as the preload scene creates it, run until its first load has finished.
  LocalizationManager* StartManager() {
    auto* go = world.CreateObject("Localization");
    auto* m = go->AddComponent<LocalizationManager>();
    // Subscribing before the first step means the end of the first load is counted as well.
    m->LocalisationFinished.Subscribe([this] { ++finished; });
    EXPECT_TRUE(world.StepUntil([m] { return m->IsReady(); }, 30));
    return m;
  }

  // An asset folder of its own holding the given language files (name -> content).
  void UseLanguageFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string dir = prefs.dir() + "/assets";
    // Files left by an earlier case in the same test would otherwise still be found, for example
    // when the next case wants a missing file.
    std::filesystem::remove_all(dir + "/lang");
    std::filesystem::create_directories(dir + "/lang");
    for (const auto& [name, content] : files) std::ofstream(dir + "/lang/" + name) << content;
    // The private folder replaces the default roots completely, so a file left out here cannot be
    // found among the shipped ones.
    np::Assets::SetRoots({dir});
  }

  np::test::ScopedPrefs prefs;
  int finished = 0;
};

TEST_F(LocalizationTest, FirstRunTakesTheDeviceLanguageAndStoresIt) {
  struct Case {
    int device;
    std::string lang;
    int storedBeforeLoad;  // "lang" right after the choice
    int storedAfterLoad;
  };
  // For a supported language the choice alone stores nothing (-1), and the load then stores its
  // code. Japanese is stored at once by the choice, and loading English afterwards replaces it
  // with 10.
  const Case cases[] = {
      {SystemLanguage::Russian, "RU", -1, 30},
      {SystemLanguage::Arabic, "AR", -1, 1},
      {SystemLanguage::Portuguese, "PT", -1, 28},
      {SystemLanguage::Japanese, "EN", SystemLanguage::Japanese, 10},  // unsupported: remembered, English played
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang + " from device code " + std::to_string(c.device));
    // Each case has to be a first run; the code stored by the case before would win over the
    // device.
    np::Prefs::Get().DeleteAll();
    DeviceInfo::SetSystemLanguageCode(c.device);
    LocalizationManager chooser;  // GetLang only reads preferences and the device
    EXPECT_EQ(chooser.GetLang(), c.lang);
    EXPECT_EQ(np::Prefs::Get().GetInt("lang", -1), c.storedBeforeLoad);

    // The counter is reset so that the expected value is 1 for each case.
    finished = 0;
    LocalizationManager* m = StartManager();
    EXPECT_EQ(m->CurrentLang(), c.lang);
    EXPECT_EQ(np::Prefs::Get().GetInt("lang", -1), c.storedAfterLoad);
    EXPECT_EQ(finished, 1);
    EXPECT_GT(m->TableSize(), 0u);
    np::Destroy(m->gameObject());
    // The old manager must be gone before the next case, because a second one would be taken for a
    // copy and never load.
    world.Step();
  }
}

TEST_F(LocalizationTest, StoredChoiceWinsOverTheDevice) {
  // 15 is the code of German, so the result can only come from the stored value and not from the
  // Russian device.
  np::Prefs::Get().SetInt("lang", 15);
  DeviceInfo::SetSystemLanguageCode(SystemLanguage::Russian);
  LocalizationManager* m = StartManager();
  EXPECT_EQ(m->CurrentLang(), "DE");
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "Spielen");
}

TEST_F(LocalizationTest, LookupOfMissingAndEmptyKeys) {
  // Asked before any manager exists, so the lookup has to work without one.
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "menu_play") << "no manager: the key itself";
  EXPECT_EQ(TextManager::GetTextByKey(""), "");
  StartManager();
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "Play");
  EXPECT_EQ(TextManager::GetTextByKey("no_such_key"), "no_such_key");
  EXPECT_EQ(TextManager::GetTextByKey(""), "");
}

TEST_F(LocalizationTest, ValuesAreUnescapedOnce) {
  // Two layers of escapes are at work. JSON turns the doubled backslash in the first value into
  // one backslash followed by n, and the unescaping then makes a line break of it. The accent
  // value goes the same way: its last two codes are a surrogate pair and become one four-byte
  // character.
  UseLanguageFiles({{"EN.json", R"({"items": [
      {"key": "two_lines", "value": "Find the key\\nin the kitchen"},
      {"key": "accent", "value": "caf\\u00e9 \\ud83d\\ude3a"},
      {"key": "lone", "value": "back\\"},
      {"key": "short", "value": "\\u12"},
      {"key": "twice", "value": "first"},
      {"key": "twice", "value": "second"}]})"}});
  StartManager();
  EXPECT_EQ(TextManager::GetTextByKey("two_lines"), "Find the key\nin the kitchen");
  EXPECT_EQ(TextManager::GetTextByKey("accent"), "caf\xc3\xa9 \xf0\x9f\x98\xba");
  EXPECT_EQ(TextManager::GetTextByKey("lone"), "back\\");
  EXPECT_EQ(TextManager::GetTextByKey("short"), "\\u12");
  // The first of two equal keys is kept, and the second only causes a warning.
  EXPECT_EQ(TextManager::GetTextByKey("twice"), "first");
  EXPECT_TRUE(Log::Contains("occurs more than once", np::LogLevel::Warning));
}

TEST_F(LocalizationTest, AFileThatCannotBeUsedLeavesAnEmptyTableAndStillFinishes) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string logged;
  };
  // The cases follow the load from the outside in: no file, no content, no JSON, no item list, no
  // usable record. In the last one, items[1] is the record whose key is a number; positions count
  // from zero.
  const Case cases[] = {
      {"missing file", {}, "lang/EN.json: HTTP Error: "},
      {"empty file", {{"EN.json", ""}}, ":\nReceived: "},
      {"not JSON", {{"EN.json", "{\"items\": [ {\"key\": "}}, "not valid JSON"},
      {"no items", {{"EN.json", "{\"entries\": []}"}}, "lang/EN.json: missing field \"items\""},
      {"items of the wrong kind", {{"EN.json", "{\"items\": [1, {\"key\": 2, \"value\": \"x\"}]}"}},
       "lang/EN.json: items[1].key: expected text, got 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a message from an earlier case could satisfy the check.
    Log::Clear();
    finished = 0;
    UseLanguageFiles(c.files);
    LocalizationManager* m = StartManager();
    // The end is reported even for a failed load, so whoever waits for it is not left hanging.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(m->TableSize(), 0u);
    // With an empty table each lookup falls back to the key itself.
    EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "menu_play");
    EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
    // The language is stored although its table is empty.
    EXPECT_EQ(np::Prefs::Get().GetInt("lang", -1), 10);
    np::Destroy(m->gameObject());
    world.Step();
  }
}

TEST_F(LocalizationTest, BadRecordsAreSkippedAndTheRestIsKept) {
  UseLanguageFiles({{"EN.json", R"({"items": [{"key": "a", "value": "A"}, {"key": "b"}, {"key": "c", "value": "C"}]})"}});
  LocalizationManager* m = StartManager();
  // Only the middle record lacks a value, so two of the three remain, including the one after it.
  EXPECT_EQ(m->TableSize(), 2u);
  EXPECT_EQ(TextManager::GetTextByKey("c"), "C");
  EXPECT_TRUE(Log::Contains("lang/EN.json: items[1]: missing field \"value\"", np::LogLevel::Error));
}

TEST_F(LocalizationTest, LoadingClearsReadinessAtOnceAndSavesTheChoiceOnRequest) {
  LocalizationManager* m = StartManager();
  // Writes out what the first load stored, so the dirty flag starts clear.
  np::Prefs::Get().Save();
  m->SaveLang();
  EXPECT_FALSE(np::Prefs::Get().dirty());

  m->RepeatLoadLocalizedText("FR");
  EXPECT_FALSE(m->IsReady()) << "a switcher waits on IsReady right after asking";
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "menu_play") << "the old table is gone";
  // A second request while the first still runs wins; only one load reports its end.
  m->RepeatLoadLocalizedText("DE");
  ASSERT_TRUE(world.StepUntil([m] { return m->IsReady(); }, 30));
  // One end came from the start and one from the two requests together; 3 would mean the replaced
  // "FR" load had reported too.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(TextManager::GetTextByKey("menu_play"), "Spielen");
  EXPECT_EQ(np::Prefs::Get().GetInt("lang"), 15);
  // The load changes the preference in memory only; SaveLang is what writes it out.
  EXPECT_TRUE(np::Prefs::Get().dirty());
  m->SaveLang();
  EXPECT_FALSE(np::Prefs::Get().dirty());
  // Reopening the preferences proves that the choice reached the disk.
  EXPECT_EQ(prefs.Restart().GetInt("lang"), 15);
}

TEST_F(LocalizationTest, OnlyTheFirstManagerSurvivesAndOutlivesScenes) {
  LocalizationManager* first = StartManager();
  auto* second = world.CreateObject("Localization copy")->AddComponent<LocalizationManager>();
  // Gives the copy enough frames to start a load, if it were going to.
  world.StepFrames(3);
  EXPECT_EQ(LocalizationManager::instance(), first);
  EXPECT_EQ(finished, 1) << "the copy never loads";
  (void)second;
  // Objects in the persistent scene are kept when scenes change, so the loaded table stays
  // available.
  EXPECT_EQ(first->gameObject().scene(), &world.persistentScene());
}

TEST(DeviceLanguage, LocaleNames) {
  // Underscore and hyphen both separate the region, case does not matter, and an encoding suffix
  // is ignored. An empty or unknown name gives 43.
  const std::pair<const char*, int> cases[] = {
      {"ru_RU.UTF-8", 30}, {"pt-BR", 28}, {"de", 15}, {"AR_EG", 1}, {"en_GB.UTF-8", 10}, {"ja_JP", 22}, {"", 43}, {"xx", 43},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(DeviceInfo::LanguageCodeFromLocale(locale), code) << locale;
}

TEST(UnescapeText, NeverFailsOnMalformedEscapes) {
  // Incomplete or unknown escapes stay as written. Half a surrogate pair becomes the replacement
  // character (ef bf bd), and a zero code is dropped, as it would end a C string. In the last case
  // the doubled backslash becomes one and the n after it is not read again, so no line break
  // appears.
  const std::pair<std::string, std::string> cases[] = {
      {"a\\nb", "a\nb"},
      {"tab\\there", "tab\there"},
      {"quote \\\" and \\\\", "quote \" and \\"},
      {"\\", "\\"},
      {"end\\", "end\\"},
      {"\\u12", "\\u12"},
      {"\\u12G4", "\\u12G4"},
      {"\\uZZZZ!", "\\uZZZZ!"},
      {"\\q", "\\q"},
      {"\\u0041\\u00DF", "A\xc3\x9f"},
      {"\\ud83d", "\xef\xbf\xbd"},
      {"\\ude3a", "\xef\xbf\xbd"},
      {"\\u0000x", "x"},
      {"\\\\n", "\\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnescapeText(in), out) << in;
}

}  // namespace
}  // namespace nightpaw
