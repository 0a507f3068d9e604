#include "session/difficulty.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {
namespace {

template <class T>
void ReadNumber(const nlohmann::json& v, const std::string& name, T& out, std::vector<std::string>& errors) {
  if constexpr (std::is_integral_v<T>) {
    if (v.is_number_integer()) {
      out = v.get<T>();
      return;
    }
    errors.push_back("field \"" + name + "\": expected a whole number, got " + v.dump());
  } else {
    if (v.is_number()) {
      out = v.get<T>();
      return;
    }
    errors.push_back("field \"" + name + "\": expected a number, got " + v.dump());
  }
}

const DifficultyScriptableObj& BuiltInProfile() {
  static const DifficultyScriptableObj profile;
  return profile;
}

}  // namespace

DifficultyScriptableObj DifficultyScriptableObj::FromJsonFile(const std::string& assetPath, std::vector<std::string>& errors) {
  DifficultyScriptableObj p;
  const std::string full = np::Assets::Resolve(assetPath);
  nlohmann::json data;
  std::string error;
  if (full.empty()) {
    errors.push_back(assetPath + ": file not found");
    return p;
  }
  if (!np::SceneLoader::ReadJsonFile(full, data, error)) {
    errors.push_back(assetPath + ": " + error);
    return p;
  }
  if (!data.is_object() || !data.contains("difficulty") || !data["difficulty"].is_object()) {
    errors.push_back(assetPath + ": expected an object with a \"difficulty\" object");
    return p;
  }
  const size_t before = errors.size();
  for (auto& [name, v] : data["difficulty"].items()) {
    if (name == "SpeedWalkEnemy") ReadNumber(v, name, p.SpeedWalkEnemy, errors);
    else if (name == "SpeedAnimationWalk") ReadNumber(v, name, p.SpeedAnimationWalk, errors);
    else if (name == "SpeedRunEnemy") ReadNumber(v, name, p.SpeedRunEnemy, errors);
    else if (name == "RadiusVision") ReadNumber(v, name, p.RadiusVision, errors);
    else if (name == "AlarmRadiusVision") ReadNumber(v, name, p.AlarmRadiusVision, errors);
    else if (name == "AngleVision") ReadNumber(v, name, p.AngleVision, errors);
    else if (name == "InSightDistance") ReadNumber(v, name, p.InSightDistance, errors);
    else if (name == "InSightDuration") ReadNumber(v, name, p.InSightDuration, errors);
    else if (name == "PlayerSpeedRecoveryEnergy") ReadNumber(v, name, p.PlayerSpeedRecoveryEnergy, errors);
    else if (name == "PlayerBackPackPlacesCount") ReadNumber(v, name, p.PlayerBackPackPlacesCount, errors);
    else if (name == "PlayerLivesCount") ReadNumber(v, name, p.PlayerLivesCount, errors);
    else if (name == "MinimalEnergy") ReadNumber(v, name, p.MinimalEnergy, errors);
    else if (name == "ReducedEnergy") ReadNumber(v, name, p.ReducedEnergy, errors);
    else errors.push_back("unknown field \"" + name + "\"");
  }
  for (size_t i = before; i < errors.size(); ++i) errors[i] = assetPath + ": " + errors[i];
  return p;
}

const DifficultyScriptableObj& DifficultyManager::GetCurrentDifficulty() const {
  const np::AssetRef<DifficultyScriptableObj>* chosen = &_ghostMode;
  switch (GameSessionData::CurrentValueDifficulty) {
    case GameSessionData::EasyMode: chosen = &_easyMode; break;
    case GameSessionData::NormalMode: chosen = &_normalMode; break;
    case GameSessionData::HardMode: chosen = &_hardMode; break;
    default: break;
  }
  if (auto profile = chosen->Get()) return *profile;
  np::Log::Error("DifficultyManager on \"", gameObject().name(), "\": no profile for difficulty ",
                 GameSessionData::CurrentValueDifficulty, "; using the built-in values");
  return BuiltInProfile();
}

void DifficultyManager::Start() { CreatingSetting.Raise(GetCurrentDifficulty()); }

}  // namespace nightpaw

std::shared_ptr<nightpaw::DifficultyScriptableObj> np::AssetLoader<nightpaw::DifficultyScriptableObj>::Load(
    const std::string& assetPath) {
  std::vector<std::string> errors;
  auto profile = std::make_shared<nightpaw::DifficultyScriptableObj>(
      nightpaw::DifficultyScriptableObj::FromJsonFile(assetPath, errors));
  for (auto& e : errors) np::Log::Error("Difficulty profile ", e);
  return profile;
}

using nightpaw::DifficultyManager;
NP_REGISTER(DifficultyManager, Component) {
  type.Field("_ghostMode", &DifficultyManager::_ghostMode)
      .Field("_easyMode", &DifficultyManager::_easyMode)
      .Field("_normalMode", &DifficultyManager::_normalMode)
      .Field("_hardMode", &DifficultyManager::_hardMode);
}

namespace {
// The scene checker reads every profile a difficulty manager names, so a bad profile file fails
// the check rather than a game.
[[maybe_unused]] const bool kProfileCheck = [] {
  np::AddObjectCheck([](const np::GameObject& object, const std::string& file, const std::string& path,
                        std::vector<std::string>& errors) {
    for (auto* manager : object.GetComponents<DifficultyManager>())
      for (auto* ref : {&manager->_ghostMode, &manager->_easyMode, &manager->_normalMode, &manager->_hardMode}) {
        std::vector<std::string> found;
        if (ref->path.empty())
          found.push_back("a difficulty profile is not set");
        else
          nightpaw::DifficultyScriptableObj::FromJsonFile(ref->path, found);
        for (auto& e : found) errors.push_back(file + ": " + path + ": DifficultyManager: " + e);
      }
  });
  return true;
}();
}  // namespace
