// The language manager: chooses the language, loads its file into the text table and answers
// lookups. One instance lives for the whole run; it is created in the preload scene and kept
// across scene changes.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace nightpaw {

class LocalizationManager : public np::Component {
 public:
  static constexpr std::string_view EN = "EN", RU = "RU", DE = "DE", ES = "ES", FR = "FR", IT = "IT", PT = "PT",
                                    AR = "AR";
  static constexpr const char* LANG = "lang";
  // Every language the game ships, in the order the language panel lists them.
  static constexpr std::string_view Languages[] = {EN, RU, DE, ES, FR, IT, PT, AR};

  // The one manager, or none.
  static LocalizationManager* instance();

  // A language file has been loaded into the table (also when it could not be read: start-up
  // must never wait for ever).
  np::Event<> LocalisationFinished;

  std::string LangFileExtension = "json";

  // The table's text for `key`, or the key itself when the table has none.
  std::string GetLocalizedValue(std::string_view key) const;
  // The language to play, from the "lang" preference or the device; it may write "lang".
  std::string GetLang();
  // Loads a language (a timed routine on the manager); a load still running is dropped.
  void RepeatLoadLocalizedText(const std::string& code);
  np::Routine LoadLocalizedText(std::string code);
  // Flushes the preference store when "lang" was written since the last flush.
  void SaveLang();

  bool IsReady() const { return _isReady; }
  // The code of the language loaded or being loaded ("EN" before the choice).
  const std::string& CurrentLang() const { return _defaultLang; }
  bool IsRightToLeft() const { return _defaultLang == AR; }
  size_t TableSize() const { return localizedText.size(); }

  // "RU" -> 30 and back; unknown codes answer English (10) and "" respectively.
  static int SystemLanguageOf(std::string_view code);
  static std::string_view CodeOfSystemLanguage(int systemLanguage);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::string _defaultLang = "EN";
  bool _isChangedLang = false;
  bool _isReady = false;
  bool _duplicate = false;
  // Looked up by string_view without building a string (every text fill asks).
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> localizedText;
  np::RoutineHandle _loading;
};

}  // namespace nightpaw
