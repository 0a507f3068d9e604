/*
 * Reads and writes the player's key choices as preferences, with one table joining an action to
 * its name, preference, default key and gamepad button. KeyFor reads the preference on each call,
 * so a change counts from the next read, while the movement axes have to be told through
 * ApplyToMovement. GamepadInUse keeps the last input device in a world system and works it out
 * afresh at most once a frame.
 */
#include "ui/settings/key_bindings.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"

namespace nightpaw {
namespace {

// Stored keys are lower-case key names: letters, digits, blanks ("left shift").
bool LooksLikeAKey(const std::string& key) {
  // Checks the form only, not that such a key exists: "left shift" and "f5" pass, while "E",
  // "left_shift", an empty string or one of 25 characters fail.
  return !key.empty() && key.size() <= 24 && std::all_of(key.begin(), key.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::islower(u) || std::isdigit(u) || c == ' ';
  });
}

// The last input device, worked out at most once a frame.
class LastInputDevice final : public np::EngineSystem {
 public:
  explicit LastInputDevice(np::World&) {}
  bool gamepad = false;
  // The largest 64-bit value stands for "not read yet", so the first call polls the input instead
  // of answering from the default.
  uint64_t frame = ~uint64_t{0};
};

}  // namespace

const std::array<KeyBindings::Binding, 9>& KeyBindings::All() {
  // Rows stand in the order of KeyAction, because Of uses the enum's value as the index: Use is 6
  // and finds the seventh row. A new action needs its row at the matching place and a larger array
  // size.
  static const std::array<Binding, 9> all{{
      {KeyAction::Forward, "forward", "key_forward", "w", "gamepad dpad up"},
      {KeyAction::Back, "back", "key_back", "s", "gamepad dpad down"},
      {KeyAction::Left, "left", "key_left", "a", "gamepad dpad left"},
      {KeyAction::Right, "right", "key_right", "d", "gamepad dpad right"},
      {KeyAction::Run, "run", "key_run", "left shift", "gamepad left shoulder"},
      {KeyAction::Crouch, "crouch", "key_crouch", "c", "gamepad b"},
      {KeyAction::Use, "use", "key_use", "e", "gamepad a"},
      {KeyAction::Drop, "drop", "key_drop", "q", "gamepad x"},
      {KeyAction::Pause, "pause", "key_pause", "escape", "gamepad start"},
  }};
  return all;
}

const KeyBindings::Binding* KeyBindings::Find(std::string_view name) {
  for (const Binding& b : All())
    if (name == b.name) return &b;
  return nullptr;
}

const KeyBindings::Binding& KeyBindings::Of(KeyAction action) {
  return All()[static_cast<size_t>(action)];
}

std::string KeyBindings::KeyFor(KeyAction action) {
  const Binding& b = Of(action);
  np::Prefs& prefs = np::Prefs::Get();
  std::string key = prefs.GetString(b.prefKey, b.defaultKey);
  // The bad value is replaced in the answer, not in the preferences, so it is logged again at each
  // read until the action is rebound or reset.
  if (!LooksLikeAKey(key)) {
    np::Log::Error("preferences \"", prefs.path(), "\": \"", b.prefKey, "\" is \"", key, "\", not a key name; the ", b.name,
                   " action keeps \"", b.defaultKey, "\"");
    return b.defaultKey;
  }
  return key;
}

bool KeyBindings::Rebind(KeyAction action, const std::string& key) {
  if (!LooksLikeAKey(key)) return false;
  // The old key is read before the writes, for the swap needs it. With Use on "e" and Drop on "q",
  // giving Use "q" stores "e" for Drop, then "q" for Use.
  const std::string previous = KeyFor(action);
  np::Prefs& prefs = np::Prefs::Get();
  for (const Binding& other : All())
    if (other.action != action && KeyFor(other.action) == key) prefs.SetString(other.prefKey, previous);
  prefs.SetString(Of(action).prefKey, key);
  ApplyToMovement();
  return true;
}

bool KeyBindings::GamepadInUse() {
  LastInputDevice& last = np::World::Current().GetSystem<LastInputDevice>();
  const uint64_t frame = np::Time::frameCount();
  if (last.frame == frame) return last.gamepad;
  last.frame = frame;
  bool pad = false, keyboard = np::World::Current().GetSystem<np::InputSystem>().mouseDelta() != np::Vec2(0);
  for (const Binding& b : All()) {
    pad = pad || np::Input::GetKeyDown(b.gamepadButton);
    keyboard = keyboard || np::Input::GetKeyDown(KeyFor(b.action));
  }
  // The gamepad wins a frame with both kinds of input, and a frame with neither keeps the last
  // answer.
  if (pad) last.gamepad = true;
  else if (keyboard) last.gamepad = false;
  return last.gamepad;
}

std::string KeyBindings::Label(const std::string& keyOrButton) {
  // The prefix with its blank is 8 characters long: "gamepad left shoulder" becomes "LEFT
  // SHOULDER".
  std::string label = keyOrButton.starts_with("gamepad ") ? keyOrButton.substr(8) : keyOrButton;
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

void KeyBindings::ResetToDefaults() {
  np::Prefs& prefs = np::Prefs::Get();
  // Written directly, without the swaps of Rebind: the nine defaults all differ, so no key ends up
  // serving two actions.
  for (const Binding& b : All()) prefs.SetString(b.prefKey, b.defaultKey);
  ApplyToMovement();
}

void KeyBindings::ApplyToMovement() {
  auto& input = np::World::Current().GetSystem<np::InputSystem>();
  input.SetAxisKeys("Horizontal", KeyFor(KeyAction::Left), KeyFor(KeyAction::Right));
  input.SetAxisKeys("Vertical", KeyFor(KeyAction::Back), KeyFor(KeyAction::Forward));
}

}  // namespace nightpaw
