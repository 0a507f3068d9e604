// Scripted scenes of the start, nightmare and ending scenes: an animation that calls back into code
// at its key frames and tells when it is over.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace nightpaw {

class ShowerCutScene : public np::Component {
 public:
  virtual void RunCutScene() = 0;
  virtual void FinishAnimation() {}
};

// The opening scene of the game: it runs for its length or until it is skipped.
class ShowerStartCutScene : public ShowerCutScene {
 public:
  static constexpr float kDurationCutScene = 30.0f;

  np::Event<> EndShowingStartCutScene;

  void RunCutScene() override;
  // Ends the scene on the next frame (the skip button, or an animation event).
  void StopCutScene();
  // Stops the scene's animation at once.
  void Break();

  bool IsRunning() const { return _isRunning; }

 private:
  np::Routine Showing();

  float _durationCutScene = 0;
  bool _stopFlag = false;
  bool _isRunning = false;
};

}  // namespace nightpaw
