/*
 * Stops game time and mutes sound for an advert, keeping the flag and the earlier time scale in
 * the current world's AppPauseState.
 */
#include "platform/app_pause.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/time.hpp"

namespace nightpaw {

void AppPause::SetPausedForAdvert(bool paused) {
  np::World* world = np::World::TryCurrent();
  if (!world) return;
  auto& state = world->GetSystem<AppPauseState>();
  // A repeated pause has to end here: it would save the stopped time scale 0, and the resume would
  // then restore 0 instead of, say, 1.
  if (state.paused == paused) return;
  state.paused = paused;
  if (paused) {
    state.savedTimeScale = np::Time::timeScale();
    np::Time::SetTimeScale(0);
  } else {
    np::Time::SetTimeScale(state.savedTimeScale);
  }
  // Without an audio system nothing is playing, and an advert does not start one.
  if (auto* audio = world->FindSystem<np::AudioSystem>()) audio->SetPaused(np::AudioPauseReason::Advert, paused);
}

bool AppPause::PausedForAdvert() {
  np::World* world = np::World::TryCurrent();
  if (!world) return false;
  auto* state = world->FindSystem<AppPauseState>();
  return state && state->paused;
}

}  // namespace nightpaw
