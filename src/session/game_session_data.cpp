/*
 * Expands the shared value list into assignments that restore the start-up values.
 */
#include "session/game_session_data.hpp"

namespace nightpaw {

void GameSessionData::Reset() {
#define NIGHTPAW_SESSION_RESET(type, name, initial) name = initial;
  NIGHTPAW_SESSION_VALUES(NIGHTPAW_SESSION_RESET)
#undef NIGHTPAW_SESSION_RESET
}

}  // namespace nightpaw
