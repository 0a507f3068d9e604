/*
 * Holds the text table of the current language and refills it when another language is asked for.
 * The first instance to awake becomes the shared one; later ones destroy themselves. Start picks a
 * code and starts the load routine, which empties the table, reads the packaged file over several
 * frames, fills the table, sets the preference and raises LocalisationFinished. Until the table is
 * filled, lookups answer the key itself. Flushing the preference to storage is a separate step,
 * SaveLang, left to the caller.
 */
#include "localization/localization_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "localization/language_file.hpp"
#include "platform/device_info.hpp"
#include "platform/packaged_file_request.hpp"

namespace nightpaw {
namespace {
np::Ref<LocalizationManager> gInstance;

struct LangCode {
  std::string_view code;
  int systemLanguage;
};
// Searched in both directions and the first match wins, so a code or a number that stood here
// twice would hide its second row.
constexpr LangCode kLangCodes[] = {
    {LocalizationManager::AR, SystemLanguage::Arabic},     {LocalizationManager::EN, SystemLanguage::English},
    {LocalizationManager::FR, SystemLanguage::French},     {LocalizationManager::DE, SystemLanguage::German},
    {LocalizationManager::IT, SystemLanguage::Italian},    {LocalizationManager::PT, SystemLanguage::Portuguese},
    {LocalizationManager::RU, SystemLanguage::Russian},    {LocalizationManager::ES, SystemLanguage::Spanish},
};
}  // namespace

LocalizationManager* LocalizationManager::instance() { return gInstance.Get(); }

int LocalizationManager::SystemLanguageOf(std::string_view code) {
  for (const auto& l : kLangCodes)
    if (l.code == code) return l.systemLanguage;
  return SystemLanguage::English;
}

std::string_view LocalizationManager::CodeOfSystemLanguage(int systemLanguage) {
  for (const auto& l : kLangCodes)
    if (l.systemLanguage == systemLanguage) return l.code;
  return {};
}

void LocalizationManager::Awake() {
  if (LocalizationManager* other = instance(); other && other != this) {
    // Start checks this flag, so a duplicate that gets that far before it is gone does not begin a
    // second load.
    _duplicate = true;
    np::Destroy(gameObject());
    return;
  }
  gInstance = this;
  np::DontDestroyOnLoad(gameObject());
}

void LocalizationManager::Start() {
  if (_duplicate) return;
  _defaultLang = std::string(EN);
  _defaultLang = GetLang();
  RepeatLoadLocalizedText(_defaultLang);
}

void LocalizationManager::OnDestroy() {
  // A duplicate being destroyed must leave the real manager registered.
  if (gInstance.Get() == this) gInstance.Reset();
}

// The device is asked only when no language is stored, so a saved 30 gives "RU" on any device. A
// number without a row in kLangCodes ends in English.
std::string LocalizationManager::GetLang() {
  auto& prefs = np::Prefs::Get();
  int c = prefs.GetInt(LANG, SystemLanguage::Unknown);
  if (c == SystemLanguage::Unknown) c = DeviceInfo::SystemLanguageCode();
  if (const std::string_view code = CodeOfSystemLanguage(c); !code.empty()) return std::string(code);
  // Remembered so that a later version that speaks the device's language can pick it up.
  prefs.SetInt(LANG, c);
  _isChangedLang = true;
  return std::string(EN);
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) const {
  const auto it = localizedText.find(key);
  return it == localizedText.end() ? std::string(key) : it->second;
}

void LocalizationManager::RepeatLoadLocalizedText(const std::string& code) {
  // Two routines side by side would clear and fill the same table. The dropped one never raises
  // LocalisationFinished; listeners hear from the new one.
  if (_loading) StopRoutine(_loading);
  _loading = StartRoutine(LoadLocalizedText(code));
}

// The code is taken by value because the routine outlives the call: a reference to the caller's
// string could dangle after the first wait.
np::Routine LocalizationManager::LoadLocalizedText(std::string code) {
  _isReady = false;
  _defaultLang = code;
  localizedText.clear();
  const std::string path = "lang/" + code + "." + LangFileExtension;
  co_await np::NextFrame();

  PackagedFileRequest request(path);
  request.Send();
  co_await np::NextFrame();
  while (!request.isDone()) co_await np::NextFrame();

  // Stays empty on each of the three errors. The routine still runs to its end, so waiting code
  // goes on with an empty table.
  std::string content;
  switch (request.result()) {
    case PackagedFileRequest::Result::ConnectionError:
      np::Log::Error(path, ": Error1: ", request.error());
      break;
    case PackagedFileRequest::Result::ProtocolError:
      np::Log::Error(path, ": HTTP Error: ", request.error());
      break;
    case PackagedFileRequest::Result::DataProcessingError:
      np::Log::Error(path, ": Error2: ", request.error());
      break;
    default:
      np::Log::Info(path, ":\nReceived: ", request.text());
      content = request.text();
      break;
  }

  // Set before the table is filled, but no wait follows, so other routines cannot run in between
  // and see a half-filled table.
  _isReady = true;
  if (!content.empty()) {
    LocalizationData data;
    std::vector<std::string> errors;
    ParseLanguageFile(content, path, data, errors);
    for (const auto& e : errors) np::Log::Error(e);
    for (auto& item : data.items) {
      // The first record of a key wins, as a reader scanning the file from the top would expect.
      if (!localizedText.try_emplace(item.key, UnescapeText(item.value)).second)
        np::Log::Warning(path, ": key \"", item.key, "\" occurs more than once; the first value is kept");
    }
  }

  // The preference holds the number, not the code: "RU" is stored as 30, which GetLang turns back
  // into "RU".
  np::Prefs::Get().SetInt(LANG, SystemLanguageOf(code));
  _isChangedLang = true;
  LocalisationFinished.Raise();
}

void LocalizationManager::SaveLang() {
  if (!_isChangedLang) return;
  np::Prefs::Get().Save();
  _isChangedLang = false;
}

NP_REGISTER(LocalizationManager, Component) { type.Field("LangFileExtension", &LocalizationManager::LangFileExtension); }

}  // namespace nightpaw
