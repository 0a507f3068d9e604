// Animation clips: key frames of named child transforms (position, rotation, scale, active state,
// material colour) and key-frame events that call a named operation on the animated object.
//
// Clip data (a file under assets/animation/, or inline in a controller):
//   { "length": 1.2,                                   // seconds; default: the last key or event
//     "curves": [ { "path": "Body/Head", "property": "rotation", "step": false,
//                   "keys": [ [0, [0, 0, 0]], [0.6, [10, 0, 0]] ] } ],   // Euler degrees
//     "events": [ { "time": 0.3, "function": "PlayStep", "sound": "sounds/steps/wood_1.ogg" } ] }
// "property" is position | rotation | scale | active | color; the path "" is the object itself.
// An event passes at most one of "float", "int", "text", "sound" or "sounds" (a list).
// Errors name the file and the field: "curves[0].keys[2]: expected [x, y, z] for property \"position\"".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/types.hpp"
#include "engine/scene/registry.hpp"

namespace np {

class LoadContext;

enum class CurveProperty { Position, Rotation, Scale, Active, Color };

struct Keyframe {
  float time = 0;
  Vec4 value{0};  // xyz; a rotation as a quaternion (x, y, z, w); active as 0/1; a colour as rgba
};

struct AnimationCurve {
  std::string path;
  CurveProperty property = CurveProperty::Position;
  bool step = false;  // hold each key until the next instead of interpolating
  std::vector<Keyframe> keys;  // sorted by time, at least one

  // The value at `time`; `hint` remembers the last key index between calls (any value is safe).
  Vec4 Evaluate(float time, size_t& hint) const;
};

struct AnimationEvent {
  float time = 0;
  std::string function;
  OperationArg arg = OperationArg::None;
  OperationArgs args;
  std::vector<std::string> soundPaths;  // as named in the data
};

// The lengths a clip may have when it gives one (0 is an instant clip).
inline constexpr float kMinClipLength = 0.001f;
inline constexpr float kMaxClipLength = 3600.0f;

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // Reads a clip file; answers none on bad data and appends "<file>: <field path>: <message>".
  static std::shared_ptr<AnimationClip> LoadFile(const std::string& assetPath, std::vector<std::string>& errors);
  // Reads a clip written inline in other data, reporting through `ctx`; answers none on any error.
  static std::shared_ptr<AnimationClip> ReadInline(const nlohmann::json& data, LoadContext& ctx);
};

// What a renderer implements so that clips can animate its material colour.
class AnimatedColorTarget {
 public:
  virtual ~AnimatedColorTarget() = default;
  virtual void SetAnimatedColor(const Color& color) = 0;
};

}  // namespace np
