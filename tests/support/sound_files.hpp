// Small sound files written by tests into a private folder.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace np::test {

// An empty folder under the system's temporary folder, private to this process (tests run in
// parallel processes).
inline std::string FreshTempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("nightpaw_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Writes a PCM WAV file of a sine tone: `bits` 8 or 16, mono or stereo.
inline void WriteToneWav(const std::string& path, float seconds, int rate = 22050, int bits = 16, int channels = 1) {
  const uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const uint32_t bytesPer = static_cast<uint32_t>(bits / 8);
  const uint32_t dataSize = frames * bytesPer * static_cast<uint32_t>(channels);
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF"); u32(36 + dataSize); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(static_cast<uint32_t>(channels)); u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * bytesPer * static_cast<uint32_t>(channels)); u16(bytesPer * static_cast<uint32_t>(channels)); u16(static_cast<uint32_t>(bits));
  tag("data"); u32(dataSize);
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = 0.5 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) out.push_back(static_cast<uint8_t>(128 + std::lround(s * 127)));
      else u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace np::test
