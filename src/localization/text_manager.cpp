#include "localization/text_manager.hpp"

#include "platform/platform_texts.hpp"

#include "engine/scene/registry.hpp"
#include "localization/localization_manager.hpp"

namespace nightpaw {

std::string TextManager::GetTextByKey(std::string_view key) {
  if (key.empty()) return {};
  if (const LocalizationManager* manager = LocalizationManager::instance()) return manager->GetLocalizedValue(key);
  return std::string(key);
}

// The platform layer's own texts come from the language files too: while no language has been
// loaded, or the key is missing, it keeps its English fallback.
[[maybe_unused]] const bool kPlatformTexts = (PlatformTexts::SetLookup([](std::string_view key) -> std::string {
                                                const LocalizationManager* manager = LocalizationManager::instance();
                                                if (!manager || !manager->IsReady()) return {};
                                                std::string text = manager->GetLocalizedValue(key);
                                                return text == key ? std::string() : text;
                                              }),
                                              true);

NP_REGISTER(TextManager, Component) {}

}  // namespace nightpaw
