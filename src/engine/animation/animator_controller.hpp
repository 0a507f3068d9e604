// An animation controller: parameters, named states with their clips, and the transitions
// between them. Authored as a file under assets/animation/ and shared by every Animator using it.
//
//   { "parameters": { "Walk": "bool", "Attack": "trigger", "Speed": "float" },
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "animation/cat_idle.clip.json", "loop": true },
//                 { "name": "Attack", "clip": { ...inline clip... }, "speed": 1.5 } ],
//     "transitions": [ { "from": "Idle", "to": "Walk", "when": ["Walk"] },
//                      { "from": "Walk", "to": "Idle", "when": ["!Walk"] },
//                      { "from": "Any", "to": "Attack", "when": ["Attack"] },
//                      { "from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.2 } ] }
// Conditions: "Name" (bool true or trigger set), "!Name" (bool false), "Name>0.5", "Name<0.5"
// (floats and ints). A transition fires when all its conditions hold and, with an exit time, once
// the state's normalized time has reached it; the triggers it used are then reset. A transition
// with a "duration" (seconds, default 0: instant) cross-fades: see Animator. "Any" transitions are tried first and never restart the current state unless
// "toSelf" is true.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;
};

struct AnimatorCondition {
  enum class Op { IsTrue, IsFalse, Greater, Less };
  int parameter = -1;
  Op op = Op::IsTrue;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1;  // normalized; -1 for none
  bool toSelf = false;
  float duration = 0;  // cross-fade, seconds
  // As written in data; the controller resolves them into the fields above once it is read.
  std::string fromName, toName;
  std::vector<std::string> when;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // none for an empty state
  float speed = 1;
  bool loop = false;
  int speedParameter = -1;  // a float parameter multiplying the speed
  std::string speedParameterName;  // as written in data
  float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
  std::string defaultStateName;  // as written in data ("" for the first state)

  int FindState(std::string_view state) const;
  int FindParameter(std::string_view parameter) const;

  // Reads a controller file (clip files it names are read too); none with errors on bad data.
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& assetPath, std::vector<std::string>& errors);
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, const std::string& name,
                                                      std::vector<std::string>& errors);
};

template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<AnimatorController> Load(const std::string& path);
};

void ClearAnimationCache();

}  // namespace np

NP_DECLARE_RECORD(np::AnimatorState)
NP_DECLARE_RECORD(np::AnimatorTransition)
NP_DECLARE_RECORD(np::AnimatorController)
