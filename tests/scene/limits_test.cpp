// Data that asks for too much (nesting, numbers, objects) is refused with an error that names
// the file and the field, never a crash, an undefined conversion or a runaway load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_text.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/test_world.hpp"

namespace np {

// One field for each kind of number conversion under test: int, float and the parts of a vector.
class LimitHolder : public Component {
 public:
  int _count = 0;
  float _speed = 0;
  Vec3 _at{0};
};
NP_REGISTER(LimitHolder, Component) {
  type.Field("_count", &LimitHolder::_count).Field("_speed", &LimitHolder::_speed).Field("_at", &LimitHolder::_at);
}

namespace {
namespace fs = std::filesystem;

// Gives each test a scratch asset folder as its one root, so scenes and templates can be written
// on the spot and loaded by relative path.
class LoaderLimits : public test::WorldTest {
 protected:
  LoaderLimits() {
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("nightpaw-limits-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "templates");
    Assets::SetRoots({dir_.string()});
  }
  ~LoaderLimits() override {
    // Roots, template cache and object limit are reached through static calls and would outlast
    // the test, so each is reset here before the folder goes.
    Assets::SetDefaultRootsFromEnvironment();
    SceneLoader::ClearTemplateCache();
    SceneLoader::SetMaxObjectsPerLoad(200'000);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. The folder in the path must already exist.
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
  // Loads a scene file and answers every error the load logged, joined.
  std::string Load(const std::string& text) {
    Write("scenes/s.json", text);
    // Drops earlier messages so that the answer holds this load's alone.
    Log::Clear();
    EXPECT_FALSE(SceneManager::Get().LoadSceneFile("scenes/s.json")) << text.substr(0, 200);
    std::string all;
    for (const auto& e : Log::Entries()) all += e.message + "\n";
    return all;
  }
  fs::path dir_;
};

// The value goes in as raw JSON: text needs its own quotes, and 1e999 reaches the parser as a
// number.
std::string Holder(const std::string& field, const std::string& value) {
  return R"({"objects":[{"name":"A","components":[{"type":"LimitHolder",")" + field + "\":" + value + "}]}]}";
}

TEST_F(LoaderLimits, TextsNumbersAndTemplatesPastTheirLimitsAreErrorsOfTheFile) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Each number passes a different limit: 4294967296 is 2^32, which would wrap to 0 in 32 bits,
  // and 1e39 fits a double but not a float, whose largest value is about 3.4e38. The last list
  // nests 31 deep inside 5 levels of scene, 36 in all, so it passes the depth limit of 64 and is
  // refused by the field instead.
  const Case cases[] = {
      {"{\"objects\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
       "scenes/s.json: lists and objects nested deeper than 64 levels at line 1"},
      {Holder("_speed", "1e999"), "malformed JSON"},  // beyond a double: the parser's range error
      {Holder("_count", "1e30"), "A: LimitHolder._count: expected int, got 1e+30"},
      {Holder("_count", "4294967296"), "LimitHolder._count: expected int, got 4294967296"},
      {Holder("_speed", "1e39"), "LimitHolder._speed: expected float, got 1e+39"},
      {Holder("_at", "[0, 1e300, 0]"), "LimitHolder._at: expected vec3"},
      {R"({"objects":[{"name":"A","layer":1000000000000}]})", "A: layer: unknown layer 1000000000000"},
      {R"({"objects":[{"name":"A","scale":1e300}]})", "A: scale:"},
      // A long value is shown by its start.
      {Holder("_count", "\"" + std::string(100'000, 'x') + "\""), "got a text of 100000 bytes \"xxxx"},
      {Holder("_count", "[" + std::string(30, '[') + std::string(30, ']') + "]"), "got a list of 1 values [[[[["},
  };
  for (const Case& c : cases) {
    const std::string errors = Load(c.text);
    EXPECT_NE(errors.find(c.expected), std::string::npos) << c.text.substr(0, 120) << "\n" << errors.substr(0, 2000);
    EXPECT_LT(errors.size(), 2000u) << "messages describe values, never print them whole";
  }
}

TEST_F(LoaderLimits, ATemplateThatContainsItselfOrMultipliesPastTheBudgetStops) {
  // The loop runs through a second template, so comparing a template with its direct parent would
  // miss it. The middle one names its ancestor twice, so unchecked expansion would also double on
  // every round.
  Write("templates/self.json", R"({"object":{"name":"Self","children":[{"template":"templates/middle.json"}]}})");
  Write("templates/middle.json", R"({"object":{"name":"Middle","children":[{"template":"templates/self.json"},{"template":"templates/self.json"}]}})");
  std::string errors = Load(R"({"objects":[{"template":"templates/self.json"}]})");
  EXPECT_NE(errors.find("template \"templates/self.json\" contains itself (templates/self.json -> templates/middle.json -> "
                        "templates/self.json)"),
            std::string::npos)
      << errors;

  // Twenty of twenty of twenty of twenty: 160,000 objects from a few lines.
  SceneLoader::SetMaxObjectsPerLoad(5'000);
  Write("templates/leaf.json", R"({"object":{"name":"Leaf"}})");
  // Each level holds twenty of the one below, and f1 holds twenty leaves. Fully built, f4 would
  // give 1 + 20 + 400 + 8,000 + 160,000 = 168,421 objects, which is under the 200,000 the fixture
  // restores; hence the lowered limit above.
  for (int level = 1; level <= 4; ++level) {
    std::string kids;
    for (int i = 0; i < 20; ++i)
      kids += std::string(i ? "," : "") + "{\"template\":\"templates/" + (level == 1 ? std::string("leaf") : "f" + std::to_string(level - 1)) + ".json\"}";
    Write("templates/f" + std::to_string(level) + ".json", "{\"object\":{\"name\":\"F\",\"children\":[" + kids + "]}}");
  }
  errors = Load(R"({"objects":[{"template":"templates/f4.json"}]})");
  EXPECT_NE(errors.find("more than 5000 objects in one load: the rest is not built"), std::string::npos) << errors.substr(0, 500);
  EXPECT_LT(errors.size(), 2000u) << "said once";
  // Objects built before the limit struck may still be in the world, so the bound sits a little
  // above 5,000 rather than at zero.
  EXPECT_LT(world.ObjectCount(), 6'000u);
}

TEST(JsonText, DepthIsCountedOutsideStringsAndComments) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The first two cases pin the edge: 64 levels pass, 65 do not. In the escaped quote case, a scan
  // that took the quote for the end of the string would count the 1000 braces after it.
  const Case cases[] = {
      {std::string(64, '[') + std::string(64, ']'), true},
      {std::string(65, '[') + std::string(65, ']'), false},
      {"[\"" + std::string(1000, '[') + "\"]", true},                      // brackets in a string
      {"[\"\\\"" + std::string(1000, '{') + "\"]", true},                  // after an escaped quote
      {"// " + std::string(1000, '[') + "\n[]", true},                     // in a line comment
      {"/* " + std::string(1000, '{') + " */ {}", true},                   // in a block comment
      {std::string(70, '['), false},                                        // unclosed, still too deep
  };
  // An empty answer means the text was accepted; otherwise it is the error message.
  for (const Case& c : cases) EXPECT_EQ(CheckJsonText(c.text).empty(), c.ok) << c.text.substr(0, 60);
  // Spaces nest nothing, so the 100 bytes against a limit of 10 test the size check apart from the
  // depth check.
  EXPECT_NE(CheckJsonText(std::string(100, ' '), {.maxDepth = 64, .maxBytes = 10}).find("more than the 10 allowed"),
            std::string::npos);
}

}  // namespace
}  // namespace np
