// Difficulty: the authored profiles of the four modes, the cat-appearance record and the
// DifficultyManager that hands the current profile to the scene once.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"

namespace nightpaw {

// Base of the game's asset records.
struct GameScriptableObj {
  virtual ~GameScriptableObj() = default;
};

// One mode's tuning, authored as a data file (assets/difficulty/<mode>.json):
//   { "difficulty": { "SpeedWalkEnemy": 1.4, ... } }
// A field the file leaves out keeps the value below.
struct DifficultyScriptableObj : GameScriptableObj {
  float SpeedWalkEnemy = 1.5f;
  float SpeedAnimationWalk = 1.0f;
  float SpeedRunEnemy = 3.5f;
  float RadiusVision = 8.0f;        // the enemy compares squared distances with its square
  float AlarmRadiusVision = 12.0f;  // kept squared too
  float AngleVision = 110.0f;       // degrees; half of it each side
  float InSightDistance = 3.0f;     // kept squared too
  float InSightDuration = 1.0f;
  int PlayerSpeedRecoveryEnergy = 2;
  int PlayerBackPackPlacesCount = 6;
  int PlayerLivesCount = 3;
  int MinimalEnergy = 10;
  int ReducedEnergy = 30;

  // Reads a profile file; every problem is added to `errors` (unknown field, wrong type, each
  // named with the file and the field) and the affected field keeps its value.
  static DifficultyScriptableObj FromJsonFile(const std::string& assetPath, std::vector<std::string>& errors);
};

// The look of both cats for one cat type, as a record file { "CatId": 1, "MaterialEnemy": ..., ... }.
// Materials are asset paths of the render module.
struct CatsTypeScriptableObj : GameScriptableObj {
  int CatId = 1;  // GameSessionData::CatBlack / CatWhite
  std::string MaterialEnemy;
  std::string MaterialEnemyEyes;
  std::string LiveReDesignEnemy;  // optional add-on template; empty when none
  std::string MaterialPet;
};

class DifficultyManager : public np::Component {
 public:
  // Raised once, on the manager's first frame, with the current mode's profile. Subscribers join
  // at creation and leave inside their handler.
  np::Event<const DifficultyScriptableObj&> CreatingSetting;

  // The profile of GameSessionData::CurrentValueDifficulty: 2 easy, 3 normal, 4 hard, any other
  // value the ghost profile.
  const DifficultyScriptableObj& GetCurrentDifficulty() const;

  np::AssetRef<DifficultyScriptableObj> _ghostMode;
  np::AssetRef<DifficultyScriptableObj> _easyMode;
  np::AssetRef<DifficultyScriptableObj> _normalMode;
  np::AssetRef<DifficultyScriptableObj> _hardMode;

 protected:
  void Start() override;
};

}  // namespace nightpaw

NP_DECLARE_RECORD(nightpaw::DifficultyScriptableObj)
NP_DECLARE_RECORD(nightpaw::CatsTypeScriptableObj)

template <>
struct np::AssetLoader<nightpaw::DifficultyScriptableObj> {
  // Never answers none: a missing or bad file logs its errors and gives the built-in values.
  static std::shared_ptr<nightpaw::DifficultyScriptableObj> Load(const std::string& assetPath);
};
