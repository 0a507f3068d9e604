#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/application.hpp"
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

class RenderTest : public test::WorldTest {
 protected:
  RenderTest() { Layers::SetName(7, "Enemy"); }
  RenderSystem& rs = world.GetSystem<RenderSystem>();
};

TEST_F(RenderTest, HeadlessFramesRunWithoutAContext) {
  AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  AddMesh(world, "Box", Mesh::Primitive(PrimitiveType::Box), {0, 1, 0}, Vec3(1), Colored({1, 0, 0}));
  UiDrawList::Current().AddQuad({0, 0, 10, 10}, Color::White());
  world.StepFrames(3);
  EXPECT_TRUE(Application::isHeadless());
  EXPECT_FALSE(Window::IsOpen(world));
  EXPECT_EQ(rs.stats().drawCalls, 0);
  EXPECT_TRUE(UiDrawList::Current().empty()) << "the interface list starts empty every frame";
  EXPECT_FALSE(rs.RequestScreenshot("never.png"));
  EXPECT_EQ(Log::CountErrors(), 0);
}

TEST_F(RenderTest, CullingMaskHidesALayerFromOneCameraOnly) {
  Camera* eyes = AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  Camera* cutscene = AddCamera(world, "CutScene", {0, 1, 5}, {0, 0, 0});
  eyes->_cullingMask = {"Everything"};
  cutscene->_cullingMask = {"Default"};
  auto* enemy = AddMesh(world, "Cat", Mesh::Primitive(PrimitiveType::Capsule), {0, 1, 0}, Vec3(1), Colored({1, 1, 1}), 7);
  auto* chair = AddMesh(world, "Chair", Mesh::Primitive(PrimitiveType::Box), {1, 1, 0}, Vec3(1), Colored({1, 1, 1}));
  auto* behind = AddMesh(world, "Behind", Mesh::Primitive(PrimitiveType::Box), {0, 1, 20}, Vec3(1), Colored({1, 1, 1}));
  world.Step();
  auto sees = [&](Camera* c, Renderer* r) {
    auto v = rs.VisibleRenderers(*c, 16.0f / 9.0f);
    return std::find(v.begin(), v.end(), r) != v.end();
  };
  EXPECT_TRUE(sees(eyes, enemy));
  EXPECT_FALSE(sees(cutscene, enemy));
  EXPECT_TRUE(sees(cutscene, chair));
  EXPECT_FALSE(sees(eyes, behind)) << "frustum culling";
  EXPECT_EQ(cutscene->cullingMask(), 1u);

  cutscene->SetCullingMask(cutscene->cullingMask() | (1u << 7));
  EXPECT_TRUE(sees(cutscene, enemy));
  enemy->SetEnabled(false);
  EXPECT_FALSE(sees(eyes, enemy)) << "a disabled renderer draws nowhere";
}

TEST_F(RenderTest, CamerasHandOverByEnabling) {
  Camera* eyes = AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  eyes->gameObject().SetTag("MainCamera");
  Camera* cut = AddCamera(world, "CutScene", {0, 1, 5}, {0, 0, 0});
  cut->_depth = 5;
  cut->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{eyes});
  EXPECT_EQ(Camera::main(), eyes);
  cut->SetEnabled(true);
  eyes->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{cut});
  EXPECT_EQ(Camera::main(), nullptr);
  eyes->SetEnabled(true);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{eyes, cut})) << "drawn in depth order";
}

TEST_F(RenderTest, UnknownCullingLayerIsLoggedAndIgnored) {
  Camera* c = AddCamera(world, "Eyes", {0, 0, 0}, {0, 0, 0});
  c->_cullingMask = {"Default", "Ghosts"};
  c->Awake();
  EXPECT_EQ(c->cullingMask(), 1u);
  EXPECT_TRUE(Log::Contains("unknown layer \"Ghosts\"", LogLevel::Error));
}

TEST_F(RenderTest, CameraProjectsAndUnprojectsScreenPoints) {
  Camera* c = AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  const Vec3 centre = c->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(centre.x, 640, 0.01);
  EXPECT_NEAR(centre.y, 360, 0.01);
  EXPECT_NEAR(centre.z, 5, 1e-4);
  const CameraRay ray = c->ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, -1)), 1, 1e-5);
  // A point up and to the right comes back onto the same ray.
  const Vec3 p = c->WorldToScreenPoint({1, 2, -3});
  const CameraRay r2 = c->ScreenPointToRay({p.x, p.y});
  const Vec3 onRay = r2.origin + r2.direction * glm::distance(r2.origin, Vec3(1, 2, -3));
  EXPECT_NEAR(glm::distance(onRay, Vec3(1, 2, -3)), 0, 1e-3);
}

TEST_F(RenderTest, LightsPickedForAFrameAreTheOnesThatMatter) {
  std::vector<Light*> near;
  for (int i = 0; i < 10; ++i) near.push_back(AddLight(world, LightType::Point, {static_cast<float>(i), 1, 0}, {}, Color::White(), 1, 5));
  Light* far = AddLight(world, LightType::Point, {200, 1, 0}, {}, Color::White(), 1, 5);
  Light* sun = AddLight(world, LightType::Directional, {0, 10, 0}, {50, 0, 0}, Color::White(), 0.2f, 1);
  Light* off = AddLight(world, LightType::Point, {0, 1, 0}, {}, Color::White(), 5, 5);
  off->SetEnabled(false);
  const auto picked = rs.PickLights({0, 1, 0}, 8);
  ASSERT_EQ(picked.size(), 8u);
  EXPECT_EQ(picked[0], sun);
  EXPECT_EQ(std::count(picked.begin(), picked.end(), far), 0);
  EXPECT_EQ(std::count(picked.begin(), picked.end(), off), 0);
  EXPECT_EQ(picked[1], near[0]);
}

TEST_F(RenderTest, QualityStepsUpAndDownWithinItsLevels) {
  QualitySettings::SetQualityLevel(0);
  EXPECT_FALSE(QualitySettings::current().shadows);
  QualitySettings::DecreaseLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  QualitySettings::IncreaseLevel();
  QualitySettings::IncreaseLevel();
  QualitySettings::IncreaseLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_TRUE(QualitySettings::current().shadows);
  EXPECT_GT(QualitySettings::levels()[2].particleBudget, QualitySettings::levels()[0].particleBudget);
  EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
}

}  // namespace
}  // namespace np
