// Where the unpacked carrier stands must not decide whether the pet's first day ends: the carrier
// ends up wherever it lands beside or on its opened parcel, the pet jumps out there and still walks
// its whole day, up the stairs to its lounger included. The first day with the pet is played through
// the player's input, in the real house, with the carrier moved before the player opens it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "items/containers/boxes.hpp"
#include "pet/cat_pet.hpp"
#include "session/game_session_data.hpp"
#include "sim/walk/driver.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

struct CarrierPlace {
  const char* name;
  np::Vec3 offset;  // from where the parcel stood, in metres
};
void PrintTo(const CarrierPlace& p, std::ostream* os) { *os << p.name; }

class PetCarrierPlaces : public test::GameTest, public ::testing::WithParamInterface<CarrierPlace> {
 protected:
  // The first day with the pet from the moment the game scene runs (the menus are the other
  // walkthroughs' business): its names, then every step from the scene's start on.
  static std::string FirstDayInTheHouse() {
    std::ifstream in(std::string(NIGHTPAW_WALKTHROUGHS) + "/pet_day_one.walk");
    std::string line, text;
    bool inGame = false;
    while (std::getline(in, line)) {
      if (line.rfind("wait-until scene Game", 0) == 0) inGame = true;
      if (inGame || line.rfind("set ", 0) == 0) text += line + "\n";
    }
    return text;
  }
};

TEST_P(PetCarrierPlaces, ThePetsFirstDayEndsWhereverItsCarrierStands) {
  const np::Vec3 offset = GetParam().offset;
  std::vector<std::string> errors;
  np::walk::Script script = np::walk::ParseScript(FirstDayInTheHouse(), "pet_day_one.walk", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  size_t opening = script.steps.size();  // the step that turns to the carrier to open it
  for (size_t i = 0; i < script.steps.size(); ++i)
    if (script.steps[i].verb == "look" && script.steps[i].text.find("$CARRIER") != std::string::npos) {
      opening = i;
      break;
    }
  ASSERT_LT(opening, script.steps.size());

  GameSessionData::CurrentDay = 1;
  GameSessionData::CurrentValueDifficulty = GameSessionData::EasyMode;
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  auto driver = std::make_unique<np::walk::Driver>(std::move(script));
  np::walk::Driver& walk = *driver;
  world.GetSystem<np::InputSystem>().AddSource(std::move(driver));

  bool moved = false;
  np::Vec3 carrierAt(0);
  float jumpedOutFrom = -1;  // how far from the carrier the pet first stood
  world.StepUntil(
      [&] {
        if (!moved && walk.stepIndex() >= opening) {
          for (CatCloseBox* carrier : world.FindComponents<CatCloseBox>()) {
            np::Transform& t = carrier->transform();
            t.SetPosition(t.position() + offset);
            carrierAt = t.position();
            moved = true;
          }
        }
        if (moved && jumpedOutFrom < 0)
          if (CatPet* pet = Find<CatPet>("Pet/Cat"); pet && pet->gameObject().activeInHierarchy())
            jumpedOutFrom = glm::length(pet->transform().position() - carrierAt);
        return walk.outcome() != np::walk::Driver::Outcome::Running;
      },
      60 * 60 * 8);
  EXPECT_TRUE(moved) << "no carrier was unpacked";
  EXPECT_GE(jumpedOutFrom, 0) << "the pet never came out";
  EXPECT_LT(jumpedOutFrom, 0.5f) << "the pet comes out where the carrier stands";
  EXPECT_EQ(walk.outcome(), np::walk::Driver::Outcome::Passed) << walk.report();
  EXPECT_GE(prefs.prefs().GetInt("saved_day", 0), 2) << "the bed let the player sleep";
}

INSTANTIATE_TEST_SUITE_P(Offsets, PetCarrierPlaces,
                         ::testing::Values(CarrierPlace{"BesideItsParcel", np::Vec3(0.6f, 0, 0)},
                                           CarrierPlace{"InFrontOfItsParcel", np::Vec3(0, 0, -0.6f)},
                                           CarrierPlace{"BehindItsParcel", np::Vec3(0, 0, 0.6f)},
                                           CarrierPlace{"OnTopOfItsParcel", np::Vec3(0, 0.3f, 0)},
                                           CarrierPlace{"OnTopAndAside", np::Vec3(0.4f, 0.3f, 0.4f)}),
                         [](const ::testing::TestParamInfo<CarrierPlace>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nightpaw
