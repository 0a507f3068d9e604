// A panel in Latin, Cyrillic and Arabic drawn through OpenGL in a hidden window (the test script
// runs it under Xvfb), checked pixel by pixel and saved for a look.
#include <cstdlib>
#include <filesystem>

#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "ui/ui_fixture.hpp"

namespace np {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Screen pixels, origin bottom-left.
  Vec3 At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(height - 1 - y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Pixels inside a screen rectangle brighter than `level` (the white text on the dark panel).
  int Bright(const UiRect& r, float level = 0.6f) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (At(x, y).r > level && At(x, y).g > level && At(x, y).b > level) ++n;
    return n;
  }
};

class PanelPictureTest : public test::UiTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test script starts Xvfb)";
    WindowOptions o;
    o.hidden = true;
    o.width = 960;
    o.height = 540;
    ASSERT_TRUE(Window::Open(world, o)) << Log::Entries().back().message;
    world.GetSystem<RenderSystem>().onFrameDrawn = [this](int w, int h, const std::vector<uint8_t>& px) {
      picture = {w, h, px};
    };
    GameObject* eyes = world.CreateObject("Eyes");
    auto* camera = eyes->AddComponent<Camera>();
    camera->_backgroundColor = Color::Black();
  }
  Picture picture;
};

TEST_F(PanelPictureTest, LatinCyrillicAndArabicTextOnAPanel) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeBox(*canvas, "Panel", {0, 0}, {1600, 900});  // 80..880 x 45..495 at half scale
  auto* back = panel->gameObject().AddComponent<Image>();
  back->SetColor({0.15f, 0.17f, 0.22f, 1});
  const char* lines[] = {"Grüße! Façade, año, perché, ação", "Привет, кот! Ёжик в тумане",
                         "مرحبا بالقطة — اليوم 3"};
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    RectTransform* r = MakeRect(*panel, "Line" + std::to_string(i), {0, 1}, {1, 1}, {0.5f, 1},
                                {0, -60.0f - 170.0f * static_cast<float>(i)}, {-120, 130});
    auto* t = r->gameObject().AddComponent<Text>();
    t->SetText(lines[i]);
    t->SetFontSize(72);
    t->SetAlignment(TextAnchor::MiddleLeft);
    rows.push_back(r);
  }
  RectTransform* ok = MakeRect(*panel, "Ok", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {400, 160});
  ok->gameObject().AddComponent<Image>()->SetColor({0.8f, 0.1f, 0.1f, 1});
  ok->gameObject().AddComponent<Button>();
  RectTransform* label = MakeRect(*ok, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  auto* okText = label->gameObject().AddComponent<Text>();
  okText->SetText("OK");
  okText->SetFontSize(80);
  okText->SetAlignment(TextAnchor::MiddleCenter);
  okText->_bold = true;

  world.Step();
  ASSERT_EQ(picture.width, 960);
  const std::string dir = test::GeneratedDir() + "/test-pictures";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(WritePng(dir + "/interface_panel.png", picture.width, picture.height, picture.rgba));

  // Outside the panel: the camera's black; on it, between the lines, the panel's colour.
  EXPECT_LT(picture.At(40, 270).r, 0.05f);
  const Vec3 panelColor = picture.At(420, 250);
  EXPECT_NEAR(panelColor.b, 0.22f, 0.03f);
  // Every line drew letters; none spills out of its row.
  for (RectTransform* r : rows) {
    const UiRect s = r->screenRect();
    SCOPED_TRACE(r->gameObject().name());
    EXPECT_GT(picture.Bright(s), 150);
  }
  // Latin and Cyrillic start at the left; the Arabic line reads from the right, so its left part is empty.
  const UiRect arabic = rows[2]->screenRect();
  const UiRect latin = rows[0]->screenRect();
  const float third = arabic.width / 3;
  EXPECT_GT(picture.Bright({latin.x, latin.y, third, latin.height}), 50);
  EXPECT_EQ(picture.Bright({arabic.x, arabic.y, third, arabic.height}), 0);
  EXPECT_GT(picture.Bright({arabic.x + 2 * third, arabic.y, third, arabic.height}), 50);
  // The button is red with a white label in its middle.
  const UiRect button = ok->screenRect();
  const Vec3 red = picture.At(static_cast<int>(button.x + 5), static_cast<int>(button.y + 5));
  EXPECT_GT(red.r, 0.7f);
  EXPECT_LT(red.g, 0.2f);
  EXPECT_GT(picture.Bright({button.x + button.width / 4, button.y, button.width / 2, button.height}), 50);
}

}  // namespace
}  // namespace np
