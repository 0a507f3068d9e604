// Record files outside scenes (difficulty profiles, cat types, language files) read through the
// one record reader: every problem names the file and the field, and what cannot be read keeps
// its safe value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/scene/record.hpp"
#include "localization/language_file.hpp"
#include "session/difficulty.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class RecordFilesTest : public test::GameTest {
 protected:
  // Lookups are confined to a folder of the test's own, so a row finds only what Write put there.
  // The prefs member belongs to the base fixture and is already built when root_ is formed from
  // it.
  RecordFilesTest() : root_(prefs.dir() + "/assets") { np::Assets::SetRoots({root_}); }

  // Writes a file under the test's asset root (none when `content` is null).
  void Write(const std::string& path, const char* content) {
    if (!content) return;
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + path).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this line, before
    // a reader opens it.
    std::ofstream(root_ + "/" + path) << content;
  }

 private:
  std::string root_;
};

TEST_F(RecordFilesTest, BadRecordFilesNameFileAndFieldAndKeepSafeValues) {
  // Freshly built objects supply the expected fallback values, so the rows keep holding when a
  // default is retuned.
  const DifficultyScriptableObj builtIn;
  const CatsTypeScriptableObj defaultCat;
  struct Case {
    const char* name;
    const char* path;
    const char* content;  // null: the file is missing
    // Empty means the wording is left open, not that no error is expected.
    std::vector<std::string> errors;
    // True when something worth using was read, even with errors: a wrong type spoils one field,
    // while a missing root object or file gives false.
    bool usable;
    std::function<void()> check;  // reads the record again and checks what it holds
  };
  // The check lambdas capture these by reference, so they are declared before the table, and the
  // one a row uses is refilled before its check runs.
  DifficultyScriptableObj profile;
  CatsTypeScriptableObj cat;
  LocalizationData lang;
  const Case cases[] = {
      {"difficulty: wrong type keeps the built-in value, the rest is read", "difficulty/a.json",
       R"({"difficulty": {"PlayerLivesCount": "three", "RadiusVision": 5}})",
       {"difficulty/a.json: difficulty.PlayerLivesCount: expected int, got \"three\""}, true,
       [&] {
         EXPECT_EQ(profile.PlayerLivesCount, builtIn.PlayerLivesCount);
         EXPECT_FLOAT_EQ(profile.RadiusVision, 5);
       }},
      {"difficulty: unknown field", "difficulty/b.json", R"({"difficulty": {"SpeedWalkEnemi": 2}})",
       {"difficulty/b.json: difficulty: unknown field \"SpeedWalkEnemi\" of DifficultyScriptableObj"}, true,
       [&] { EXPECT_FLOAT_EQ(profile.SpeedWalkEnemy, builtIn.SpeedWalkEnemy); }},
      {"difficulty: no root object", "difficulty/c.json", R"({"SpeedWalkEnemy": 2})",
       {"difficulty/c.json: expected an object with a \"difficulty\" object"}, false,
       [&] { EXPECT_FLOAT_EQ(profile.SpeedWalkEnemy, builtIn.SpeedWalkEnemy); }},
      {"difficulty: missing file", "difficulty/none.json", nullptr, {"difficulty/none.json: file not found"}, false,
       [&] { EXPECT_EQ(profile.PlayerLivesCount, builtIn.PlayerLivesCount); }},
      {"cat type: wrong type and unknown field", "cats/black.json",
       R"({"CatId": 2.5, "MaterialPet": "materials/pet.json", "Eyes": "x"})",
       {"cats/black.json: CatId: expected int, got 2.5", "cats/black.json: unknown field \"Eyes\" of CatsTypeScriptableObj"},
       true,
       [&] {
         EXPECT_EQ(cat.CatId, defaultCat.CatId);
         EXPECT_EQ(cat.MaterialPet, "materials/pet.json");
       }},
      {"cat type: not JSON", "cats/white.json", R"({"CatId": )", {}, false, [&] { EXPECT_EQ(cat.CatId, defaultCat.CatId); }},
      {"language: nested path of a bad record; the others are kept", "lang/EN.json",
       R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": 7}, {"key": "c", "value": "C", "note": 1}]})",
       {"lang/EN.json: items[1].value: expected text, got 7",
        "lang/EN.json: items[2]: unknown field \"note\" of LocalizationItem"},
       true,
       [&] {
         // Of the three records the one with key b is dropped for its bad value, so c moves from
         // index 2 to index 1; its unknown note is reported but does not cost the record.
         ASSERT_EQ(lang.items.size(), 2u);
         EXPECT_EQ(lang.items[0].key, "a");
         EXPECT_EQ(lang.items[1].value, "C");
       }},
      {"language: the list is not a list", "lang/DE.json", R"({"items": {"key": "a"}})", {}, false,
       [&] { EXPECT_TRUE(lang.items.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.path, c.content);
    std::vector<std::string> errors;
    bool usable = false;
    const std::string path = c.path;
    if (path.starts_with("difficulty/")) {
      // Starts from defaults again, so a value left by the previous row cannot pass for one the
      // reader kept.
      profile = DifficultyScriptableObj{};
      usable = np::ReadRecordFile(path, profile, errors);
      // The profile reader the game uses gives the same answer.
      std::vector<std::string> again;
      const DifficultyScriptableObj p = DifficultyScriptableObj::FromJsonFile(path, again);
      EXPECT_EQ(again, errors);
      EXPECT_EQ(p.PlayerLivesCount, profile.PlayerLivesCount);
    } else if (path.starts_with("cats/")) {
      cat = CatsTypeScriptableObj{};
      usable = np::ReadRecordFile(path, cat, errors);
    } else {
      lang = LocalizationData{};
      // This reader takes the text itself and uses path in its messages, where the other two open
      // the file by path.
      usable = ParseLanguageFile(c.content ? c.content : "", path, lang, errors);
    }
    EXPECT_EQ(usable, c.usable);
    if (!c.errors.empty()) {
      EXPECT_EQ(errors, c.errors);
    } else {
      // For the malformed JSON and the items that are not a list: some error must be there, and it
      // must name the file.
      ASSERT_FALSE(errors.empty());
      EXPECT_TRUE(errors.front().starts_with(path + ": ")) << errors.front();
    }
    c.check();
  }
}

}  // namespace
}  // namespace nightpaw
