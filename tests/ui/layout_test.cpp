// Anchored rectangles on screens of different sizes and shapes, and layout groups.
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "ui/ui_fixture.hpp"

namespace np {
namespace {

using test::ExpectRect;

// Builds trees of rectangles, steps the world and compares the resulting screen rectangles with
// positions worked out by hand. Screen pixels have their origin at the bottom left, so a top
// anchor means a large y. Tests change the screen, safe area, sibling order or enabled state
// between steps, and a new layout is read only after the next step. The last test follows the same
// path into the draw list to check which canvas is drawn over which.
class LayoutTest : public test::UiTest {};

TEST_F(LayoutTest, AnchoredRectanglesFollowTheScreenAndItsSafeArea) {
  Canvas* canvas = MakeCanvas();
  // A close button in the top-right corner, 20 units in; a bar across the bottom; a centred panel.
  RectTransform* close = MakeRect(*canvas, "Close", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {150, 150});
  // Stretched anchors make the size relative to the parent: a width of -40 leaves 20 units free at
  // each side, so 1920 becomes 1880, while the height of 100 is absolute.
  RectTransform* bar = MakeRect(*canvas, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 100});
  RectTransform* panel = MakeBox(*canvas, "Panel", {0, 0}, {800, 600});
  RectTransform* inner = MakeRect(*panel, "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});

  struct Case {
    const char* name;
    Vec2 screen;
    std::optional<UiRect> safeArea;
    UiRect close, bar, panel, inner;
  };
  const float k = 720.0f / 1080.0f;  // 1280 x 720: two thirds of the reference
  // In the notch case the anchors use the safe area, whose right edge is 100 + 2180 = 2280, so the
  // close button starts at 2280 - 20 - 150 = 2110. Sizes stay at full scale because the scale
  // comes from the whole screen's height, 1080, and not from the safe area's 1050.
  const Case cases[] = {
      {"reference screen", {1920, 1080}, std::nullopt, {1750, 910, 150, 150}, {20, 10, 1880, 100},
       {560, 240, 800, 600}, {580, 260, 760, 560}},
      {"smaller screen", {1280, 720}, std::nullopt, {1280 - 170 * k, 720 - 170 * k, 150 * k, 150 * k},
       {20 * k, 10 * k, 1280 - 40 * k, 100 * k}, {640 - 400 * k, 360 - 300 * k, 800 * k, 600 * k},
       {640 - 380 * k, 360 - 280 * k, 760 * k, 560 * k}},
      // A long phone with a notch on the left and rounded corners on the right, landscape.
      {"notch", {2340, 1080}, UiRect{100, 30, 2340 - 100 - 60, 1080 - 30}, {2280 - 170, 1080 - 170, 150, 150},
       {120, 40, 2180 - 40, 100}, {100 + 1090 - 400, 30 + 525 - 300, 800, 600},
       {100 + 1090 - 380, 30 + 525 - 280, 760, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetScreen(c.screen);
    // The screen and safe area outlive a case, so a case without a safe area has to clear the
    // previous one.
    if (c.safeArea)
      ui().SetSafeArea(*c.safeArea);
    else
      ui().ClearSafeArea();
    world.Step();
    ExpectRect(close->screenRect(), c.close);
    ExpectRect(bar->screenRect(), c.bar);
    ExpectRect(panel->screenRect(), c.panel);
    ExpectRect(inner->screenRect(), c.inner);
  }
}

TEST_F(LayoutTest, ACanvasMayIgnoreTheSafeAreaAndScaleByWidth) {
  Canvas* canvas = MakeCanvas();
  canvas->_respectSafeArea = false;
  // Zero takes the scale from the width alone: 960 / 1920 = 0.5, where the height would give 720 /
  // 1080, about 0.67.
  canvas->_matchWidthOrHeight = 0;
  RectTransform* full = MakeRect(*canvas, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform* box = MakeBox(*canvas, "Box", {0, 0}, {192, 108});
  SetScreen({960, 720});
  ui().SetSafeArea({50, 0, 860, 720});
  world.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  ExpectRect(full->screenRect(), {0, 0, 960, 720});
  ExpectRect(box->screenRect(), {480 - 48, 360 - 27, 96, 54});
  // rect() is in canvas units, before scaling: 960 pixels / 0.5 = 1920.
  EXPECT_EQ(full->rect().width, 1920);
}

TEST_F(LayoutTest, GroupsPlaceChildrenInSiblingOrderWithSpacingAndPadding) {
  Canvas* canvas = MakeCanvas();
  RectTransform* row = MakeRect(*canvas, "Row", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {1000, 200});
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->_padding = {10, 10, 20, 20};
  h->_spacing = 5;
  RectTransform* a = MakeBox(*row, "A", {}, {100, 50});
  RectTransform* b = MakeBox(*row, "B", {}, {200, 50});
  RectTransform* hidden = MakeBox(*row, "Hidden", {}, {300, 50});
  RectTransform* c = MakeBox(*row, "C", {}, {100, 50});
  // An inactive child takes neither width nor spacing: B ends at 215 + 200 = 415 and C starts 5
  // further on, at 420.
  hidden->gameObject().SetActive(false);
  world.Step();
  // Upper left: children from the left edge, at the top of the padded area.
  ExpectRect(a->screenRect(), {110, 300 - 20 - 50, 100, 50});
  ExpectRect(b->screenRect(), {215, 230, 200, 50});
  ExpectRect(c->screenRect(), {420, 230, 100, 50});

  // Moving a sibling is enough to change the layout at the next step. The order becomes C, A, B,
  // and after the second move C, B, A.
  c->transform().SetAsFirstSibling();
  world.Step();
  EXPECT_FLOAT_EQ(c->screenRect().x, 110);
  EXPECT_FLOAT_EQ(a->screenRect().x, 215);
  a->transform().SetAsLastSibling();
  world.Step();
  EXPECT_FLOAT_EQ(b->screenRect().x, 215);
  EXPECT_FLOAT_EQ(a->screenRect().x, 420);

  // Expanded to share the width and fill the height, centred.
  h->_childForceExpandWidth = h->_childForceExpandHeight = true;
  world.Step();
  // The width left after the padding (20), two gaps (10) and the children's own widths (400) is
  // 570, so each child grows by 190 and the last ends at the padded right edge.
  const float share = (1000 - 20 - 10 - 400) / 3.0f;
  ExpectRect(c->screenRect(), {110, 120, 100 + share, 160});
  EXPECT_NEAR(a->screenRect().x + a->screenRect().width, 1100 - 10, 0.01f);
}

TEST_F(LayoutTest, VerticalAndGridGroups) {
  Canvas* canvas = MakeCanvas();
  RectTransform* column = MakeRect(*canvas, "Column", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 1000});
  auto* v = column->gameObject().AddComponent<VerticalLayoutGroup>();
  v->_spacing = 10;
  v->_childAlignment = TextAnchor::UpperCenter;
  RectTransform* first = MakeBox(*column, "First", {}, {100, 150});
  RectTransform* second = MakeBox(*column, "Second", {}, {200, 150});
  // The preferred height replaces the box's own 150, so the second child's bottom is 850 - 10 -
  // 200 = 640.
  second->gameObject().AddComponent<LayoutElement>()->_preferredHeight = 200;
  RectTransform* free = MakeBox(*column, "Free", {0, 0}, {50, 50});
  free->gameObject().AddComponent<LayoutElement>()->_ignoreLayout = true;

  RectTransform* grid = MakeRect(*canvas, "Grid", {0, 0}, {0, 0}, {0, 0}, {1000, 0}, {500, 500});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->_cellSize = {100, 100};
  g->_spacing = {10, 20};
  g->_constraint = GridConstraint::FixedColumnCount;
  // The width of 500 has room for four columns (430 units), so the fourth cell starting a new row
  // shows that the constraint decides. Its y is 400 - 20 - 100 = 280, using the vertical spacing.
  g->_constraintCount = 3;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeBox(*grid, "Cell" + std::to_string(i), {}, {1, 1}));
  world.Step();

  ExpectRect(first->screenRect(), {100, 850, 100, 150});
  ExpectRect(second->screenRect(), {50, 640, 200, 200});
  ExpectRect(free->screenRect(), {125, 475, 50, 50});  // its own anchors: the column's centre
  ExpectRect(cells[0]->screenRect(), {1000, 400, 100, 100});
  ExpectRect(cells[2]->screenRect(), {1220, 400, 100, 100});
  ExpectRect(cells[3]->screenRect(), {1000, 280, 100, 100});
  ExpectRect(cells[4]->screenRect(), {1110, 280, 100, 100});
}

TEST_F(LayoutTest, CanvasesDrawInSortOrderAndDisabledCanvasesHideTheirSubtree) {
  // The canvas that must end up on top is created first, so creation order alone would give the
  // wrong result.
  Canvas* over = MakeCanvas("Over");
  over->SetSortOrder(5);
  Canvas* under = MakeCanvas("Under");
  auto addImage = [&](Canvas& c, Color color) {
    RectTransform* r = MakeBox(c, "Image", {}, {100, 100});
    auto* img = r->gameObject().AddComponent<Image>();
    img->SetColor(color);
    return img;
  };
  addImage(*over, {1, 0, 0, 1});
  addImage(*under, {0, 0, 1, 1});
  RectTransform* nestedObject = MakeBox(*under, "Nested", {}, {50, 50});
  auto* nested = nestedObject->gameObject().AddComponent<Canvas>();
  nestedObject->gameObject().AddComponent<Image>()->SetColor({0, 1, 0, 1});
  world.Step();
  auto& list = UiDrawList::Current();
  auto sorted = list.Sorted();
  ASSERT_EQ(sorted.size(), 3u);
  // A command refers to vertices through its indices, so its first corner's colour tells which
  // image it came from.
  const auto colorOf = [&](const UiDrawList::Command* c) { return list.vertices()[list.indices()[c->firstIndex]].color; };
  EXPECT_EQ(colorOf(sorted[0]), Color(0, 0, 1, 1));
  EXPECT_EQ(colorOf(sorted[1]), Color(0, 1, 0, 1));
  EXPECT_EQ(colorOf(sorted[2]), Color(1, 0, 0, 1));
  // Disabling the nested canvas removes only its green image, while its parent goes on drawing the
  // blue one.
  nested->SetEnabled(false);
  world.Step();
  EXPECT_EQ(UiDrawList::Current().Sorted().size(), 2u);
  over->SetEnabled(false);
  world.Step();
  EXPECT_EQ(UiDrawList::Current().Sorted().size(), 1u);
}

}  // namespace
}  // namespace np
