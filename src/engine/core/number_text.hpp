// Numbers read from text the same way on every standard library: the whole text must be the
// number (no spaces, no sign '+', nothing after it), in the "C" locale whatever the user's is.
#pragma once
#include <string_view>

namespace np {

bool ReadDouble(std::string_view text, double& out);
bool ReadFloat(std::string_view text, float& out);

}  // namespace np
