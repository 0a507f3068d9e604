/*
 * Turns a percent into the renderer's factor, so 50 becomes 0.5 and 200 becomes 2.0. An
 * out-of-range value is treated differently on the two routes: 250 read from the store gives 100,
 * while 250 passed straight to Apply is clamped to 200.
 */
#include "session/brightness.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_settings.hpp"

namespace nightpaw {

int Brightness::ApplyStored() {
  np::Prefs& prefs = np::Prefs::Get();
  int percent = prefs.GetInt(Name, Default);
  if (percent < Min || percent > Max) {
    np::Log::Error("preferences \"", prefs.path(), "\": \"", Name, "\" is ", percent, ", outside ", Min, "..", Max,
                   "; the brightness stays at ", Default);
    percent = Default;
  }
  Apply(percent);
  return percent;
}

void Brightness::Apply(int percent) {
  np::RenderSettings::SetBrightness(static_cast<float>(std::clamp(percent, Min, Max)) / 100.0f);
}

}  // namespace nightpaw
