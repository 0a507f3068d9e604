/*
 * Checks how a list of plain records inside a component field is read from scene JSON. The record
 * and the component are described at file scope, then one table drives the test: each row's list
 * is spliced into the same one-object scene, loaded into a staged scene and compared with the
 * exact errors expected. The staged scene is discarded, so it does not become the running one.
 */
#include <gtest/gtest.h>

#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/test_world.hpp"

namespace np {
struct Shelf {
  std::string name;
  // Left out by the first row's second record, which must still read back 4.
  int slots = 4;
};
class Pantry : public Component {
 public:
  std::vector<Shelf> _shelves;
};
}  // namespace np

NP_DECLARE_RECORD(np::Shelf)

using np::Pantry;
using np::Shelf;
NP_RECORD(Shelf) { type.RequiredField("name", &Shelf::name).Field("slots", &Shelf::slots); }
NP_REGISTER(Pantry, Component) { type.Field("_shelves", &Pantry::_shelves); }

namespace np {
namespace {

class RecordFieldTest : public test::WorldTest {};

TEST_F(RecordFieldTest, RecordsInAComponentFieldReadAndReportUnderTheirPath) {
  struct Case {
    const char* shelves;
    std::vector<std::string> errors;  // none: the scene loads
  };
  const Case cases[] = {
      {R"([{"name": "top", "slots": 2}, {"name": "low"}])", {}},
      {R"([{"name": "top"}, {"name": "low", "slots": "many"}])",
       {"inline.json: A: Pantry._shelves: [1].slots: expected int, got \"many\""}},
      {R"([{"slots": 1}])", {"inline.json: A: Pantry._shelves: [0]: missing field \"name\" (text)"}},
      {R"([{"name": "top", "depth": 1}])", {"inline.json: A: Pantry._shelves: [0]: unknown field \"depth\" of Shelf"}},
      {R"([3])", {"inline.json: A: Pantry._shelves: [0]: expected Shelf {name: text, slots: int}, got 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shelves);
    auto staged = world.CreateStagedScene("t", -1);
    const std::string text =
        std::string(R"({"objects":[{"name":"A","components":[{"type":"Pantry","_shelves":)") + c.shelves + "}]}]}";
    auto r = SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text), "inline.json");
    EXPECT_EQ(r.errors, c.errors);
    if (r.ok()) {
      const auto& shelves = staged->FindRoot("A")->GetComponent<Pantry>()->_shelves;
      // Only the first row loads, so its values can stand here as constants; another row without
      // errors would have to hold two shelves with slots 2 and 4.
      ASSERT_EQ(shelves.size(), 2u);
      EXPECT_EQ(shelves[0].slots, 2);
      EXPECT_EQ(shelves[1].slots, 4) << "a field the data leaves out keeps its value";
    }
    world.DiscardScene(std::move(staged));
  }
}

}  // namespace
}  // namespace np
