// The cat types: the stored "cattype" dresses the pet and the hostile cat on a later day without a
// purchase, a bad value falls back to the black cat with a logged warning, a purchase dresses the
// models at once and is stored, and cats outside the house follow the session's type.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "pet/cat_appearance.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

const char* kHouse = R"({ "objects": [
  { "name": "GameManager", "components": [ { "type": "CatTypeController", "_catTypes": ["cats/black.json", "cats/white.json"] } ] },
  { "template": "templates/cats/pet_cat_body.json", "name": "Pet" },
  { "template": "templates/cats/enemy_cat_body.json", "name": "Enemy", "position": [2, 0, 0] }
] })";

const char* kNoController = R"({ "objects": [
  { "template": "templates/cats/pet_cat_body.json", "name": "Pet" }
] })";

class CatTypeTest : public test::GameTest {
 protected:
  // The source file of the material in a renderer's slot.
  std::string Slot(const char* object, size_t slot) {
    auto* r = Find<np::SkinnedMeshRenderer>(object);
    if (!r || slot >= r->sharedMaterials().size() || !r->sharedMaterials()[slot]) return "";
    return r->sharedMaterials()[slot]->source;
  }
};

TEST_F(CatTypeTest, TheStoredTypeDressesEveryCatOnALaterDay) {
  struct Case {
    const char* name;
    int stored;              // 0: the key is absent
    bool storedAsText;
    const char* petFur;
    const char* enemyEyes;
    int session;
    bool warns;
  } cases[] = {
      {"absent", 0, false, "materials/cats/black_fur.json", "materials/cats/enemy_eyes.json", 1, false},
      {"black", 1, false, "materials/cats/black_fur.json", "materials/cats/enemy_eyes.json", 1, false},
      {"white", 2, false, "materials/cats/white_fur.json", "materials/cats/enemy_eyes_red.json", 2, false},
      {"unknown id", 7, false, "materials/cats/black_fur.json", "materials/cats/enemy_eyes.json", 1, true},
      {"not a number", 0, true, "materials/cats/black_fur.json", "materials/cats/enemy_eyes.json", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    np::Log::Clear();
    prefs.prefs().DeleteAll();
    if (c.stored) prefs.prefs().SetInt("cattype", c.stored);
    if (c.storedAsText) prefs.prefs().SetString("cattype", "white");
    GameSessionData::CatTypeCurrent = 5;
    ASSERT_TRUE(LoadScene(kHouse));
    world.Step();
    EXPECT_EQ(Slot("Pet", 0), c.petFur);
    EXPECT_EQ(Slot("Pet", 1), "materials/cats/pet_eyes.json") << "the pet keeps its own eyes";
    EXPECT_EQ(Slot("Enemy", 1), c.enemyEyes);
    EXPECT_EQ(GameSessionData::CatTypeCurrent, c.session);
    EXPECT_EQ(np::Log::Contains("the default type (1) is used", np::LogLevel::Warning) ||
                  np::Log::Contains("the default cat type is used", np::LogLevel::Warning),
              c.warns);
    EXPECT_EQ(np::Log::CountErrors(), 0);
  }
}

TEST_F(CatTypeTest, APurchaseDressesTheModelsAtOnceAndIsStored) {
  ASSERT_TRUE(LoadScene(kHouse));
  world.Step();
  ASSERT_EQ(Slot("Pet", 0), "materials/cats/black_fur.json");
  auto* controller = Find<CatTypeController>("GameManager");
  ASSERT_NE(controller, nullptr);
  int chosen = 0;
  controller->CatChosed.Subscribe([&](const CatsTypeScriptableObj& t) { chosen = t.CatId; });

  controller->ChooseCatType(CatTypeController::WhiteCat);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(Slot("Pet", 0), "materials/cats/white_fur.json");
  EXPECT_EQ(Slot("Enemy", 0), "materials/cats/enemy_white_fur.json");
  EXPECT_EQ(prefs.Restart().GetInt("cattype"), 2);
  EXPECT_EQ(GameSessionData::CatTypeCurrent, 2);

  // An offer without a type changes nothing and says so.
  controller->ChooseCatType(9);
  EXPECT_EQ(Slot("Pet", 0), "materials/cats/white_fur.json");
  EXPECT_EQ(prefs.prefs().GetInt("cattype"), 2);
  EXPECT_TRUE(np::Log::Contains("no cat type has the id 9; the choice is ignored", np::LogLevel::Error));
}

TEST_F(CatTypeTest, AModelInASceneWithoutAControllerReadsTheStoredType) {
  prefs.prefs().SetInt("cattype", 2);
  ASSERT_TRUE(LoadScene(kNoController));
  world.Step();
  EXPECT_EQ(Slot("Pet", 0), "materials/cats/white_fur.json");
}

TEST_F(CatTypeTest, CatsOutsideTheHouseFollowTheSessionsType) {
  const char* kCutScene = R"({ "objects": [
    { "template": "templates/cats/enemy_cat_body.json", "name": "Cat",
      "components": [ { "type": "OutScenesCatMaterialChanger", "_isPet": false,
                        "_catsTypeScriptableObj": ["cats/black.json", "cats/white.json"] } ] }
  ] })";
  // The black cat is the models' own look: even with its record listed, nothing changes (the
  // body's own dresser is switched off to see the cut-scene one alone).
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    GameSessionData::CatTypeCurrent = type;
    ASSERT_TRUE(LoadScene(kCutScene));
    Find<CatEnemyMaterialChanger>("Cat")->SetEnabled(false);
    auto* r = Find<np::SkinnedMeshRenderer>("Cat");
    auto own = std::make_shared<np::Material>();
    r->SetMaterials({own, own, own});
    world.Step();
    if (type == 1) {
      EXPECT_EQ(r->sharedMaterials()[0], own);
    } else {
      EXPECT_EQ(Slot("Cat", 0), "materials/cats/enemy_white_fur.json");
      EXPECT_EQ(Slot("Cat", 1), "materials/cats/enemy_eyes_red.json");
      EXPECT_EQ(r->sharedMaterials()[2], own) << "slots the type does not name keep their material";
    }
  }
}

}  // namespace
}  // namespace nightpaw
