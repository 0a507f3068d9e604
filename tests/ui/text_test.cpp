// Shaping and line layout of the game's texts in every script it speaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/ui/text_layout.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

TextLayout Lay(const std::string& text, float wrap = 0, float size = 36) {
  TextLayoutKey k;
  k.text = text;
  k.fontSize = size;
  k.wrapWidth = wrap;
  return LayoutText(k);
}

// The glyphs of one line in screen order, left to right.
std::vector<PositionedGlyph> LineGlyphs(const TextLayout& l, size_t line = 0) {
  const TextLine& tl = l.lines.at(line);
  return {l.glyphs.begin() + tl.firstGlyph, l.glyphs.begin() + tl.firstGlyph + tl.glyphCount};
}

TEST(TextShaping, ArabicLettersJoinAndRunRightToLeft) {
  // "بيت" (house): beh, yeh, teh — initial, medial and final forms, the first letter rightmost.
  const std::string word = "\xD8\xA8\xD9\x8A\xD8\xAA";
  const TextLayout l = Lay(word);
  ASSERT_FALSE(l.fontsMissing);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.lines[0].rightToLeft);
  const auto glyphs = LineGlyphs(l);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(FontName(glyphs[0].font), "NotoSansArabic-Regular.ttf");
  // Left to right on screen: teh (byte 4), yeh (2), beh (0).
  EXPECT_EQ(glyphs[0].cluster, 4u);
  EXPECT_EQ(glyphs[1].cluster, 2u);
  EXPECT_EQ(glyphs[2].cluster, 0u);
  EXPECT_LT(glyphs[0].position.x, glyphs[1].position.x);
  EXPECT_LT(glyphs[1].position.x, glyphs[2].position.x);
  // Joined forms differ from the letters standing alone.
  const std::string alone[] = {"\xD8\xAA", "\xD9\x8A", "\xD8\xA8"};
  for (size_t i = 0; i < 3; ++i) {
    const TextLayout single = Lay(alone[i]);
    ASSERT_EQ(single.glyphs.size(), 1u);
    EXPECT_NE(single.glyphs[0].glyph, glyphs[i].glyph) << "letter " << i << " was not joined ("
                                                        << GlyphName(glyphs[i].font, glyphs[i].glyph) << ")";
  }
}

TEST(TextShaping, NumbersInsideArabicKeepTheirOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::string number;  // its digits, in reading order
    size_t numberByte;   // where the number starts in the text
    size_t wordByte;     // an Arabic word read before the number
  };
  const std::string day = "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85";  // "اليوم" (day)
  const std::string price = "\xD8\xA7\xD9\x84\xD8\xB3\xD8\xB9\xD8\xB1";  // "السعر" (price)
  const Case cases[] = {
      {"day number", day + " 12", "12", day.size() + 1, 0},
      {"price", price + " $ 25", "25", price.size() + 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = Lay(c.text);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.lines[0].rightToLeft);
    const auto glyphs = LineGlyphs(l);
    float firstDigitX = -1, lastDigitX = -1, wordX = -1;
    for (const PositionedGlyph& g : glyphs) {
      if (g.cluster == c.numberByte) firstDigitX = g.position.x;
      if (g.cluster == c.numberByte + c.number.size() - 1) lastDigitX = g.position.x;
      if (g.cluster == c.wordByte) wordX = g.position.x;
    }
    ASSERT_GE(firstDigitX, 0);
    ASSERT_GE(lastDigitX, 0);
    ASSERT_GE(wordX, 0);
    EXPECT_LT(firstDigitX, lastDigitX) << "digits read left to right";
    EXPECT_LT(lastDigitX, wordX) << "the number follows the word, so it stands to its left";
  }
}

TEST(TextShaping, LatinTextIsLeftToRightAndLatinAccentsUseOneFont) {
  const TextLayout l = Lay("Ärger façade año perché ação");
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_FALSE(l.lines[0].rightToLeft);
  float x = -1;
  for (const PositionedGlyph& g : l.glyphs) {
    EXPECT_EQ(FontName(g.font), "NotoSans-Regular.ttf");
    EXPECT_GT(g.position.x, x);
    x = g.position.x;
  }
}

// The fallback fonts are read when a text first needs them: English leaves the Arabic fonts
// unread (the process maps no such file), and Arabic reads them. Each test runs in a process of
// its own, so nothing before this one read them.
TEST(TextShaping, TheArabicFontsAreReadOnlyForArabicText) {
  auto mapped = [](const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool found = false;
    while (std::getline(maps, line)) found |= line.find(file) != std::string::npos;
    return found;
  };
  if (!std::ifstream("/proc/self/maps")) GTEST_SKIP() << "no /proc/self/maps on this system";
  const TextLayout latin = Lay("Feed the cat");
  ASSERT_FALSE(latin.glyphs.empty());
  EXPECT_FALSE(mapped("NotoSansArabic-Regular.ttf"));
  const TextLayout arabic = Lay("\u0627\u0644\u0642\u0637");
  ASSERT_FALSE(arabic.glyphs.empty());
  EXPECT_EQ(FontName(arabic.glyphs[0].font), "NotoSansArabic-Regular.ttf");
  EXPECT_TRUE(mapped("NotoSansArabic-Regular.ttf"));
}

// Every text of every language file shapes without a missing glyph.
TEST(TextShaping, EveryLanguageFileHasAllItsLetters) {
  const std::filesystem::path dir = test::AssetDir() + "/lang";
  ASSERT_TRUE(std::filesystem::exists(dir));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    std::ifstream in(entry.path());
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_TRUE(data.contains("items")) << entry.path();
    for (const auto& item : data["items"]) {
      const std::string text = item.value("value", "");
      const TextLayout l = Lay(text);
      for (const PositionedGlyph& g : l.glyphs)
        EXPECT_NE(g.glyph, 0u) << entry.path().filename() << " " << item.value("key", "") << ": \"" << text
                               << "\" has a letter no font draws (byte " << g.cluster << ")";
    }
  }
  EXPECT_EQ(files, 8);
}

TEST(TextLayout, LineBreaksAndWrapping) {
  struct Case {
    const char* name;
    std::string text;
    float wrap;
    size_t lines;
  };
  const Case cases[] = {
      {"one line", "Open the door", 0, 1},
      {"explicit breaks", "one\ntwo\n\nfour", 0, 4},
      {"trailing break", "line\n", 0, 2},
      {"wrapped at spaces", "the cat is hungry and wants food", 200, 0},
      {"a long word is cut", "Unbreakablewordthatneverends", 120, 0},
      {"Arabic wraps too", "\xD8\xA7\xD9\x84\xD9\x82\xD8\xB7\xD8\xA9 \xD8\xAC\xD8\xA7\xD8\xA6\xD8\xB9\xD8\xA9 \xD8\xAC\xD8\xAF\xD8\xA7 \xD8\xA7\xD9\x84\xD8\xA2\xD9\x86", 150, 0},
      {"empty", "", 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = Lay(c.text, c.wrap);
    if (c.lines)
      EXPECT_EQ(l.lines.size(), c.lines);
    else
      EXPECT_GE(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) {
      if (c.wrap > 0 && line.glyphCount > 1) {
        EXPECT_LE(line.width, c.wrap + 0.01f);
      }
      EXPECT_LE(line.firstByte, line.endByte);
    }
    EXPECT_FLOAT_EQ(l.size.y, l.lineHeight * static_cast<float>(l.lines.size()));
  }
  // Wrapped lines keep the words whole and in order.
  const TextLayout l = Lay("the cat is hungry and wants food", 200);
  std::string joined;
  const std::string text = "the cat is hungry and wants food";
  for (const TextLine& line : l.lines) joined += (joined.empty() ? "" : " ") + text.substr(line.firstByte, line.endByte - line.firstByte);
  EXPECT_EQ(joined, text);
}

TEST(TextLayout, BadBytesAreDrawnAsReplacementsNotRead) {
  const TextLayout l = Lay(std::string("ok \xC3 \xFF\xFE end\xE2\x82", 14));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_GT(l.glyphs.size(), 5u);
  for (const PositionedGlyph& g : l.glyphs) EXPECT_LT(g.cluster, 14u);
}

TEST(TextLayout, LayoutsAreCachedUntilTheTextChanges) {
  TextLayoutKey k;
  k.text = "Cached";
  const auto a = CachedLayoutText(k);
  EXPECT_EQ(CachedLayoutText(k), a);
  k.text = "Changed";
  EXPECT_NE(CachedLayoutText(k), a);
  k.text = "Cached";
  k.fontSize = 20;
  EXPECT_NE(CachedLayoutText(k), a);
}

}  // namespace
}  // namespace np
