/*
 * Reads and writes the stored day, wallet and shop products. The wallet is kept as a number plus a
 * shadow text derived from it, and loading recomputes the shadow to compare the two. The key for
 * that derivation comes from WalletSettings, which is read once on first use and falls back to the
 * built-in key.
 */
#include "session/game_prefs.hpp"

#include <cstdint>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/record.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"

NP_DECLARE_RECORD(nightpaw::WalletSettings)

namespace nightpaw {
namespace {
// Passing an earlier result as `hash` continues it, so two chained calls give the same sum as one
// call over the joined texts. Bytes are taken as unsigned because a negative char would be
// sign-extended and alter the upper bits too.
uint64_t Fnv1a(std::string_view text, uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}
}  // namespace

int GamePrefs::SavedDay() { return np::Prefs::Get().GetInt(PrefKeys::SavedDay, PrefDefaults::SavedDay); }

// With 3 stored, 2 writes nothing and 4 is written. An absent key reads as 1, so raising to 1
// writes nothing either.
void GamePrefs::RaiseSavedDay(int day) {
  if (SavedDay() < day) np::Prefs::Get().SetInt(PrefKeys::SavedDay, day);
}

std::string GamePrefs::MoneyShadow(int amount) { return MoneyShadow(amount, WalletSettings::Current()); }

std::string GamePrefs::MoneyShadow(int amount, const WalletSettings& settings) {
  const std::string value = std::to_string(amount);
  // The key is hashed first and the amount continues from it. Changing this order, or the text
  // format below, would make existing shadows stop matching, and LoadMoney would then answer 0.
  const uint64_t sum = Fnv1a(value, Fnv1a(settings.ShadowKey));
  // Sixteen hex digits and the terminator; zero padding keeps the checksum's length fixed.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
  return value + "-" + hex;
}

// Both keys must be written together: a new amount beside the old shadow would load as 0.
void GamePrefs::SaveMoney(int amount) {
  auto& prefs = np::Prefs::Get();
  prefs.SetInt(PrefKeys::Money, amount);
  prefs.SetString(PrefKeys::MoneyShadow, MoneyShadow(amount));
}

int GamePrefs::LoadMoney() {
  auto& prefs = np::Prefs::Get();
  const int amount = prefs.GetInt(PrefKeys::Money, PrefDefaults::Money);
  // The default shadow is computed for the default amount, so a store with neither key loads 10.
  // If "bab" is changed by hand from 50 to 900, "rbl" still starts with "50-" and the answer is 0.
  const std::string shadow = prefs.GetString(PrefKeys::MoneyShadow, MoneyShadow(PrefDefaults::Money));
  return shadow == MoneyShadow(amount) ? amount : 0;
}

namespace {
// A record that cannot be read keeps the built-in settings; an empty key would make every shadow
// the same function of the amount, so it keeps the built-in key too.
WalletSettings UsableSettings(bool read, WalletSettings settings, const std::string& fileName, std::vector<std::string>& errors) {
  // A failed read discards whatever was partly filled in. The general message is added only when
  // the reader gave none, so the failure is always reported.
  if (!read) {
    if (errors.empty()) errors.push_back(fileName + ": not a wallet settings record; the built-in key is used");
    return WalletSettings{};
  }
  if (settings.ShadowKey.empty()) {
    settings.ShadowKey = WalletSettings{}.ShadowKey;
    errors.push_back(fileName + ": wallet.ShadowKey is empty; the built-in key is used");
  }
  return settings;
}
}  // namespace

WalletSettings WalletSettings::FromText(std::string_view text, const std::string& fileName, std::vector<std::string>& errors) {
  WalletSettings settings;
  const bool read = np::ReadRecordText(text, fileName, settings, errors);
  return UsableSettings(read, std::move(settings), fileName, errors);
}

const WalletSettings& WalletSettings::Current() {
  // The initialiser runs once, so a change to the file takes effect only after a restart.
  static const WalletSettings current = [] {
    const std::string fileName = kAssetPath;
    // A file that cannot be found is a warning and skips the read; problems inside an existing
    // file are logged as errors below.
    if (np::Assets::Resolve(fileName).empty()) {
      np::Log::Warning("The wallet's settings ", fileName, " are missing; the built-in shadow key is used");
      return WalletSettings{};
    }
    WalletSettings settings;
    std::vector<std::string> errors;
    const bool read = np::ReadRecordFile(fileName, settings, errors);
    settings = UsableSettings(read, std::move(settings), fileName, errors);
    // The messages name the file and the field; a text value is never quoted back.
    for (const std::string& e : errors) np::Log::Error("Wallet settings: ", e);
    return settings;
  }();
  return current;
}

int GamePrefs::ShopCategoryProduct(const std::string& category) {
  return np::Prefs::Get().GetInt(category, PrefDefaults::ShopCategoryProduct);
}

// The category name itself is the store key, so it must differ from the names in PrefKeys.
void GamePrefs::SaveShopCategoryProduct(const std::string& category, int idProduct) {
  if (category.empty()) return;
  np::Prefs::Get().SetInt(category, idProduct);
}

void GamePrefs::ClearShopCategoryProduct(const std::string& category) {
  if (!category.empty()) np::Prefs::Get().DeleteKey(category);
}

}  // namespace nightpaw

using nightpaw::WalletSettings;
NP_RECORD(WalletSettings) { type.Root("wallet").Field("ShadowKey", &WalletSettings::ShadowKey); }
