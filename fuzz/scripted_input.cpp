// The recorded-input format: any text parses into steps or line errors.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/scripted_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  auto script = np::ScriptedInput::Parse(std::string_view(reinterpret_cast<const char*>(data), size), errors, "fuzz");
  (void)script;
  return 0;
}
