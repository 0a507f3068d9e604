// The scene checker lists what scene files can say (--types) and checks one scene (--scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/run_tool.hpp"

namespace np {
namespace {

// Each type's block of the listing, keyed by its heading, with runs of spaces made one.
std::map<std::string, std::vector<std::string>> Blocks(const std::string& listing, std::vector<std::string>& order) {
  // The map holds the blocks sorted by heading, so it cannot show the order of the listing;
  // `order` collects the type names as they were printed for that purpose.
  std::map<std::string, std::vector<std::string>> blocks;
  std::vector<std::string>* current = nullptr;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::string flat;
    // A space is kept only after a character that is not a space, so indentation vanishes and
    // columns shrink to one gap: "  _bed   reference" becomes "_bed reference". One space at the
    // end of a line would stay.
    for (char ch : line)
      if (ch != ' ' || (!flat.empty() && flat.back() != ' ')) flat += ch;
    if (flat.empty()) continue;
    // The raw line is tested because `flat` has already lost its indentation. It has a first
    // character, since an empty line was skipped above.
    if (line[0] != ' ') {
      // Only the first word is the type name: "DaysManager (base DayCycle)" gives "DaysManager". A
      // heading without a space is taken whole, as find then answers npos.
      order.push_back(flat.substr(0, flat.find(' ')));
      // Adding to a std::map does not move its elements, so this pointer stays good while later
      // headings are added.
      current = &blocks[flat];
    } else if (current) {
      // Indented lines printed before the first heading have no block and are dropped.
      current->push_back(flat);
    }
  }
  return blocks;
}

TEST(CheckOptions, TypesListsEachComponentWithItsFieldsDefaultsAndOperations) {
  const auto run = test::RunTool(NIGHTPAW_CHECK, {"--types"});
  // The listing is worth reading only if the tool succeeded, so the test stops here on any other
  // status.
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> order;
  const auto blocks = Blocks(run.output, order);
  struct Case {
    const char* heading;
    const char* line;  // empty: the heading alone
  };
  const Case cases[] = {
      {"DaysManager (base DayCycle)", "_days list of reference to DayEvent = []"},
      {"DaysManager (base DayCycle)", "_bed reference to BedItem = null"},
      {"DaysManager (base DayCycle)", "operation CreateNewDay()"},
      {"AudioSource (base Component)", "_volume float = 1.0"},  // from a default-made instance
      {"AudioSource (base Component)", "_group enum AudioGroup (Effects, Music) = \"Effects\""},
      {"SceneController (base Component)", "operation LoadNextScene(text)"},
      {"IClientTrigger (interface)", ""},
      {"UIElement (base Component; abstract: scene files cannot create it)", ""},
  };
  // The heading must match whole, including its base and its notes in brackets, while a line may
  // stand anywhere in its block.
  for (const Case& c : cases) {
    const auto block = blocks.find(c.heading);
    ASSERT_NE(block, blocks.end()) << c.heading;
    if (!*c.line) continue;
    EXPECT_NE(std::find(block->second.begin(), block->second.end(), c.line), block->second.end())
        << c.heading << ": " << c.line << "\n" << ::testing::PrintToString(block->second);
  }
  // A floor, not an exact count, so that new types do not break the test but a listing cut short
  // does.
  EXPECT_GT(order.size(), 100u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(CheckOptions, SceneChecksOneSceneByNameOrPath) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;
  };
  // The number of files counts the --scene options given, so two of them make "2 files checked". A
  // misspelt scene or option ends with status 2, apart from a successful check's 0.
  const Case cases[] = {
      {{"--scene", "Game"}, 0, "1 files checked, 0 with errors"},
      {{"--scene", "scenes/MenuScene.json"}, 0, "1 files checked, 0 with errors"},
      {{"--scene", "Game", "--scene", "MenuScene"}, 0, "2 files checked, 0 with errors"},
      {{"--scene", "Gmae"},
       2,
       "nightpaw-check: --scene Gmae: no such scene in the build list of project.json, nor a file in the asset folders"},
      {{"--scene"}, 2, "--scene needs a scene name"},
      {{"--sceen", "Game"}, 2, "unknown option --sceen"},
      {{"--help"}, 0, "--types"},
      {{"--help"}, 0, "--scene NAME"},
  };
  for (const Case& c : cases) {
    const auto run = test::RunTool(NIGHTPAW_CHECK, c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.output;
    // The expected text is a part of the output, which lets the two --help cases look for
    // different options in the same text.
    EXPECT_NE(run.output.find(c.output), std::string::npos) << shown << "\n" << run.output;
  }
}

}  // namespace
}  // namespace np
