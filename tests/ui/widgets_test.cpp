// Widgets driven by scripted touches and keys: who gets a touch, when events are raised.
#include "engine/core/log.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/joystick.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "ui/ui_fixture.hpp"

namespace np {
namespace {

// Drives buttons, sliders, toggles, a joystick and menu navigation with fed fingers and keys, and
// checks what the widgets raise and what is left over for the game. The canvas is scaled from 1920
// x 1080 and the screen has that size, so canvas units equal pixels and the canvas centre is (960,
// 540). Fed input takes effect only on the next world.Step(), so the tests feed, step and then
// check, while setters called on a widget can be read back at once. Event counters and lists live
// in the test body and are filled by the subscribed lambdas.
class WidgetsTest : public test::UiTest {
 protected:
  Button* MakeButton(Component& parent, const std::string& name, Vec2 position, Vec2 size = {200, 150}) {
    RectTransform* r = MakeBox(parent, name, position, size);
    // The buttons leave _raycastTarget at its default and still take touches, while a bare Image
    // with the same default lets them through to the game.
    r->gameObject().AddComponent<Image>();
    return r->gameObject().AddComponent<Button>();
  }
};

TEST_F(WidgetsTest, AScriptedTouchClicksAButtonAndNeverReachesTheGame) {
  Canvas* canvas = MakeCanvas();
  Button* play = MakeButton(*canvas, "Play", {0, 0});  // 860..1060 x 465..615
  int clicks = 0;
  play->onClick.Subscribe([&] { ++clicks; });
  std::vector<std::string> errors;
  // The move to (970, 530) stays inside the button, so this small drag must still count as a
  // click.
  input().AddSource(ScriptedInput::Parse("f2 touch 3 down 960 540\nf4 touch 3 move 970 530\nf6 touch 3 up 970 530\n",
                                         errors));
  ASSERT_TRUE(errors.empty());
  int gameTouches = 0;
  for (int f = 0; f < 8; ++f) {
    world.Step();
    // Summed over all eight frames, so a touch that leaks to the game for a single frame is caught
    // too.
    gameTouches += Input::touchCount();
    // This covers the first five steps, up to the one before the scripted lift at f6; the total is
    // checked after the loop.
    if (f < 5) {
      EXPECT_EQ(clicks, 0) << "no click before the finger lifts (frame " << f + 1 << ")";
    }
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(gameTouches, 0);
}

TEST_F(WidgetsTest, TouchesOnDisabledOrPassiveWidgetsGoToTheGame) {
  Canvas* canvas = MakeCanvas();
  Button* locked = MakeButton(*canvas, "Locked", {-400, 0});
  locked->SetInteractable(false);
  Button* hidden = MakeButton(*canvas, "Hidden", {0, 0});
  hidden->SetEnabled(false);
  RectTransform* label = MakeBox(*canvas, "Label", {400, 0}, {200, 100});
  label->gameObject().AddComponent<Image>();  // not a raycast target
  int clicks = 0;
  for (Button* b : {locked, hidden}) b->onClick.Subscribe([&] { ++clicks; });
  world.Step();
  // The three centres are (560, 540), (960, 540) and (1360, 540), so no two of the boxes overlap
  // and each touch tests one widget alone.
  for (Vec2 p : {Centre(*locked->rectTransform()), Centre(*hidden->rectTransform()), Centre(*label)}) {
    Down(1, p);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 1) << "at " << p.x << ", " << p.y;
    Up(1, p);
    world.Step();
    // The first step delivers the lift; this second one leaves a frame without a finger before id
    // 1 goes down again.
    world.Step();
  }
  EXPECT_EQ(clicks, 0);
  // A full-screen blocker keeps touches from the game without being a button.
  RectTransform* blocker = MakeRect(*canvas, "Blocker", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  blocker->gameObject().AddComponent<Image>()->_raycastTarget = true;
  world.Step();
  // (100, 100) lies outside the three earlier widgets, so only the blocker, stretched over the
  // canvas by its anchors, can hold this touch back.
  Down(2, {100, 100});
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WidgetsTest, AButtonClicksOnlyWhenReleasedOverItAndTintsWhilePressed) {
  Canvas* canvas = MakeCanvas();
  Button* b = MakeButton(*canvas, "Button", {0, 0});
  b->_pressedColor = {0.5f, 0.5f, 0.5f, 1};
  int clicks = 0;
  b->onClick.Subscribe([&] { ++clicks; });
  world.Step();
  const Vec2 c = Centre(*b->rectTransform());
  Down(1, c);
  world.Step();
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(b->targetGraphic()->tint(), b->_pressedColor);
  // (10, 10) is far outside the button's 860..1060 x 465..615, so the finger lifts off the widget
  // it pressed.
  Move(1, {10, 10});
  world.Step();
  Up(1, {10, 10});
  world.Step();
  EXPECT_EQ(clicks, 0) << "dragged off before lifting";
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(b->targetGraphic()->tint(), b->_normalColor);

  // Turned non-interactable while held: the lift does nothing.
  Down(1, c);
  world.Step();
  b->SetInteractable(false);
  // No step comes between the setter and this check: the disabled tint must show immediately, even
  // with the finger still down.
  EXPECT_EQ(b->targetGraphic()->tint(), b->_disabledColor);
  Up(1, c);
  world.Step();
  EXPECT_EQ(clicks, 0);
  // A full tap after re-enabling shows that the cancelled press left nothing behind: the same
  // finger id clicks exactly once.
  b->SetInteractable(true);
  Tap(1, c);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, SliderRaisesValueChangedOnlyForThePlayersChanges) {
  Canvas* canvas = MakeCanvas();
  RectTransform* r = MakeBox(*canvas, "Volume", {0, 0}, {1000, 100});  // x 460..1460
  auto* s = r->gameObject().AddComponent<Slider>();
  // The fill starts with both x anchors at 0 and no size of its own, so its width comes entirely
  // from where the slider puts anchorMax.x.
  RectTransform* fill = MakeRect(*r, "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0});
  s->_fillRect = fill;
  s->_minValue = 0;
  s->_maxValue = 100;
  s->_wholeNumbers = true;
  std::vector<float> heard;
  s->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });

  s->SetValue(40);
  // Whole numbers round 45.4 to 45.
  s->SetValueWithoutNotify(45.4f);
  EXPECT_EQ(s->value(), 45);
  // Lowering the maximum to 30 pulls the value down from 45 to 30. Raising it back to 100 does not
  // restore the old value, which is why the notifying SetValue(30, true) below counts as
  // unchanged.
  s->SetMaxValue(30);
  EXPECT_EQ(s->value(), 30);
  s->SetMaxValue(100);
  EXPECT_TRUE(heard.empty()) << "code sets values silently";
  s->SetValue(30, true);
  EXPECT_TRUE(heard.empty()) << "an unchanged value raises nothing";
  // 250 is clamped to the maximum first, so listeners hear 100 and not the number asked for.
  s->SetValue(250, true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.back(), 100);

  heard.clear();
  world.Step();
  // The touch position maps linearly onto the range: 250 of 1000 pixels gives 25, and 503 gives
  // 50.3, which rounds to 50. The value was 100 before, so both are real changes; the lift at the
  // same spot adds no third event.
  Down(1, {460 + 250, 540});
  world.Step();
  Move(1, {460 + 503, 540});
  world.Step();
  Up(1, {460 + 503, 540});
  world.Step();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], 25);
  EXPECT_EQ(heard[1], 50);
  // The value 50 out of 0..100 puts the fill's right anchor at 0.5, which is 500 of the slider's
  // 1000 pixels.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
  EXPECT_NEAR(fill->screenRect().width, 500, 0.01f);

  // Arrows move a selected slider by one whole step.
  canvas->_keyboardNavigation = true;
  s->Select();
  Press("right");
  Press("gamepad dpad left");
  Press("gamepad dpad left");
  // From 50 the three presses give 51, 50 and 49, each raising one event after the two from the
  // drag.
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard[2], 51);
  EXPECT_EQ(heard[4], 49);
}

TEST_F(WidgetsTest, TogglesInAGroupAreExclusive) {
  Canvas* canvas = MakeCanvas();
  GameObject* groupObject = world.CreateObject("Graphics", &canvas->transform());
  groupObject->AddComponent<RectTransform>();
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::pair<int, bool>> heard;
  for (int i = 0; i < 2; ++i) {
    RectTransform* r = MakeBox(*groupObject->GetComponent<RectTransform>(), "Level" + std::to_string(i), {i * 300.0f, 0}, {150, 150});
    auto* t = r->gameObject().AddComponent<Toggle>();
    t->SetGroup(group);
    // The index is captured by value because the loop variable is gone by the time the events
    // arrive; the list must be captured by reference to collect them.
    t->onValueChanged.Subscribe([&heard, i](bool on) { heard.emplace_back(i, on); });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  EXPECT_TRUE(heard.empty());
  world.Step();
  Tap(1, Centre(*toggles[1]->rectTransform()));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  // One tap raises two events in a fixed order: the old toggle reports off before the new one
  // reports on.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], std::make_pair(0, false));
  EXPECT_EQ(heard[1], std::make_pair(1, true));
  Tap(1, Centre(*toggles[1]->rectTransform()));
  EXPECT_TRUE(toggles[1]->isOn()) << "the player can't switch off the group's last toggle";
  EXPECT_EQ(heard.size(), 2u);
  toggles[0]->SetIsOn(true, true);  // asked to notify, as a programmatic check does
  // The notify flag reaches the toggle that the group switches off as well, so two more events
  // join the first two.
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(group->FirstActiveToggle(), toggles[0]);
}

TEST_F(WidgetsTest, FixedJoystickReportsDirectionWithDeadZoneAndRelease) {
  Canvas* canvas = MakeCanvas();
  // Anchored to the canvas's lower left corner, the stick covers 200..400 on both axes; its centre
  // is (300, 300) and its radius 100, by which finger offsets are divided.
  RectTransform* r = MakeRect(*canvas, "Joystick", {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {200, 200});
  auto* stick = r->gameObject().AddComponent<FixedJoystick>();
  RectTransform* handle = MakeBox(*r, "Handle", {}, {80, 80});
  stick->SetHandleRange(0.5f);
  stick->SetDeadZone(0.2f);
  world.Step();
  struct Case {
    Vec2 finger;
    Vec2 direction;
  };
  // Offsets outside the dead zone are not rescaled: 50 / 100 stays 0.5. (310, 305) has length of
  // about 0.11, below 0.2, and reads zero. (240, 240) has length of about 0.85, below 1, so it is
  // not shortened. The second case also shows that a finger which went down on the stick keeps
  // driving it from outside.
  const Case cases[] = {
      {{350, 300}, {0.5f, 0}},    // half way right
      {{300, 600}, {0, 1}},       // far above: limited to length 1
      {{310, 305}, {0, 0}},       // inside the dead zone
      {{240, 240}, {-0.6f, -0.6f}},
  };
  Down(4, {300, 300});
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  for (const Case& c : cases) {
    Move(4, c.finger);
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), c.direction.x, 1e-4f) << c.finger.x << ", " << c.finger.y;
    EXPECT_NEAR(stick->Vertical(), c.direction.y, 1e-4f) << c.finger.x << ", " << c.finger.y;
    // The handle moves by direction x radius x handle range, so 0.5 gives 25 units and -0.6 gives
    // -30.
    EXPECT_NEAR(handle->anchoredPosition().x, c.direction.x * 100 * 0.5f, 1e-3f);
  }
  // Released from code while finger 4 is still down: the direction drops to zero without a step,
  // and that finger must lift before the test tries a new one.
  stick->Release();
  EXPECT_EQ(stick->Direction(), Vec2(0));
  Move(4, {400, 300});
  world.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0)) << "a released finger no longer drives it";
  Up(4, {400, 300});
  world.Step();
  // A finger landing off centre steers at once, without a move: 90 / 100 gives 0.9.
  Down(5, {390, 300});
  world.Step();
  EXPECT_NEAR(stick->Horizontal(), 0.9f, 1e-4f);
  Up(5, {390, 300});
  world.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(WidgetsTest, KeyboardAndGamepadMoveBetweenMenuButtons) {
  Canvas* menu = MakeCanvas("Menu");
  menu->_keyboardNavigation = true;
  Button* play = MakeButton(*menu, "Play", {0, 200});
  Button* settings = MakeButton(*menu, "Settings", {0, 0});
  Button* quit = MakeButton(*menu, "Quit", {0, -200});
  Button* language = MakeButton(*menu, "Language", {500, 0});
  Canvas* hud = MakeCanvas("Hud");  // not navigable: the arrows walk in the game
  MakeButton(*hud, "Crouch", {-700, -300});
  std::string clicked;
  for (Button* b : {play, settings, quit, language}) b->onClick.Subscribe([&clicked, b] { clicked = b->gameObject().name(); });

  world.Step();
  Press("down");
  EXPECT_EQ(ui().selected(), play) << "the first arrow selects the first button";
  Press("down");
  EXPECT_EQ(ui().selected(), settings);
  Press("gamepad dpad right");
  EXPECT_EQ(ui().selected(), language);
  Press("left");
  Press("down");
  EXPECT_EQ(ui().selected(), quit);
  // Tab follows the order in which the buttons were made, not their positions: Language comes
  // after Quit although it sits higher up and to the right.
  Press("tab");
  EXPECT_EQ(ui().selected(), language);
  // Shift is held across both steps of the tab press, so the selection goes back from Language to
  // Quit.
  input().FeedKey("left shift", true);
  Press("tab");
  input().FeedKey("left shift", false);
  EXPECT_EQ(ui().selected(), quit);
  Press("return");
  EXPECT_EQ(clicked, "Quit");
  EXPECT_EQ(quit->targetGraphic()->tint(), quit->_selectedColor);
  settings->SetInteractable(false);
  Press("up");
  EXPECT_EQ(ui().selected(), play) << "a locked button is skipped";
  Press("gamepad a");
  EXPECT_EQ(clicked, "Play");

  // A window on top keeps the selection inside it.
  Canvas* window = MakeCanvas("Window");
  window->_keyboardNavigation = true;
  window->SetSortOrder(10);
  Button* ok = MakeButton(*window, "Ok", {0, -400});
  ok->onClick.Subscribe([&clicked] { clicked = "Ok"; });
  // Play on the menu is still selected here, yet the arrow lands on the window's button because
  // the window sorts above the menu.
  Press("up");
  EXPECT_EQ(ui().selected(), ok);
  Press("return");
  EXPECT_EQ(clicked, "Ok");
}

}  // namespace
// A text of twenty million characters (a damaged language file, a runaway string) is shown cut
// short with an ellipsis and one warning; laying it out and drawing it stay bounded.
TEST_F(WidgetsTest, AnEnormousTextIsCutShortWithOneWarning) {
  Canvas* canvas = MakeCanvas();
  RectTransform* box = MakeBox(*canvas, "Label", {0, 0}, {800, 400});
  auto* text = box->gameObject().AddComponent<Text>();
  std::string huge(20'000'000, 'x');
  // The two bytes sit at kMaxTextBytes - 1 and kMaxTextBytes, so a cut at the limit would split
  // the character. Two bytes replace two, which keeps the length at the 20000000 the warning must
  // name.
  huge.replace(Text::kMaxTextBytes - 1, 2, "\xC3\xA9");  // an "é" across the cut
  text->SetText(std::move(huge));
  // Cleared after the text is set, so only warnings from the two frames are counted; the second
  // frame would expose a warning repeated on each layout.
  Log::Clear();
  world.Step();
  world.Step();
  EXPECT_TRUE(Log::Contains("Text on \"Label\" is 20000000 bytes long; only its first", LogLevel::Warning));
  int warnings = 0;
  for (const auto& e : Log::Entries()) warnings += e.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  const TextLayout& layout = text->layout();
  // The upper bound allows for the ellipsis on top of the kept text; the lower one rules out
  // passing by drawing almost nothing.
  EXPECT_LT(layout.glyphs.size(), Text::kMaxTextBytes + 2);
  EXPECT_GT(layout.glyphs.size(), 100u);
}

}  // namespace np
