/*
 * Turns untrusted JSON text into a list of checked touches. Parse works at two levels: a fault in
 * the message as a whole sets error and returns false, while a fault in one entry adds a line to
 * skipped and moves on to the next. A true result can therefore come with an empty list.
 */
#include "engine/input/touch_message.hpp"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.hpp"

namespace np {

bool TouchMessage::Parse(std::string_view text, TouchMessage& out, std::string& error,
                         std::vector<std::string>& skipped) {
  // Cleared before any check, so a rejected message leaves no touches from an earlier one. The
  // skipped list is only appended to.
  out.touches.clear();
  // A touch message is a small flat record: anything deep or long is not one.
  if (const std::string limit = CheckJsonText(text, {.maxDepth = 8, .maxBytes = 64 * 1024}); !limit.empty()) {
    error = limit;
    return false;
  }
  // With exceptions turned off, bad syntax comes back as a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("touches") || !doc["touches"].is_array()) {
    error = "expected an object with a \"touches\" list";
    return false;
  }
  const auto& list = doc["touches"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& t = list[i];
    // Counts positions in the message, not in out.touches, so the numbers still match after a
    // skip.
    const std::string where = "touch " + std::to_string(i);
    if (!t.is_object()) {
      skipped.push_back(where + ": not an object");
      continue;
    }
    auto number = [&](const char* key, float& value) {
      // doc is const, and indexing a const object with an absent key is not allowed, so contains
      // has to come first.
      if (!t.contains(key) || !t[key].is_number()) return false;
      const double d = t[key].get<double>();
      if (!std::isfinite(d) || std::abs(d) > 1e7) return false;  // nan, infinities, absurd pixels
      value = static_cast<float>(d);
      return true;
    };
    MessageTouch touch;
    if (!t.contains("id") || !t["id"].is_number_integer()) {
      skipped.push_back(where + ": \"id\" is not an integer");
      continue;
    }
    const auto id = t["id"].get<int64_t>();
    if (id < 0 || id > 1'000'000) {
      skipped.push_back(where + ": \"id\" " + std::to_string(id) + " is out of range");
      continue;
    }
    touch.id = static_cast<int>(id);
    if (!number("x", touch.x) || !number("y", touch.y)) {
      skipped.push_back(where + ": \"x\" and \"y\" must be finite pixel positions");
      continue;
    }
    if (!t.contains("phase") || !t["phase"].is_string()) {
      skipped.push_back(where + ": \"phase\" is not a text");
      continue;
    }
    touch.phase = t["phase"].get<std::string>();
    if (touch.phase != "Began" && touch.phase != "Moved" && touch.phase != "Ended" && touch.phase != "Canceled" &&
        touch.phase != "Stationary") {
      skipped.push_back(where + ": unknown phase \"" + touch.phase.substr(0, 32) + "\"");
      continue;
    }
    out.touches.push_back(std::move(touch));
  }
  return true;
}

}  // namespace np
