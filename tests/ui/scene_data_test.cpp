// Widgets authored in scene data: fields, references and calls bound to operations.
#include <nlohmann/json.hpp>

#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "ui/ui_fixture.hpp"

namespace np {

// Loads widgets from JSON and drives them with taps and keys, with this component counting the
// calls that reach it. Its operations are registered by name, so a call in the data can find them
// through a reference to the object and component type. Load builds the scene aside and activates
// it only on success; tests then step the world before using the widgets. Other tests check the
// messages for faulty calls and the audit of sizes on dense screens.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  float total = 0;
  void Count() { ++clicks; }
  void Add(float n) { total += n; }
};

NP_REGISTER(ClickCounter, Component) {
  // These strings are what "operation" in the scene data must match; renaming one breaks the
  // bindings in kPanel.
  type.Operation("Count", &ClickCounter::Count);
  type.Operation("Add", &ClickCounter::Add);
}

namespace {

constexpr const char* kPanel = R"({
  "objects": [
    { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas", "_keyboardNavigation": true } ],
      "children": [
        { "name": "Counter", "id": "counter", "components": [ { "type": "ClickCounter" } ] },
        { "name": "Play", "components": [
            { "type": "RectTransform", "_sizeDelta": [300, 150] },
            { "type": "Image", "_color": "#804020", "_type": "Sliced" },
            { "type": "Button", "_pressedColor": [0.5, 0.5, 0.5, 1],
              "_onClick": [ { "target": "@counter:ClickCounter", "operation": "Count" } ] } ],
          "children": [
            { "name": "Label", "components": [
                { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0] },
                { "type": "Text", "_text": "Play", "_fontSize": 40, "_alignment": "MiddleCenter" } ] } ] },
        { "name": "Volume", "components": [
            { "type": "RectTransform", "_anchoredPosition": [0, -300], "_sizeDelta": [600, 150] },
            { "type": "Slider", "_maxValue": 100, "_wholeNumbers": true, "_value": 30,
              "_onValueChanged": [ { "target": "@counter:ClickCounter", "operation": "Add" } ] } ] }
      ] }
  ]
})";

class SceneDataTest : public test::UiTest {
 protected:
  LoadResult Load(const std::string& text) {
    auto staged = world.CreateStagedScene("panel", -1);
    // The parse flags make malformed JSON throw and let comments through, so a LoadResult reports
    // only faults in the scene's content.
    LoadResult r = SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text, nullptr, true, true), "panel.json");
    if (r.ok())
      world.ActivateScene(std::move(staged));
    else
      world.DiscardScene(std::move(staged));
    return r;
  }
};

TEST_F(SceneDataTest, APanelFromDataClicksAndSlidesThroughBoundOperations) {
  ASSERT_TRUE(Load(kPanel).ok());
  world.Step();
  auto* counter = world.FindComponents<ClickCounter>().at(0);
  auto* play = world.FindComponents<Button>().at(0);
  auto* slider = world.FindComponents<Slider>().at(0);
  EXPECT_EQ(play->_pressedColor, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(slider->value(), 30);
  EXPECT_EQ(world.FindComponents<Text>().at(0)->text(), "Play");

  Tap(1, Centre(*play->rectTransform()));
  EXPECT_EQ(counter->clicks, 1);
  // The slider is 600 wide around x = 960, so it starts at 660, and (1110 - 660) / 600 = 0.75 of
  // the maximum 100 gives 75.
  Tap(1, {960 + 150, 540 - 300});  // three quarters along the slider
  EXPECT_EQ(slider->value(), 75);
  // A total of 75 rather than 105 shows that loading the initial 30 made no call and that the tap
  // passed its new value once.
  EXPECT_EQ(counter->total, 75);
  // The touched slider is the selection; up moves to the button above, Enter presses it.
  EXPECT_EQ(ui().selected(), slider);
  Press("up");
  Press("return");
  EXPECT_EQ(counter->clicks, 2);
}

TEST_F(SceneDataTest, BadCallsAreReportedWithTheirPlace) {
  struct Case {
    const char* call;
    const char* message;
  };
  // Each call breaks one rule: an unknown operation, a reference without a component type, no
  // target, and a number given as text.
  const Case cases[] = {
      {R"({ "target": "@counter:ClickCounter", "operation": "Nope" })", "has no operation \"Nope\""},
      {R"({ "target": "@counter", "operation": "Count" })", "must name its component type"},
      {R"({ "operation": "Count" })", "expected a call"},
      {R"({ "target": "@counter:ClickCounter", "operation": "Count", "number": "two" })", "\"number\" must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The rest of the scene is valid, so the failure can only come from the inserted call.
    const std::string scene = std::string(R"({ "objects": [ { "name": "Counter", "id": "counter", "components": [ { "type": "ClickCounter" } ] },
      { "name": "Button", "components": [ { "type": "RectTransform" }, { "type": "Button", "_onClick": [ )") + c.call + " ] } ] } ] }";
    const LoadResult r = Load(scene);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.Describe().find(c.message), std::string::npos) << r.Describe();
    // The message must also say where the call stands, not only what is wrong with it.
    EXPECT_NE(r.Describe().find("Button"), std::string::npos) << r.Describe();
  }
}

TEST_F(SceneDataTest, AuditNamesSmallTouchTargetsAndSmallText) {
  ASSERT_TRUE(Load(kPanel).ok());
  world.Step();
  // On a phone 360 dp tall at 1080 pixels (3 pixels per dp), the 150-unit button is 50 dp and its
  // 40-unit label 13 sp; on a denser screen both fall short.
  EXPECT_TRUE(ui().Audit(3).empty());
  // At 3.5 pixels per dp the 150-unit heights shrink to about 42.9 dp and the 40-unit label to
  // 11.4 sp, reported as 11.
  const auto problems = ui().Audit(3.5f);
  // Touch targets come before text sizes, so Volume precedes the label although the label sits
  // inside Play.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("Canvas/Play: touch target"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("Canvas/Volume: touch target"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("Canvas/Play/Label: text size 11 sp"), std::string::npos) << problems[2];
}

}  // namespace
}  // namespace np
