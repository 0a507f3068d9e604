// Language files: any text is read into its items or refused with errors naming the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "localization/language_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nightpaw::LocalizationData language;
  std::vector<std::string> errors;
  nightpaw::ParseLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", language, errors);
  return 0;
}
