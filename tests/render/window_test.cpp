// Pictures drawn through OpenGL in a hidden window (the test script runs these under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/input.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/ui_draw.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/layers.hpp"
#include "render/render_scene.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

using test::AddCamera;
using test::AddLight;
using test::AddMesh;
using test::Colored;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Screen pixels, origin bottom-left (as cameras and input count them).
  Vec3 At(Vec2 screen) const {
    const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

float Luma(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The median grey level of a picture, 0..255.
int MedianLuma(const Picture& p) {
  std::vector<int> l;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    l.push_back(static_cast<int>(Luma(Vec3(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]))));
  std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(l.size() / 2), l.end());
  return l.empty() ? 0 : l[l.size() / 2];
}

std::string OutputPath(const std::string& name) {
  const std::string dir = test::GeneratedDir() + "/test-pictures";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

class WindowTest : public test::WorldTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test script starts Xvfb)";
    Layers::SetName(7, "Enemy");
    WindowOptions o;
    o.hidden = true;
    o.width = 320;
    o.height = 180;
    ASSERT_TRUE(Window::Open(world, o)) << Log::Entries().back().message;
    rs().onFrameDrawn = [this](int w, int h, const std::vector<uint8_t>& px) { picture = {w, h, px}; };
  }
  RenderSystem& rs() { return world.GetSystem<RenderSystem>(); }
  Picture picture;
};

TEST_F(WindowTest, DarkRoomShowsGeometryLightAndFog) {
  QualitySettings::SetQualityLevel(2);
  GameObject* settings = world.CreateObject("Settings");
  auto* env = settings->AddComponent<RenderSettings>();
  env->_fog = true;
  env->_fogMode = FogMode::ExponentialSquared;
  env->_fogDensity = 0.07f;
  env->_fogColor = {0.12f, 0.12f, 0.16f, 1};
  env->_ambientLight = {0.05f, 0.05f, 0.06f, 1};
  env->OnEnable();

  Camera* eyes = AddCamera(world, "Eyes", {0, 1.6f, 4}, {-12, 0, 0});
  auto floorMat = Colored({1, 1, 1}, "procedural:wood");
  floorMat->tiling = {2, 10};
  AddMesh(world, "Floor", Mesh::Primitive(PrimitiveType::Plane), {0, 0, -20}, {1, 1, 5}, floorMat);
  AddMesh(world, "Box", Mesh::Primitive(PrimitiveType::Box), {0, 0.5f, 0}, Vec3(1), Colored({0.8f, 0.1f, 0.1f}));
  AddMesh(world, "Ball", Mesh::Primitive(PrimitiveType::Sphere), {-1.6f, 0.5f, 0.5f}, Vec3(1), Colored({0.2f, 0.6f, 0.9f}));
  Light* lamp = AddLight(world, LightType::Spot, {0.5f, 3, 1.5f}, {-70, 10, 0}, {1, 0.85f, 0.6f}, 6, 8);
  lamp->_spotAngle = 80;
  lamp->_shadows = LightShadows::Soft;
  AddLight(world, LightType::Point, {-2, 1.2f, 1}, {}, {0.4f, 0.5f, 1}, 2, 4);

  world.StepFrames(2);
  ASSERT_GT(picture.width, 0);
  EXPECT_TRUE(WritePng(OutputPath("dark_room.png"), picture.width, picture.height, picture.rgba));
  EXPECT_GT(rs().stats().drawCalls, 0);
  EXPECT_GE(rs().stats().lights, 2);

  const Vec3 box = picture.At(Vec2(eyes->WorldToScreenPoint({0, 0.75f, 0.5f})));
  EXPECT_GT(box.r, box.g * 2) << "the red box is drawn";
  const Vec3 litFloor = picture.At(Vec2(eyes->WorldToScreenPoint({1.2f, 0, 1.8f})));
  const Vec3 darkFloor = picture.At(Vec2(eyes->WorldToScreenPoint({3.5f, 0, -3})));
  EXPECT_GT(Luma(litFloor), Luma(darkFloor) + 0.1f) << "the lamp lights the floor under it";
  const Vec3 farFloor = picture.At(Vec2(eyes->WorldToScreenPoint({0, 0, -40})));
  EXPECT_LT(glm::distance(farFloor, Vec3(0.12f, 0.12f, 0.16f)), 0.06f) << "far away the floor fades into fog";
  // Not a blank frame: many different colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < picture.rgba.size(); i += 4)
    colours.insert(picture.rgba[i] | (picture.rgba[i + 1] << 8) | (picture.rgba[i + 2] << 16));
  EXPECT_GT(colours.size(), 500u);
}

// A room at night with the scene defaults: dark walls and floor, one weak lamp in a corner. It must
// read (its median grey in the band a phone shows in daylight) on both tone-mapping paths, which
// agree, and the brightness setting must brighten it.
TEST_F(WindowTest, ADarkRoomReadsAtTheDefaultExposure) {
  auto wall = Colored({0.45f, 0.42f, 0.38f}, "procedural:plaster");
  auto floor = Colored({0.5f, 0.38f, 0.28f}, "procedural:wood");
  AddMesh(world, "Floor", Mesh::Primitive(PrimitiveType::Box), {0, -0.05f, 0}, {6, 0.1f, 6}, floor);
  AddMesh(world, "Ceiling", Mesh::Primitive(PrimitiveType::Box), {0, 2.65f, 0}, {6, 0.1f, 6}, wall);
  AddMesh(world, "Back", Mesh::Primitive(PrimitiveType::Box), {0, 1.3f, -3}, {6, 2.6f, 0.1f}, wall);
  AddMesh(world, "Left", Mesh::Primitive(PrimitiveType::Box), {-3, 1.3f, 0}, {0.1f, 2.6f, 6}, wall);
  AddMesh(world, "Right", Mesh::Primitive(PrimitiveType::Box), {3, 1.3f, 0}, {0.1f, 2.6f, 6}, wall);
  AddMesh(world, "Chest", Mesh::Primitive(PrimitiveType::Box), {-1, 0.4f, -2}, {1.2f, 0.8f, 0.6f}, Colored({0.3f, 0.2f, 0.15f}));
  AddLight(world, LightType::Point, {2.2f, 2, -2.2f}, {}, {1, 0.8f, 0.55f}, 0.8f, 5);
  Camera* eyes = AddCamera(world, "Eyes", {0, 1.6f, 2.5f}, {-8, 0, 0});
  eyes->_backgroundColor = Color::Black();

  int median[3] = {};
  for (int level = 0; level < 3; ++level) {
    QualitySettings::SetQualityLevel(level);
    world.Step();
    ASSERT_GT(picture.width, 0);
    median[level] = MedianLuma(picture);
    if (level == 1) WritePng(OutputPath("dark_room_default_exposure.png"), picture.width, picture.height, picture.rgba);
  }
  for (int level = 0; level < 3; ++level) {
    EXPECT_GE(median[level], 40) << QualitySettings::levels()[static_cast<size_t>(level)].name << ": too dark to read";
    EXPECT_LE(median[level], 90) << QualitySettings::levels()[static_cast<size_t>(level)].name << ": no longer night";
  }
  EXPECT_NEAR(median[0], median[2], 6) << "Low's shaders tone-map like High's light target";
  EXPECT_NEAR(median[1], median[2], 6) << "and so do Medium's";

  QualitySettings::SetQualityLevel(1);
  RenderSettings::SetBrightness(2);
  world.Step();
  EXPECT_GT(MedianLuma(picture), median[1] + 15) << "the brightness setting brightens the picture";
  RenderSettings::SetBrightness(0.5f);
  world.Step();
  EXPECT_LT(MedianLuma(picture), median[1] - 10);
}

// A skinned strip bent by its bones, lit by a lamp whose shadow falls on the floor behind it: the
// GPU's deformation and the CPU's give the same picture, shadow included, and the pose shows.
TEST_F(WindowTest, AGpuSkinnedPoseDrawsAsTheCpuPosesIt) {
  QualitySettings::SetQualityLevel(2);
  Camera* eyes = AddCamera(world, "Eyes", {0, 2.2f, 6}, {-10, 0, 0});
  eyes->_backgroundColor = Color::Black();
  AddMesh(world, "Floor", Mesh::Primitive(PrimitiveType::Box), {0, -0.05f, 0}, {8, 0.1f, 8}, Colored({0.7f, 0.7f, 0.7f}));
  AddMesh(world, "Back", Mesh::Primitive(PrimitiveType::Box), {0, 2, -2}, {8, 4, 0.1f}, Colored({0.7f, 0.7f, 0.7f}));
  Light* lamp = AddLight(world, LightType::Spot, {1.5f, 3.5f, 4}, {-35, 20, 0}, {1, 1, 1}, 6, 14);
  lamp->_spotAngle = 100;
  lamp->_shadows = LightShadows::Hard;
  auto skinMaterial = Colored({0.9f, 0.4f, 0.2f});
  skinMaterial->doubleSided = true;
  test::SkinnedStrip strip(world, 5);
  strip.skin->SetMaterial(skinMaterial);
  auto count = [](const Picture& a, const Picture& b) {
    int differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
          ++differ;
          break;
        }
    return differ;
  };
  world.Step();
  const Picture bindPose = picture;
  strip.Pose(22, Vec3(0.8f, 0.1f, 0));
  world.Step();
  world.Step();  // a skinned caster's shadow follows its pose a frame late at most
  const Picture gpu = picture;
  ASSERT_GT(gpu.width, 0);
  WritePng(OutputPath("skinned_gpu.png"), gpu.width, gpu.height, gpu.rgba);

  // The same pose baked on the CPU, drawn as a plain mesh in the skinned one's place.
  auto baked = std::make_shared<Mesh>();
  strip.skin->BakeMesh(*baked);
  strip.skin->SetEnabled(false);
  AddMesh(world, "Baked", baked, Vec3(0), Vec3(1), skinMaterial);
  world.Step();
  const Picture cpu = picture;
  const int pixels = gpu.width * gpu.height;
  EXPECT_LT(count(gpu, cpu), pixels / 500) << "the GPU's pose is the CPU's";
  EXPECT_GT(count(gpu, bindPose), pixels / 50) << "the bones moved the strip and its shadow";
  // The bent top of the strip is where the CPU put it.
  const size_t n = baked->positions.size();
  const Vec3 top = (baked->positions[n - 1] + baked->positions[n - 2] + baked->positions[n - 3] + baked->positions[n - 4]) * 0.25f;
  const Vec3 seen = gpu.At(Vec2(eyes->WorldToScreenPoint(top)));
  EXPECT_GT(seen.r, seen.b + 0.1f) << "the strip's orange at its bent top";
}

// Six boxes in three materials under a lamp that casts shadows, and three panes of one glass in a
// row: the shadow map takes every box in one draw (depth alone needs no material), the picture one
// draw a material, and the panes, next to each other from far to near, one draw; every box still
// casts its shadow.
TEST_F(WindowTest, ShadowsAndRowsOfPanesDrawInFewCalls) {
  QualitySettings::SetQualityLevel(1);
  Camera* eyes = AddCamera(world, "Eyes", {0, 3, 7}, {-20, 0, 0});
  eyes->_backgroundColor = Color::Black();
  const std::shared_ptr<Material> paints[3] = {Colored({0.8f, 0.2f, 0.2f}), Colored({0.2f, 0.8f, 0.2f}), Colored({0.2f, 0.2f, 0.8f})};
  for (int i = 0; i < 6; ++i)
    AddMesh(world, "Box", Mesh::Primitive(PrimitiveType::Box), {static_cast<float>(i) - 2.5f, 0.25f, 0}, Vec3(0.5f), paints[i % 3]);
  AddMesh(world, "Floor", Mesh::Primitive(PrimitiveType::Plane), Vec3(0), Vec3(1), Colored({0.6f, 0.6f, 0.6f}))->_castShadows = false;
  // Behind the boxes, so that their shadows fall towards the eyes.
  Light* lamp = AddLight(world, LightType::Spot, {0, 4, -1.5f}, {-65, 180, 0}, {1, 1, 1}, 8, 12);
  lamp->_spotAngle = 120;
  lamp->_shadows = LightShadows::Hard;
  world.Step();
  const int withoutPanes = rs().stats().drawCalls;
  EXPECT_EQ(withoutPanes, 1 + 3 + 1) << "one shadow draw, one per material of the boxes, the floor";
  const Picture shadowed = picture;
  WritePng(OutputPath("shadows_in_one_draw.png"), picture.width, picture.height, picture.rgba);

  auto glass = Colored({0.6f, 0.7f, 0.9f, 0.4f});
  glass->mode = MaterialMode::Transparent;
  for (int i = 0; i < 3; ++i) AddMesh(world, "Pane", Mesh::Primitive(PrimitiveType::Quad), {0, 1.5f, 3 - static_cast<float>(i) * 0.5f}, Vec3(1), glass);
  world.Step();
  EXPECT_EQ(rs().stats().drawCalls, withoutPanes + 1) << "the row of panes in one draw";

  // Each box's shadow: the floor just in front of it (away from the lamp) is darker than beside it.
  for (int i = 0; i < 6; ++i) {
    const float x = (static_cast<float>(i) - 2.5f) * 1.1f;  // the lamp spreads the shadows a little
    const Vec3 behind = shadowed.At(Vec2(eyes->WorldToScreenPoint({x, 0, 0.4f})));
    const Vec3 between = shadowed.At(Vec2(eyes->WorldToScreenPoint({x + 0.55f, 0, 0.4f})));
    EXPECT_LT(Luma(behind) + 0.03f, Luma(between)) << "box " << i << " casts its shadow";
  }
}

// The lamp's shadow map is drawn again only when what it shows changes: a still room keeps it (no
// shadow draw, the same picture), a moved box's shadow moves on that very frame, and a skinned
// caster that keeps moving has its shadow drawn every other frame, never two frames behind.
TEST_F(WindowTest, AStillRoomKeepsItsShadowMapAndAMovedCasterRedrawsIt) {
  QualitySettings::SetQualityLevel(1);
  Camera* eyes = AddCamera(world, "Eyes", {0, 3, 7}, {-20, 0, 0});
  eyes->_backgroundColor = Color::Black();
  GameObject* box = &AddMesh(world, "Box", Mesh::Primitive(PrimitiveType::Box), {-1, 0.25f, 0}, Vec3(0.5f), Colored({0.8f, 0.2f, 0.2f}))->gameObject();
  AddMesh(world, "Floor", Mesh::Primitive(PrimitiveType::Plane), Vec3(0), Vec3(1), Colored({0.6f, 0.6f, 0.6f}))->_castShadows = false;
  Light* lamp = AddLight(world, LightType::Spot, {0, 4, -1.5f}, {-65, 180, 0}, {1, 1, 1}, 8, 12);
  lamp->_spotAngle = 120;
  lamp->_shadows = LightShadows::Hard;
  auto shadowAt = [&](const Picture& p, float x) {
    return Luma(p.At(Vec2(eyes->WorldToScreenPoint({x + 0.55f, 0, 0.4f})))) - Luma(p.At(Vec2(eyes->WorldToScreenPoint({x, 0, 0.4f}))));
  };
  world.Step();
  const int drawn = rs().stats().drawCalls;
  const Picture first = picture;
  ASSERT_GT(shadowAt(first, -1.1f), 0.03f) << "the box's shadow";
  world.Step();
  EXPECT_EQ(rs().stats().drawCalls, drawn - 1) << "nothing moved: the shadow map is not drawn again";
  EXPECT_EQ(picture.rgba, first.rgba);

  box->transform().SetPosition({1, 0.25f, 0});
  world.Step();
  EXPECT_EQ(rs().stats().drawCalls, drawn) << "a moved box: drawn again at once";
  EXPECT_GT(shadowAt(picture, 1.1f), 0.03f) << "the shadow went with the box";
  EXPECT_LT(shadowAt(picture, -1.1f), 0.03f) << "and left its old place";

  // A skinned strip beside it: drawn with the box into the map (two shadow draws) or not at all.
  test::SkinnedStrip strip(world, 3);
  strip.skin->SetMaterial(Colored({0.9f, 0.4f, 0.2f}));
  strip.skin->transform().SetPosition({-1.5f, 0, 0});
  world.Step();
  ASSERT_EQ(rs().stats().drawCalls, drawn + 2) << "the new strip is drawn into the map at once";
  std::vector<bool> redrawn;
  for (int f = 0; f < 6; ++f) {
    strip.Pose(static_cast<float>(5 + f * 4), Vec3(0.3f, 0.1f, 0));
    world.Step();
    redrawn.push_back(rs().stats().drawCalls == drawn + 2);
  }
  EXPECT_EQ(redrawn, (std::vector<bool>{false, true, false, true, false, true})) << "every other frame while the strip moves";
  world.Step();
  EXPECT_EQ(rs().stats().drawCalls, drawn) << "the strip stopped: the map is kept";
}

// Two grey boxes and no lamp: the one inside a room's ambient zone takes its ambient, the other the
// scene's, and neither goes below the ambient floor.
TEST_F(WindowTest, AnAmbientZoneLightsWhatIsInsideIt) {
  QualitySettings::SetQualityLevel(1);
  RenderSettings::SetAmbientLight({0, 0, 0, 1});
  RenderSettings::SetAmbientFloor({0.1f, 0.1f, 0.1f, 1});
  Camera* eyes = AddCamera(world, "Eyes", {0, 1, 6}, {0, 0, 0});
  eyes->_backgroundColor = Color::Black();
  auto grey = Colored({0.8f, 0.8f, 0.8f});
  AddMesh(world, "InTheRoom", Mesh::Primitive(PrimitiveType::Box), {-1.2f, 1, 0}, Vec3(1), grey);
  AddMesh(world, "Outside", Mesh::Primitive(PrimitiveType::Box), {1.2f, 1, 0}, Vec3(1), grey);
  GameObject* room = world.CreateObject("Kitchen");
  room->transform().SetPosition({-1.5f, 1, 0});
  auto* zone = room->AddComponent<AmbientZone>();
  zone->_size = {2, 3, 3};
  zone->_ambientLight = {0.5f, 0.45f, 0.4f, 1};
  GameObject* pantry = world.CreateObject("Pantry");
  pantry->transform().SetPosition({-1.2f, 1, 0});
  auto* inner = pantry->AddComponent<AmbientZone>();
  inner->_size = {1.5f, 1.5f, 1.5f};
  inner->_ambientLight = {0.2f, 0.5f, 0.2f, 1};
  inner->SetEnabled(false);
  world.Step();
  ASSERT_GT(picture.width, 0);
  const Vec2 inRoom(eyes->WorldToScreenPoint({-1.2f, 1, 0.5f})), outside(eyes->WorldToScreenPoint({1.2f, 1, 0.5f}));
  const float roomLuma = Luma(picture.At(inRoom)), outsideLuma = Luma(picture.At(outside));
  EXPECT_GT(roomLuma, outsideLuma + 0.2f) << "the zone's ambient";
  EXPECT_GT(outsideLuma, 0.03f) << "the floor holds outside every zone";
  inner->SetEnabled(true);
  world.Step();
  const Vec3 greenish = picture.At(inRoom);
  EXPECT_GT(greenish.g, greenish.r + 0.1f) << "the smallest zone holding the box wins";
  zone->SetEnabled(false);
  inner->SetEnabled(false);
  world.Step();
  EXPECT_NEAR(Luma(picture.At(inRoom)), outsideLuma, 0.02f) << "without zones, the scene's ambient";
}

TEST_F(WindowTest, CullingMaskHidesALayerInOneViewport) {
  Camera* left = AddCamera(world, "Eyes", {0, 1, 4}, {0, 0, 0});
  Camera* right = AddCamera(world, "CutScene", {0, 1, 4}, {0, 0, 0});
  left->_rect = {0, 0, 0.5f, 1};
  right->_rect = {0.5f, 0, 0.5f, 1};
  right->_cullingMask = {"Default"};
  for (Camera* c : {left, right}) c->_backgroundColor = Color::Black();
  auto unlit = Colored({0, 1, 0});
  unlit->unlit = true;
  AddMesh(world, "Cat", Mesh::Primitive(PrimitiveType::Box), {0, 1, 0}, Vec3(1), unlit, 7);
  world.Step();
  ASSERT_GT(picture.width, 0);
  WritePng(OutputPath("culling_mask.png"), picture.width, picture.height, picture.rgba);
  const Vec3 inLeft = picture.At({picture.width * 0.25f, picture.height * 0.5f});
  const Vec3 inRight = picture.At({picture.width * 0.75f, picture.height * 0.5f});
  EXPECT_GT(inLeft.g, 0.9f) << "the eyes see the enemy layer";
  EXPECT_LT(inRight.g, 0.05f) << "the cut-scene camera does not";
}

TEST_F(WindowTest, InterfaceDrawsOverThePictureWithClipping) {
  AddCamera(world, "Eyes", {0, 1, 4}, {0, 0, 0})->_backgroundColor = Color::Black();
  world.Step();  // the list is filled each frame, after it has been emptied
  auto& ui = UiDrawList::Current();
  ui.AddQuad({10, 10, 100, 50}, {1, 0, 0, 1}, nullptr, {0, 0, 1, 1}, 5);
  ui.AddQuad({20, 20, 20, 20}, {0, 0, 1, 1}, nullptr, {0, 0, 1, 1}, 1);  // lower key: drawn first, under the red
  ui.PushClip({200, 100, 20, 20});
  ui.AddQuad({150, 50, 150, 120}, {0, 1, 0, 1});
  ui.PopClip();
  // The list is read in the frame's drawing phase; fill it as the interface would, then draw.
  rs().Render();
  ASSERT_GT(picture.width, 0);
  EXPECT_GT(picture.At({30, 30}).r, 0.9f);
  EXPECT_LT(picture.At({30, 30}).b, 0.1f);
  EXPECT_GT(picture.At({210, 110}).g, 0.9f);
  EXPECT_LT(picture.At({160, 60}).g, 0.1f) << "outside the clip rectangle";
}

TEST_F(WindowTest, ScreenshotIsWrittenAsPng) {
  AddCamera(world, "Eyes", {0, 1, 4}, {0, 0, 0});
  const std::string path = OutputPath("screenshot.png");
  std::filesystem::remove(path);
  ASSERT_TRUE(rs().RequestScreenshot(path));
  world.Step();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

}  // namespace
}  // namespace np
