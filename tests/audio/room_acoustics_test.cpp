// Room acoustics: the reverb of the zone the listener stands in, sources muffled behind a closed
// door, and sounds played at random intervals.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/room_acoustics.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/layers.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

// A sine with a peak of 8000 that moves 0.1 radian per sample, which at 22050 Hz is a tone of
// about 351 Hz.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
  return std::make_shared<AudioClip>(name, 22050, 1, std::move(s));
}

class RoomAcousticsTest : public test::WorldTest {
 protected:
  RoomAcousticsTest() : rec(world.GetSystem<AudioSystem>().UseRecordingBackend()) {
    // Layer names are not part of the world, so the name may already be there from an earlier
    // test; it is given to slot 16 only when no layer has it. Wall needs it, since it looks its
    // layer up by name.
    if (Layers::IndexOf("Door") < 0) Layers::SetName(16, "Door");
    listener = world.CreateObject("Listener");
    listener->AddComponent<AudioListener>();
  }
  // The position is the middle of the box and the size its full extent: the hall at x = 0 with
  // size 10 reaches from -5 to 5.
  ReverbZone* Zone(const std::string& name, ReverbPreset preset, Vec3 at, Vec3 size) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(at);
    auto* z = g->AddComponent<ReverbZone>();
    z->_preset = preset;
    z->_size = size;
    return z;
  }
  // The scale makes a slab 4 wide, 3 high and only 0.1 thick along z, so it stands across a line
  // running from the listener down the z axis.
  GameObject* Wall(const std::string& name, const std::string& layer, Vec3 at) {
    GameObject* g = world.CreateObject(name);
    g->SetLayer(Layers::IndexOf(layer));
    g->transform().SetPosition(at);
    g->transform().SetLocalScale(Vec3(4, 3, 0.1f));
    g->AddComponent<BoxCollider>();
    return g;
  }
  RecordingAudioBackend& rec;
  GameObject* listener = nullptr;
};

// The bathroom covers x and z from 2 to 4 and lies wholly inside the hall, so standing in it is
// standing in both. The point x = 4.2 has left the bathroom but not the hall, which ends at 5, and
// y = 5 is above the hall's top at 3.
TEST_F(RoomAcousticsTest, TheListenerHearsTheReverbOfTheSmallestZoneHeStandsIn) {
  Zone("Hall", ReverbPreset::Hallway, Vec3(0, 1.5f, 0), Vec3(10, 3, 10));
  ReverbZone* bath = Zone("Bath", ReverbPreset::Bathroom, Vec3(3, 1.5f, 3), Vec3(2, 3, 2));
  struct Case {
    Vec3 at;
    ReverbPreset heard;
  };
  const Case cases[] = {
      {Vec3(0, 1, 0), ReverbPreset::Hallway},
      {Vec3(3, 1, 3), ReverbPreset::Bathroom},   // inside both: the bathroom is the smaller
      {Vec3(4.2f, 1, 3), ReverbPreset::Hallway},  // just out of the bathroom
      {Vec3(20, 1, 0), ReverbPreset::None},
      {Vec3(0, 5, 0), ReverbPreset::None},        // above the hall
  };
  for (const Case& c : cases) {
    listener->transform().SetPosition(c.at);
    world.Step();
    EXPECT_EQ(rec.reverb(), c.heard) << c.at.x << ", " << c.at.y << ", " << c.at.z;
  }
  // With its object switched off the bathroom no longer counts, so the same spot falls back to the
  // hall at the next step.
  listener->transform().SetPosition(Vec3(3, 1, 3));
  bath->gameObject().SetActive(false);
  world.Step();
  EXPECT_EQ(rec.reverb(), ReverbPreset::Hallway);
}

// The listener at z = 0, the plaster at -1.5, the door at -2.5 and the fridge at -5 share one
// line, so both slabs stand between ear and source and only their layer differs. The gain without
// the door is kept as the measure for the later checks, which spares the test from knowing the
// falloff at distance 5. Each change is given half a second before it is judged.
TEST_F(RoomAcousticsTest, ASourceBehindAClosedDoorIsHeardMuffledUntilTheDoorGoes) {
  GameObject* g = world.CreateObject("Fridge");
  g->transform().SetPosition(Vec3(0, 1, -5));
  auto* fridge = g->AddComponent<AudioSource>();
  fridge->SetClip(Tone("fridge", 2));
  fridge->SetLoop(true);
  fridge->SetSpatialBlend(1);
  fridge->_maxDistance = 20;
  fridge->Play();
  listener->transform().SetPosition(Vec3(0, 1, 0));
  Wall("Plaster", "Default", Vec3(0, 1, -1.5f));  // only doors muffle: walls are for the reverb
  world.StepSeconds(0.5);
  const float open = rec.CurrentGain("fridge");
  EXPECT_GT(open, 0);
  EXPECT_FLOAT_EQ(rec.CurrentGainHF("fridge"), 1);
  EXPECT_FALSE(fridge->occluded());

  GameObject* door = Wall("Door", "Door", Vec3(0, 1, -2.5f));
  world.StepSeconds(0.5);
  EXPECT_TRUE(fridge->occluded());
  EXPECT_FLOAT_EQ(rec.CurrentGainHF("fridge"), AudioSystem::kOccludedGainHF);
  EXPECT_NEAR(rec.CurrentGain("fridge"), open * AudioSystem::kOccludedGain, 1e-4);

  door->SetActive(false);
  world.StepSeconds(0.5);
  EXPECT_FALSE(fridge->occluded());
  EXPECT_FLOAT_EQ(rec.CurrentGainHF("fridge"), 1);
  EXPECT_NEAR(rec.CurrentGain("fridge"), open, 1e-4);
}

// In 60 s, gaps of 2 to 4 s allow between 15 and 30 sounds, and the bounds of 14 and 31 leave one
// to spare at each end. Sounds start on frames, so a gap may be off by 1/60 s. With two clips,
// never repeating one means they take strict turns.
TEST_F(RoomAcousticsTest, TheRandomPlayerPlaysItsSoundsApartWithinItsIntervalAndNeverOneTwiceInARow) {
  GameObject* g = world.CreateObject("Creaks");
  g->AddComponent<AudioSource>()->_playOnAwake = false;
  auto* player = g->AddComponent<RandomSoundPlayer>();
  for (const char* name : {"creak_1", "creak_2"}) {
    AssetRef<AudioClip> clip;
    clip.Set(Tone(name, 0.5f));
    player->_clips.push_back(clip);
  }
  player->_minInterval = 2;
  player->_maxInterval = 4;
  world.StepSeconds(60);
  const auto& played = rec.played();
  ASSERT_GE(played.size(), 14u);
  ASSERT_LE(played.size(), 31u);
  for (size_t i = 1; i < played.size(); ++i) {
    const double gap = played[i].startTime - played[i - 1].startTime;
    EXPECT_GE(gap, 2 - 1.0 / 60 - 1e-6) << i;
    EXPECT_LE(gap, 4 + 1.0 / 60 + 1e-6) << i;
    EXPECT_NE(played[i].clip, played[i - 1].clip) << i;
    EXPECT_TRUE(played[i].oneShot);
  }
}

// Intervals of at most 1 s over 5 s would have brought several sounds, so an empty record shows
// the player stayed quiet rather than merely waiting. The error names the object, so the faulty
// one can be found in a scene.
TEST_F(RoomAcousticsTest, ARandomPlayerWithoutASourceSaysSoAndStaysQuiet) {
  GameObject* g = world.CreateObject("Lonely");
  auto* player = g->AddComponent<RandomSoundPlayer>();
  AssetRef<AudioClip> clip;
  clip.Set(Tone("knock", 0.2f));
  player->_clips.push_back(clip);
  player->_minInterval = 0.5f;
  player->_maxInterval = 1;
  world.StepSeconds(5);
  EXPECT_TRUE(Log::Contains("RandomSoundPlayer on \"Lonely\" needs an AudioSource", LogLevel::Error));
  EXPECT_TRUE(rec.played().empty());
}

}  // namespace
}  // namespace np
