// Doors on small scenes: keys, quiet actions, the enemy at a room door, twin wings and padlocks.
#include <gtest/gtest.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/doors/door.hpp"
#include "items/doors/locks.hpp"
#include "support/test_world.hpp"

namespace nightpaw {
namespace {

// Makes a silent mono clip at 1000 samples a second, so its length follows from the sample count:
// 0.5 seconds is 500 zeros. The name is what CountStarts looks for later.
std::shared_ptr<np::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<np::AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

class DoorsTest : public np::test::WorldTest {
 protected:
  // The recording backend is in place before a door exists, so the sounds the doors start are
  // counted from the beginning.
  DoorsTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {}

  template <class D>
  D* MakeDoor(const std::string& name) {
    auto* g = world.CreateObject(name);
    g->AddComponent<np::AudioSource>()->_playOnAwake = false;
    g->AddComponent<np::BoxCollider>()->_size = np::Vec3(1, 2, 0.05f);
    // The door has not had its first frame when it is returned, so a test can still set
    // _startOpen, add a key or link a twin before its first Step.
    auto* door = g->AddComponent<D>();
    door->AngleOpen = 90;
    door->AngleSpeed = 90;  // a second for a full swing
    door->SoundOpen.Set(Clip("open", 0.5f));
    door->SoundClose.Set(Clip("close", 0.5f));
    door->SoundLocked.Set(Clip("locked", 0.3f));
    door->SoundOpenWithKey.Set(Clip("key", 1.5f));
    return door;
  }
  KeyItem* Key() {
    auto* g = world.CreateObject("key");
    auto* key = g->AddComponent<KeyItem>();
    key->_taskKey = "task_need_key";
    // The adapter sits on the key's own object, and it is the adapter, not the key, that a door or
    // padlock takes through AddTask.
    g->AddComponent<TaskAdapter>();
    return key;
  }
  template <class D>
  bool SettleAt(D* door, bool open, int frames = 300) {
    // Both conditions are needed: the door has to be in the wanted state and no longer blocked
    // before a test acts on it again. The result is false if the frames run out first.
    return world.StepUntil([&] { return door->DoorIsOpenState() == open && !door->IsBlocked(); }, frames);
  }
  np::RecordingAudioBackend& rec;
};

TEST_F(DoorsTest, ALockedDoorPlaysTheKeySoundWaitsAThirdOfItThenOpensAndLaterNeedsNoKey) {
  KeyItem* key = Key();
  auto* door = MakeDoor<RoomDoorRotation>("door");
  // Adding the task before the first step is what makes this a locked door: NeedKey is true
  // afterwards.
  door->AddTask(key->GetComponent<TaskAdapter>());
  world.Step();
  EXPECT_TRUE(door->NeedKey);
  EXPECT_FALSE(door->TryUseItem());
  EXPECT_EQ(rec.CountStarts("locked"), 1);
  key->InHand = true;
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_EQ(rec.CountStarts("key"), 1);
  // The waits of 0.45 and then 0.1 seconds bracket the 0.5 second mark, so the opening sound must
  // start between 0.45 and 0.55.
  world.StepSeconds(0.45);  // a third of 1.5 s is 0.5 s
  EXPECT_EQ(rec.CountStarts("open"), 0);
  world.StepSeconds(0.1);
  EXPECT_EQ(rec.CountStarts("open"), 1);
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_NEAR(np::AngleBetween(door->transform().localRotation(), door->TargetOpen), 0.0f, 1e-3f);
  // With the key out of the hand the door still closes and opens, and the count of key sounds
  // stays at one: the first use unlocked it for good.
  key->InHand = false;
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_TRUE(SettleAt(door, false));
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_EQ(rec.CountStarts("key"), 1);
}

TEST_F(DoorsTest, TheQuietFlagIsConsumedByTheNextActionWhenEverItComes) {
  auto* door = MakeDoor<RoomDoorRotation>("door");
  door->OpenDoorQuiet();  // before the first frame: carried out on it
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_EQ(rec.CountStarts("open"), 0);
  // The long wait shows that the flag was used up by the quiet opening. The later CloseDoor is
  // heard however much time has passed.
  world.StepSeconds(10);
  door->CloseDoor();
  EXPECT_TRUE(SettleAt(door, false));
  EXPECT_EQ(rec.CountStarts("close"), 1);
  door->CloseDoorQuiet();  // already shut: the flag waits for the next action
  EXPECT_TRUE(door->_OffSound);
  door->OpenDoor();
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_EQ(rec.CountStarts("open"), 0);
  EXPECT_FALSE(door->_OffSound);
}

TEST_F(DoorsTest, TheEnemyReversesAClosingDoorAtTwiceTheSpeedWithTheOpenSound) {
  auto* door = MakeDoor<RoomDoorRotation>("door");
  door->_startOpen = true;
  world.Step();
  ASSERT_TRUE(door->DoorIsOpenState());
  door->CloseDoor();
  world.StepSeconds(0.5);  // half way shut
  ASSERT_TRUE(door->IsClosesProcess());
  // The angle still to go is measured before the enemy acts, because the expected time depends on
  // it: about 45 degrees at 180 a second is 0.25 seconds, against 0.5 at the door's own speed.
  const float left = np::AngleBetween(door->transform().localRotation(), door->TargetOpen);
  EXPECT_NEAR(left, 45.0f, 3.0f);
  door->TryBreakDownDoor(np::Vec3(0, 0, 1));
  const double start = world.time().time;
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_NEAR(world.time().time - start, left / 180.0f, 0.05);  // 180 degrees a second
  EXPECT_EQ(rec.CountStarts("open"), 1);
  EXPECT_EQ(rec.CountStarts("close"), 1);
}

TEST_F(DoorsTest, ABreakableDoorIsThrownWithAHalvedColliderAndGoneAfterItsSoundAndThreeSeconds) {
  auto* door = MakeDoor<RoomDoorRotation>("door");
  auto* body = door->gameObject().AddComponent<np::Rigidbody>();
  // Until it is broken the door is kinematic, so physics does not move it. Breaking it turns that
  // off, and only then can the impulse throw it.
  body->_isKinematic = true;
  body->_useGravity = false;
  door->_canDoorBreakDown = true;
  door->_audioClipBreakDown.Set(Clip("break", 1.0f));
  world.Step();
  door->TryBreakDownDoor(np::Vec3(0, 0, 1));
  EXPECT_TRUE(door->IsBrokenDown());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(door->GetComponent<np::BoxCollider>()->size(), np::Vec3(0.5f, 1.0f, 0.025f));
  EXPECT_EQ(rec.CountStarts("break"), 1);
  world.StepSeconds(0.2);
  EXPECT_GT(body->velocity().z, 1.0f);  // an impulse of 7 on a body of mass 1
  // The object is kept separately because the door component is removed in the end, and reaching
  // the object through the door pointer would then read freed memory.
  np::GameObject* object = &door->gameObject();
  // The sound of 1 second and the 3 seconds after it make 4. The door is still there at 3.9
  // seconds, after 0.2 and 3.7, and inactive at 4.2.
  world.StepSeconds(3.7);
  EXPECT_TRUE(object->activeSelf());
  world.StepSeconds(0.3);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(object->GetComponent<RoomDoorRotation>(), nullptr);
}

TEST_F(DoorsTest, AnUnbreakableDoorTheEnemyMeetsIsOpenedAndUnlocked) {
  KeyItem* key = Key();
  auto* door = MakeDoor<RoomDoorRotation>("door");
  door->AddTask(key->GetComponent<TaskAdapter>());
  world.Step();
  // _canDoorBreakDown is left at its default here, so the same call opens the door instead of
  // throwing it, and lifts the lock though no key is in hand.
  door->TryBreakDownDoor(np::Vec3(0, 0, 1));
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_FALSE(door->NeedKey);
  EXPECT_TRUE(door->TryUseItem()) << "unlocked: no key needed";
}

TEST_F(DoorsTest, TwinWingsAgreeAndAPairActsOnceWithoutEcho) {
  auto* left = MakeDoor<TwinDoor>("left");
  auto* right = MakeDoor<TwinDoor>("right");
  // Each wing points at the other, so a wing that passed every action on would call its twin back
  // without end. The count of exactly two opening sounds shows that this does not happen.
  left->_TwinDoor = right;
  right->_TwinDoor = left;
  world.Step();
  ASSERT_TRUE(left->TryUseItem());
  EXPECT_EQ(rec.CountStarts("open"), 2);  // each wing once, no echo
  EXPECT_TRUE(SettleAt(left, true));
  EXPECT_TRUE(SettleAt(right, true));
  // Used from the other wing this time, to show that either one can lead the pair.
  ASSERT_TRUE(right->TryUseItem());
  EXPECT_TRUE(SettleAt(left, false));
  EXPECT_TRUE(SettleAt(right, false));
  EXPECT_EQ(rec.CountStarts("close"), 2);
}

TEST_F(DoorsTest, AnExitDoorOpensOnlyWithoutPadlocksAndLoadsItsEndingOnce) {
  auto* door = MakeDoor<RoomDoorWithLocker>("exit");
  auto* locks = world.CreateObject("Locks", &door->transform());
  auto* system = locks->AddComponent<LockDoorSystem>();
  door->_lockDoorSystem = system;
  std::vector<LockerItem*> padlocks;
  std::vector<KeyItem*> keys;
  for (int b = 0; b < 2; ++b) {
    // Each bar holds its padlock as a child and the LockBlocker on itself, and the bars stand
    // under the lock system. The system counts two lockers once the first step has run.
    auto* bar = world.CreateObject("Bar" + std::to_string(b), &locks->transform());
    auto* padlockObject = world.CreateObject("Padlock", &bar->transform());
    auto* padlock = padlockObject->AddComponent<LockerItem>();
    keys.push_back(Key());
    padlock->AddTask(keys.back()->GetComponent<TaskAdapter>());
    padlocks.push_back(padlock);
    bar->AddComponent<LockBlocker>()->_canRemoveImmedetly = true;
  }
  world.Step();
  EXPECT_EQ(system->GetLockers(), 2);
  // Unlike a door that lacks its key, this one reports the use as accepted while padlocks remain,
  // so the result alone does not tell whether it opens. The locked sound and the state after 1.5
  // seconds, longer than a full swing, do.
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_EQ(rec.CountStarts("locked"), 1);
  world.StepSeconds(1.5);
  EXPECT_FALSE(door->DoorIsOpenState());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(padlocks[i]->TryUseItem()) << "no key in hand";
    keys[i]->InHand = true;
    EXPECT_TRUE(padlocks[i]->TryUseItem());
    // The key is put away before the next padlock is tried, so that one is again refused first.
    // The step after it lets the removed lock drop out of the count.
    keys[i]->InHand = false;
    world.Step();
  }
  EXPECT_EQ(system->GetLockers(), 0);
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_TRUE(door->HasStartedFinalShow());
  // The scene has no scene controller, so the attempt to load the ending shows up only as this log
  // entry.
  EXPECT_TRUE(np::Log::Contains("no _GameSceneController to load the ending"));
  // The log is cleared so that the same entry, if it came again with the second opening, could not
  // be mistaken for the first.
  np::Log::Clear();
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_TRUE(SettleAt(door, false));
  ASSERT_TRUE(door->TryUseItem());
  EXPECT_TRUE(SettleAt(door, true));
  EXPECT_FALSE(np::Log::Contains("no _GameSceneController")) << "the ending loads once";
}

}  // namespace
}  // namespace nightpaw
