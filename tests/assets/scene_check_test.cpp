// Every scene and template under assets/ must load: every component type, field and reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

// The asset roots are set and the project settings loaded before the first file is checked. Files
// are judged with EXPECT, so one broken file does not hide the problems of the next.
TEST(SceneCheck, EveryAssetFileResolves) {
  Log::SetEcho(false);
  Assets::SetDefaultRootsFromEnvironment();
  ASSERT_TRUE(ProjectSettings::Load());
  const auto files = ListDataFiles();
  for (const auto& f : files) {
    const LoadResult r = CheckDataFile(f);
    EXPECT_TRUE(r.ok()) << r.Describe();
  }
  Log::SetEcho(true);
}

TEST(SceneCheck, AFileThatSaysItIsUnbuiltIsAWarningNotAnError) {
  Log::SetEcho(false);
  Assets::SetDefaultRootsFromEnvironment();
  ASSERT_TRUE(ProjectSettings::Load());
  struct Case {
    const char* what;
    const char* text;
    bool ok;
    const char* unbuilt;  // what the check reports as missing
  };
  // The mark has to be a text with something in it: a number or an empty text is an error, and the
  // check then hands back an empty unbuilt. It is accepted at the top of a scene ("objects") and
  // of a template ("object") alike.
  const Case cases[] = {
      {"an unbuilt scene", R"({ "unbuilt": "the script", "objects": [
         { "template": "templates/cutscenes/cut_scene_base.json" } ] })", true, "the script"},
      {"a built scene", R"({ "objects": [ { "name": "Thing" } ] })", true, ""},
      {"an unbuilt template", R"({ "unbuilt": "its mesh", "object": { "name": "Thing" } })", true, "its mesh"},
      {"a number", R"({ "unbuilt": 3, "objects": [] })", false, ""},
      {"an empty text", R"({ "unbuilt": "", "objects": [] })", false, ""},
  };
  const auto file = std::filesystem::temp_directory_path() / "nightpaw-unbuilt-check.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream is a temporary that closes at the end of this statement, so the whole text is
    // written before the check reads the file.
    std::ofstream(file, std::ios::trunc) << c.text;
    const CheckResult r = CheckDataFile(file.string());
    EXPECT_EQ(r.ok(), c.ok) << r.Describe();
    EXPECT_EQ(r.unbuilt, c.unbuilt);
    if (!c.ok) {
      ASSERT_EQ(r.errors.size(), 1u);
      // rfind from position 0 can match only at the start, so a result of 0 means the message
      // begins with this path and field.
      EXPECT_EQ(r.errors[0].rfind(file.string() + ": unbuilt: expected a text saying what is still missing", 0), 0u)
          << r.errors[0];
    }
  }
  std::filesystem::remove(file);
  Log::SetEcho(true);
}

TEST(SceneCheck, EveryCutSceneStillOnlyItsBaseSaysItIsUnbuilt) {
  Log::SetEcho(false);
  Assets::SetDefaultRootsFromEnvironment();
  ASSERT_TRUE(ProjectSettings::Load());
  for (const auto& f : ListDataFiles()) {
    if (f.rfind("scenes/", 0) != 0) continue;
    nlohmann::json data;
    std::string err;
    ASSERT_TRUE(SceneLoader::ReadJsonFile(Assets::Resolve(f), data, err)) << f << ": " << err;
    const auto& objects = data["objects"];
    // The size test comes first, so objects[0] is read only when there is exactly one entry. A
    // lone base object that adds components or children counts as having content of its own; one
    // that changes only other fields still needs the mark.
    const bool onlyTheBase = objects.size() == 1 && objects[0].value("template", "") == "templates/cutscenes/cut_scene_base.json" &&
                             !objects[0].contains("components") && !objects[0].contains("children");
    if (onlyTheBase) {
      EXPECT_FALSE(CheckDataFile(f).unbuilt.empty()) << f << " has nothing of its own and does not say so";
    }
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace np
