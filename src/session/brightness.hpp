// The player's brightness: stored in percent under "brightness" (100 shows every scene as
// authored) and handed to the renderer at the start of every scene and whenever the settings
// slider moves.
#pragma once

namespace nightpaw {

struct Brightness {
  static constexpr const char* Name = "brightness";
  static constexpr int Default = 100;
  static constexpr int Min = 50;
  static constexpr int Max = 200;

  // Reads the stored value and applies it; a value outside [Min, Max] is logged and the default
  // is applied instead (the stored value is left for the settings slider to replace).
  static int ApplyStored();
  static void Apply(int percent);
};

}  // namespace nightpaw
