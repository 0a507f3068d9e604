// The desktop keys of the player's actions, each stored as a preference ("key_use" = "e") so that
// the player can choose them in the settings. One key serves one action: giving an action a key
// that another action holds swaps the two. Anything stored that is not a key name is logged and
// read as the action's default.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace nightpaw {

enum class KeyAction { Forward, Back, Left, Right, Run, Crouch, Use, Drop, Pause };

class KeyBindings {
 public:
  struct Binding {
    KeyAction action;
    const char* name;           // "use": the action's name in scene data
    const char* prefKey;        // "key_use"
    const char* defaultKey;     // "e"
    const char* gamepadButton;  // "gamepad x": the same action on a gamepad (not remappable)
  };
  static const std::array<Binding, 9>& All();
  static const Binding* Find(std::string_view name);
  static const Binding& Of(KeyAction action);

  // The key the action listens to now.
  static std::string KeyFor(KeyAction action);
  // Gives the action `key`; the action that held it takes this action's old key. Answers false
  // (and changes nothing) for an empty key.
  static bool Rebind(KeyAction action, const std::string& key);
  static void ResetToDefaults();
  // Hands the four movement keys to the engine's "Horizontal" and "Vertical" axes (the arrows
  // and a gamepad's stick keep working); done on each change and when the house starts.
  static void ApplyToMovement();

  // Whether the player's last input came from a gamepad (a bound button) rather than the keyboard
  // or the mouse; the key hints name the gamepad's buttons while it does. Read once a frame.
  static bool GamepadInUse();
  // "A" for "gamepad a", "E" for "e": how a hint names a key or a button.
  static std::string Label(const std::string& keyOrButton);
};

}  // namespace nightpaw
