// Every key the game keeps in the preference store, with the few rules that belong to a key
// rather than to one reader (the reached day never decreases; the money travels with its shadow).
// Settings sliders and other single readers use the store directly with these key names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace nightpaw {

struct PrefKeys {
  static constexpr const char* SavedDay = "saved_day";           // int, default 1
  static constexpr const char* Lang = "lang";                    // int, default 43 (not chosen)
  static constexpr const char* Ad = "Ad";                        // int, default -1 (not answered)
  static constexpr const char* CatType = "cattype";              // int, default 1
  static constexpr const char* Money = "bab";                    // int, default 10
  static constexpr const char* MoneyShadow = "rbl";              // text, default the shadow of 10
  static constexpr const char* CameraSensivity = "camera_sensivity";  // int, default slider min - 1
  static constexpr const char* MusicVolume = "music_volume";     // int, default slider min - 1
  static constexpr const char* PromptSetting = "prompt_setting"; // int, default slider min - 1
  static constexpr const char* ScreamerSetting = "screamer_setting";  // int, default slider min - 1
  static constexpr const char* ItemsLight = "items_light";       // int, default slider min - 1
  static constexpr const char* GraphicSetting = "GraphicSetting";  // int, default lowest toggle - 1
  // One more key per shop category: the category's own name, int, default -1, written with the
  // id of the product bought in it (the restore of a later day gives back that product) and
  // cleared when a run starts on day 1.
  // Kept beside their owners: "brightness" (int percent, session/brightness.hpp), "captions"
  // (int, ui/captions.hpp) and one "key_<action>" per remappable key (text,
  // ui/settings/key_bindings.hpp).
};

struct PrefDefaults {
  static constexpr int SavedDay = 1;
  static constexpr int Lang = 43;
  static constexpr int Ad = -1;
  static constexpr int CatType = 1;
  static constexpr int Money = 10;
  static constexpr int ShopCategoryProduct = -1;
};

// The wallet's settings, read once from settings/wallet.json: { "wallet": { "ShadowKey": "..." } }.
// The shadow key makes hand edits of "bab" evident; it is not a secret and protects nothing else,
// but it is never written to the log. Changing it resets every stored wallet to 0, so the default
// is the key every stored wallet so far was written with; a missing or bad file keeps it.
struct WalletSettings {
  std::string ShadowKey = "nightpaw.wallet.shadow.v1";

  static constexpr const char* kAssetPath = "settings/wallet.json";
  // The settings the game uses (read on first use).
  static const WalletSettings& Current();
  // Reads the settings from the text of a settings file; problems go to `errors`, and a field that
  // cannot be used keeps its default.
  static WalletSettings FromText(std::string_view text, const std::string& fileName, std::vector<std::string>& errors);
};

class GamePrefs {
 public:
  // The highest day reached ("saved_day"); absent reads 1.
  static int SavedDay();
  // Stores `day` when it is larger than the stored value; the reached day never goes down.
  static void RaiseSavedDay(int day);

  // The wallet's amount. SaveMoney writes "bab" together with its shadow "rbl". LoadMoney answers
  // the stored amount, or 0 when the shadow does not match it (an edited store).
  static void SaveMoney(int amount);
  static int LoadMoney();
  // The shadow text of an amount: the amount with a checksum keyed by the wallet's settings.
  static std::string MoneyShadow(int amount);
  static std::string MoneyShadow(int amount, const WalletSettings& settings);

  // The product number to restore for a shop category (-1 when none), stored under the category's
  // name by the purchase.
  static int ShopCategoryProduct(const std::string& category);
  static void SaveShopCategoryProduct(const std::string& category, int idProduct);
  static void ClearShopCategoryProduct(const std::string& category);
};

}  // namespace nightpaw
