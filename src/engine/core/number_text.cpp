/*
 * Reads a whole text as a number through one of two branches chosen at compile time; ReadFloat
 * narrows the result of ReadDouble.
 */
#include "engine/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace np {

bool ReadDouble(std::string_view text, double& out) {
  // A stream would accept a plus sign or leading space, so both are refused before either branch
  // runs.
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, out);
  // Text such as 1.5x stops early and fails here.
  return ec == std::errc{} && at == end;
#else
  // Standard libraries without floating-point from_chars read through a classic-locale stream.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
  out = v;
  return true;
#endif
}

bool ReadFloat(std::string_view text, float& out) {
  double v = 0;
  if (!ReadDouble(text, v)) return false;
  // Refuses finite values beyond float's range, such as 1e39; infinity and NaN pass through.
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace np
