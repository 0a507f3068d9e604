/*
 * Chooses the profile for the session's current mode and raises it to subscribers from Start.
 * Profiles are read from JSON over a record that already holds usable values, so a reading problem
 * becomes a message instead of stopping the load. The asset loader sends those messages to the
 * log, and the scene check at the end returns them to the checker.
 */
#include "session/difficulty.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/record.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {
namespace {

// Built on first use and kept until the process ends, so the reference handed out by
// GetCurrentDifficulty stays valid for its callers.
const DifficultyScriptableObj& BuiltInProfile() {
  static const DifficultyScriptableObj profile;
  return profile;
}

}  // namespace

// The record starts from its member initialisers and the reader fills it in place, which is why a
// field missing from the file keeps its value. The reader's result is not passed on, so a caller
// learns of a failure only from new entries in `errors`.
DifficultyScriptableObj DifficultyScriptableObj::FromJsonFile(const std::string& assetPath, std::vector<std::string>& errors) {
  DifficultyScriptableObj p;
  np::ReadRecordFile(assetPath, p, errors);
  return p;
}

const DifficultyScriptableObj& DifficultyManager::GetCurrentDifficulty() const {
  // Ghost is preselected, so both GhostMode (1) and an unexpected value such as 7 end up on it
  // without a case of their own.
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
  // The object is created whatever the read reports, so a failed read still gives a non-null
  // profile.
  auto profile = std::make_shared<nightpaw::DifficultyScriptableObj>(
      nightpaw::DifficultyScriptableObj::FromJsonFile(assetPath, errors));
  for (auto& e : errors) np::Log::Error("Difficulty profile ", e);
  return profile;
}

using nightpaw::DifficultyManager;
using nightpaw::CatsTypeScriptableObj;
using nightpaw::DifficultyScriptableObj;

// These strings are the keys read from the file's "difficulty" object. A new member of the struct
// also needs a line here, or the files cannot set it.
NP_RECORD(DifficultyScriptableObj) {
  type.Root("difficulty")
      .Field("SpeedWalkEnemy", &DifficultyScriptableObj::SpeedWalkEnemy)
      .Field("SpeedAnimationWalk", &DifficultyScriptableObj::SpeedAnimationWalk)
      .Field("SpeedRunEnemy", &DifficultyScriptableObj::SpeedRunEnemy)
      .Field("RadiusVision", &DifficultyScriptableObj::RadiusVision)
      .Field("AlarmRadiusVision", &DifficultyScriptableObj::AlarmRadiusVision)
      .Field("AngleVision", &DifficultyScriptableObj::AngleVision)
      .Field("InSightDistance", &DifficultyScriptableObj::InSightDistance)
      .Field("InSightDuration", &DifficultyScriptableObj::InSightDuration)
      .Field("PlayerSpeedRecoveryEnergy", &DifficultyScriptableObj::PlayerSpeedRecoveryEnergy)
      .Field("PlayerBackPackPlacesCount", &DifficultyScriptableObj::PlayerBackPackPlacesCount)
      .Field("PlayerLivesCount", &DifficultyScriptableObj::PlayerLivesCount)
      .Field("MinimalEnergy", &DifficultyScriptableObj::MinimalEnergy)
      .Field("ReducedEnergy", &DifficultyScriptableObj::ReducedEnergy);
}

// No Root is given, so these keys stand at the top level of the file, unlike the difficulty record
// with its enclosing object.
NP_RECORD(CatsTypeScriptableObj) {
  type.Field("CatId", &CatsTypeScriptableObj::CatId)
      .Field("MaterialEnemy", &CatsTypeScriptableObj::MaterialEnemy)
      .Field("MaterialEnemyEyes", &CatsTypeScriptableObj::MaterialEnemyEyes)
      .Field("LiveReDesignEnemy", &CatsTypeScriptableObj::LiveReDesignEnemy)
      .Field("MaterialPet", &CatsTypeScriptableObj::MaterialPet);
}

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
  // Registered while the constant above is initialised, before main; the constant's value has no
  // other use.
  np::AddObjectCheck([](const np::GameObject& object, const std::string& file, const std::string& path,
                        std::vector<std::string>& errors) {
    const std::string where = file + ": " + path + ": DifficultyManager: ";
    for (auto* manager : object.GetComponents<DifficultyManager>())
      for (auto* ref : {&manager->_ghostMode, &manager->_easyMode, &manager->_normalMode, &manager->_hardMode}) {
        // An unset reference has no file to read, so it is reported and skipped, and the manager's
        // remaining profiles are still checked.
        if (ref->path.empty()) {
          errors.push_back(where + "a difficulty profile is not set");
          continue;
        }
        // Messages are collected apart first, so that the scene file, object path and component
        // name can be put before each one. The profile itself is discarded; calling FromJsonFile
        // directly instead of the asset loader returns the messages here rather than logging them.
        std::vector<std::string> found;
        nightpaw::DifficultyScriptableObj::FromJsonFile(ref->path, found);
        for (auto& e : found) errors.push_back(where + e);
      }
  });
  return true;
}();
}  // namespace
