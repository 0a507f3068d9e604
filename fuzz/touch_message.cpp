// Touch messages from the phone's side: any bytes are a message, a refusal, or skipped touches.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/touch_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  np::TouchMessage message;
  std::string error;
  std::vector<std::string> skipped;
  np::TouchMessage::Parse(std::string_view(reinterpret_cast<const char*>(data), size), message, error, skipped);
  return 0;
}
