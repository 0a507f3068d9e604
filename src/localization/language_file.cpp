#include "localization/language_file.hpp"

#include "engine/scene/field_codecs.hpp"
#include "engine/scene/record.hpp"

namespace nightpaw {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the four hexadecimal digits after "\u" at text[at]; -1 when they are not there.
long ReadUnit(std::string_view text, size_t at) {
  // The whole escape is six characters long. This test also covers an `at` past the end, which
  // happens when a high surrogate closes the text and its partner is looked for.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long v = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Writes one code point as one to four bytes, with six bits in each continuation byte: U+20AC
// becomes E2 82 AC. Surrogates are not checked here; UnescapeText keeps them out.
void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string UnescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char e = text[i + 1];
    switch (e) {
      case 'n': out += '\n'; i += 2; continue;
      case 't': out += '\t'; i += 2; continue;
      case 'r': out += '\r'; i += 2; continue;
      case 'b': out += '\b'; i += 2; continue;
      case 'f': out += '\f'; i += 2; continue;
      case '"': case '\\': case '/': case '\'': out += e; i += 2; continue;
      case 'u': {
        const long unit = ReadUnit(text, i);
        if (unit < 0) break;  // short or not hexadecimal: keep as written
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          const long low = ReadUnit(text, i + 6);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                                (static_cast<unsigned long>(low) - 0xDC00));
            i += 12;
            continue;
          }
          // Only the high half is used up, so whatever follows it is read again on its own.
          AppendUtf8(out, 0xFFFD);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          AppendUtf8(out, 0xFFFD);
        } else if (unit != 0) {  // a NUL would cut the text short when drawn
          AppendUtf8(out, static_cast<unsigned long>(unit));
        }
        i += 6;
        continue;
      }
      default: break;
    }
    out += c;  // unknown escape: the backslash stays, the next character is read normally
    ++i;
  }
  return out;
}

bool ParseLanguageFile(std::string_view content, const std::string& fileName, LocalizationData& data,
                       std::vector<std::string>& errors) {
  data.items.clear();
  if (np::ReadRecordText(content, fileName, data, errors)) return true;
  // Drops whatever was read before the failure, so a caller may walk the items without checking
  // the answer.
  data.items.clear();
  return false;
}

}  // namespace nightpaw

using nightpaw::LocalizationData;
using nightpaw::LocalizationItem;
NP_RECORD(LocalizationItem) {
  type.RequiredField("key", &LocalizationItem::key).RequiredField("value", &LocalizationItem::value);
}
NP_RECORD(LocalizationData) { type.RequiredField("items", &LocalizationData::items); }
