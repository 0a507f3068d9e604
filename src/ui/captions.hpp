// Captions for the sounds that matter to a player who cannot hear them: the alarm clock, the cat,
// something breaking, and (as they come) the enemy's growl, footsteps behind the player, a door
// slam, a scream. Whatever plays such a sound raises its caption (a text key); the HUD's
// CaptionLine shows the localized text for a few seconds while the captions setting is on.
#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace np {
class Text;
}

namespace nightpaw {

class Captions final : public np::EngineSystem {
 public:
  // The preference: 1 shows captions; anything else (and a fresh install) shows none.
  static constexpr const char* Name = "captions";

  explicit Captions(np::World&) {}
  np::Event<const std::string&> Caption;

  // Raises the caption of a sound that has just started; an empty key raises nothing.
  static void Raise(const std::string& textKey);
  static bool On();
};

// The HUD's caption line: the newest caption, shown for _duration seconds of play.
class CaptionLine : public np::Component {
 public:
  np::Ref<np::Text> _text;  // the line; the text on the same object when not set
  float _duration = 3.0f;

  // The line shown now ("" when none).
  std::string Shown() const;
  void Update() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCaption(const std::string& textKey);
  void Clear();
  float _left = 0;
};

}  // namespace nightpaw
