/*
 * Turns sound files into 16-bit samples and shares the clips by asset path. LoadAudioClip asks the
 * cache, resolves the path and calls LoadFile, which reads the whole file into memory and passes
 * it to Decode; the first four bytes then choose the WAV or the Ogg decoder. A decoder reports
 * failure as a null clip plus a text, which LoadAudioClip logs before caching the failure as well.
 * A clip read from a file remembers its full path, so its samples can be dropped and decoded again
 * on demand.
 */
#include "engine/audio/audio_clip.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/log.hpp"

namespace np {

// Members initialise in the order the class declares them, so sampleCount_ reads the size before
// samples_ takes the vector over. With those two declarations swapped it would be 0.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), sampleCount_(samples.size()), samples_(std::move(samples)) {}

void AudioClip::ReleaseSamples() const {
  if (file_.empty() || released_) return;
  released_ = true;
  // Swapping with an empty vector gives the memory back, which clear() would not do. A reference
  // obtained earlier from samples() sees an empty vector from here until samples() is called
  // again.
  std::vector<int16_t>().swap(samples_);
}

const std::vector<int16_t>& AudioClip::samples() const {
  if (!released_) return samples_;
  released_ = false;
  std::string error;
  auto again = LoadFile(file_, name_, error);
  // frames() goes on reporting sampleCount_, so a file that now decodes to another length is
  // refused; readers that trust frames() would otherwise run past the end.
  if (again && again->samples_.size() == sampleCount_)
    samples_ = std::move(again->samples_);
  else {
    // Silence of the same length: whatever reads the samples stays inside them.
    Log::Error("Sound \"", name_, "\" could not be read again from ", file_, (error.empty() ? "" : ": " + error), "; it plays as silence");
    samples_.assign(sampleCount_, 0);
  }
  return samples_;
}

AudioClip::~AudioClip() {
  if (backendHandle_ && release_) release_(backendHandle_);
}

namespace {

// Builds the little-endian value byte by byte, so neither alignment nor the machine's byte order
// matters. The cast keeps a top byte of 128 or more from overflowing a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t ToInt16(float f) {
  f = std::clamp(f, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(f * 32767.0f));
}

std::shared_ptr<AudioClip> DecodeWav(const uint8_t* d, size_t size, const std::string& name, std::string& error) {
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t chunk = U32(d + at + 4);
    const uint8_t* body = d + at + 8;
    // A length that claims more than the file holds is cut to what is left, so a truncated file
    // still yields the samples it has.
    const size_t avail = std::min<size_t>(chunk, size - at - 8);
    if (std::memcmp(d + at, "fmt ", 4) == 0 && avail >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
      if (format == 0xFFFE && avail >= 26) format = U16(body + 24);  // extensible: the sub-format's tag
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      pcm = body;
      pcmSize = avail;
    }
    // RIFF pads chunks to an even size without counting the pad byte: a chunk of 5 bytes moves the
    // position by 8 + 5 + 1 = 14.
    at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
  }
  if (!pcm || channels < 1 || channels > 2 || rate <= 0) {
    error = "WAV file without a usable format or data chunk (mono or stereo PCM expected)";
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(bits / 8);
  const bool pcmInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool pcmFloat = format == 3 && bits == 32;
  // Must come before the division by bytes below, which is 0 for sample sizes under 8 bits.
  if (!pcmInt && !pcmFloat) {
    error = "unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    return nullptr;
  }
  // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  const size_t count = pcmSize / bytes / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = pcm + i * bytes;
    if (pcmFloat) {
      float f;
      std::memcpy(&f, s, 4);
      out[i] = ToInt16(f);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
      // 32512.
      out[i] = static_cast<int16_t>((static_cast<int>(s[0]) - 128) << 8);
    } else if (bits == 16) {
      out[i] = static_cast<int16_t>(U16(s));
    } else {  // 24 and 32 bits: keep the top 16
      out[i] = static_cast<int16_t>(U16(s + bytes - 2));
    }
  }
  return std::make_shared<AudioClip>(name, rate, channels, std::move(out));
}

// libvorbisfile reads the stream from memory through these callbacks.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

// Keeps to the contract of fread: it returns the number of whole items copied, and 0 at the end.
// SeekMemory holds the position within the size, so the subtraction cannot wrap.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto& s = *static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (s.size - s.at) / size);
  std::memcpy(out, s.data + s.at, items * size);
  s.at += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<MemoryStream*>(source);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at) : static_cast<ogg_int64_t>(s.size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  const ogg_int64_t to = base + offset;
  // The end itself is a valid target, because libvorbisfile seeks there to learn the stream's
  // length. A refused seek leaves the position unchanged.
  if (to < 0 || to > static_cast<ogg_int64_t>(s.size)) return -1;
  s.at = static_cast<size_t>(to);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

// A damaged stream must never cost more than the file could hold: a Vorbis packet expands to at
// most a few thousand samples per byte-sized page; this bounds a lying header's length.
constexpr size_t kMaxDecodedSamples = size_t{1} << 28;

std::shared_ptr<AudioClip> DecodeOgg(const uint8_t* d, size_t size, const std::string& name, std::string& error) {
  MemoryStream stream{d, size};
  // There is no close callback, since the bytes belong to the caller.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
    error = "damaged Ogg Vorbis stream (no readable Vorbis headers)";
    return nullptr;
  }
  const vorbis_info* info = ov_info(&file, -1);
  // Channels and rate are copied out because info points into the decoder's own data, which
  // ov_clear frees. From here on, every way out has to call ov_clear.
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  if (channels < 1 || channels > 2 || rate <= 0 || rate > 384000) {
    ov_clear(&file);
    error = "Ogg Vorbis stream with " + std::to_string(channels) + " channels at " + std::to_string(rate) +
            " Hz (mono or stereo expected)";
    return nullptr;
  }
  std::vector<int16_t> out;
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  // The length comes from the stream and may be false, so it serves only as a hint: a file of 1000
  // bytes reserves at most 64000 samples, and a longer result grows as it is decoded.
  if (total > 0) out.reserve(std::min(static_cast<size_t>(total) * static_cast<size_t>(channels), std::min(kMaxDecodedSamples, size * 64)));
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, two-byte, signed samples. The result counts bytes, not samples, and
    // may be less than the buffer holds.
    const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: skip it and go on
    if (got < 0) {
      ov_clear(&file);
      error = "damaged Ogg Vorbis stream (decoding failed after " + std::to_string(out.size() / static_cast<size_t>(channels)) + " frames)";
      return nullptr;
    }
    // Chained Ogg streams may change format from one section to the next. Samples are interleaved
    // by channel count, so a change would scramble everything after it.
    const vorbis_info* now = ov_info(&file, section);
    if (!now || now->channels != channels) {
      ov_clear(&file);
      error = "Ogg Vorbis stream whose channel count changes midway";
      return nullptr;
    }
    const size_t samples = static_cast<size_t>(got) / 2;
    // The limit of 2^28 samples is 512 MiB; testing before the resize keeps the vector from
    // passing it.
    if (out.size() + samples > kMaxDecodedSamples) {
      ov_clear(&file);
      error = "Ogg Vorbis stream too long to hold in memory";
      return nullptr;
    }
    const size_t at = out.size();
    out.resize(at + samples);
    std::memcpy(out.data() + at, buffer, samples * 2);
  }
  ov_clear(&file);
  return std::make_shared<AudioClip>(name, static_cast<int>(rate), channels, std::move(out));
}

std::unordered_map<std::string, std::shared_ptr<AudioClip>>& ClipCache() {
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* data, size_t size, const std::string& name, std::string& error) {
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return DecodeOgg(data, size, name, error);
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return DecodeWav(data, size, name, error);
  error = "not a WAV or Ogg Vorbis file";
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, const std::string& name, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = Decode(bytes.data(), bytes.size(), name, error);
  // Set here and nowhere else, so a clip made directly by Decode has no file and ReleaseSamples
  // leaves it alone.
  if (clip) clip->file_ = fullPath;
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& assetPath) {
  auto& cache = ClipCache();
  // A hit may be null: that path failed before, and it is not tried again until the cache is
  // cleared.
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  const std::string full = Assets::Resolve(assetPath);
  if (full.empty()) {
    Log::Error("Sound \"", assetPath, "\" not found");
    cache[assetPath] = nullptr;  // said once; the sound plays as silence
    return nullptr;
  }
  std::string error;
  auto clip = AudioClip::LoadFile(full, assetPath, error);
  if (!clip) {
    Log::Error("Sound \"", assetPath, "\": ", error, "; it plays as silence");
    cache[assetPath] = nullptr;
    return nullptr;
  }
  cache[assetPath] = clip;
  return clip;
}

void ClearAudioClipCache() { ClipCache().clear(); }

std::vector<std::string> MissingSounds() {
  const std::string index = Assets::Resolve("sounds/index.txt");
  if (index.empty()) return {"sounds/index.txt"};
  std::ifstream in(index);
  std::vector<std::string> missing;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The path runs to the first tab or space, or to the end of the line when there is neither. A
    // path that contains a space would be cut short.
    const std::string path = line.substr(0, line.find_first_of("\t "));
    if (Assets::Resolve(path).empty()) missing.push_back(path);
  }
  return missing;
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string& path) { return LoadAudioClip(path); }

}  // namespace np
