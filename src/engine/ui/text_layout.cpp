/*
 * Turns UTF-8 text into lines of positioned glyphs and keeps recent results. LayoutText decodes
 * the text once, has Analyse give each character of a paragraph a level, script and font, then
 * sends character ranges through SplitRuns, VisualOrder and Shape. Wrapped paragraphs are shaped
 * once to measure them and again line by line to place their glyphs. Inside a paragraph, indices
 * count characters from its start; they become byte offsets when a line is added. CachedLayoutText
 * wraps all this in a list and index shared by its callers.
 */
#include "engine/ui/text_layout.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <unordered_map>

#include "engine/ui/impl/fonts.hpp"

namespace np {

using ui_impl::FontLibrary;

namespace {

// UTF-8 to code points, with the byte offset of each; bad bytes become U+FFFD.
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& cps, std::vector<uint32_t>& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const uint32_t start = static_cast<uint32_t>(i);
    const unsigned char c = p[i];
    uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      len = 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the
    // string fails here instead of reading past it. A stray continuation byte has length 0 and
    // fails too.
    bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((p[i + static_cast<size_t>(k)] & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29 gives
      // 0xE9.
      cp = (cp << 6) | (p[i + static_cast<size_t>(k)] & 0x3F);
    }
    // Surrogates and values above U+10FFFF count as bad too. A failure consumes one byte, so
    // decoding resumes at the next byte and the loop still advances.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = 0xFFFD;
      len = 1;
    }
    cps.push_back(cp);
    bytes.push_back(start);
    i += static_cast<size_t>(len);
  }
}

// These values name no particular script, so Analyse lets such characters borrow one from their
// neighbours.
bool IsWeakScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Borrows the decoded text, which must outlive it. The three vectors are filled by Analyse and
// indexed from begin, not from the start of the text.
struct Paragraph {
  const std::vector<uint32_t>* cps;  // the whole text
  size_t begin = 0, end = 0;
  std::vector<FriBidiLevel> levels;  // per character of the paragraph
  std::vector<hb_script_t> scripts;
  std::vector<int> fonts;
  bool rtl = false;
};

// Needs at least one character and a non-empty chain; LayoutText handles empty lines and missing
// fonts before calling it.
void Analyse(Paragraph& p, const std::vector<int>& chain) {
  const FontLibrary& lib = FontLibrary::Get();
  const size_t n = p.end - p.begin;
  const uint32_t* text = p.cps->data() + p.begin;
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  p.levels.assign(n, 0);
  fribidi_get_bidi_types(text, static_cast<FriBidiStrIndex>(n), types.data());
  fribidi_get_bracket_types(text, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
  // A neutral base lets FriBidi take the direction from the first strong character and write it
  // back to base. If the call fails, level 0 throughout keeps the paragraph in logical order.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                          p.levels.data()) == 0)
    std::fill(p.levels.begin(), p.levels.end(), FriBidiLevel{0});
  p.rtl = FRIBIDI_IS_RTL(base);

  // Scripts: common characters (spaces, digits, punctuation) join the script around them.
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  p.scripts.resize(n);
  // The forward pass copies the last real script onto the weak characters after it, which leaves
  // weak ones only at the front.
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < n; ++i) {
    p.scripts[i] = hb_unicode_script(uf, text[i]);
    if (!IsWeakScript(p.scripts[i])) last = p.scripts[i];
    else if (last != HB_SCRIPT_INVALID) p.scripts[i] = last;
  }
  // The backward pass gives those leading characters the script that follows, so an opening
  // bracket before an Arabic word becomes Arabic. A paragraph of digits alone ends up Latin.
  hb_script_t next = HB_SCRIPT_LATIN;
  for (size_t i = n; i-- > 0;) {
    if (IsWeakScript(p.scripts[i])) p.scripts[i] = next;
    else next = p.scripts[i];
  }

  // Fonts: the first of the chain that has the letter; common characters stay with the font of
  // the letter before them when it has them too, so a word and its punctuation shape together.
  p.fonts.resize(n);
  int previous = -1;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t cp = text[i];
    // Asks for the script again, since the two passes above have already replaced the weak values
    // in p.scripts.
    const bool weak = IsWeakScript(hb_unicode_script(uf, cp));
    int chosen = -1;
    if (weak && previous >= 0 && lib.HasGlyph(previous, cp)) chosen = previous;
    for (size_t k = 0; chosen < 0 && k < chain.size(); ++k)
      if (lib.HasGlyph(chain[k], cp)) chosen = chain[k];
    if (chosen < 0) chosen = previous >= 0 ? previous : chain.front();  // drawn as the font's missing glyph
    p.fonts[i] = chosen;
    previous = chosen;
  }
}

struct Run {
  size_t begin, end;  // paragraph-relative character range
  FriBidiLevel level;
};

// Shape reads the level from the run, and the script and font from its first character, so all
// three must be uniform within a run. Runs come back in logical order; an empty range gives none.
std::vector<Run> SplitRuns(const Paragraph& p, size_t begin, size_t end) {
  std::vector<Run> runs;
  for (size_t i = begin; i < end;) {
    size_t j = i + 1;
    while (j < end && p.levels[j] == p.levels[i] && p.scripts[j] == p.scripts[i] && p.fonts[j] == p.fonts[i]) ++j;
    runs.push_back({i, j, p.levels[i]});
    i = j;
  }
  return runs;
}

// Reorders runs from logical to visual order (rule L2 of the bidirectional algorithm).
void VisualOrder(std::vector<Run>& runs) {
  if (runs.empty()) return;
  // With no odd level, lowestOdd keeps the type's maximum and nothing is reversed, so plain
  // left-to-right lines stay as they are.
  FriBidiLevel highest = 0, lowestOdd = std::numeric_limits<FriBidiLevel>::max();
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  // Works from the highest level down, reversing each unbroken stretch at or above it. Runs A B C
  // D at levels 0 1 2 1 first reverse C alone, then B C D, giving A D C B; a number inside Arabic
  // thus keeps its own order.
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
}

struct ShapedRun {
  std::vector<PositionedGlyph> glyphs;  // x relative to the run's start
  float width = 0;
};

// Shapes one run into glyphs placed from x = 0. HarfBuzz returns right-to-left runs in visual
// order too, so the pen moves rightwards for both directions.
ShapedRun Shape(const Paragraph& p, const Run& run, float em, hb_buffer_t* buf) {
  const FontLibrary& lib = FontLibrary::Get();
  const ui_impl::FontFace& face = lib.face(p.fonts[run.begin]);
  // The buffer is shared by all runs of a layout, so its text, direction, script and language are
  // set afresh each time.
  hb_buffer_clear_contents(buf);
  const uint32_t* text = p.cps->data() + p.begin;
  // The whole paragraph is context, so letters join across a run's edge.
  hb_buffer_add_utf32(buf, text, static_cast<int>(p.end - p.begin), static_cast<unsigned>(run.begin),
                      static_cast<int>(run.end - run.begin));
  const bool rtl = run.level % 2 == 1;
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, p.scripts[run.begin]);
  hb_buffer_set_language(buf, p.scripts[run.begin] == HB_SCRIPT_ARABIC ? hb_language_from_string("ar", -1)
                                                                       : hb_language_get_default());
  hb_shape(face.hb, buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  // Converts font units to canvas units: with 1000 units per em and an em of 36, an advance of 500
  // becomes 18.
  const float k = em / static_cast<float>(face.unitsPerEm);
  ShapedRun out;
  out.glyphs.reserve(count);
  float pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    PositionedGlyph g;
    g.font = p.fonts[run.begin];
    g.glyph = info[i].codepoint;
    // HarfBuzz numbers clusters by index in the array it was given, which starts at the paragraph,
    // even when the run begins later.
    g.cluster = info[i].cluster;  // paragraph-relative character index for now
    g.position = {pen + static_cast<float>(pos[i].x_offset) * k, static_cast<float>(pos[i].y_offset) * k};
    g.advance = static_cast<float>(pos[i].x_advance) * k;
    g.rightToLeft = rtl;
    pen += g.advance;
    out.glyphs.push_back(g);
  }
  out.width = pen;
  return out;
}

// Marks where a line prefers to break. The no-break space is absent, so it is treated like a
// letter.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

TextLayout LayoutText(const TextLayoutKey& key) {
  TextLayout out;
  FontLibrary& lib = FontLibrary::Get();
  const std::vector<int>& chain = lib.Chain(key.bold);
  if (chain.empty()) {
    out.fontsMissing = true;
    return out;
  }
  const float em = std::max(key.fontSize, 0.0f);
  // Line metrics come from the first font of the chain, so glyphs from a fallback font do not
  // change the spacing of lines.
  const ui_impl::FontFace& primary = lib.face(chain.front());
  const float ascent = primary.ascender * em;
  // The descender is subtracted, so a negative one adds height: ascender 1, descender -0.25, no
  // gap and an em of 36 give 45.
  const float natural = (primary.ascender - primary.descender + primary.lineGap) * em;
  out.lineHeight = natural * (key.lineSpacing > 0 ? key.lineSpacing : 1.0f);

  std::vector<uint32_t> cps, bytes;
  DecodeUtf8(key.text, cps, bytes);
  // One extra entry lets an end index just past the last character map to the text's size in
  // bytes.
  bytes.push_back(static_cast<uint32_t>(key.text.size()));
  hb_buffer_t* buf = hb_buffer_create();

  // Appends one line and its glyphs. The range is relative to the paragraph, or to the whole text
  // when p is null; an empty range gives a line without glyphs that still takes up height.
  auto addLine = [&](const Paragraph* p, size_t begin, size_t end, bool rtl) {
    TextLine line;
    line.firstGlyph = static_cast<int>(out.glyphs.size());
    line.rightToLeft = rtl;
    line.baseline = ascent + out.lineHeight * static_cast<float>(out.lines.size());
    line.firstByte = bytes[p ? p->begin + begin : begin];
    line.endByte = bytes[p ? p->begin + end : end];
    float pen = 0;
    if (p && begin < end) {
      std::vector<Run> runs = SplitRuns(*p, begin, end);
      VisualOrder(runs);
      for (const Run& run : runs) {
        ShapedRun shaped = Shape(*p, run, em, buf);
        for (PositionedGlyph g : shaped.glyphs) {
          g.position.x += pen;
          g.cluster = bytes[p->begin + g.cluster];
          out.glyphs.push_back(g);
        }
        pen += shaped.width;
      }
    }
    line.width = pen;
    line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
    out.size.x = std::max(out.size.x, pen);
    out.lines.push_back(line);
  };

  size_t start = 0;
  // Runs one step past the last character to close a paragraph that has no newline. "a\n"
  // therefore gives two lines, the second empty, and an empty text gives one.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != '\n') continue;
    size_t end = i;
    // Drops the carriage return of a Windows line ending so that it is not shaped.
    if (end > start && cps[end - 1] == '\r') --end;
    if (end == start) {
      addLine(nullptr, start, start, false);
      start = i + 1;
      continue;
    }
    Paragraph p;
    p.cps = &cps;
    p.begin = start;
    p.end = end;
    Analyse(p, chain);
    const size_t n = end - start;
    if (key.wrapWidth <= 0) {
      addLine(&p, 0, n, p.rtl);
    } else {
      // Width of every character, from shaping the paragraph's runs; a cluster's width goes to
      // its first character, so lines only break between clusters.
      std::vector<float> width(n, 0);
      // A ligature covering characters 3 and 4 puts its width on 3 and leaves 4 unmarked, so a
      // line cannot break inside it.
      std::vector<bool> clusterStart(n, false);
      for (const Run& run : SplitRuns(p, 0, n)) {
        ShapedRun shaped = Shape(p, run, em, buf);
        for (const PositionedGlyph& g : shaped.glyphs) {
          width[g.cluster] += g.advance;
          clusterStart[g.cluster] = true;
        }
      }
      size_t lineStart = 0;
      while (lineStart < n) {
        float w = 0;
        size_t lastBreak = 0;  // a break after a space: the next line starts here
        size_t k = lineStart;
        for (; k < n; ++k) {
          if (IsSpace(cps[start + k])) {
            // Spaces add width but never force a break, so they may hang past the edge; those at a
            // line's end are trimmed below.
            lastBreak = k + 1;
            w += width[k];
            continue;
          }
          // Requiring k > lineStart puts at least one character on each line, however narrow the
          // width, so the outer loop ends.
          if (w + width[k] > key.wrapWidth && k > lineStart && clusterStart[k]) break;
          w += width[k];
        }
        size_t lineEnd = k;
        // Goes back to the last space if there was one, otherwise breaks inside the word. With
        // characters 10 wide and a limit of 50, "abc defg" overflows at "e", goes back to index 4,
        // and shows "abc" then "defg".
        if (k < n && lastBreak > lineStart) lineEnd = lastBreak;
        size_t visibleEnd = lineEnd;
        while (visibleEnd > lineStart && IsSpace(cps[start + visibleEnd - 1])) --visibleEnd;
        addLine(&p, lineStart, visibleEnd, p.rtl);
        lineStart = lineEnd;
        while (lineStart < n && IsSpace(cps[start + lineStart]) && lineEnd != n) ++lineStart;
      }
    }
    start = i + 1;
  }
  if (out.lines.empty()) addLine(nullptr, 0, 0, false);
  hb_buffer_destroy(buf);
  // Line spacing counts for the last line as well, so the height is a whole multiple of
  // lineHeight.
  out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
  return out;
}

namespace {
// Hashes the same fields that the key's equality compares, so equal keys land in the same bucket.
struct KeyHash {
  size_t operator()(const TextLayoutKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    for (float f : {k.fontSize, k.pixelScale, k.wrapWidth, k.lineSpacing}) h = h * 1000003u ^ std::hash<float>()(f);
    return h ^ (k.bold ? 0x9e3779b9u : 0);
  }
};
}  // namespace

// Returns the stored layout for an equal key, or computes and stores it. The pointer is shared, so
// a layout dropped from the cache lives on while a text holds it.
std::shared_ptr<const TextLayout> CachedLayoutText(const TextLayoutKey& key) {
  // Recently used layouts; the oldest are dropped beyond the limit (texts keep their own copy).
  static std::list<std::pair<TextLayoutKey, std::shared_ptr<const TextLayout>>> recent;
  static std::unordered_map<TextLayoutKey, decltype(recent)::iterator, KeyHash> index;
  constexpr size_t kLimit = 1024;
  if (auto it = index.find(key); it != index.end()) {
    // Moves the entry to the front without copying it; splice keeps list iterators valid, so the
    // index needs no update.
    recent.splice(recent.begin(), recent, it->second);
    return it->second->second;
  }
  auto layout = std::make_shared<const TextLayout>(LayoutText(key));
  recent.emplace_front(key, layout);
  index[key] = recent.begin();
  if (recent.size() > kLimit) {
    // The index entry goes first because its key is read from the list node that is removed next.
    index.erase(recent.back().first);
    recent.pop_back();
  }
  return layout;
}

int FontCount() { return FontLibrary::Get().count(); }
std::string FontName(int font) {
  return font >= 0 && font < FontCount() ? FontLibrary::Get().face(font).file : std::string();
}
// Gives an empty string for a font index out of range as well as for a glyph without a name.
std::string GlyphName(int font, uint32_t glyph) {
  if (font < 0 || font >= FontCount()) return "";
  char name[128] = {};
  if (!hb_font_get_glyph_name(FontLibrary::Get().face(font).hb, glyph, name, sizeof name)) return "";
  return name;
}

}  // namespace np
