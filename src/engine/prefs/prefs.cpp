#include "engine/prefs/prefs.hpp"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/impl/prefs_file.hpp"

namespace np {
using Json = nlohmann::json;

// The file:
//   {"format": 1, "values": {"saved_day": 3, "music_volume": 80, "rbl": "...", "gamma": 1.5}}
// Integers are JSON integers, floats always carry a fraction or exponent, texts are strings. Keys
// and texts that are not valid UTF-8, and floats that JSON cannot hold (NaN, infinities), go to
// "encoded" as {"key": hex, "kind": "int"|"float"|"text", "value": ...} with hex bytes for texts
// and "nan"/"inf"/"-inf" for floats, so any value comes back exactly as it was stored.
namespace {

constexpr int kFormat = 1;

// The lock that makes this process the only writer in the file's folder (see prefs_file).
prefs_file::WriterLock& FolderLock() {
  static prefs_file::WriterLock lock;
  return lock;
}

// Takes the folder's lock if nobody holds it, and then clears what killed writers left.
void TakeLockAndTidy(const std::string& path) {
  if (FolderLock().held()) return;
  if (FolderLock().TryTake(path)) prefs_file::RemoveStaleTemps(path);
}

bool IsUtf8(const std::string& s) {
  try {
    (void)Json(s).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool FromHex(const std::string& hex, std::string& out) {
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// JSON numbers as stored values: integers must fit an int, floats a float.
std::optional<int> IntOf(const Json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(u);
  } else if (j.is_number_integer()) {
    const auto i = j.get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<float> FloatOf(const Json& j) {
  if (!j.is_number_float()) return std::nullopt;
  const double d = j.get<double>();
  if (!(std::fabs(d) <= FLT_MAX)) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

// ---- The process-wide instance -------------------------------------------------------------

Prefs& Prefs::Instance() {
  static Prefs* instance = [] {
    // The log must outlive the exit-time save below, so it is set up first.
    (void)Log::Entries();
    auto* p = new Prefs;
    std::atexit([] { Instance().Save(); });
    return p;
  }();
  return *instance;
}

Prefs& Prefs::Get() {
  Prefs& p = Instance();
  if (!p.open_) p.Load(DefaultPath());
  p.EnsureFlusher();
  return p;
}

void Prefs::Open(const std::string& filePath) {
  Prefs& p = Instance();
  if (p.open_) p.Save();
  p.Load(filePath);
  p.EnsureFlusher();
}

void Prefs::Close() {
  Prefs& p = Instance();
  if (!p.open_) return;
  p.Save();
  p.values_.clear();
  p.path_.clear();
  p.dirty_ = false;
  p.open_ = false;
  p.writable_ = true;
  FolderLock().Release();
}

std::string Prefs::DefaultPath() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/nightpaw/prefs.json";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/nightpaw/prefs.json";
  return "nightpaw-prefs.json";
}

// ---- Values --------------------------------------------------------------------------------

template <class T>
T Prefs::Read(const std::string& key, T defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : defaultValue;
}

template <class T>
void Prefs::Put(const std::string& key, T value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    const T* old = std::get_if<T>(&it->second);
    bool same = false;
    if constexpr (std::is_same_v<T, float>)
      same = old && std::memcmp(old, &value, sizeof value) == 0;  // NaN equals itself, -0 differs from 0
    else
      same = old && *old == value;
    if (same) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  Changed();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const { return Read<int>(key, defaultValue); }
float Prefs::GetFloat(const std::string& key, float defaultValue) const { return Read<float>(key, defaultValue); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  return Read<std::string>(key, defaultValue);
}
void Prefs::SetInt(const std::string& key, int value) { Put(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }
bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key)) Changed();
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  Changed();
}

// ---- Loading -------------------------------------------------------------------------------

void Prefs::Load(const std::string& filePath) {
  path_ = filePath;
  values_.clear();
  dirty_ = false;
  open_ = true;
  firstChange_ = lastChange_ = retryAt_ = -1;
  writable_ = true;
  FolderLock().Release();
  TakeLockAndTidy(path_);

  std::string text, error;
  const auto status = prefs_file::ReadWhole(path_, text, error);
  if (status == prefs_file::ReadStatus::Missing) return;
  if (status == prefs_file::ReadStatus::NotRegular) {
    writable_ = false;
    Log::Error("Preference file ", error, "; playing on with defaults kept in memory, nothing is saved");
    return;
  }

  Json doc;
  if (status == prefs_file::ReadStatus::Ok) {
    // Some file systems leave a zero-filled tail after a power loss; what precedes it is whole.
    const size_t end = text.find_last_not_of('\0');
    if (end + 1 != text.size() && end != std::string::npos) {
      text.resize(end + 1);
      Log::Warning("Preference file ", path_, " ends in zero bytes; read what comes before them");
    }
    try {
      // The parser would stop at a zero byte; our files never hold one.
      if (text.find('\0') != std::string::npos) throw std::runtime_error("it holds zero bytes");
      doc = Json::parse(text);
      if (!doc.is_object())
        error = "it does not hold a JSON object";
      else if (!doc.contains("values") || !doc["values"].is_object())
        error = "it has no \"values\" object";
      else if (doc.contains("encoded") && !doc["encoded"].is_array())
        error = "its \"encoded\" member is not a list";
      else if (doc.contains("format") && !(doc["format"].is_number_integer() && doc["format"].get<int64_t>() >= 1))
        error = "its \"format\" is not a format number";
    } catch (const std::exception& e) {
      error = text.empty() ? "it is empty" : e.what();
    }
  }
  if (!error.empty()) {
    std::string moveError;
    const std::string aside = prefs_file::MoveAside(path_, moveError);
    if (!aside.empty())
      Log::Warning("Preference file ", path_, " is damaged (", error, "); moved it to ", aside,
                   " and started from defaults");
    else
      Log::Error("Preference file ", path_, " is damaged (", error, ") and could not be moved aside (", moveError,
                 "); starting from defaults, the next save replaces it");
    return;
  }

  // A newer game wrote this file: reading part of it, or writing it back in our format, would lose
  // what it holds. It stays as it is.
  if (doc.contains("format") && doc["format"].get<int64_t>() > kFormat) {
    writable_ = false;
    Log::Error("Preference file ", path_, " has format ", doc["format"].get<int64_t>(), ", newer than this game reads (",
               kFormat, "); it is left untouched and the game plays on with defaults kept in memory");
    return;
  }

  auto skip = [&](const std::string& key, const char* why) {
    Log::Warning("Preference file ", path_, ": ignored key ", Json(key).dump(-1, ' ', false, Json::error_handler_t::replace),
                 " (", why, ")");
  };
  for (const auto& [key, j] : doc["values"].items()) {
    if (j.is_string()) {
      values_[key] = j.get<std::string>();
    } else if (const auto i = IntOf(j)) {
      values_[key] = *i;
    } else if (const auto f = FloatOf(j)) {
      values_[key] = *f;
    } else {
      skip(key, j.is_number() ? "number out of range" : "not an integer, float or text");
    }
  }
  if (!doc.contains("encoded")) return;
  for (const Json& e : doc["encoded"]) {
    std::string key, text;
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !FromHex(e["key"].get<std::string>(), key) ||
        !e.contains("kind") || !e.contains("value")) {
      Log::Warning("Preference file ", path_, ": ignored a malformed encoded entry");
      continue;
    }
    const Json& kind = e["kind"];
    const Json& v = e["value"];
    if (kind == "text" && v.is_string() && FromHex(v.get<std::string>(), text)) {
      values_[key] = text;
    } else if (kind == "int" && IntOf(v)) {
      values_[key] = *IntOf(v);
    } else if (kind == "float" && v.is_string() && (v == "nan" || v == "inf" || v == "-inf")) {
      values_[key] = v == "nan" ? std::nanf("") : v == "inf" ? HUGE_VALF : -HUGE_VALF;
    } else if (kind == "float" && v.is_number()) {
      if (const auto f = FloatOf(Json(v.get<double>()))) values_[key] = *f;
      else skip(key, "number out of range");
    } else {
      skip(key, "malformed encoded value");
    }
  }
}

// ---- Saving --------------------------------------------------------------------------------

void Prefs::Save() {
  if (!dirty_ || !open_ || !writable_) return;
  TakeLockAndTidy(path_);
  std::string text;
  try {
    Json values = Json::object();
    Json encoded = Json::array();
    for (const auto& [key, value] : values_) {
      const bool keyOk = IsUtf8(key);
      if (const int* i = std::get_if<int>(&value)) {
        if (keyOk) values[key] = *i;
        else encoded.push_back({{"key", ToHex(key)}, {"kind", "int"}, {"value", *i}});
      } else if (const float* f = std::get_if<float>(&value)) {
        if (keyOk && std::isfinite(*f)) {
          values[key] = static_cast<double>(*f);
        } else {
          Json v = std::isnan(*f) ? Json("nan") : std::isinf(*f) ? Json(*f > 0 ? "inf" : "-inf")
                                                                 : Json(static_cast<double>(*f));
          encoded.push_back({{"key", ToHex(key)}, {"kind", "float"}, {"value", v}});
        }
      } else {
        const std::string& s = std::get<std::string>(value);
        if (keyOk && IsUtf8(s)) values[key] = s;
        else encoded.push_back({{"key", ToHex(key)}, {"kind", "text"}, {"value", ToHex(s)}});
      }
    }
    Json doc = {{"format", kFormat}, {"values", std::move(values)}};
    if (!encoded.empty()) doc["encoded"] = std::move(encoded);
    text = doc.dump(1, '\t') + "\n";
  } catch (const Json::exception& e) {
    Log::Error("Could not save preferences to ", path_, ": ", e.what());
    return;
  }
  const std::string error = prefs_file::ReplaceAtomically(path_, text);
  if (!error.empty()) {
    Log::Error("Could not save preferences to ", path_, ": ", error);
    return;
  }
  dirty_ = false;
  firstChange_ = lastChange_ = retryAt_ = -1;
}

// ---- Flushing from the frame loop ----------------------------------------------------------

// Saves pending changes once they have rested for a moment, and when its world ends.
class PrefsFlusher : public EngineSystem {
 public:
  explicit PrefsFlusher(World& world) : world_(world) { Prefs::Instance().flusherWorld_ = &world; }
  ~PrefsFlusher() override {
    Prefs& p = Prefs::Instance();
    if (p.flusherWorld_ == &world_) p.flusherWorld_ = nullptr;
    p.Save();
  }
  void EndFrame() override { Prefs::Instance().FlushIfDue(world_.time().realtime); }
  int Order() const override { return 1000; }

 private:
  World& world_;
};

void Prefs::EnsureFlusher() {
  // Systems are destroyed in reverse order of creation, so a system that writes preferences
  // from its destructor must not be the one that creates the flusher.
  World* w = World::TryCurrent();
  if (w && w != flusherWorld_) w->GetSystem<PrefsFlusher>();
}

void Prefs::Changed() {
  dirty_ = true;
  World* w = World::TryCurrent();
  if (!w) return;
  const double now = w->time().realtime;
  if (firstChange_ < 0 || now < firstChange_) firstChange_ = now;
  lastChange_ = now;
  EnsureFlusher();
}

void Prefs::FlushIfDue(double realtime) {
  if (!dirty_) return;
  // A change made while no world ran, or in a world whose clock started later, counts from now.
  if (firstChange_ < 0 || realtime < lastChange_) firstChange_ = lastChange_ = realtime;
  if (retryAt_ >= 0 && realtime < retryAt_ && realtime >= retryAt_ - kRetrySeconds) return;
  if (realtime - lastChange_ < kDebounceSeconds && realtime - firstChange_ < kMaxDelaySeconds) return;
  Save();
  if (dirty_) retryAt_ = realtime + kRetrySeconds;
}

}  // namespace np
