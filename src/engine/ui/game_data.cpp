/*
 * Goes through fonts and then sounds without stopping at the first gap, so a single start logs
 * each missing file.
 */
#include "engine/ui/game_data.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/impl/fonts.hpp"

namespace np {

bool CheckGameData() {
  bool whole = true;
  for (const std::string& font : ui_impl::MissingFontFiles()) {
    Log::Error("The game's data is incomplete: font ", font, " is missing");
    whole = false;
  }
  for (const std::string& sound : MissingSounds()) {
    Log::Error("The game's data is incomplete: sound ", sound, " is missing");
    whole = false;
  }
  return whole;
}

}  // namespace np
