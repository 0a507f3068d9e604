/*
 * Reads animation clips from JSON and samples their curves over time. Field codecs first fill
 * plain records, in which keys keep the shape the data gives them, because a value's meaning hangs
 * on the curve's property. Checks run after reading then judge each record as a whole, turn keys
 * into Vec4 values and load event sounds. Build moves the results into a clip and relies on those
 * checks, so the loaders call it once they know that no error was reported.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/record.hpp"

namespace np {

// Finds the pair of keys around `time` and blends them. No keys give a zero vector, and times
// outside the keys give the first or last value. With keys 0 at 0 s and 10 at 0.6 s, 0.15 s gives
// t = 0.25 and so 2.5.
Vec4 AnimationCurve::Evaluate(float time, size_t& hint) const {
  const size_t n = keys.size();
  if (n == 0) return Vec4(0);
  if (time <= keys.front().time || n == 1) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Playback moves forward: start from the last key used.
  size_t i = hint < n - 1 ? hint : 0;
  // The hint lies ahead of `time` after a loop or a jump back, and the forward search could not
  // reach the right key from there.
  if (keys[i].time > time) i = 0;
  while (i + 1 < n - 1 && keys[i + 1].time <= time) ++i;
  // Where two keys share a time the search passes on to the later one, so the value jumps there:
  // times 0, 1, 1, 2 at 1 s start from key 2.
  hint = i;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  if (step) return a.value;
  const float span = b.time - a.time;
  const float t = span > 0 ? (time - a.time) / span : 1.0f;
  // Keys store x, y, z, w but the Quat constructor takes w first. Slerp keeps the result a unit
  // rotation, which blending the four numbers one by one would not.
  if (property == CurveProperty::Rotation) {
    const Quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
    const Quat qb(b.value.w, b.value.x, b.value.y, b.value.z);
    const Quat q = glm::slerp(qa, qb, t);
    return {q.x, q.y, q.z, q.w};
  }
  return a.value + (b.value - a.value) * t;
}

namespace {
using json = nlohmann::json;

// A field the data may give or leave out, remembering which.
template <class T>
struct Given {
  T value{};
  bool given = false;
};

// A key's value as written, before the curve's property says what it means.
struct WrittenValue {
  enum class Kind { Number, Bool, Numbers, Quat, Text, Other } kind = Kind::Other;
  std::vector<float> numbers;  // a number, a list of numbers, or a quaternion's x, y, z, w
  bool flag = false;
  std::string text;
  std::string written;  // shortened, for messages
};

struct WrittenKey {
  float time = 0;
  WrittenValue value;
};

// Tells a missing list, an empty one and an unreadable one apart, so CheckCurve can report the
// first two and stay silent on the third, which was already reported.
struct WrittenKeys {
  std::vector<WrittenKey> list;
  bool given = false;
  bool readable = true;  // false once a key could not be read (its error was reported)
};

// An unreadable name leaves value at Position, so readable has to be looked at before value is
// used.
struct PropertyField {
  CurveProperty value = CurveProperty::Position;
  bool readable = true;  // false when the data names no property this engine animates
};

struct CurveRecord {
  std::string path;
  PropertyField property;
  bool step = false;
  WrittenKeys keys;
  AnimationCurve curve;  // built once the keys suit the property
};

// The five argument fields are wrapped in Given since a zero or empty value is still an argument:
// "float": 0 counts as passed, a missing "float" does not.
struct EventRecord {
  float time = 0;
  std::string function;
  Given<float> number;
  Given<int> integer;
  Given<std::string> text;
  Given<std::string> sound;
  Given<std::vector<std::string>> sounds;
  AnimationEvent event;  // built once the argument is known and its sounds are loaded
};

// length is a Given so that a written 0, an instant clip, differs from no length, which Build
// works out.
struct ClipRecord {
  Given<float> length;
  std::vector<CurveRecord> curves;
  std::vector<EventRecord> events;
};

}  // namespace
}  // namespace np

NP_DECLARE_RECORD(np::CurveRecord)
NP_DECLARE_RECORD(np::EventRecord)
NP_DECLARE_RECORD(np::ClipRecord)

namespace np {

template <class T>
struct FieldCodec<Given<T>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName(); }
  static bool Read(const nlohmann::json& v, Given<T>& out, LoadContext& ctx) {
    // Set before reading, so a value that fails to read still counts as written in the data.
    out.given = true;
    return FieldCodec<T>::Read(v, out.value, ctx);
  }
  static void Write(const Given<T>& in, nlohmann::json& j, SaveContext& ctx) { FieldCodec<T>::Write(in.value, j, ctx); }
};

namespace {

// Serves both reading and writing. A new CurveProperty needs a row here, or its name is refused on
// reading and written as empty text.
constexpr std::pair<const char*, CurveProperty> kProperties[] = {{"position", CurveProperty::Position},
                                                                 {"rotation", CurveProperty::Rotation},
                                                                 {"scale", CurveProperty::Scale},
                                                                 {"active", CurveProperty::Active},
                                                                 {"color", CurveProperty::Color}};

const char* PropertyText(CurveProperty p) {
  for (const auto& [name, property] : kProperties)
    if (property == p) return name;
  return "";
}

// "property": position | rotation | scale | active | color.
struct PropertyName {
  static std::string TypeName() { return "property (position, rotation, scale, active or color)"; }
  static bool Read(const json& v, PropertyField& out, LoadContext& ctx) {
    for (const auto& [name, property] : kProperties)
      if (v.is_string() && v.get<std::string>() == name) {
        out = {property, true};
        return true;
      }
    out.readable = false;
    ctx.Error("must be position, rotation, scale, active or color, got " + detail::DescribeJson(v));
    return false;
  }
  static void Write(const PropertyField& in, json& j, SaveContext&) { j = PropertyText(in.value); }
};

// Sorts a JSON value by shape alone and reports nothing, as the right error depends on the
// property. 0.5 becomes Number, [1, 2, 3] Numbers, {"quat": [0, 0, 0, 1]} Quat, and a list holding
// text Other.
WrittenValue Neutral(const json& v) {
  using Kind = WrittenValue::Kind;
  WrittenValue out;
  out.written = detail::DescribeJson(v);
  auto numbers = [](const json& list, std::vector<float>& into) {
    if (!list.is_array()) return false;
    for (const json& e : list) {
      if (!e.is_number()) return false;
      into.push_back(e.get<float>());
    }
    return true;
  };
  if (v.is_number()) {
    out.kind = Kind::Number;
    out.numbers = {v.get<float>()};
  } else if (v.is_boolean()) {
    out.kind = Kind::Bool;
    out.flag = v.get<bool>();
  } else if (v.is_string()) {
    out.kind = Kind::Text;
    out.text = v.get<std::string>();
  } else if (v.is_array()) {
    out.kind = numbers(v, out.numbers) ? Kind::Numbers : Kind::Other;
  } else if (v.is_object() && v.size() == 1 && v.contains("quat")) {
    out.kind = numbers(v["quat"], out.numbers) && out.numbers.size() == 4 ? Kind::Quat : Kind::Other;
  }
  // A list that fails part-way, such as [1, 2, "x"], has already stored 1 and 2.
  if (out.kind == Kind::Other) out.numbers.clear();
  return out;
}

json Written(const WrittenValue& w) {
  using Kind = WrittenValue::Kind;
  switch (w.kind) {
    case Kind::Number: return w.numbers.empty() ? json(0) : json(w.numbers[0]);
    case Kind::Bool: return w.flag;
    case Kind::Numbers: return w.numbers;
    case Kind::Quat: return {{"quat", w.numbers}};
    case Kind::Text: return w.text;
    case Kind::Other: break;
  }
  return nullptr;
}

// "keys": [[time, value], ...]; what a value means depends on the curve's property, so the
// values are kept as written and checked when the whole curve is read.
struct KeyList {
  static std::string TypeName() { return "list of [time, value] keys"; }
  static bool Read(const json& v, WrittenKeys& out, LoadContext& ctx) {
    out = {};
    out.given = true;
    if (!v.is_array()) {
      ctx.Error("expected a list of [time, value] keys, got " + detail::DescribeJson(v));
      out.readable = false;
      return false;
    }
    for (size_t k = 0; k < v.size(); ++k) {
      const json& key = v[k];
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || key[0].get<float>() < 0) {
        ErrorAt(ctx, "[" + std::to_string(k) + "]",
                "expected a key [time, value] with a time >= 0, got " + detail::DescribeJson(key));
        // Reading goes on after a bad key so that one load reports the other bad keys too; the
        // flag keeps the shortened list from being used as a curve.
        out.readable = false;
        continue;
      }
      out.list.push_back({key[0].get<float>(), Neutral(key[1])});
    }
    return out.readable;
  }
  static void Write(const WrittenKeys& in, json& j, SaveContext&) {
    j = json::array();
    for (const WrittenKey& k : in.list) j.push_back({k.time, Written(k.value)});
  }
};

// Answers false and leaves `out` alone unless the text is # with six or eight hex digits.
// "#ff8000" gives 255, 128 and 0 over 255, about (1, 0.5, 0), with alpha 1.
bool HexColor(const std::string& s, Vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
      s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return false;
  auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
  out = Vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
  return true;
}

// A key's value for a property; answers false on a value of the wrong kind.
bool KeyValue(const WrittenValue& w, CurveProperty p, Vec4& out) {
  using Kind = WrittenValue::Kind;
  const std::vector<float>& n = w.numbers;
  switch (p) {
    case CurveProperty::Position:
    case CurveProperty::Scale:
      if (p == CurveProperty::Scale && w.kind == Kind::Number) {
        out = Vec4(n[0]);
        return true;
      }
      if (w.kind != Kind::Numbers || n.size() != 3) return false;
      out = Vec4(n[0], n[1], n[2], 0);
      return true;
    case CurveProperty::Rotation: {
      // A written quaternion is scaled to unit length, so [0, 0, 0, 2] becomes [0, 0, 0, 1]. Both
      // forms end as quaternions, which hold an orientation and not a count of turns: Euler keys
      // of 0 and 360 degrees look alike, and a full spin needs keys in between.
      Quat q;
      if (w.kind == Kind::Quat)
        q = glm::normalize(Quat(n[3], n[0], n[1], n[2]));
      else if (w.kind == Kind::Numbers && n.size() == 3)
        q = QuatFromEuler({n[0], n[1], n[2]});
      else
        return false;
      out = Vec4(q.x, q.y, q.z, q.w);
      return true;
    }
    case CurveProperty::Active:
      if (w.kind != Kind::Bool) return false;
      out = Vec4(w.flag ? 1.0f : 0.0f);
      return true;
    case CurveProperty::Color:
      if (w.kind == Kind::Numbers && (n.size() == 3 || n.size() == 4)) {
        out = Vec4(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
        return true;
      }
      return w.kind == Kind::Text && HexColor(w.text, out);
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

std::string Seconds(float t) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(t));
  return text;
}

// Checks each key against the curve's property and builds the curve.
bool CheckCurve(CurveRecord& c, LoadContext& ctx) {
  if (!c.keys.given) {
    ctx.Error("missing field \"keys\" (" + KeyList::TypeName() + ")");
    return false;
  }
  // Both problems were reported when their fields were read; a second message would add nothing.
  if (!c.keys.readable || !c.property.readable) return false;
  // Build takes the last key of a curve without asking whether there is one.
  if (c.keys.list.empty()) {
    ErrorAt(ctx, "keys", "a curve needs at least one [time, value] key");
    return false;
  }
  AnimationCurve& curve = c.curve;
  curve.path = c.path;
  curve.property = c.property.value;
  curve.step = c.step || c.property.value == CurveProperty::Active;  // a switch has no in-between
  curve.keys.clear();
  bool ok = true;
  for (size_t k = 0; k < c.keys.list.size(); ++k) {
    const WrittenKey& w = c.keys.list[k];
    const std::string at = "keys[" + std::to_string(k) + "]";
    Keyframe key;
    key.time = w.time;
    if (!KeyValue(w.value, c.property.value, key.value)) {
      ErrorAt(ctx, at, std::string("expected ") + Expected(c.property.value) + " for property \"" +
                           PropertyText(c.property.value) + "\", got " + w.value.written);
      ok = false;
      continue;
    }
    // Equal times are allowed and make a jump. A rejected key is not stored, so the next is
    // measured against the last good one: for times 0, 2, 1, 3 just the 1 is reported.
    if (!curve.keys.empty() && key.time < curve.keys.back().time) {
      ErrorAt(ctx, at, "keys must be in time order: " + Seconds(key.time) + " s comes after " +
                           Seconds(curve.keys.back().time) + " s");
      ok = false;
      continue;
    }
    curve.keys.push_back(key);
  }
  // Frees the written form now that the curve holds the values. This clears given too, so a second
  // run on the same record would report the keys as missing.
  c.keys = {};
  return ok;
}

// Checks the event's argument (one at most) and loads the sounds it passes.
bool CheckEvent(EventRecord& e, LoadContext& ctx) {
  bool ok = true;
  if (e.time < 0) {
    ErrorAt(ctx, "time", "must be a number of seconds >= 0, got " + Seconds(e.time));
    ok = false;
  }
  if (e.function.empty()) {
    ErrorAt(ctx, "function", "must name an operation");
    ok = false;
  }
  std::string passed;
  int arguments = 0;
  for (const auto& [given, name] : {std::pair{e.number.given, "float"}, std::pair{e.integer.given, "int"},
                                    std::pair{e.text.given, "text"}, std::pair{e.sound.given, "sound"},
                                    std::pair{e.sounds.given, "sounds"}})
    if (given) passed += std::string(arguments++ ? " and " : "") + "\"" + name + "\"";
  if (arguments > 1) {
    ctx.Error("an event passes one argument at most, got " + passed);
    ok = false;
  }
  if (!ok) return false;
  AnimationEvent& out = e.event;
  out = {};
  out.time = e.time;
  out.function = e.function;
  if (e.number.given) {
    out.arg = OperationArg::Float;
    out.args.number = e.number.value;
  } else if (e.integer.given) {
    out.arg = OperationArg::Int;
    out.args.number = static_cast<float>(e.integer.value);
  } else if (e.text.given) {
    out.arg = OperationArg::Text;
    out.args.text = e.text.value;
  } else if (e.sound.given) {
    out.arg = OperationArg::Sound;
    out.soundPaths = {e.sound.value};
  } else if (e.sounds.given) {
    out.arg = OperationArg::SoundList;
    out.soundPaths = e.sounds.value;
  }
  // A single sound went into the same list, so one loop serves both fields. A file that fails to
  // decode adds no entry, so args.sounds may be shorter than soundPaths and their indexes need not
  // match.
  for (size_t i = 0; i < out.soundPaths.size(); ++i) {
    const std::string& p = out.soundPaths[i];
    const std::string field = e.sound.given ? "sound" : "sounds[" + std::to_string(i) + "]";
    if (ctx.ResolveAsset(p).empty()) {
      ErrorAt(ctx, field, "sound \"" + p + "\" not found");
      ok = false;
      continue;
    }
    // A sound that exists but cannot be decoded has been reported by the loader; the event goes on
    // without it, so a damaged file never stops what the clip does (waking up, going to bed).
    if (auto clip = LoadAudioClip(p)) out.args.sounds.push_back(std::move(clip));
  }
  return ok;
}

bool CheckClip(ClipRecord& c, LoadContext& ctx) {
  // A clip of a few microseconds would loop millions of times a frame; an hour-long one is a typo.
  if (c.length.given && !(c.length.value == 0 || (c.length.value >= kMinClipLength && c.length.value <= kMaxClipLength))) {
    ErrorAt(ctx, "length", "must be 0 or a number of seconds from " + Seconds(kMinClipLength) + " to " + Seconds(kMaxClipLength) +
                               ", got " + Seconds(c.length.value));
    return false;
  }
  return true;
}

// Moves the curves and events out of the record, which is spent afterwards. Each curve must have
// passed CheckCurve, since back() on an empty key list is undefined.
std::shared_ptr<AnimationClip> Build(ClipRecord& r, const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  float last = 0;
  for (CurveRecord& c : r.curves) {
    last = std::max(last, c.curve.keys.back().time);
    clip->curves.push_back(std::move(c.curve));
  }
  for (EventRecord& e : r.events) {
    last = std::max(last, e.event.time);
    clip->events.push_back(std::move(e.event));
  }
  // A written length wins, even 0. Otherwise the clip ends with its last key or event: curves
  // ending at 0.6 s and 1 s with an event at 1.2 s give 1.2.
  clip->length = r.length.given ? r.length.value : last;
  // FireEvents stops at the first event past its range and so needs time order; the stable sort
  // keeps events of equal time in file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

// Counts the errors of an inline clip on their way to the data around it: a clip with any error
// (an unknown field too) is never used.
class CountingContext final : public LoadContext {
 public:
  explicit CountingContext(LoadContext& outer) : outer_(outer) {}
  void Error(const std::string& message) override {
    ++errors;
    outer_.Error(message);
  }
  void Defer(const std::string& reference, std::function<std::string(GameObject*)> apply) override {
    outer_.Defer(reference, std::move(apply));
  }
  std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& path) override { return outer_.LoadTemplate(path); }
  std::string ResolveAsset(const std::string& path) override { return outer_.ResolveAsset(path); }
  bool ResolvesReferences() const override { return outer_.ResolvesReferences(); }
  int errors = 0;

 private:
  LoadContext& outer_;
};

}  // namespace

// Built on first use and shared after that. The + turns the lambda into a plain function pointer.
// CheckCurve runs after the fields are in, so the data may give property and keys in either order.
const RecordInfo& RecordTraits<CurveRecord>::Info() {
  static const RecordInfo info = detail::MakeRecordInfo<CurveRecord>("AnimationCurve", +[](RecordBuilder<CurveRecord>& type) {
    type.Field("path", &CurveRecord::path)
        .FieldAs<PropertyName>("property", &CurveRecord::property)
        .Field("step", &CurveRecord::step)
        .FieldAs<KeyList>("keys", &CurveRecord::keys)
        .AfterRead(CheckCurve);
  });
  return info;
}

const RecordInfo& RecordTraits<EventRecord>::Info() {
  static const RecordInfo info = detail::MakeRecordInfo<EventRecord>("AnimationEvent", +[](RecordBuilder<EventRecord>& type) {
    type.Field("time", &EventRecord::time)
        .RequiredField("function", &EventRecord::function)
        .Field("float", &EventRecord::number)
        .Field("int", &EventRecord::integer)
        .Field("text", &EventRecord::text)
        .Field("sound", &EventRecord::sound)
        .Field("sounds", &EventRecord::sounds)
        .AfterRead(CheckEvent);
  });
  return info;
}

const RecordInfo& RecordTraits<ClipRecord>::Info() {
  static const RecordInfo info = detail::MakeRecordInfo<ClipRecord>("AnimationClip", +[](RecordBuilder<ClipRecord>& type) {
    type.Field("length", &ClipRecord::length)
        .Field("curves", &ClipRecord::curves)
        .Field("events", &ClipRecord::events)
        .AfterRead(CheckClip);
  });
  return info;
}

// The list may already hold messages of other files, so growth since the start is what counts, not
// whether it is empty. A read can succeed and still have reported something, hence both tests.
std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& assetPath, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  ClipRecord r;
  const bool usable = ReadRecordFile(assetPath, r, errors);
  if (!usable || errors.size() != before) return nullptr;
  return Build(r, assetPath);
}

// Does for nested data what LoadFile does for a file, with the counter in place of the list's
// growth; the clip's name is left empty as it has no file.
std::shared_ptr<AnimationClip> AnimationClip::ReadInline(const nlohmann::json& data, LoadContext& ctx) {
  CountingContext counted(ctx);
  ClipRecord r;
  const bool read = FieldCodec<ClipRecord>::Read(data, r, counted);
  if (!read || counted.errors) return nullptr;
  return Build(r, "");
}

}  // namespace np
