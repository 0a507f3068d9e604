// The eight shipped language files: well formed, and each holding every key the game uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene/scene_check.hpp"
#include "engine/ui/text.hpp"
#include "engine/scene/scene_manager.hpp"
#include "localization/language_file.hpp"
#include "localization/localization_manager.hpp"
#include "localization/localized_text.hpp"
#include "localization/text_key.hpp"
#include "localization/text_keys.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

using Table = std::map<std::string, std::string>;

// Loads all the language files once and shares the result between its tests. Each language gets a
// table of its keys and raw values, while anything wrong in a file becomes a line in problems_
// instead of a failure on the spot. AreWellFormed reports those lines, and the other tests compare
// the tables with the keys in use and with each other.
class LanguageFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    np::Log::SetEcho(false);
    np::Assets::SetDefaultRootsFromEnvironment();
    for (std::string_view code : LocalizationManager::Languages) {
      const std::string name = "lang/" + std::string(code) + ".json";
      // The table is created before the file is looked up, so a language whose file is missing
      // still has an empty table and fails the key tests too, instead of dropping out of them.
      Table& table = tables_[std::string(code)];
      const std::string path = np::Assets::Resolve(name);
      if (path.empty()) {
        problems_.push_back(name + " is missing");
        continue;
      }
      std::ifstream in(path, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      LocalizationData data;
      std::vector<std::string> errors;
      // Errors do not stop the loop: the records that could be read are still entered, so one bad
      // record does not make every other key look missing.
      ParseLanguageFile(s.str(), name, data, errors);
      for (const auto& e : errors) problems_.push_back(e);
      for (const auto& item : data.items) {
        // emplace keeps the first value of a repeated key and reports false for the second, which
        // is how the repeat is noticed.
        if (!table.emplace(item.key, item.value).second) problems_.push_back(name + ": key \"" + item.key + "\" repeats");
        // The value is unescaped first, so one that holds only a written-out \n becomes a line
        // break and counts as having no text.
        if (UnescapeText(item.value).find_first_not_of(" \t\n") == std::string::npos)
          problems_.push_back(name + ": key \"" + item.key + "\" has no text");
      }
    }
    np::Log::SetEcho(true);
  }

  // Every key that a scene, a template or the code names.
  static std::map<std::string, std::string> UsedKeys() {
    std::map<std::string, std::string> used;  // key -> where it is used
    // emplace never replaces an entry, so a key used in both code and scenes is reported as used
    // by the code.
    for (std::string_view k : textkeys::All()) used.emplace(k, "code (text_keys.hpp)");
    np::Log::SetEcho(false);
    EXPECT_TRUE(np::ProjectSettings::Load());
    for (const auto& file : np::ListDataFiles()) {
      // A new collector for each file gives the keys the right place of use. It must exist while
      // the file is read, because reading is what fills it.
      TextKeyCollector collector;
      np::CheckDataFile(file);  // reading the file's fields records its keys
      for (const auto& k : collector.keys()) used.emplace(k, file);
    }
    np::Log::SetEcho(true);
    return used;
  }

  static inline std::map<std::string, Table> tables_;
  static inline std::vector<std::string> problems_;
};

TEST_F(LanguageFiles, AreWellFormed) {
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const auto& p : problems_) ADD_FAILURE() << p;
}

TEST_F(LanguageFiles, HoldEveryKeyTheGameUses) {
  const auto used = UsedKeys();
  // Without any keys the loops below would pass without testing anything.
  ASSERT_FALSE(used.empty());
  for (const auto& [key, where] : used)
    for (const auto& [code, table] : tables_)
      EXPECT_TRUE(table.contains(key)) << code << ".json lacks \"" << key << "\", used by " << where;
}

TEST_F(LanguageFiles, HoldTheSameKeys) {
  // English is the reference. The first loop finds keys a language lacks and the second finds keys
  // it has beyond English, so together they require equal sets.
  const Table& english = tables_["EN"];
  for (const auto& [code, table] : tables_) {
    for (const auto& [key, value] : english)
      EXPECT_TRUE(table.contains(key)) << code << ".json lacks \"" << key << "\" (English: \"" << value << "\")";
    for (const auto& [key, value] : table)
      EXPECT_TRUE(english.contains(key)) << code << ".json has \"" << key << "\", which EN.json lacks";
  }
}

// A text typed straight into a scene or template (a plain "_text") reaches the player in one
// language only. Texts without letters (counters, "00") and the language buttons, each named in
// its own language, are the exceptions.
TEST(LanguageFilesCover, EveryTextShownInTheScenes) {
  // The check stays registered after this test ends, so the list it writes to must be static. The
  // flag prevents a second registration when the test runs again in one process, which would list
  // every text twice.
  static std::vector<std::string> plain;
  static bool added = false;
  if (!added) {
    np::AddObjectCheck([](const np::GameObject& object, const std::string& file, const std::string& path, std::vector<std::string>&) {
      const auto* text = object.GetComponent<np::Text>();
      // Skips objects without a text, texts that get their words from a key, and everything under
      // the language switcher.
      if (!text || object.GetComponent<LocalizedText>() || object.GetComponentInParent<LocalizationSwitcher>()) return;
      const std::string& t = text->text();
      // The high bit marks each byte of a non-ASCII UTF-8 character, so Cyrillic or Arabic text
      // counts as letters although isalpha may not know it. The cast is needed because isalpha is
      // undefined for negative values.
      const bool letters = std::any_of(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
      if (letters) plain.push_back(file + ": " + path + ": \"" + t + "\"");
    });
    added = true;
  }
  // The list may hold entries from an earlier run or from other tests that read the data files.
  plain.clear();
  np::Log::SetEcho(false);
  np::Assets::SetDefaultRootsFromEnvironment();
  EXPECT_TRUE(np::ProjectSettings::Load());
  for (const auto& file : np::ListDataFiles()) np::CheckDataFile(file);
  np::Log::SetEcho(true);
  for (const auto& p : plain) ADD_FAILURE() << p << " is shown as typed: give it a LocalizedText key";
}

TEST(TextKeyFields, ReadingSceneDataRecordsTheirKeys) {
  // The codec alone: what a registered field would do while a file is read.
  struct NoContext : np::LoadContext {
    // Keeps the messages so that the test can count them; the other overrides do nothing, since a
    // key needs no objects, templates or assets.
    void Error(const std::string& m) override { errors.push_back(m); }
    void Defer(const std::string&, std::function<std::string(np::GameObject*)>) override {}
    std::shared_ptr<const np::TemplateAsset> LoadTemplate(const std::string&) override { return nullptr; }
    std::string ResolveAsset(const std::string&) override { return ""; }
    std::vector<std::string> errors;
  } ctx;
  // Created before the reads, because keys are recorded only while a collector exists.
  TextKeyCollector collector;
  TextKey one;
  std::vector<TextKey> list;
  EXPECT_TRUE(np::FieldCodec<TextKey>::Read("menu_play", one, ctx));
  // The empty entry is read without an error but is not recorded, so only "day" is added from this
  // list.
  EXPECT_TRUE(np::FieldCodec<std::vector<TextKey>>::Read(nlohmann::json::array({"day", ""}), list, ctx));
  // A number is no key: the read fails with one error and records nothing.
  EXPECT_FALSE(np::FieldCodec<TextKey>::Read(3, one, ctx));
  EXPECT_EQ(collector.keys(), (std::vector<std::string>{"menu_play", "day"}));
  EXPECT_EQ(ctx.errors.size(), 1u);
}

}  // namespace
}  // namespace nightpaw
