#include "engine/animation/animator_controller.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {
using json = nlohmann::json;

int AnimatorController::FindState(std::string_view state) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

namespace {

std::unordered_map<std::string, std::shared_ptr<AnimationClip>>& ClipFiles() {
  static std::unordered_map<std::string, std::shared_ptr<AnimationClip>> cache;
  return cache;
}
std::unordered_map<std::string, std::shared_ptr<AnimatorController>>& Controllers() {
  static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> cache;
  return cache;
}

std::shared_ptr<AnimationClip> LoadClipFile(const std::string& path, std::vector<std::string>& errors) {
  if (auto it = ClipFiles().find(path); it != ClipFiles().end()) return it->second;
  const std::string full = Assets::Resolve(path);
  if (full.empty()) {
    errors.push_back(path + ": clip file not found");
    return nullptr;
  }
  json data;
  std::string err;
  if (!SceneLoader::ReadJsonFile(full, data, err)) {
    errors.push_back(path + ": " + err);
    return nullptr;
  }
  auto clip = AnimationClip::FromJson(data, path, path + ": ", errors);
  if (clip) ClipFiles()[path] = clip;
  return clip;
}

bool ParseCondition(const std::string& text, const AnimatorController& c, AnimatorCondition& out, std::string& error) {
  std::string name = text;
  if (!name.empty() && name[0] == '!') {
    out.op = AnimatorCondition::Op::IsFalse;
    name = name.substr(1);
  } else if (const size_t p = name.find_first_of("<>"); p != std::string::npos) {
    out.op = name[p] == '>' ? AnimatorCondition::Op::Greater : AnimatorCondition::Op::Less;
    const std::string number = name.substr(p + 1);
    name = name.substr(0, p);
    char* end = nullptr;
    out.threshold = std::strtof(number.c_str(), &end);
    if (number.empty() || *end != '\0') {
      error = "condition \"" + text + "\" has no number after its comparison";
      return false;
    }
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  out.parameter = c.FindParameter(name);
  if (out.parameter < 0) {
    error = "condition \"" + text + "\" names unknown parameter \"" + name + "\"";
    return false;
  }
  const auto type = c.parameters[static_cast<size_t>(out.parameter)].type;
  const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
  const bool compares = out.op == AnimatorCondition::Op::Greater || out.op == AnimatorCondition::Op::Less;
  if (numeric != compares || (type == AnimatorParameterType::Trigger && out.op == AnimatorCondition::Op::IsFalse)) {
    error = "condition \"" + text + "\" does not suit the parameter's kind";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& data, const std::string& name,
                                                                 std::vector<std::string>& errors) {
  const size_t before = errors.size();
  const std::string where = name + ": ";
  if (!data.is_object()) {
    errors.push_back(where + "a controller must be a JSON object");
    return nullptr;
  }
  for (auto& [key, v] : data.items())
    if (key != "parameters" && key != "defaultState" && key != "states" && key != "transitions")
      errors.push_back(where + "unknown controller property \"" + key + "\"");
  auto c = std::make_shared<AnimatorController>();
  c->name = name;

  if (data.contains("parameters")) {
    const json& ps = data["parameters"];
    if (!ps.is_object()) errors.push_back(where + "\"parameters\" must map names to bool, trigger, float or int");
    else
      for (auto& [pname, kind] : ps.items()) {
        AnimatorParameter p;
        p.name = pname;
        const std::string k = kind.is_string() ? kind.get<std::string>() : "";
        if (k == "bool") p.type = AnimatorParameterType::Bool;
        else if (k == "trigger") p.type = AnimatorParameterType::Trigger;
        else if (k == "float") p.type = AnimatorParameterType::Float;
        else if (k == "int") p.type = AnimatorParameterType::Int;
        else {
          errors.push_back(where + "parameter \"" + pname + "\" must be bool, trigger, float or int");
          continue;
        }
        c->parameters.push_back(std::move(p));
      }
  }

  if (!data.contains("states") || !data["states"].is_array() || data["states"].empty()) {
    errors.push_back(where + "a controller needs a non-empty list \"states\"");
    return nullptr;
  }
  for (size_t i = 0; i < data["states"].size(); ++i) {
    const json& s = data["states"][i];
    const std::string at = where + "states[" + std::to_string(i) + "]: ";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      errors.push_back(at + "a state needs a \"name\"");
      continue;
    }
    AnimatorState st;
    st.name = s["name"].get<std::string>();
    if (c->FindState(st.name) >= 0) errors.push_back(at + "duplicate state \"" + st.name + "\"");
    for (auto& [key, v] : s.items()) {
      if (key == "name") continue;
      if (key == "clip") {
        if (v.is_string()) st.clip = LoadClipFile(v.get<std::string>(), errors);
        else if (v.is_object()) st.clip = AnimationClip::FromJson(v, name + "#" + st.name, at + "clip: ", errors);
        else if (!v.is_null()) errors.push_back(at + "\"clip\" must be a clip file's path or an inline clip");
      } else if (key == "speed") {
        if (v.is_number()) st.speed = v.get<float>();
        else errors.push_back(at + "\"speed\" must be a number");
      } else if (key == "loop") {
        if (v.is_boolean()) st.loop = v.get<bool>();
        else errors.push_back(at + "\"loop\" must be a bool");
      } else if (key == "speedParameter") {
        st.speedParameter = v.is_string() ? c->FindParameter(v.get<std::string>()) : -1;
        if (st.speedParameter < 0 ||
            c->parameters[static_cast<size_t>(st.speedParameter)].type != AnimatorParameterType::Float)
          errors.push_back(at + "\"speedParameter\" must name a float parameter");
      } else {
        errors.push_back(at + "unknown state property \"" + key + "\"");
      }
    }
    c->states.push_back(std::move(st));
  }

  if (data.contains("defaultState")) {
    const json& d = data["defaultState"];
    c->defaultState = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
    if (c->defaultState < 0) {
      errors.push_back(where + "\"defaultState\" must name one of the states");
      c->defaultState = 0;
    }
  }

  if (data.contains("transitions")) {
    const json& ts = data["transitions"];
    if (!ts.is_array()) errors.push_back(where + "\"transitions\" must be a list");
    else
      for (size_t i = 0; i < ts.size(); ++i) {
        const json& t = ts[i];
        const std::string at = where + "transitions[" + std::to_string(i) + "]: ";
        if (!t.is_object()) {
          errors.push_back(at + "a transition must be an object");
          continue;
        }
        AnimatorTransition tr;
        bool ok = true;
        for (auto& [key, v] : t.items()) {
          if (key == "from") {
            const std::string f = v.is_string() ? v.get<std::string>() : "";
            tr.from = f == "Any" ? -1 : c->FindState(f);
            if (f != "Any" && tr.from < 0) ok = false, errors.push_back(at + "\"from\" must name a state or \"Any\"");
          } else if (key == "to") {
            tr.to = v.is_string() ? c->FindState(v.get<std::string>()) : -1;
            if (tr.to < 0) ok = false, errors.push_back(at + "\"to\" must name a state");
          } else if (key == "when") {
            const json list = v.is_string() ? json::array({v}) : v;
            if (!list.is_array()) {
              ok = false;
              errors.push_back(at + "\"when\" must be a condition or a list of conditions");
              continue;
            }
            for (const json& cond : list) {
              AnimatorCondition ac;
              std::string err;
              if (!cond.is_string() || !ParseCondition(cond.get<std::string>(), *c, ac, err)) {
                ok = false;
                errors.push_back(at + (err.empty() ? "a condition must be text" : err));
                continue;
              }
              tr.conditions.push_back(ac);
            }
          } else if (key == "exitTime") {
            if (v.is_number() && v.get<float>() >= 0) tr.exitTime = v.get<float>();
            else ok = false, errors.push_back(at + "\"exitTime\" must be a normalized time >= 0");
          } else if (key == "toSelf") {
            if (v.is_boolean()) tr.toSelf = v.get<bool>();
            else ok = false, errors.push_back(at + "\"toSelf\" must be a bool");
          } else {
            ok = false;
            errors.push_back(at + "unknown transition property \"" + key + "\"");
          }
        }
        if (!t.contains("from") || !t.contains("to")) {
          ok = false;
          errors.push_back(at + "a transition needs \"from\" and \"to\"");
        }
        if (ok && tr.conditions.empty() && tr.exitTime < 0) {
          ok = false;
          errors.push_back(at + "a transition needs conditions (\"when\") or an \"exitTime\"");
        }
        if (ok) c->transitions.push_back(std::move(tr));
      }
  }
  // "Any" transitions are tried before those of the current state.
  std::stable_partition(c->transitions.begin(), c->transitions.end(), [](const AnimatorTransition& t) { return t.from < 0; });
  if (errors.size() != before) return nullptr;
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& assetPath, std::vector<std::string>& errors) {
  if (auto it = Controllers().find(assetPath); it != Controllers().end()) return it->second;
  const std::string full = Assets::Resolve(assetPath);
  if (full.empty()) {
    errors.push_back(assetPath + ": controller file not found");
    return nullptr;
  }
  json data;
  std::string err;
  if (!SceneLoader::ReadJsonFile(full, data, err)) {
    errors.push_back(assetPath + ": " + err);
    return nullptr;
  }
  auto c = FromJson(data, assetPath, errors);
  if (c) Controllers()[assetPath] = c;
  return c;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& path) {
  std::vector<std::string> errors;
  auto c = AnimatorController::LoadFile(path, errors);
  for (const auto& e : errors) Log::Error("Animation controller ", e);
  return c;
}

void ClearAnimationCache() {
  ClipFiles().clear();
  Controllers().clear();
}

}  // namespace np
