/*
 * Checks how audio sources start, overlap, pause, stop and mix, and how clips are decoded,
 * released and read again. The AudioTest cases swap in a recording backend, step a simulated world
 * and then ask the recorder which clips started, at what gain, and whether they ran out or were
 * stopped. Clips are found there by name, so the names given to the helpers double as lookup keys.
 * The clip tests work on AudioClip directly, with files they write to temporary folders or damaged
 * copies of a generated sound, and need no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/sound_files.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

// Builds a mono clip of zero samples at 22050 Hz; the tests look at timing and gain, so the
// content does not matter. The sample count is cut to a whole number: 0.25 s gives 5512 samples,
// not 5512.5, so a clip can be a hair shorter than asked.
std::shared_ptr<AudioClip> Silence(const std::string& name, float seconds) {
  return std::make_shared<AudioClip>(name, 22050, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 22050)));
}

class AudioTest : public test::WorldTest {
 protected:
  // The backend is swapped while the fixture is being built, before a test can make a source, so
  // every sound of the test lands in rec.
  AudioTest() : rec(world.GetSystem<AudioSystem>().UseRecordingBackend()) {}

  // Returns the source on an inactive object. With play on awake left on, a source starts when its
  // object is enabled, so the object is switched off before the component is added; the caller can
  // then finish the volume, blend or group and start the sound with SetActive(true).
  AudioSource* MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip, bool loop, Vec3 at = Vec3(0)) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(at);
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    return s;
  }
  AudioSystem& audio() { return world.GetSystem<AudioSystem>(); }
  RecordingAudioBackend& rec;
};

TEST_F(AudioTest, OneShotOverlapsALoopingSourceAndEndsAfterItsLength) {
  AudioSource* music = MakeSource("Music", Silence("house_calm", 1.0f), true);
  music->gameObject().SetActive(true);  // plays on enable
  world.StepSeconds(0.5);
  ASSERT_EQ(rec.played().size(), 1u);
  EXPECT_TRUE(rec.played()[0].loop);
  EXPECT_EQ(rec.played()[0].source, "Music");

  // Read before the shots and without a step in between, so the recorded start frame must be this
  // very frame. Entries in played() follow the order of the calls: 0 is the music, 1 and 2 are the
  // two shots.
  const uint64_t shotFrame = world.frame();
  music->PlayOneShot(Silence("door_open", 0.25f), 0.5f);
  music->PlayOneShot(Silence("door_open", 0.25f));
  ASSERT_EQ(rec.CountStarts("door_open"), 2);
  EXPECT_EQ(rec.played()[1].startFrame, shotFrame);
  EXPECT_TRUE(rec.played()[1].oneShot);
  EXPECT_FLOAT_EQ(rec.played()[1].gain, 0.5f);
  EXPECT_FLOAT_EQ(rec.played()[2].gain, 1.0f);

  // 0.2 s is inside the 0.25 s clip and 0.3 s is past it. The end time is only known to a frame,
  // hence the tolerance of 1/60 s, and the stopped flag stays false because the shot ran out by
  // itself.
  world.StepSeconds(0.2);
  EXPECT_TRUE(rec.IsClipPlaying("door_open"));
  world.StepSeconds(0.1);
  EXPECT_FALSE(rec.IsClipPlaying("door_open"));
  EXPECT_NEAR(rec.played()[1].endTime - rec.played()[1].startTime, 0.25, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(rec.played()[1].stopped);

  // By now the 1 s loop has run for 3.8 s, yet it counts as a single start: wrapping round is not
  // recorded as a new play.
  world.StepSeconds(3);  // the loop goes on past its length
  EXPECT_TRUE(rec.IsClipPlaying("house_calm"));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(rec.CountStarts("house_calm"), 1);
}

// The times are chosen to tell a restart from a clip that simply went on. The second Play comes at
// 0.3 s; 0.4 s later the first voice would be past its 0.5 s end, so a source still playing must
// be on the second voice, which ends within the following 0.2 s.
TEST_F(AudioTest, ANonLoopingClipEndsAndPlayRestartsIt) {
  AudioSource* s = MakeSource("Bell", Silence("doorbell", 0.5f), false);
  s->_playOnAwake = false;
  s->gameObject().SetActive(true);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  world.StepSeconds(0.3);
  s->Play();  // restarts: the first voice is stopped
  ASSERT_EQ(rec.CountStarts("doorbell"), 2);
  EXPECT_TRUE(rec.played()[0].stopped);
  world.StepSeconds(0.4);
  EXPECT_TRUE(s->isPlaying());
  world.StepSeconds(0.2);
  EXPECT_FALSE(s->isPlaying());
}

// Pause, Stop, disabling and destroying each act on the source's one-shots as well as on its own
// clip, so "click" is checked beside "tv". Its 1 s length is shorter than the 2 s pause, which is
// what shows that a held voice does not age.
TEST_F(AudioTest, StopPauseDisableAndDestroySilenceTheSource) {
  AudioSource* s = MakeSource("Tv", Silence("tv", 1.0f), true);
  s->gameObject().SetActive(true);
  s->PlayOneShot(Silence("click", 1.0f));
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  world.StepSeconds(2);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(rec.IsClipPlaying("click"));  // paused time did not count
  s->Stop();
  EXPECT_FALSE(rec.IsClipPlaying("tv"));
  EXPECT_FALSE(rec.IsClipPlaying("click"));

  s->Play();
  s->gameObject().SetActive(false);
  EXPECT_FALSE(rec.IsClipPlaying("tv"));
  s->gameObject().SetActive(true);  // plays on enable again
  s->PlayOneShot(Silence("click", 1.0f));
  Destroy(s->gameObject());
  world.Step();
  EXPECT_FALSE(rec.IsClipPlaying("tv"));
  EXPECT_FALSE(rec.IsClipPlaying("click"));
}

// The reasons are held separately, so releasing one leaves the sounds held while another remains.
// Both clips last 0.5 s and 4 s pass under the holds, yet they still count as playing; after the
// last release they need their full length, so they are there at 0.3 s and gone at 0.6 s.
TEST_F(AudioTest, PauseReasonsHoldEverySoundUntilAllAreReleased) {
  AudioSource* s = MakeSource("Sfx", Silence("alarm", 0.5f), false);
  s->gameObject().SetActive(true);
  audio().SetPaused(AudioPauseReason::Background, true);
  audio().SetPaused(AudioPauseReason::Advert, true);
  s->PlayOneShot(Silence("growl", 0.5f));  // starts held
  world.StepSeconds(2);
  audio().SetPaused(AudioPauseReason::Background, false);
  world.StepSeconds(2);
  EXPECT_TRUE(rec.IsClipPlaying("alarm"));
  EXPECT_TRUE(rec.IsClipPlaying("growl"));
  audio().SetPaused(AudioPauseReason::Advert, false);
  world.StepSeconds(0.3);
  EXPECT_TRUE(rec.IsClipPlaying("alarm"));
  world.StepSeconds(0.3);
  EXPECT_FALSE(rec.IsClipPlaying("alarm"));
  EXPECT_FALSE(rec.IsClipPlaying("growl"));
}

// The expected gain is volume times group times listener times a distance factor. At distance 4
// the full 3D factor is 1/4, and a blend of 0.5 lies halfway between that and the 2D factor of 1:
// 0.5 * 1 + 0.5 * 0.25 = 0.625. At distance 30 the factor is 0 rather than 1/30, because the
// source is beyond its maximum distance.
TEST_F(AudioTest, GainMixesVolumeGroupListenerAndDistance) {
  GameObject* cam = world.CreateObject("Camera");
  cam->AddComponent<AudioListener>();
  struct Case {
    const char* what;
    float volume, spatialBlend;
    Vec3 at;
    AudioGroup group;
    float groupVolume, listenerVolume;
    float expected;
  } cases[] = {
      {"2D ignores distance", 0.8f, 0, {0, 0, -100}, AudioGroup::Effects, 1, 1, 0.8f},
      {"group and listener multiply", 1, 0, {0, 0, 0}, AudioGroup::Music, 0.5f, 0.5f, 0.25f},
      {"3D inside min distance", 1, 1, {0, 0, -0.5f}, AudioGroup::Effects, 1, 1, 1.0f},
      {"3D falls off with distance", 1, 1, {0, 0, -4}, AudioGroup::Effects, 1, 1, 0.25f},
      {"3D silent beyond max", 1, 1, {0, 0, -30}, AudioGroup::Effects, 1, 1, 0.0f},
      {"half blend", 1, 0.5f, {0, 0, -4}, AudioGroup::Effects, 1, 1, 0.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clip is named after the case, so CurrentGain cannot pick up a voice left from an earlier
    // one.
    AudioSource* s = MakeSource("S", Silence(c.what, 1.0f), true, c.at);
    s->SetVolume(c.volume);
    s->SetSpatialBlend(c.spatialBlend);
    s->_group = c.group;
    audio().SetGroupVolume(c.group, c.groupVolume);
    AudioListener::SetVolume(c.listenerVolume);
    s->gameObject().SetActive(true);
    world.Step();
    EXPECT_NEAR(rec.CurrentGain(c.what), c.expected, 1e-4);
    // The source, the group volume and the listener volume outlive one turn of the loop. They are
    // put back here, and the step lets the destruction take effect before the next case starts.
    Destroy(s->gameObject());
    audio().SetGroupVolume(c.group, 1);
    AudioListener::SetVolume(1);
    world.Step();
  }
}

TEST_F(AudioTest, SoundsFollowTheListenerAndTheSource) {
  GameObject* cam = world.CreateObject("Camera");
  cam->AddComponent<AudioListener>();
  AudioSource* s = MakeSource("Steps", Silence("steps", 1.0f), true, {0, 0, -2});
  s->SetSpatialBlend(1);
  s->gameObject().SetActive(true);
  world.Step();
  const float near = rec.CurrentGain("steps");
  s->transform().SetPosition({0, 0, -8});
  world.Step();
  EXPECT_LT(rec.CurrentGain("steps"), near);
  // The listener is now 1 unit from the source at z = -8, where the gain is full again. Gain
  // therefore follows the distance between the two, whichever of them moved.
  cam->transform().SetPosition({0, 0, -7});
  world.Step();
  EXPECT_FLOAT_EQ(rec.CurrentGain("steps"), 1.0f);
}

// A copy finds its clip again by file. A clip made in code has no file behind it, so its copy is
// still created but holds no clip.
TEST_F(AudioTest, CopiesOfASourceKeepTheirFileClip) {
  const std::string dir = test::FreshTempDir("copies");
  std::filesystem::create_directories(dir + "/sounds");
  test::WriteToneWav(dir + "/sounds/meow.wav", 0.5f);
  Assets::SetRoots({dir});
  AudioSource* fromFile = MakeSource("Pet", LoadAudioClip("sounds/meow.wav"), false);
  AudioSource* made = MakeSource("Synth", Silence("made in code", 0.5f), false);
  fromFile->gameObject().SetActive(true);
  made->gameObject().SetActive(true);
  GameObject* petCopy = Instantiate(fromFile->gameObject());
  GameObject* synthCopy = Instantiate(made->gameObject());
  ASSERT_TRUE(petCopy);
  ASSERT_TRUE(synthCopy) << "a clip made in code does not stop the copy";
  EXPECT_EQ(rec.CountStarts("sounds/meow.wav"), 2);  // the copy plays the same file on enable
  EXPECT_FALSE(synthCopy->GetComponent<AudioSource>()->clip());
  // The roots and the clip cache are shared beyond this test, so both are reset before the folder
  // goes; otherwise a later load could be handed the clip of a deleted file.
  Assets::SetDefaultRootsFromEnvironment();
  ClearAudioClipCache();
  std::filesystem::remove_all(dir);
}

TEST(AudioClipFiles, DecodesWavAndRejectsBadFiles) {
  const std::string dir = test::FreshTempDir("clips");
  struct Case {
    int bits, channels;
  } cases[] = {{16, 1}, {8, 1}, {16, 2}};
  for (const Case& c : cases) {
    const std::string path = dir + "/tone" + std::to_string(c.bits) + "_" + std::to_string(c.channels) + ".wav";
    test::WriteToneWav(path, 0.5f, 22050, c.bits, c.channels);
    std::string error;
    auto clip = AudioClip::LoadFile(path, "tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
    int16_t peak = 0;
    // The sample is widened to int by abs before the cast back. Half scale is 16384 of 32768, and
    // one step of an 8-bit sample is worth 256 here, so the tolerance of 400 leaves room for its
    // rounding.
    for (int16_t v : clip->samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    EXPECT_NEAR(peak, 16384, 400);  // the tone's half scale survives either sample size
  }
  const std::string junk = dir + "/junk.ogg";
  std::ofstream(junk) << "OggS but not really a vorbis stream";
  std::string error;
  EXPECT_FALSE(AudioClip::LoadFile(junk, "junk", error));
  EXPECT_NE(error.find("Ogg"), std::string::npos);
  EXPECT_FALSE(AudioClip::LoadFile(dir + "/missing.wav", "missing", error));
  // The format chunk claims 200 bytes, but the data ends right after that size field, so a decoder
  // that trusted it would read past the array.
  const uint8_t truncated[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 200, 0, 0, 0};
  EXPECT_FALSE(AudioClip::Decode(truncated, sizeof truncated, "cut", error));
}

// Damaged Ogg files (cut short, bytes flipped, a page header wiped) either decode or give an error
// naming the stream; none may crash, hang or run out of memory. Under the sanitizers this is
// where a decoder fault would show.
TEST(AudioClipFiles, DamagedOggFilesFailCleanly) {
  std::ifstream in(std::filesystem::path(test::GeneratedDir()) / "sounds" / "items" / "key.ogg", std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 200u);
  std::string error;
  ASSERT_TRUE(AudioClip::Decode(good.data(), good.size(), "key", error)) << error;

  std::vector<std::vector<uint8_t>> damaged;
  // The cuts run from a few opening bytes to a file that lacks only its last one. The size check
  // above keeps each of them, and the range wiped below, inside the data.
  for (size_t cut : {size_t{4}, size_t{27}, size_t{58}, good.size() / 3, good.size() - 1})
    damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  // The seed is fixed, so every run damages the same bytes and a failure can be repeated. The
  // unsigned arithmetic wraps round by definition.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 150; ++i) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(next() % 8);
    // The XOR value is 1 to 255 and never 0, so each flip really changes the byte it hits.
    for (int f = 0; f < flips; ++f) bytes[next() % bytes.size()] ^= static_cast<uint8_t>(1 + next() % 255);
    damaged.push_back(std::move(bytes));
  }
  std::vector<uint8_t> wiped = good;
  std::fill(wiped.begin() + 28, wiped.begin() + 58, uint8_t{0});
  damaged.push_back(std::move(wiped));

  int refused = 0;
  for (const auto& bytes : damaged) {
    // Cleared each time, so a message from the file before cannot pass for this one's.
    error.clear();
    auto clip = AudioClip::Decode(bytes.data(), bytes.size(), "damaged", error);
    if (!clip) {
      ++refused;
      EXPECT_NE(error.find("Ogg"), std::string::npos) << error;
    } else {
      // Damaged bytes that still decode must not inflate the result: the limit is 256 samples for
      // each byte of the good file.
      EXPECT_LE(clip->samples().size(), good.size() * 256);
    }
  }
  EXPECT_GT(refused, 5);  // the cut and wiped files at least
}

// This world keeps the backend its configuration gives it, with no recorder swapped in. Three
// frames are far less than the 0.2 s clip, so the source falls silent because of Stop and not
// because it ran out.
TEST(AudioDevice, TheDeviceBackendPlaysAndStopsWithoutASoundCard) {
  World world(test::DeterministicConfig());
  GameObject* g = world.CreateObject("Radio");
  auto* s = g->AddComponent<AudioSource>();
  s->SetClip(Silence("radio", 0.2f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  world.StepFrames(3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

// Once the sound device holds a clip, the clip read from a file lets its samples go: its length
// stays, and asking for the samples decodes them again (silence of the same length, logged, when
// the file has gone). A clip made in memory has nothing to read again and keeps them.
TEST(AudioClipMemoryTest, ReleasedSamplesComeBackFromTheFile) {
  const std::string dir = (std::filesystem::temp_directory_path() / "np_clip_release").string();
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/tone.wav";
  test::WriteToneWav(path, 0.25f);
  std::string error;
  auto clip = AudioClip::LoadFile(path, "tone", error);
  ASSERT_TRUE(clip) << error;
  const std::vector<int16_t> before = clip->samples();
  const float length = clip->length();
  clip->ReleaseSamples();
  EXPECT_FALSE(clip->holdsSamples());
  EXPECT_FLOAT_EQ(clip->length(), length);
  // Calling samples() is what triggers the new decode, so holdsSamples() turns true only after
  // this line.
  EXPECT_EQ(clip->samples(), before);
  EXPECT_TRUE(clip->holdsSamples());

  // The order matters: the samples are released while the file exists, then the file is removed,
  // so the next request has nothing to read. The log is cleared just before it, so the last entry
  // must come from that request.
  clip->ReleaseSamples();
  std::filesystem::remove(path);
  Log::Clear();
  EXPECT_EQ(clip->samples(), std::vector<int16_t>(before.size(), 0));
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().back().message.find("plays as silence"), std::string::npos);

  AudioClip made("made", 22050, 1, {1, 2, 3});
  made.ReleaseSamples();
  EXPECT_TRUE(made.holdsSamples());
  EXPECT_EQ(made.samples(), (std::vector<int16_t>{1, 2, 3}));
}

}  // namespace
}  // namespace np
