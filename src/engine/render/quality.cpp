/*
 * Keeps the fixed table of quality levels, while the active index lives in RenderSystem; changes
 * made here go through the clamp in SetQualityLevel, so current finds a row.
 */
#include "engine/render/quality.hpp"

#include <algorithm>

#include "engine/render/render_system.hpp"

namespace np {

const std::vector<QualityLevel>& QualitySettings::levels() {
  // The values follow the field order of QualityLevel, so moving a field there shifts their
  // meaning.
  static const std::vector<QualityLevel> kLevels = {
      {"Low", false, 512, false, 0.35f, 8, 2, 0.75f, false},
      {"Medium", true, 512, false, 0.7f, 8, 3, 1.0f, true},
      {"High", true, 1024, true, 1.0f, 8, 4, 1.0f, true},
  };
  return kLevels;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> n;
  for (const auto& l : levels()) n.push_back(l.name);
  return n;
}

int QualitySettings::GetQualityLevel() { return RenderSystem::Get().qualityLevel; }
void QualitySettings::SetQualityLevel(int index) {
  RenderSystem::Get().qualityLevel = std::clamp(index, 0, static_cast<int>(levels().size()) - 1);
}
// At the last level the clamp leaves the index as it is.
void QualitySettings::IncreaseLevel() { SetQualityLevel(GetQualityLevel() + 1); }
void QualitySettings::DecreaseLevel() { SetQualityLevel(GetQualityLevel() - 1); }
const QualityLevel& QualitySettings::current() { return levels()[static_cast<size_t>(GetQualityLevel())]; }

}  // namespace np
