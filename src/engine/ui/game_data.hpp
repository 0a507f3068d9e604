// The start-up check of the data every run needs whatever the scene: the fonts and the sound set.
// A missing file is an error naming it at start-up, not a silent gap found later in play.
#pragma once

namespace np {

// Logs an error naming each missing font and sound; answers whether none is missing.
bool CheckGameData();

}  // namespace np
