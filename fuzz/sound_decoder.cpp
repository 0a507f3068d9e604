// Sound files: any bytes decode into a clip or an error, within bounded memory.
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = np::AudioClip::Decode(data, size, "fuzz", error);
  (void)clip;
  return 0;
}
