// Reading plain records (difficulty profiles, language files, ...) from their own data files.
// Every problem is reported as "<file>: <path>: <message>", the path naming the field
// ("difficulty.PlayerLivesCount", "items[3].key"); a field that cannot be read keeps its value.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/field_types.hpp"

namespace np {

namespace detail {
bool ReadRecordFile(const RecordInfo& info, void* out, const std::string& assetPath, std::vector<std::string>& errors);
bool ReadRecordText(const RecordInfo& info, void* out, std::string_view text, const std::string& fileName,
                    std::vector<std::string>& errors);
bool ReadRecordValue(const RecordInfo& info, void* out, const nlohmann::json& data, const std::string& fileName,
                     std::vector<std::string>& errors);
}  // namespace detail

// Reads the record file at an asset path into `out`. Answers false when the file is missing, is
// not JSON, or lacks the record's root or a required field; field errors alone answer true.
template <Record T>
bool ReadRecordFile(const std::string& assetPath, T& out, std::vector<std::string>& errors) {
  return detail::ReadRecordFile(RecordTraits<T>::Info(), &out, assetPath, errors);
}

// The same for a file's content already in memory (`fileName` names it in messages).
template <Record T>
bool ReadRecordText(std::string_view text, const std::string& fileName, T& out, std::vector<std::string>& errors) {
  return detail::ReadRecordText(RecordTraits<T>::Info(), &out, text, fileName, errors);
}

// The same for a document already parsed (a record written inline in other data).
template <Record T>
bool ReadRecordValue(const nlohmann::json& data, const std::string& fileName, T& out, std::vector<std::string>& errors) {
  return detail::ReadRecordValue(RecordTraits<T>::Info(), &out, data, fileName, errors);
}

}  // namespace np
