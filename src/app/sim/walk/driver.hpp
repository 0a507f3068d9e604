// Plays a walkthrough through the player's input: an input source polled at the start of every
// frame that reads the world (read-only) and feeds taps, keys, the stick and the look for the
// current step. A step that cannot be done, or not within its time, fails the run with a report.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/input/input.hpp"
#include "sim/walk/hands.hpp"
#include "sim/walk/probes.hpp"
#include "sim/walk/script.hpp"

namespace np::walk {

class Driver final : public InputSource {
 public:
  enum class Outcome { Running, Passed, Failed };

  explicit Driver(Script script);
  void Poll(InputSystem& input) override;

  Outcome outcome() const { return outcome_; }
  // The failure: the step, its line, the frame, the player's position and what the eyes see.
  const std::string& report() const { return report_; }
  // The name a screenshot step asked for during this frame ("" none); cleared by reading it.
  std::string TakeScreenshotRequest();
  size_t stepIndex() const { return index_; }

 private:
  enum class Done { No, Yes };
  Done Run(const Step& step, InputSystem& input, double elapsed);
  Done Tap(const Step& step, InputSystem& input, GameObject* widget);
  Done Goto(const Step& step, InputSystem& input, double elapsed);
  Done Climb(const Step& step, InputSystem& input, double elapsed);
  Done Crawl(const Step& step, InputSystem& input, double elapsed);
  nightpaw::FPSControllerPlayer* PlayerFreeToMove(const Step& step, InputSystem& input, GameObject*& target);
  Done Look(const Step& step, InputSystem& input, double elapsed);
  Done HandButton(const Step& step, InputSystem& input, const char* typeName);
  Done Type(const Step& step, InputSystem& input);
  // Resolves the step's object once (again if it is destroyed); none while it cannot be found.
  GameObject* Target(const std::string& path);
  void Fail(const Step& step, const std::string& why);
  double Limit(const Step& step) const;
  float DegreesPerPixel();
  void TurnTowards(InputSystem& input, float yawError, float pitchError);

  Script script_;
  size_t index_ = 0;
  Step current_;  // the step under way, with the values read so far filled in
  std::map<std::string, std::string> values_;  // what read steps saw
  Outcome outcome_ = Outcome::Running;
  std::string report_;
  std::string screenshot_;
  PlayerProbe player_;
  Hands hands_;

  // The current step's progress.
  bool begun_ = false;
  double startedAt_ = 0;
  int phase_ = 0;
  std::string why_;  // what keeps the step from finishing, for a time-out report
  Ref<GameObject> target_;
  std::string targetPath_;
  std::vector<Vec3> corners_;
  size_t corner_ = 0;
  int replans_ = 0;
  float bestDistance_ = 0;
  double progressAt_ = 0;
  Vec3 lastBody_{0};  // where the walk last saw the body, to notice a portal carrying it off
  int aim_ = 0;
  double aimedAt_ = -1;
};

}  // namespace np::walk
