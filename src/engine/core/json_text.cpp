/*
 * Scans JSON text once, without parsing it, to refuse what is too large or too deeply nested, and
 * shortens text for messages. Size is checked first, which bounds the scan.
 */
#include "engine/core/json_text.hpp"

namespace np {

std::string CheckJsonText(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    return "the text is " + std::to_string(text.size()) + " bytes long, more than the " + std::to_string(limits.maxBytes) +
           " allowed";
  size_t depth = 0, line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Skips the escaped character, so \" does not end the string.
        if (text[i] == '\\') ++i;
        else if (text[i] == '\n') ++line;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      --i;  // the newline is counted above
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      ++i;
    } else if (c == '[' || c == '{') {
      // With a limit of 64, the 64th open level passes and the 65th fails.
      if (++depth > limits.maxDepth)
        return "lists and objects nested deeper than " + std::to_string(limits.maxDepth) + " levels at line " +
               std::to_string(line);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

// If shown is 40 and a two-byte character fills bytes 39 and 40, the cut moves back to 39.
std::string ShortText(std::string_view text, size_t shown) {
  if (text.size() <= shown) return "\"" + std::string(text) + "\"";
  // Cut on a character boundary: a UTF-8 continuation byte never starts the cut-off part.
  size_t cut = shown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "…\" (" + std::to_string(text.size()) + " characters)";
}

}  // namespace np
