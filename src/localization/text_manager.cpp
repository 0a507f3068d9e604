#include "localization/text_manager.hpp"

#include "engine/scene/registry.hpp"
#include "localization/localization_manager.hpp"

namespace nightpaw {

std::string TextManager::GetTextByKey(std::string_view key) {
  if (key.empty()) return {};
  if (const LocalizationManager* manager = LocalizationManager::instance()) return manager->GetLocalizedValue(key);
  return std::string(key);
}

NP_REGISTER(TextManager, Component) {}

}  // namespace nightpaw
