/*
 * Turns animation controller data (JSON) into AnimatorController objects whose names have become
 * indices. The records at the end first fill the structs with names as text. ResolveNames then
 * runs on the whole controller and looks up states, parameters and conditions. Problems are
 * gathered in an error list, and a controller whose reading added an error is dropped. Clip files
 * and controller files each have a cache keyed by path, so loading a path again returns the same
 * shared object until ClearAnimationCache empties both.
 */
#include "engine/animation/animator_controller.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/scene/record.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {
using json = nlohmann::json;

// The first match wins, which ResolveNames relies on to spot duplicate names; -1 means no such
// state.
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

// Created on first use, so it does not depend on the initialization order of other globals. The
// key is the path exactly as written, so two spellings of one path would be two entries.
std::unordered_map<std::string, std::shared_ptr<AnimationClip>>& ClipFiles() {
  static std::unordered_map<std::string, std::shared_ptr<AnimationClip>> cache;
  return cache;
}
std::unordered_map<std::string, std::shared_ptr<AnimatorController>>& Controllers() {
  static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> cache;
  return cache;
}

// Only a successful load is cached; a path that failed is tried again on the next call.
std::shared_ptr<AnimationClip> LoadClipFile(const std::string& path, std::vector<std::string>& errors) {
  if (auto it = ClipFiles().find(path); it != ClipFiles().end()) return it->second;
  if (Assets::Resolve(path).empty()) {
    errors.push_back(path + ": clip file not found");
    return nullptr;
  }
  auto clip = AnimationClip::LoadFile(path, errors);
  if (clip) ClipFiles()[path] = clip;
  return clip;
}

// Splits a condition into operator, parameter index and threshold. "Speed>0.5" gives Greater, the
// index of "Speed" and 0.5, while a plain "Walk" leaves out.op at the caller's initial value. The
// parameters of c must already be filled. After a leading '!' no comparison is looked for, so the
// rest of the text is taken whole as a name.
bool ParseCondition(const std::string& text, const AnimatorController& c, AnimatorCondition& out, std::string& error) {
  std::string name = text;
  if (!name.empty() && name[0] == '!') {
    out.op = AnimatorCondition::Op::IsFalse;
    name = name.substr(1);
  } else if (const size_t p = name.find_first_of("<>"); p != std::string::npos) {
    out.op = name[p] == '>' ? AnimatorCondition::Op::Greater : AnimatorCondition::Op::Less;
    const std::string number = name.substr(p + 1);
    // "Speed > 0.5" leaves "Speed " here; the loop below trims the trailing space before the
    // lookup.
    name = name.substr(0, p);
    char* end = nullptr;
    out.threshold = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot use, so "0.5x" leaves end on the 'x' and is
    // refused. The empty text needs its own test, because there end already points at the
    // terminator.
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
  // Floats and ints need a comparison, and bools and triggers must not have one. A trigger can
  // only be tested for being set, so "!Attack" is refused when Attack is a trigger.
  if (numeric != compares || (type == AnimatorParameterType::Trigger && out.op == AnimatorCondition::Op::IsFalse)) {
    error = "condition \"" + text + "\" does not suit the parameter's kind";
    return false;
  }
  return true;
}

// "parameters": { "Walk": "bool", "Speed": "float" }, in the order written.
struct ParameterMap {
  static std::string TypeName() { return "parameters (name: bool, trigger, float or int)"; }
  // A bad entry does not stop the loop, so one read reports every wrong kind before it returns
  // false.
  static bool Read(const json& v, std::vector<AnimatorParameter>& out, LoadContext& ctx) {
    if (!v.is_object()) {
      ctx.Error("expected an object of parameter names and kinds, got " + detail::DescribeJson(v));
      return false;
    }
    static constexpr std::pair<const char*, AnimatorParameterType> kKinds[] = {
        {"bool", AnimatorParameterType::Bool}, {"trigger", AnimatorParameterType::Trigger},
        {"float", AnimatorParameterType::Float}, {"int", AnimatorParameterType::Int}};
    out.clear();
    bool ok = true;
    for (const auto& [name, kind] : v.items()) {
      // The is_string test must come first, since get<std::string> throws on a value of another
      // type.
      const auto* found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [&](const auto& k) { return kind.is_string() && kind.get<std::string>() == k.first; });
      if (found == std::end(kKinds)) {
        ErrorAt(ctx, name, "expected bool, trigger, float or int, got " + detail::DescribeJson(kind));
        ok = false;
        continue;
      }
      out.push_back({name, found->second, 0});
    }
    return ok;
  }
  static void Write(const std::vector<AnimatorParameter>& in, json& j, SaveContext&) {
    // Indexed by the enum's value, so the order must match AnimatorParameterType.
    static const char* kNames[] = {"bool", "trigger", "float", "int"};
    j = json::object();
    for (const auto& p : in) j[p.name] = kNames[static_cast<int>(p.type)];
  }
};

// A state's clip: a clip file's path (read once and shared) or a clip written inline.
struct ClipFileOrInline {
  static std::string TypeName() { return "clip (a clip file's path or an inline clip)"; }
  // Null is valid and gives a state without a clip. An inline clip becomes its own object and
  // bypasses the cache, while a path goes through it.
  static bool Read(const json& v, std::shared_ptr<AnimationClip>& out, LoadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (v.is_object()) {
      out = AnimationClip::ReadInline(v, ctx);
      return out != nullptr;
    }
    if (!v.is_string()) {
      ctx.Error("expected a clip file's path or an inline clip, got " + detail::DescribeJson(v));
      return false;
    }
    std::vector<std::string> errors;
    out = LoadClipFile(v.get<std::string>(), errors);
    for (const std::string& e : errors) ctx.Error(e);
    return out != nullptr;
  }
  static void Write(const std::shared_ptr<AnimationClip>& in, json& j, SaveContext&) {
    j = in ? json(in->name) : json(nullptr);
  }
};

// "when": one condition or a list of them.
struct ConditionTexts {
  static std::string TypeName() { return "condition or list of conditions"; }
  static bool Read(const json& v, std::vector<std::string>& out, LoadContext& ctx) {
    if (v.is_string()) {
      out = {v.get<std::string>()};
      return true;
    }
    // all_of holds for an empty list, so [] passes here as "no conditions"; the transition's own
    // check then insists on an exit time.
    if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); })) {
      out = v.get<std::vector<std::string>>();
      return true;
    }
    ctx.Error("expected a condition or a list of conditions, got " + detail::DescribeJson(v));
    return false;
  }
  static void Write(const std::vector<std::string>& in, json& j, SaveContext&) { j = in; }
};

// Names in a controller are resolved once every state and parameter is known; a transition that
// cannot be resolved is left out (the controller is refused anyway, since its error was reported).
bool ResolveNames(AnimatorController& c, LoadContext& ctx) {
  // Everything below may assume at least one state, including the fallback to index 0 for the
  // default.
  if (c.states.empty()) {
    ErrorAt(ctx, "states", "a controller needs a non-empty list \"states\"");
    return false;
  }
  for (size_t i = 0; i < c.states.size(); ++i) {
    AnimatorState& st = c.states[i];
    const std::string at = "states[" + std::to_string(i) + "]";
    // With "Idle" at 0 and 2, FindState returns 0 when i is 2, so the later one is reported.
    if (c.FindState(st.name) != static_cast<int>(i)) ErrorAt(ctx, at, "duplicate state \"" + st.name + "\"");
    // Relies on c.name, which both loaders set before reading. Controller "cat" with state
    // "Attack" names the clip "cat#Attack"; a clip that has a name keeps it.
    if (st.clip && st.clip->name.empty()) st.clip->name = c.name + "#" + st.name;
    if (st.speedParameterName.empty()) continue;
    st.speedParameter = c.FindParameter(st.speedParameterName);
    if (st.speedParameter < 0 || c.parameters[static_cast<size_t>(st.speedParameter)].type != AnimatorParameterType::Float) {
      ErrorAt(ctx, at + ".speedParameter", "\"" + st.speedParameterName + "\" is not a float parameter");
      st.speedParameter = -1;
    }
  }
  // An unknown name is reported, and index 0 is then used so that defaultState is still a valid
  // index.
  c.defaultState = c.defaultStateName.empty() ? 0 : c.FindState(c.defaultStateName);
  if (c.defaultState < 0) {
    ErrorAt(ctx, "defaultState", "must name one of the states, got \"" + c.defaultStateName + "\"");
    c.defaultState = 0;
  }
  std::vector<AnimatorTransition> kept;
  for (size_t i = 0; i < c.transitions.size(); ++i) {
    AnimatorTransition& t = c.transitions[i];
    const std::string at = "transitions[" + std::to_string(i) + "]";
    bool ok = true;
    t.from = t.fromName == "Any" ? -1 : c.FindState(t.fromName);
    // -1 stands both for "Any" and for a name that was not found, so the text has to be checked to
    // tell them apart.
    if (t.fromName != "Any" && t.from < 0)
      ok = false, ErrorAt(ctx, at + ".from", "must name a state or \"Any\", got \"" + t.fromName + "\"");
    t.to = c.FindState(t.toName);
    if (t.to < 0) ok = false, ErrorAt(ctx, at + ".to", "must name a state, got \"" + t.toName + "\"");
    t.conditions.clear();
    for (size_t k = 0; k < t.when.size(); ++k) {
      // Must be a fresh object each time: ParseCondition does not set op for a plain name and
      // counts on the initial IsTrue.
      AnimatorCondition condition;
      std::string error;
      if (ParseCondition(t.when[k], c, condition, error))
        t.conditions.push_back(condition);
      else
        ok = false, ErrorAt(ctx, at + ".when" + (t.when.size() > 1 ? "[" + std::to_string(k) + "]" : ""), error);
    }
    if (ok) kept.push_back(std::move(t));
  }
  // "Any" transitions are tried before those of the current state.
  std::stable_partition(kept.begin(), kept.end(), [](const AnimatorTransition& t) { return t.from < 0; });
  // The partition is stable, so both groups keep their written order: Idle, Any, Walk, Any becomes
  // Any, Any, Idle, Walk.
  c.transitions = std::move(kept);
  return true;
}

}  // namespace

// Builds a new controller on every call and does not touch the controller cache.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& data, const std::string& name,
                                                                 std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so only growth during this read counts as
  // failure. This also catches errors reported by ResolveNames while it still returned true.
  const size_t before = errors.size();
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  const bool usable = ReadRecordValue(data, name, *c, errors);
  if (!usable || errors.size() != before) return nullptr;
  return c;
}

// Callers with the same path receive the same object, so a change made through one pointer shows
// for all of them. A failed read is not stored and will be repeated.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& assetPath, std::vector<std::string>& errors) {
  if (auto it = Controllers().find(assetPath); it != Controllers().end()) return it->second;
  const size_t before = errors.size();
  auto c = std::make_shared<AnimatorController>();
  c->name = assetPath;
  const bool usable = ReadRecordFile(assetPath, *c, errors);
  if (!usable || errors.size() != before) return nullptr;
  Controllers()[assetPath] = c;
  return c;
}

// Load has no way to hand back messages, so they go to the log and the caller just gets null.
std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& path) {
  std::vector<std::string> errors;
  auto c = AnimatorController::LoadFile(path, errors);
  for (const auto& e : errors) Log::Error("Animation controller ", e);
  return c;
}

NP_RECORD(AnimatorState) {
  type.RequiredField("name", &AnimatorState::name)
      .FieldAs<ClipFileOrInline>("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("loop", &AnimatorState::loop)
      .Field("speedParameter", &AnimatorState::speedParameterName);
}

NP_RECORD(AnimatorTransition) {
  type.RequiredField("from", &AnimatorTransition::fromName)
      .RequiredField("to", &AnimatorTransition::toName)
      .FieldAs<ConditionTexts>("when", &AnimatorTransition::when)
      .Field("exitTime", &AnimatorTransition::exitTime)
      .Field("toSelf", &AnimatorTransition::toSelf)
      .Field("duration", &AnimatorTransition::duration)
      .AfterRead([](AnimatorTransition& t, LoadContext& ctx) {
        // Written as a negated >= so that NaN is refused along with negative numbers.
        if (!(t.duration >= 0)) {
          ErrorAt(ctx, "duration", "must be a cross-fade time in seconds >= 0, got " + std::to_string(t.duration));
          return false;
        }
        // Exactly -1 is the marker for "no exit time" and passes; another negative value such as
        // -0.5 is an error.
        if (t.exitTime < 0 && t.exitTime != -1) {
          ErrorAt(ctx, "exitTime", "must be a normalized time >= 0, got " + std::to_string(t.exitTime));
          return false;
        }
        // An exit time of 0 is enough to pass; without either one the transition would have
        // nothing to wait for.
        if (t.when.empty() && t.exitTime < 0) {
          ctx.Error("a transition needs conditions (\"when\") or an \"exitTime\"");
          return false;
        }
        return true;
      });
}

// ResolveNames is attached after the fields because transitions and conditions refer to states and
// parameters, which must all be read first.
NP_RECORD(AnimatorController) {
  type.FieldAs<ParameterMap>("parameters", &AnimatorController::parameters)
      .Field("defaultState", &AnimatorController::defaultStateName)
      .RequiredField("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions)
      .AfterRead(ResolveNames);
}

// Only the caches' own references are dropped. Clips and controllers still held elsewhere stay
// alive, and the next load creates new objects beside them.
void ClearAnimationCache() {
  ClipFiles().clear();
  Controllers().clear();
}

}  // namespace np
