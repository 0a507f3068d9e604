// sfxgen: synthesises the game's sound set into Ogg Vorbis files (mono, 22.05 kHz).
//
//   sfxgen <output folder> [--spectrograms <folder>] [--only <path prefix>]
//
// Each sound is seeded by its own name, so every build writes the same files. A line per sound
// reports its length, peak and loudness; --spectrograms also draws each as a PNG for a visual
// check (time left to right, 0-11 kHz bottom to top).
#include <vorbis/vorbisenc.h>

#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "sounds.hpp"

extern "C" int stbi_write_png(const char* filename, int w, int h, int comp, const void* data, int stride_in_bytes);

namespace sfx {
namespace fs = std::filesystem;

// Encodes one mono buffer in a single pass: three header packets, then audio blocks, each drained
// into Ogg pages before more samples go in. A false return means the file did not open, the
// encoder refused the rate and quality, or a write failed.
bool WriteOgg(const std::string& path, const Buffer& samples, float quality) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "nightpaw sfxgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The stream serial is a constant because it is stored in every page; a random one would make
  // the files differ from build to build.
  ogg_stream_init(&os, 0x4e50);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  // Flushing after the third header closes its page early, so that audio data starts on a fresh
  // page as the Vorbis mapping requires.
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto writePage = [&](const ogg_page& p) {
    out.write(reinterpret_cast<const char*>(p.header), p.header_len);
    out.write(reinterpret_cast<const char*>(p.body), p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) writePage(og);

  const size_t chunk = 1024;
  // The loop runs one pass beyond the samples to signal the end. 2500 samples go in as 1024, 1024
  // and 452, then a pass with n = 0; an empty buffer starts with that last pass.
  for (size_t at = 0;; at += chunk) {
    const size_t n = at < samples.size() ? std::min(chunk, samples.size() - at) : 0;
    if (n == 0) {
      // A count of zero marks the end of the stream, which lets the encoder release its remaining
      // blocks and flag the last packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at), samples.begin() + static_cast<std::ptrdiff_t>(at + n), buf[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    }
    bool eos = false;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 || eos) break;
  }
  while (ogg_stream_flush(&os, &og)) writePage(og);
  // The block and the DSP state refer to the info struct, so it is cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Stream errors are sticky, so this one test covers every page written above.
  return static_cast<bool>(out);
}

// In-place radix-2 transform without scaling; the length must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Bit-reversal ordering: j counts with its bits mirrored. With n = 8, i = 1 swaps with 4 and i =
  // 3 with 6; the i < j test keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Merges neighbouring transforms of half the length, doubling until one spans the array.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// A log-magnitude spectrogram: 256 rows from 0 Hz to half the sample rate, a column per 10 ms.
bool WriteSpectrogram(const std::string& path, const Buffer& b) {
  const int bins = 256, window = 2 * bins, hop = kRate / 100;
  const int cols = std::max(1, static_cast<int>(b.size()) / hop);
  std::vector<uint8_t> img(static_cast<size_t>(cols * bins * 3), 0);
  std::vector<std::complex<double>> frame(window);
  for (int c = 0; c < cols; ++c) {
    for (int k = 0; k < window; ++k) {
      // Frames running past the end are padded with zeros, so a sound shorter than one hop still
      // gets its single column.
      const size_t i = static_cast<size_t>(c * hop + k);
      frame[static_cast<size_t>(k)] = (i < b.size() ? b[i] : 0.0) * (0.5 - 0.5 * std::cos(2 * kPi * k / window));
    }
    Fft(frame);
    for (int bin = 0; bin < bins; ++bin) {
      // A Hann window sums to about window / 2 and a sine splits between positive and negative
      // frequencies, so dividing by window / 4 puts a full-scale sine near 0 dB. The 1e-9 keeps
      // silence finite.
      const double db = 20 * std::log10(std::abs(frame[static_cast<size_t>(bin)]) / (window / 4.0) + 1e-9);
      // Maps -90..0 dB to 0..1, so -45 dB gives 0.5, drawn below as red 204, green 51, blue 0.
      const double v = std::clamp((db + 90) / 90, 0.0, 1.0);
      // Image rows run downwards, so bin 0 lands in the bottom row.
      uint8_t* px = &img[static_cast<size_t>(((bins - 1 - bin) * cols + c) * 3)];
      px[0] = static_cast<uint8_t>(255 * std::min(1.0, v * 1.6));
      px[1] = static_cast<uint8_t>(255 * std::clamp(v * 1.6 - 0.6, 0.0, 1.0));
      px[2] = static_cast<uint8_t>(255 * std::clamp(v * 2.5 - 1.5, 0.0, 1.0));
    }
  }
  return stbi_write_png(path.c_str(), cols, bins, 3, img.data(), cols * 3) != 0;
}

// 32-bit FNV-1a, relying on unsigned wraparound. The cast to uint8_t gives the same seed whether
// char is signed or not. Renaming a sound changes its seed.
uint32_t Seed(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sfxgen <output folder> [--spectrograms <folder>] [--only <prefix>]\n";
    return 2;
  }
  const fs::path outDir = argv[1];
  std::string spectroDir, only;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--spectrograms") spectroDir = argv[i + 1];
    else if (a == "--only") only = argv[i + 1];
  }
  std::vector<Recipe> recipes = WorldSounds();
  for (auto& r : MusicSounds()) recipes.push_back(std::move(r));
  for (auto& r : HouseSounds()) recipes.push_back(std::move(r));

  std::ofstream index;
  // The index is rewritten only on a full run; a filtered one would cut it down to the matching
  // sounds.
  if (only.empty()) {
    fs::create_directories(outDir);
    index.open(outDir / "index.txt");
    index << "# path\tseconds\tloop\n";
  }
  uintmax_t total = 0;
  int failures = 0;
  for (const Recipe& r : recipes) {
    if (!only.empty() && r.path.rfind(only, 0) != 0) continue;
    // A new generator per sound keeps its result independent of the sounds before it, so --only
    // yields the same audio as a full run.
    Rng rng(Seed(r.path));
    Buffer b = r.make(rng);
    // No DC offset: it would thump at the start and end of a voice.
    double mean = 0;
    for (float v : b) mean += v;
    mean /= std::max<size_t>(1, b.size());
    for (float& v : b) v -= static_cast<float>(mean);
    if (r.loop) MakeLoop(b, r.overlap);
    else Fade(b);
    // Levels are set after the loop or fade step, since either can change the peak.
    Normalize(b, r.peak);
    const fs::path file = outDir / (r.path + ".ogg");
    fs::create_directories(file.parent_path());
    if (!WriteOgg(file.string(), b, 0.4f)) {
      std::cerr << "sfxgen: cannot write " << file << "\n";
      ++failures;
      // A failed sound gets no index line, and the rest are still made; the exit code reports it
      // at the end.
      continue;
    }
    const uintmax_t bytes = fs::file_size(file);
    total += bytes;
    const double seconds = static_cast<double>(b.size()) / kRate;
    std::printf("%-28s %6.2f s  peak %5.1f dB  rms %5.1f dB  %6.1f KB%s\n", r.path.c_str(), seconds,
                20 * std::log10(Peak(b) + 1e-9), 20 * std::log10(Rms(b) + 1e-9), bytes / 1024.0, r.loop ? "  loop" : "");
    if (index.is_open()) index << "sounds/" << r.path << ".ogg\t" << seconds << "\t" << (r.loop ? "loop" : "once") << "\n";
    if (!spectroDir.empty()) {
      const fs::path png = fs::path(spectroDir) / (r.path + ".png");
      fs::create_directories(png.parent_path());
      WriteSpectrogram(png.string(), b);
    }
  }
  std::printf("%zu sounds, %.2f MB\n", recipes.size(), total / (1024.0 * 1024.0));
  return failures ? 1 : 0;
}

}  // namespace sfx

int main(int argc, char** argv) { return sfx::Main(argc, argv); }
