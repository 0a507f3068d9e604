// The random-play soak: a monkey that plays through the same hands as a walkthrough (taps on
// widgets, the stick, the look, the use, drop and crouch buttons, Escape), and the invariants
// checked after every frame while it plays.
#pragma once
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "sim/walk/hands.hpp"
#include "sim/walk/probes.hpp"

namespace np::walk {

class Monkey final : public InputSource {
 public:
  explicit Monkey(uint64_t seed) : random_(seed ^ 0x6d6f6e6b6579ull) {}
  void Poll(InputSystem& input) override;
  uint64_t actions() const { return actions_; }

 private:
  enum class Action { Idle, Walk, Look, Tap };
  void Choose(World& world, InputSystem& input);
  bool TapRandomWidget(World& world, InputSystem& input);
  bool TapControl(World& world, InputSystem& input, std::string_view typeName);

  Random random_;
  Hands hands_;
  PlayerProbe player_;
  Action action_ = Action::Idle;
  double until_ = 0;
  Vec2 stick_{0};
  Vec2 turn_{0};  // degrees per frame: yaw right, pitch down
  uint64_t actions_ = 0;
};

class Invariants {
 public:
  // Frames slower than this (wall time, scene loads aside) break the run.
  double frameLimitMs = 1000;
  // Checks the world as the frame left it; "" when every invariant holds, else what broke.
  std::string Check(World& world, double frameMs);
  double slowestFrameMs() const { return slowest_; }
  int savesChecked() const { return saves_; }
  int scenesEntered() const { return scenes_; }
  size_t routinePeak() const { return routinePeak_; }
  int houseEntered() const { return houses_; }
  uint64_t framesInHouse() const { return houseFrames_; }

 private:
  std::string CheckPlayer(World& world);
  std::string CheckTransforms(World& world);
  std::string CheckPrefs();

  PlayerProbe player_;
  Ref<GameObject> house_;
  Bounds houseBounds_;
  std::string lastScene_;
  bool wasDirty_ = false;
  int saves_ = 0;
  int scenes_ = 0;
  int houses_ = 0;
  uint64_t houseFrames_ = 0;
  double slowest_ = 0;
  size_t routinePeak_ = 0;
};

}  // namespace np::walk
