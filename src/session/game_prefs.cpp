#include "session/game_prefs.hpp"

#include <cstdint>
#include <cstdio>

#include "engine/prefs/prefs.hpp"

namespace nightpaw {
namespace {
uint64_t Fnv1a(std::string_view text, uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}
}  // namespace

int GamePrefs::SavedDay() { return np::Prefs::Get().GetInt(PrefKeys::SavedDay, PrefDefaults::SavedDay); }

void GamePrefs::RaiseSavedDay(int day) {
  if (SavedDay() < day) np::Prefs::Get().SetInt(PrefKeys::SavedDay, day);
}

std::string GamePrefs::MoneyShadow(int amount) {
  const std::string value = std::to_string(amount);
  const uint64_t sum = Fnv1a(value, Fnv1a(kMoneyShadowKey));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
  return value + "-" + hex;
}

void GamePrefs::SaveMoney(int amount) {
  auto& prefs = np::Prefs::Get();
  prefs.SetInt(PrefKeys::Money, amount);
  prefs.SetString(PrefKeys::MoneyShadow, MoneyShadow(amount));
}

int GamePrefs::LoadMoney() {
  auto& prefs = np::Prefs::Get();
  const int amount = prefs.GetInt(PrefKeys::Money, PrefDefaults::Money);
  const std::string shadow = prefs.GetString(PrefKeys::MoneyShadow, MoneyShadow(PrefDefaults::Money));
  return shadow == MoneyShadow(amount) ? amount : 0;
}

int GamePrefs::ShopCategoryProduct(const std::string& category) {
  return np::Prefs::Get().GetInt(category, PrefDefaults::ShopCategoryProduct);
}

}  // namespace nightpaw
