// Every room of the house reads at night on a phone: each room's view (docs/pictures/views),
// drawn at Medium in a hidden window, has its median screen grey between 40 and 90 of 255, and
// keeps deep shadows and bright patches, so the darkness is light and shade, not a flat grey; and
// no view takes more than 100 draws or 150,000 triangles.
// The pictures are kept in the generated folder; tools/pictures/contact_sheet.py lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "support/game_test.hpp"
#include "support/picture_window.hpp"

namespace nightpaw {
namespace {

struct RoomView {
  const char* view;  // docs/pictures/views/<view>.json
  const char* room;  // House/<room>
};

// One view a room; the hall has a second one of its staircase.
constexpr RoomView kViews[] = {
    {"hall", "Hallway"},          {"staircase", "Hallway"},         {"kitchen", "Kitchen"},
    {"living_room", "LivingRoom"}, {"bathroom", "Bathroom"},         {"storage_room", "StorageRoom"},
    {"craft_room", "CraftRoom"},  {"bedroom", "Bedroom"},           {"landing", "Landing"},
    {"loft", "Loft"},             {"porch", "Porch"},               {"cellar", "CellarStairs"},
    {"laundry", "Laundry"},       {"cellar_room", "CellarRoom"},    {"boiler_corridor", "BoilerCorridor"},
    {"snow_cellar", "SnowCellar"}, {"underground", "Underground"},
};

// Screen grey levels (0..255) of a picture, sorted.
std::vector<int> SortedGreys(const std::vector<uint8_t>& rgba) {
  std::vector<int> greys;
  greys.reserve(rgba.size() / 4);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    greys.push_back(static_cast<int>(0.2126f * rgba[i] + 0.7152f * rgba[i + 1] + 0.0722f * rgba[i + 2] + 0.5f));
  std::sort(greys.begin(), greys.end());
  return greys;
}
int Percentile(const std::vector<int>& sorted, float p) {
  return sorted.empty() ? 0 : sorted[static_cast<size_t>(p * static_cast<float>(sorted.size() - 1))];
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RoomViewTest : public test::GameTest {
 protected:
  void SetUp() override {
    np::test::OpenPictureWindow(world, [this](int, int, const std::vector<uint8_t>& px) { pixels = px; });
    if (IsSkipped() || HasFatalFailure()) return;
    np::QualitySettings::SetQualityLevel(1);
  }
  void TearDown() override { np::RenderSettings::SetBrightness(1); }
  std::vector<uint8_t> pixels;
};

TEST_F(RoomViewTest, EveryRoomOfTheHouseHasAViewFromInsideIt) {
  const std::string text = ReadText(std::filesystem::path(np::test::AssetDir()) / "../docs/pictures/views/hall.json");
  ASSERT_TRUE(LoadScene(text, "hall"));
  np::GameObject* house = world.activeScene().Find("House");
  ASSERT_NE(house, nullptr);
  int rooms = 0;
  for (np::Transform* child : house->transform().children()) {
    const std::string name = child->gameObject().name();
    if (name == "Outside" || name == "Clutter") continue;  // the yard, and the merged clutter of every storey
    ++rooms;
    EXPECT_TRUE(std::any_of(std::begin(kViews), std::end(kViews), [&](const RoomView& v) { return name == v.room; }))
        << "no view of House/" << name << " in docs/pictures/views";
  }
  EXPECT_EQ(rooms, 16);
}

TEST_F(RoomViewTest, EveryRoomReadsInTheDarkAtMedium) {
  const std::filesystem::path views = std::filesystem::path(np::test::AssetDir()) / "../docs/pictures/views";
  const std::string out = np::test::GeneratedDir() + "/test-pictures/rooms";
  std::filesystem::create_directories(out);
  for (const RoomView& v : kViews) {
    SCOPED_TRACE(v.view);
    const std::string text = ReadText(views / (std::string(v.view) + ".json"));
    ASSERT_FALSE(text.empty()) << "missing " << (views / v.view).string() << ".json";
    ASSERT_TRUE(LoadScene(text, v.view));

    // The view stands in its room, and the room lights itself with an ambient zone of its own.
    np::GameObject* viewer = world.activeScene().Find("Viewer");
    np::GameObject* ambience = world.activeScene().Find("Ambience");
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(ambience, nullptr) << "the view shows no templates/rooms/ambience of " << v.room;
    auto* zone = ambience->GetComponent<np::AmbientZone>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->worldBounds().Contains(viewer->transform().position())) << "the viewer stands outside " << v.room;

    world.StepFrames(2);
    pixels.clear();
    ASSERT_TRUE(world.GetSystem<np::RenderSystem>().RequestScreenshot(out + "/" + v.view + ".png"));
    world.Step();
    ASSERT_FALSE(pixels.empty());
    // The house's budget for phones at Medium, after batching: shadow passes included.
    const np::RenderStats& drawn = world.GetSystem<np::RenderSystem>().stats();
    EXPECT_LE(drawn.drawCalls, 100) << "too many draws";
    EXPECT_LE(drawn.triangles, 150000) << "too many triangles";
    const std::vector<int> greys = SortedGreys(pixels);
    const int median = Percentile(greys, 0.5f), dark = Percentile(greys, 0.1f), bright = Percentile(greys, 0.95f);
    std::printf("%-16s median %3d  10%% %3d  95%% %3d\n", v.view, median, dark, bright);
    EXPECT_GE(median, 40) << "too dark to read";
    EXPECT_LE(median, 90) << "too bright for the night";
    EXPECT_LE(dark, 32) << "no deep shadows: a flat picture";
    EXPECT_GE(bright - dark, 45) << "light and shade too close: a flat picture";
  }
}

}  // namespace
}  // namespace nightpaw
