/*
 * Turns an option's text into a number within the caller's range, or prints why it was refused and
 * answers false. Both readers write to out only after the parse and the range check pass, so a
 * refused value leaves the caller's default as it was.
 */
#include "sim/options.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/number_text.hpp"

namespace np::sim {
namespace {
// The parse must use up the whole text: "12x" stops at the x and is refused, as are an empty text
// and a number too large for T.
template <class T>
bool ReadAll(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && at == end;
}

// Stream formatting keeps limits short: 0.0001 stays "0.0001", where std::to_string would give
// "0.000100".
std::string Shown(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 32;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "…\" (" + std::to_string(text.size()) + " characters)";
}

void OptionError(std::string_view option, const std::string& problem) {
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "nightpaw-sim: %.*s %s\n", static_cast<int>(option.size()), option.data(), problem.c_str());
}

bool ReadWholeNumber(std::string_view option, std::string_view text, uint64_t min, uint64_t max, uint64_t& out) {
  uint64_t v = 0;
  if (ReadAll(text, v) && v >= min && v <= max) {
    out = v;
    return true;
  }
  OptionError(option, "needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + Quoted(text));
  return false;
}

bool ReadNumber(std::string_view option, std::string_view text, double min, double max, double& out) {
  double v = 0;
  // "inf" and "nan" may read as numbers: the range check refuses both.
  if (ReadDouble(text, v) && std::isfinite(v) && v >= min && v <= max) {
    out = v;
    return true;
  }
  OptionError(option, "needs a number from " + Shown(min) + " to " + Shown(max) + ", got " + Quoted(text));
  return false;
}

}  // namespace np::sim
