// A sound clip: decoded 16-bit samples from a WAV or Ogg Vorbis file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_types.hpp"

namespace np {

class AudioClip {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes a WAV (PCM 8/16/24/32-bit or float) or Ogg Vorbis file; none with `error` set on failure.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, const std::string& name, std::string& error);
  // Decodes from memory; `name` is used in messages and records.
  static std::shared_ptr<AudioClip> Decode(const uint8_t* data, size_t size, const std::string& name, std::string& error);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  size_t frames() const { return channels_ > 0 ? sampleCount_ / static_cast<size_t>(channels_) : 0; }
  // Length in seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0.0f; }
  // Decoded again from the clip's file when they were released.
  const std::vector<int16_t>& samples() const;
  // The sound device keeps its own copy of what it was given: a clip read from a file lets its
  // samples go (they are decoded again if asked for); one made in memory keeps them.
  void ReleaseSamples() const;
  bool holdsSamples() const { return !released_; }

  // A backend's handle for the uploaded samples (0 until first played).
  uint32_t backendHandle() const { return backendHandle_; }
  void SetBackendHandle(uint32_t handle, void (*release)(uint32_t)) const {
    backendHandle_ = handle;
    release_ = release;
  }

 private:
  std::string name_;
  std::string file_;  // where it was read from, if from a file
  int frequency_ = 0;
  int channels_ = 0;
  size_t sampleCount_ = 0;
  mutable std::vector<int16_t> samples_;
  mutable bool released_ = false;
  mutable uint32_t backendHandle_ = 0;
  mutable void (*release_)(uint32_t) = nullptr;
};

// Sound files named in scene data ("sounds/doors/open.ogg") load once and are shared.
template <>
struct AssetLoader<AudioClip> {
  static std::shared_ptr<AudioClip> Load(const std::string& path);
};

// Loads (or finds in the cache) the clip at an asset path; none, logged, when it cannot be read.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& assetPath);
// Drops the cached clips (they stay alive while something still holds them).
void ClearAudioClipCache();

// The sounds listed in the generated sound index (sounds/index.txt) that the asset roots do not
// hold, or the index itself when it is missing.
std::vector<std::string> MissingSounds();

}  // namespace np
