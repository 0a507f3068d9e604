// Panels mirror for Arabic: rectangles, lists, text alignment and horizontal fills.
#include <gtest/gtest.h>

#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "localization/right_to_left.hpp"
#include "ui_test_support.hpp"

namespace nightpaw {
namespace {

// Builds small panels under a RightToLeftMirror and compares their layout values after waking. The
// language is loaded first and the panel is woken last, because the mirror acts on the settings it
// finds at that moment. Arabic must flip anchors, pivot, position, padding, alignment and fill,
// while English and Russian leave them alone. A second test nests two mirrors over one rectangle.
class RightToLeftTest : public test::UiWorldTest {
 protected:
  struct Panel {
    np::RectTransform* rect;
    np::HorizontalLayoutGroup* list;
    np::Text* label;
    np::Image* bar;
  };
  // A panel with a list, a label and a progress bar, woken under the current language.
  Panel Make() {
    // Kept inactive until all children and values are in place; an earlier wake would let the
    // mirror run over an unfinished panel.
    np::GameObject* root = Inactive("Panel");
    root->AddComponent<RightToLeftMirror>()->_mirrorSelf = false;
    np::GameObject* row = world.CreateObject("Row", &root->transform());
    Panel p;
    p.rect = row->AddComponent<np::RectTransform>();
    p.rect->SetAnchors({0, 0}, {0.3f, 1});
    p.rect->SetPivot({0, 0.5f});
    p.rect->SetAnchoredPosition({40, 10});
    p.list = row->AddComponent<np::HorizontalLayoutGroup>();
    p.list->_padding = {10, 30, 0, 0};
    // The label sits under the row, two levels below the mirror, so it also shows that mirroring
    // reaches deeper than direct children.
    p.label = world.CreateObject("Label", &row->transform())->AddComponent<np::Text>();
    p.label->SetAlignment(np::TextAnchor::MiddleLeft);
    p.bar = world.CreateObject("Bar", &root->transform())->AddComponent<np::Image>();
    p.bar->SetType(np::ImageType::Filled);
    p.bar->SetFillMethod(np::FillMethod::Horizontal, np::FillOrigin::Left);
    root->SetActive(true);
    return p;
  }
};

TEST_F(RightToLeftTest, ArabicMirrorsThePanelAndOtherLanguagesLeaveIt) {
  struct Case {
    std::string lang;
    bool mirrored;
  };
  // Each round wakes a new panel, and the checks go through the returned pointers because the
  // objects share their names.
  for (const Case& c : {Case{"EN", false}, Case{"RU", false}, Case{"AR", true}}) {
    SCOPED_TRACE(c.lang);
    LoadLanguage(c.lang);
    const Panel p = Make();
    if (c.mirrored) {
      // Mirroring takes 1 - x and swaps the ends: anchors 0 to 0.3 become 0.7 to 1. The pivot goes
      // from 0 to 1 and the offset from 40 to -40, with y untouched.
      EXPECT_EQ(p.rect->anchorMin(), np::Vec2(0.7f, 0));
      EXPECT_EQ(p.rect->anchorMax(), np::Vec2(1, 1));
      EXPECT_EQ(p.rect->pivot(), np::Vec2(1, 0.5f));
      EXPECT_EQ(p.rect->anchoredPosition(), np::Vec2(-40, 10));
      EXPECT_TRUE(p.list->_reverseArrangement);
      EXPECT_EQ(p.list->_padding, np::Vec4(30, 10, 0, 0));
      EXPECT_EQ(p.label->alignment(), np::TextAnchor::MiddleRight);
      EXPECT_EQ(p.bar->_fillOrigin, np::FillOrigin::Right);
    } else {
      EXPECT_EQ(p.rect->anchorMin(), np::Vec2(0, 0));
      EXPECT_FALSE(p.list->_reverseArrangement);
      EXPECT_EQ(p.label->alignment(), np::TextAnchor::MiddleLeft);
      EXPECT_EQ(p.bar->_fillOrigin, np::FillOrigin::Left);
    }
  }
}

TEST_F(RightToLeftTest, NestedMirrorsFlipEachPartOnce) {
  LoadLanguage("AR");
  np::GameObject* outer = Inactive("Outer");
  outer->AddComponent<RightToLeftMirror>()->_mirrorSelf = false;
  np::GameObject* inner = world.CreateObject("Inner", &outer->transform());
  auto* rect = inner->AddComponent<np::RectTransform>();
  rect->SetAnchoredPosition({25, 0});
  inner->AddComponent<RightToLeftMirror>();
  outer->SetActive(true);
  // The rectangle lies within reach of both mirrors; flipped twice it would be back at 25, so -25
  // proves a single flip.
  EXPECT_EQ(rect->anchoredPosition(), np::Vec2(-25, 0));
}

}  // namespace
}  // namespace nightpaw
