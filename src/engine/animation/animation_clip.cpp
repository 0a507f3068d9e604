#include "engine/animation/animation_clip.hpp"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.hpp"

namespace np {
using json = nlohmann::json;

Vec4 AnimationCurve::Evaluate(float time, size_t& hint) const {
  const size_t n = keys.size();
  if (n == 0) return Vec4(0);
  if (time <= keys.front().time || n == 1) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Playback moves forward: start from the last key used.
  size_t i = hint < n - 1 ? hint : 0;
  if (keys[i].time > time) i = 0;
  while (i + 1 < n - 1 && keys[i + 1].time <= time) ++i;
  hint = i;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  if (step) return a.value;
  const float span = b.time - a.time;
  const float t = span > 0 ? (time - a.time) / span : 1.0f;
  if (property == CurveProperty::Rotation) {
    const Quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
    const Quat qb(b.value.w, b.value.x, b.value.y, b.value.z);
    const Quat q = glm::slerp(qa, qb, t);
    return {q.x, q.y, q.z, q.w};
  }
  return a.value + (b.value - a.value) * t;
}

namespace {

bool ReadProperty(const std::string& s, CurveProperty& out) {
  static const std::pair<const char*, CurveProperty> names[] = {{"position", CurveProperty::Position},
                                                                {"rotation", CurveProperty::Rotation},
                                                                {"scale", CurveProperty::Scale},
                                                                {"active", CurveProperty::Active},
                                                                {"color", CurveProperty::Color}};
  for (auto& [n, p] : names)
    if (s == n) {
      out = p;
      return true;
    }
  return false;
}

bool AllNumbers(const json& v, size_t a, size_t b) {
  if (!v.is_array() || v.size() < a || v.size() > b) return false;
  for (auto& e : v)
    if (!e.is_number()) return false;
  return true;
}

// A key's value for a property; answers false on a value of the wrong shape.
bool ReadValue(const json& v, CurveProperty p, Vec4& out) {
  switch (p) {
    case CurveProperty::Position:
    case CurveProperty::Scale:
      if (p == CurveProperty::Scale && v.is_number()) {
        out = Vec4(v.get<float>());
        return true;
      }
      if (!AllNumbers(v, 3, 3)) return false;
      out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 0);
      return true;
    case CurveProperty::Rotation: {
      Quat q;
      if (v.is_object() && v.contains("quat") && AllNumbers(v["quat"], 4, 4)) {
        const json& a = v["quat"];
        q = glm::normalize(Quat(a[3].get<float>(), a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
      } else if (AllNumbers(v, 3, 3)) {
        q = QuatFromEuler({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
      } else {
        return false;
      }
      out = Vec4(q.x, q.y, q.z, q.w);
      return true;
    }
    case CurveProperty::Active:
      if (!v.is_boolean()) return false;
      out = Vec4(v.get<bool>() ? 1.0f : 0.0f);
      return true;
    case CurveProperty::Color: {
      if (AllNumbers(v, 3, 4)) {
        out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
        return true;
      }
      if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
          auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
          out = Vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

const char* Expected(CurveProperty p) {
  switch (p) {
    case CurveProperty::Position: return "[x, y, z]";
    case CurveProperty::Scale: return "[x, y, z] or a number";
    case CurveProperty::Rotation: return "Euler degrees [x, y, z] or {\"quat\": [x, y, z, w]}";
    case CurveProperty::Active: return "true or false";
    case CurveProperty::Color: return "[r, g, b(, a)] or \"#rrggbb(aa)\"";
  }
  return "";
}

std::string Short(const json& v) {
  std::string s = v.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

bool ReadEvent(const json& e, AnimationEvent& out, const std::string& where, std::vector<std::string>& errors) {
  if (!e.is_object()) {
    errors.push_back(where + "an event must be an object");
    return false;
  }
  bool ok = true;
  for (auto& [key, v] : e.items()) {
    if (key == "time") {
      if (v.is_number() && v.get<float>() >= 0) out.time = v.get<float>();
      else ok = false, errors.push_back(where + "event \"time\" must be a number of seconds >= 0");
    } else if (key == "function") {
      if (v.is_string() && !v.get<std::string>().empty()) out.function = v.get<std::string>();
      else ok = false, errors.push_back(where + "event \"function\" must name an operation");
    } else if (key == "float" || key == "int" || key == "text" || key == "sound" || key == "sounds") {
      if (out.arg != OperationArg::None) {
        errors.push_back(where + "an event passes one argument at most");
        ok = false;
      }
      if (key == "float" && v.is_number()) {
        out.arg = OperationArg::Float;
        out.args.number = v.get<float>();
      } else if (key == "int" && v.is_number_integer()) {
        out.arg = OperationArg::Int;
        out.args.number = static_cast<float>(v.get<int>());
      } else if (key == "text" && v.is_string()) {
        out.arg = OperationArg::Text;
        out.args.text = v.get<std::string>();
      } else if (key == "sound" && v.is_string()) {
        out.arg = OperationArg::Sound;
        out.soundPaths = {v.get<std::string>()};
      } else if (key == "sounds" && v.is_array() && std::all_of(v.begin(), v.end(), [](const json& s) { return s.is_string(); })) {
        out.arg = OperationArg::SoundList;
        for (auto& s : v) out.soundPaths.push_back(s.get<std::string>());
      } else {
        errors.push_back(where + "event \"" + key + "\" has a value of the wrong kind: " + Short(v));
        ok = false;
      }
    } else {
      errors.push_back(where + "unknown event property \"" + key + "\"");
      ok = false;
    }
  }
  if (out.function.empty() && ok) {
    errors.push_back(where + "an event needs a \"function\"");
    ok = false;
  }
  for (const std::string& p : out.soundPaths) {
    if (Assets::Resolve(p).empty()) {
      errors.push_back(where + "event \"" + out.function + "\": sound \"" + p + "\" not found");
      ok = false;
      continue;
    }
    auto clip = LoadAudioClip(p);
    if (!clip) {
      errors.push_back(where + "event \"" + out.function + "\": sound \"" + p + "\" cannot be read");
      ok = false;
    }
    out.args.sounds.push_back(std::move(clip));
  }
  return ok;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& data, const std::string& name, const std::string& where,
                                                       std::vector<std::string>& errors) {
  const size_t before = errors.size();
  if (!data.is_object()) {
    errors.push_back(where + "a clip must be an object");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  float last = 0;
  bool hasLength = false;
  for (auto& [key, v] : data.items()) {
    if (key == "length") {
      if (v.is_number() && v.get<float>() >= 0) {
        clip->length = v.get<float>();
        hasLength = true;
      } else {
        errors.push_back(where + "\"length\" must be a number of seconds >= 0");
      }
    } else if (key == "curves") {
      if (!v.is_array()) {
        errors.push_back(where + "\"curves\" must be a list");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        const std::string at = where + "curves[" + std::to_string(i) + "]: ";
        if (!c.is_object()) {
          errors.push_back(at + "a curve must be an object");
          continue;
        }
        AnimationCurve curve;
        bool ok = true;
        for (auto& [ck, cv] : c.items()) {
          if (ck == "path") {
            if (cv.is_string()) curve.path = cv.get<std::string>();
            else ok = false, errors.push_back(at + "\"path\" must be text");
          } else if (ck == "property") {
            if (!cv.is_string() || !ReadProperty(cv.get<std::string>(), curve.property))
              ok = false, errors.push_back(at + "\"property\" must be position, rotation, scale, active or color");
          } else if (ck == "step") {
            if (cv.is_boolean()) curve.step = cv.get<bool>();
            else ok = false, errors.push_back(at + "\"step\" must be a bool");
          } else if (ck != "keys") {
            ok = false;
            errors.push_back(at + "unknown curve property \"" + ck + "\"");
          }
        }
        if (!ok) continue;
        if (curve.property == CurveProperty::Active) curve.step = true;
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
          errors.push_back(at + "a curve needs a non-empty list \"keys\" of [time, value]");
          continue;
        }
        for (const json& k : c["keys"]) {
          Keyframe key;
          if (!k.is_array() || k.size() != 2 || !k[0].is_number() || k[0].get<float>() < 0) {
            errors.push_back(at + "a key must be [time, value], got " + Short(k));
            ok = false;
            break;
          }
          key.time = k[0].get<float>();
          if (!ReadValue(k[1], curve.property, key.value)) {
            errors.push_back(at + "key at " + Short(k[0]) + ": expected " + Expected(curve.property) + ", got " + Short(k[1]));
            ok = false;
            break;
          }
          if (!curve.keys.empty() && key.time < curve.keys.back().time) {
            errors.push_back(at + "keys must be in time order");
            ok = false;
            break;
          }
          curve.keys.push_back(key);
        }
        if (!ok) continue;
        last = std::max(last, curve.keys.back().time);
        clip->curves.push_back(std::move(curve));
      }
    } else if (key == "events") {
      if (!v.is_array()) {
        errors.push_back(where + "\"events\" must be a list");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        AnimationEvent e;
        if (ReadEvent(v[i], e, where + "events[" + std::to_string(i) + "]: ", errors)) {
          last = std::max(last, e.time);
          clip->events.push_back(std::move(e));
        }
      }
    } else {
      errors.push_back(where + "unknown clip property \"" + key + "\"");
    }
  }
  if (!hasLength) clip->length = last;
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (errors.size() != before) return nullptr;
  return clip;
}

}  // namespace np
