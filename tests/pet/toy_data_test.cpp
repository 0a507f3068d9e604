// The scene's data reaches the first toy of the day through its place's hand-over: the ball then
// bounces on the house's shared effects source, the wind-up mouse keeps its own wind-up sound, and
// data without a sound source leaves a toy the one it has. Written with the real templates.
#include <gtest/gtest.h>

#include <string>

#include "days/restorers.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_loader.hpp"
#include "pet/toys.hpp"
#include "session/game_controller.hpp"
#include "session/game_session_data.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

constexpr const char* kToyPlace = R"({"objects": [
  {"name": "GameManager", "id": "hub", "components": [{"type": "AudioSource"}, {"type": "GameController"}]},
  {"name": "ToyRestore", "id": "place", "components": [
     {"type": "CatToyGenerator"}, {"type": "ItemObserver"},
     {"type": "DataDistributer", "_itemObserver": "@place:ItemObserver", "_packData": {"_gameController": "@hub:GameController"}}]}]})";

class ToyDataTest : public test::GameTest {
 protected:
  ToyDataTest() : rec(world.GetSystem<np::AudioSystem>().UseRecordingBackend()) {
    GameSessionData::CurrentDay = 2;
  }
  // Restores the toy of `templatePath` at its place (as the shop's restore rule does at scene start).
  ToyItem* Restore(const std::string& templatePath) {
    auto* generator = Find<CatToyGenerator>("ToyRestore");
    if (!generator) return nullptr;
    std::string err;
    generator->CreateRestore(np::TemplateRef{templatePath, np::SceneLoader::LoadTemplate(templatePath, err)});
    EXPECT_EQ(err, "");
    auto* item = generator->CreatedItem();
    return item ? item->GetComponent<ToyItem>() : nullptr;
  }
  // The object whose sound source played the clip last, or "" when it never played.
  std::string PlayedBy(const std::string& clip) const {
    std::string by;
    for (const auto& sound : rec.played())
      if (sound.clip.find(clip) != std::string::npos) by = sound.source;
    return by;
  }
  np::RecordingAudioBackend& rec;
};

struct ToyCase {
  const char* toyTemplate;
  bool takesTheSharedSource;
};

class ToyDataCases : public ToyDataTest, public ::testing::WithParamInterface<ToyCase> {};

TEST_P(ToyDataCases, TheFirstToyOfTheDayTakesTheDataAndTheHandOverGoes) {
  const ToyCase& c = GetParam();
  ASSERT_TRUE(LoadScene(kToyPlace));
  world.Step();
  np::AudioSource* shared = Find<GameController>("GameManager")->GetAudio();
  ToyItem* toy = Restore(c.toyTemplate);
  ASSERT_NE(toy, nullptr);
  np::AudioSource* own = toy->GetComponent<np::AudioSource>();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(toy->AudioSource(), c.takesTheSharedSource ? shared : own);
  world.Step();
  EXPECT_EQ(Find<DataDistributer>("ToyRestore"), nullptr) << "the hand-over acts once and goes";
  EXPECT_NE(world.activeScene().Find("ToyRestore"), nullptr) << "its object stays";
}

INSTANTIATE_TEST_SUITE_P(Toys, ToyDataCases,
                         ::testing::Values(ToyCase{"templates/items/pet/ball.json", true},
                                           ToyCase{"templates/items/pet/wind_up_mouse.json", false}));

TEST_F(ToyDataTest, TheBallBouncesOnTheSharedSource) {
  ASSERT_TRUE(LoadScene(kToyPlace));
  world.Step();
  ToyItem* ball = Restore("templates/items/pet/ball.json");
  ASSERT_NE(ball, nullptr);
  ball->Land(1);
  world.Step();
  EXPECT_EQ(PlayedBy("drop.ogg"), "GameManager");
}

TEST_F(ToyDataTest, DataWithoutASoundSourceLeavesTheBallTheSourceItHas) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "AudioSource"}, {"type": "GameController"}]},
    {"name": "Silent", "components": [{"type": "GameController"}]},
    {"name": "ToyRestore", "components": [{"type": "CatToyGenerator"}, {"type": "ItemObserver"}]}]})"));
  world.Step();
  ToyItem* ball = Restore("templates/items/pet/ball.json");
  ASSERT_NE(ball, nullptr);
  PackData data;
  data._gameController = Find<GameController>("GameManager");
  ball->SetData(data);
  np::AudioSource* shared = ball->AudioSource();
  ASSERT_NE(shared, ball->GetComponent<np::AudioSource>());
  data._gameController = Find<GameController>("Silent");
  ball->SetData(data);
  ball->SetData(PackData{});
  EXPECT_EQ(ball->AudioSource(), shared);
}

// In the house: the second day restores the first day's ball by the sofa, and it is that ball the
// hand-over finds, with the house's own shared effects source.
TEST_F(ToyDataTest, InTheHouseTheRestoredBallBouncesOnTheHousesSharedSource) {
  ASSERT_TRUE(np::SceneManager::Get().LoadScene("Game"));
  world.Step();
  auto* ball = Find<ToyBallItem>("PetThings/ToyRestore/Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Find<DataDistributer>("PetThings/ToyRestore"), nullptr);
  np::AudioSource* shared = Find<GameController>("GameManager")->GetAudio();
  ASSERT_NE(shared, nullptr) << "the house has a shared effects source";
  EXPECT_EQ(ball->AudioSource(), shared);
  ball->Land(1);
  world.Step();
  EXPECT_EQ(PlayedBy("drop.ogg"), "GameManager");
}

}  // namespace
}  // namespace nightpaw
