/*
 * Tests the parts of rendering that can be judged without a picture: which renderers a camera
 * sees, which cameras and lights are chosen, screen projection, quality levels, the tone curve,
 * brightness and lamp flicker. Most tests build a small scene in the fixture's world, step it
 * where frames matter, and then query the render system or the components directly. Quality,
 * brightness, layer names and the interface list are reached through static calls and not through
 * the world. The tone curve works on plain numbers, so its test uses no fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/application.hpp"
#include "engine/input/input.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/tone_curve.hpp"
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
  // The name goes in before a test builds its scene; the culling tests put their enemy on this
  // layer by its number, 7.
  RenderTest() { Layers::SetName(7, "Enemy"); }
  RenderSystem& rs = world.GetSystem<RenderSystem>();
};

TEST_F(RenderTest, HeadlessFramesRunWithoutAContext) {
  AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  AddMesh(world, "Box", Mesh::Primitive(PrimitiveType::Box), {0, 1, 0}, Vec3(1), Colored({1, 0, 0}));
  // The list is filled before any frame runs, so finding it empty after the steps shows that
  // frames clear it even when nothing is drawn.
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
  // The cameras stand at z = 5 and look along -Z, so z = 20 is behind them. The layer is one that
  // both masks admit, which leaves the frustum as the only reason to drop it.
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

  // Layer n is bit n of the mask: Default is bit 0, so adding layer 7 makes 1 | 128 = 129. The
  // change counts at the next query, without another step.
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
  // The camera still enabled has no MainCamera tag, and being the only one left doesn't make it
  // the main one.
  EXPECT_EQ(Camera::main(), nullptr);
  eyes->SetEnabled(true);
  // The first camera was enabled last and still comes first, because the other has depth 5; the
  // order of enabling doesn't decide.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{eyes, cut})) << "drawn in depth order";
}

TEST_F(RenderTest, UnknownCullingLayerIsLoggedAndIgnored) {
  Camera* c = AddCamera(world, "Eyes", {0, 0, 0}, {0, 0, 0});
  c->_cullingMask = {"Default", "Ghosts"};
  // Called by hand so that the names set just above are resolved into bits. The unknown name adds
  // no bit and doesn't spoil the known one, which leaves Default's 1.
  c->Awake();
  EXPECT_EQ(c->cullingMask(), 1u);
  EXPECT_TRUE(Log::Contains("unknown layer \"Ghosts\"", LogLevel::Error));
}

TEST_F(RenderTest, CameraProjectsAndUnprojectsScreenPoints) {
  Camera* c = AddCamera(world, "Eyes", {0, 1, 5}, {0, 0, 0});
  const Vec3 centre = c->WorldToScreenPoint({0, 1, 0});
  // The point lies straight ahead of the camera, so it lands in the middle of a 1280 by 720
  // screen; z is its distance in front, 5 - 0 = 5.
  EXPECT_NEAR(centre.x, 640, 0.01);
  EXPECT_NEAR(centre.y, 360, 0.01);
  EXPECT_NEAR(centre.z, 5, 1e-4);
  const CameraRay ray = c->ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, -1)), 1, 1e-5);
  // A point up and to the right comes back onto the same ray.
  const Vec3 p = c->WorldToScreenPoint({1, 2, -3});
  const CameraRay r2 = c->ScreenPointToRay({p.x, p.y});
  // Going along the ray by the point's distance from the ray's origin reaches the point only if
  // the direction has unit length and the right heading. Measuring from that origin keeps the
  // check independent of where along the line the ray starts.
  const Vec3 onRay = r2.origin + r2.direction * glm::distance(r2.origin, Vec3(1, 2, -3));
  EXPECT_NEAR(glm::distance(onRay, Vec3(1, 2, -3)), 0, 1e-3);
}

TEST_F(RenderTest, LightsPickedForAFrameAreTheOnesThatMatter) {
  std::vector<Light*> near;
  for (int i = 0; i < 10; ++i) near.push_back(AddLight(world, LightType::Point, {static_cast<float>(i), 1, 0}, {}, Color::White(), 1, 5));
  Light* far = AddLight(world, LightType::Point, {200, 1, 0}, {}, Color::White(), 1, 5);
  Light* sun = AddLight(world, LightType::Directional, {0, 10, 0}, {50, 0, 0}, Color::White(), 0.2f, 1);
  // Strong and right at the point asked about, so it would rank high if disabled lights were not
  // left out.
  Light* off = AddLight(world, LightType::Point, {0, 1, 0}, {}, Color::White(), 5, 5);
  off->SetEnabled(false);
  // Twelve enabled lights compete for 8 places. The sun comes first in spite of its intensity of
  // 0.2, the light 200 m off with a range of 5 gets no place, and the other 7 go to the row, led
  // by the lamp at the point itself.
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
  // The third step up from 0 would reach 3, past the last level, and has to stay at 2.
  QualitySettings::IncreaseLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_TRUE(QualitySettings::current().shadows);
  EXPECT_GT(QualitySettings::levels()[2].particleBudget, QualitySettings::levels()[0].particleBudget);
  EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
}

TEST(ToneCurveTest, FilmicCurveValuesOrderAndExposure) {
  struct Case {
    float light, screen;
  };
  // Black stays black, mid-grey light lands near a quarter, and the top rolls off below 1.
  for (const Case c : {Case{0, 0}, Case{0.18f, 0.2669f}, Case{1, 0.8038f}, Case{4, 0.9734f}, Case{100, 1}})
    EXPECT_NEAR(tone::Filmic(c.light), c.screen, 2e-3f) << c.light;
  // Negative light is held at exactly zero; it must not come out as a negative or mirrored value.
  EXPECT_EQ(tone::Filmic(-1), 0.0f);
  float previous = -1;
  for (float x = 0; x < 20; x += 0.01f) {
    const float y = tone::Filmic(x);
    EXPECT_GE(y, previous) << "never darker for more light, at " << x;
    EXPECT_LE(y, 1.0f);
    previous = y;
  }
  // The round trip starts from screen values: the inverse finds the light that the curve then
  // turns back into the same value.
  for (float y : {0.001f, 0.02f, 0.25f, 0.6f, 0.95f})
    EXPECT_NEAR(tone::Filmic(tone::InverseFilmic(y)), y, 1e-4f) << "the inverse shows authored colours as authored";
  EXPECT_NEAR(tone::Filmic(tone::InverseFilmic(1)), 1, 2e-3f);
  // Exposure multiplies the light; more exposure, brighter, and the same light at twice the
  // exposure is twice the light.
  for (float x : {0.003f, 0.05f, 0.4f}) {
    EXPECT_GT(tone::ToScreen(x, 3), tone::ToScreen(x, 1.5f));
    EXPECT_FLOAT_EQ(tone::ToScreen(x, 2), tone::ToScreen(2 * x, 1));
  }
  EXPECT_EQ(tone::ToScreen(0.5f, 0), 0.0f);
}

TEST_F(RenderTest, BrightnessOutlivesTheSceneSettingsAndStaysInItsRange) {
  RenderSettings::SetBrightness(1.5f);
  GameObject* g = world.CreateObject("Settings");
  auto* settings = g->AddComponent<RenderSettings>();
  settings->_exposure = 2;
  // Applies the fields set above. The scene's exposure and the player's brightness are kept apart
  // and multiplied, here 2 * 1.5 = 3, so loading a scene can't overwrite the player's choice.
  settings->OnEnable();
  EXPECT_FLOAT_EQ(RenderSettings::brightness(), 1.5f) << "a scene's settings leave the player's brightness alone";
  EXPECT_FLOAT_EQ(RenderSettings::effectiveExposure(), 3.0f);
  struct Case {
    float asked, kept;
  };
  // Values are held between 0.25 and 4. A NaN compares false with both ends, so a plain clamp
  // would let it through; it needs its own case and becomes 1.
  for (const Case c : {Case{0.5f, 0.5f}, Case{0, 0.25f}, Case{-3, 0.25f}, Case{100, 4}, Case{std::nanf(""), 1}}) {
    RenderSettings::SetBrightness(c.asked);
    EXPECT_FLOAT_EQ(RenderSettings::brightness(), c.kept) << c.asked;
  }
  RenderSettings::SetExposure(-1);
  EXPECT_EQ(RenderSettings::exposure(), 0.0f);
}

TEST_F(RenderTest, AFlickeringLampDipsRepeatsExactlyAndGivesBackItsIntensity) {
  auto makeLamp = [&](const char* name, int seed) {
    Light* l = AddLight(world, LightType::Point, {0, 2, 0}, {}, Color::White(), 2, 5);
    l->gameObject().SetName(name);
    auto* f = l->gameObject().AddComponent<LightFlicker>();
    // The seed is set before Awake is called by hand, so whatever Awake prepares can use it.
    f->_seed = seed;
    f->Awake();
    return std::pair{l, f};
  };
  auto [lamp, flicker] = makeLamp("Hall", 7);
  auto [twin, twinFlicker] = makeLamp("Hall", 7);
  auto [other, otherFlicker] = makeLamp("Kitchen", 8);
  std::vector<float> seen;
  int outages = 0, differ = 0;
  // 1800 frames, or 30 s at 60 a second, long enough for the rare outages to turn up.
  for (int f = 0; f < 60 * 30; ++f) {
    world.Step();
    const float i = lamp->intensity();
    seen.push_back(i);
    EXPECT_EQ(i, twin->intensity()) << "the same seed flickers the same";
    EXPECT_LE(i, 2.0f);
    // The flicker scales the lamp's own intensity of 2, so the lowest value is 2 times the outage
    // level, less a little slack for rounding.
    EXPECT_GE(i, 2.0f * flicker->_outageLevel - 1e-5f);
    // Below a tenth of the full intensity, 0.2, the lamp counts as out; the limit further down
    // allows fewer than 360 such frames.
    if (i < 2.0f * 0.1f) ++outages;
    if (std::abs(i - other->intensity()) > 1e-3f) ++differ;
  }
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.4f) << "it dips";
  EXPECT_GT(outages, 0) << "it goes out now and then";
  EXPECT_LT(outages, 60 * 30 / 5) << "but not often";
  EXPECT_GT(differ, 60 * 30 / 2) << "another seed, another pattern";
  // The pattern depends on the time alone, not on how it was stepped.
  EXPECT_EQ(flicker->FactorAt(12.345), flicker->FactorAt(12.345));
  // Two separate components with one seed agree at a time picked freely, so the factor doesn't
  // hang on either one's own state.
  EXPECT_EQ(flicker->FactorAt(3.0), twinFlicker->FactorAt(3.0));
  flicker->SetEnabled(false);
  // The comparison is exact: the original intensity has to be given back as it was, not worked
  // back from the dimmed value.
  EXPECT_EQ(lamp->intensity(), 2.0f) << "disabled, the lamp has its own intensity back";
  (void)otherFlicker;
}

TEST_F(RenderTest, AFlickerWithoutALightSaysSo) {
  GameObject* g = world.CreateObject("Candle");
  g->AddComponent<LightFlicker>();
  // The error must be in the log by the end of the first step, and it names the object so that the
  // faulty one can be found in a scene.
  world.Step();
  EXPECT_TRUE(Log::Contains("LightFlicker on \"Candle\": no Light on the object", LogLevel::Error));
}

}  // namespace
}  // namespace np
