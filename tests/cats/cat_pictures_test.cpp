// The cats as the player sees them, drawn at Medium in a hidden window: the pet standing in the
// kitchen in each cat type, the hostile cat in the hall at night with its eyes glowing, and six
// frames each of the pet's walk and jump. The cat must show (the picture differs from the same view
// without it), the white cat must be lighter than the black one, and the hostile cat's eyes must
// be among the brightest things of the dark hall. Pictures are kept in the generated folder
// (test-pictures/cats); docs/pictures/cats holds copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/animation/animator.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "support/game_test.hpp"
#include "support/picture_window.hpp"

namespace nightpaw {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

float Grey(const std::vector<uint8_t>& px, size_t i) {
  return 0.2126f * px[i] + 0.7152f * px[i + 1] + 0.0722f * px[i + 2];
}

class CatPictureTest : public test::GameTest {
 protected:
  void SetUp() override {
    np::test::OpenPictureWindow(world, [this](int, int, const std::vector<uint8_t>& px) { pixels = px; });
    if (IsSkipped() || HasFatalFailure()) return;
    np::QualitySettings::SetQualityLevel(1);
    out = np::test::GeneratedDir() + "/test-pictures/cats";
    std::filesystem::create_directories(out);
  }
  bool Load(const char* view) {
    const auto path = std::filesystem::path(np::test::AssetDir()) / "../docs/pictures/cats/views" / (std::string(view) + ".json");
    const std::string text = ReadText(path);
    EXPECT_FALSE(text.empty()) << path;
    if (!LoadScene(text, view)) return false;
    world.StepFrames(2);
    return true;
  }
  // Draws a frame and keeps it under `name` (none: only drawn).
  std::vector<uint8_t> Shot(const std::string& name = "") {
    pixels.clear();
    if (!name.empty()) {
      EXPECT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(out + "/" + name + ".png"));
    }
    world.Step();
    EXPECT_FALSE(pixels.empty());
    return pixels;
  }
  // Pixels that differ clearly between two pictures, and the mean grey of `a` over them.
  static std::pair<size_t, float> Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    double grey = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
      if (std::abs(Grey(a, i) - Grey(b, i)) > 12) {
        ++n;
        grey += Grey(a, i);
      }
    return {n, n ? static_cast<float>(grey / static_cast<double>(n)) : 0.0f};
  }
  std::vector<uint8_t> pixels;
  std::string out;
};

TEST_F(CatPictureTest, ThePetStandsInTheKitchenInEachType) {
  float greys[2] = {0, 0};
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    prefs.prefs().SetInt("cattype", type);
    ASSERT_TRUE(Load("pet_kitchen"));
    const auto with = Shot(type == 1 ? "pet_black_kitchen" : "pet_white_kitchen");
    world.activeScene().Find("Pet")->SetActive(false);
    const auto without = Shot();
    const auto [count, grey] = Differing(with, without);
    EXPECT_GT(count, 1280u * 720u / 150) << "the cat hardly shows";
    greys[type - 1] = grey;
  }
  EXPECT_GT(greys[1], greys[0] + 40) << "the white cat should read lighter than the black one";
}

TEST_F(CatPictureTest, TheHostileCatsEyesGlowInTheHall) {
  ASSERT_TRUE(Load("enemy_hall"));
  auto* animator = world.activeScene().Find("Enemy")->GetComponent<np::Animator>();
  animator->SetSpeed(0);
  animator->Play("Prowl", 0.3f);  // stalking towards the player
  const auto with = Shot("enemy_hall");
  world.activeScene().Find("Enemy")->SetActive(false);
  const auto without = Shot();
  // Its eyes: pixels the cat adds that are brighter than nearly all of the hall.
  std::vector<float> greys;
  for (size_t i = 0; i + 3 < without.size(); i += 4) greys.push_back(Grey(without, i));
  std::nth_element(greys.begin(), greys.begin() + greys.size() * 97 / 100, greys.end());
  const float bright = greys[greys.size() * 97 / 100];
  size_t glowing = 0;
  for (size_t i = 0; i + 3 < with.size(); i += 4)
    if (Grey(with, i) > bright && Grey(with, i) > Grey(without, i) + 40) ++glowing;
  EXPECT_GT(Differing(with, without).first, 1280u * 720u / 200) << "the cat hardly shows";
  EXPECT_GT(glowing, 4u) << "no glowing eyes";
}

TEST_F(CatPictureTest, SixFramesOfTheWalkAndOfTheJump) {
  ASSERT_TRUE(Load("pet_side"));
  np::GameObject* pet = world.activeScene().Find("Pet");
  auto* animator = pet->GetComponent<np::Animator>();
  animator->SetSpeed(0);  // each frame holds the pose it was put in
  std::vector<uint8_t> previous;
  for (int i = 0; i < 6; ++i) {
    animator->Play("Walk", static_cast<float>(i) / 6);
    const auto frame = Shot("walk_" + std::to_string(i + 1));
    if (!previous.empty()) {
      EXPECT_GT(Differing(frame, previous).first, 500u) << "frame " << i + 1 << " did not move";
    }
    previous = frame;
  }
  // The jump as the movement code plays it: the root follows the arc, the clips bend the body.
  struct JumpFrame {
    const char* state;
    float time, height, forward;
  } jump[] = {{"JumpTakeOff", 0.45f, 0, 0},     {"JumpTakeOff", 0.95f, 0.03f, 0.02f}, {"JumpAir", 0.2f, 0.2f, 0.12f},
              {"JumpAir", 0.6f, 0.24f, 0.2f}, {"JumpLand", 0.1f, 0.03f, 0.3f},     {"JumpLand", 0.6f, 0, 0.34f}};
  const np::Vec3 start = pet->transform().position() + np::Vec3(0.17f, 0, 0);
  for (int i = 0; i < 6; ++i) {
    pet->transform().SetPosition(start + np::Vec3(-jump[i].forward, jump[i].height, 0));
    animator->Play(jump[i].state, jump[i].time);
    Shot("jump_" + std::to_string(i + 1));
  }
  EXPECT_EQ(np::Log::CountErrors(), 0);
}

}  // namespace
}  // namespace nightpaw
