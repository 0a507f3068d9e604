// Localization costs on the start-up path and in every text fill: parsing a language file of
// 1,000 records with escapes, and looking a key up. Target: a file parses in well under a frame
// (16 ms) on a desktop; a lookup stays under a microsecond.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "platform/device_info.hpp"
#include "localization/language_file.hpp"
#include "localization/localization_manager.hpp"
#include "localization/text_manager.hpp"

namespace nightpaw {
namespace {

std::string LanguageFile(int records) {
  std::string s = "{\"items\": [";
  for (int i = 0; i < records; ++i) {
    if (i) s += ",";
    s += "{\"key\": \"key_" + std::to_string(i) + "\", \"value\": \"Find the key\\\\nin room " + std::to_string(i) +
         " \\\\u00e9\\\\u00e8 \\u0414\\u0435\\u043d\\u044c\"}";
  }
  return s + "]}";
}

void BM_ParseLanguageFile(benchmark::State& state) {
  const std::string file = LanguageFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LocalizationData data;
    std::vector<std::string> errors;
    ParseLanguageFile(file, "lang/EN.json", data, errors);
    size_t chars = 0;
    for (const auto& item : data.items) chars += UnescapeText(item.value).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ParseLanguageFile)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GetTextByKey(benchmark::State& state) {
  np::Log::SetEcho(false);
  // A store of its own: the benchmark must not touch the player's preferences.
  np::Prefs::Open((std::filesystem::temp_directory_path() / "nightpaw-bench-prefs.json").string());
  DeviceInfo::SetSystemLanguageCode(SystemLanguage::English);
  np::World world;
  auto* manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  world.StepUntil([manager] { return manager->IsReady(); }, 30);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextManager::GetTextByKey((++i & 1) ? "menu_play" : "no_such_key"));
  }
  np::Prefs::Close();
}
BENCHMARK(BM_GetTextByKey);

}  // namespace
}  // namespace nightpaw
BENCHMARK_MAIN();
