// Render components, materials, meshes and textures as scene data, and their behaviour headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/procedural_textures.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene_loader.hpp"
#include "render/render_scene.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

// Feeds render data through the engine's loaders and CPU-side calls and asserts on the objects
// that result; no drawn image is looked at. Tests that need a world use this fixture, whose Load
// parses scene text into a staged scene and activates it only when the loader reports no errors,
// so a failed load leaves the active scene as it was. The mesh primitive, mesh file and draw list
// tests need no world and are plain tests. The log and the asset roots are shared by the whole
// process, so tests clear the log just before provoking an error they look for, and the roots are
// put back after use.
class RenderDataTest : public test::WorldTest {
 protected:
  // Layer names are resolved while a scene is being read, so slot 8 needs its name before Load
  // meets a mask such as ["Default", "Item"].
  RenderDataTest() { Layers::SetName(8, "Item"); }
  // Loads JSON scene text into the active scene; answers the loader's errors.
  std::vector<std::string> Load(const std::string& text) {
    auto staged = world.CreateStagedScene("t", -1);
    // The two trailing flags make parse throw on malformed JSON and skip comments in the text. A
    // syntax error therefore leaves Load as an exception; only errors found by the scene loader
    // come back in the returned list.
    auto r = SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text, nullptr, true, true), "inline.json");
    // The staged scene is handed to the world on both paths. The errors live in r, so they can
    // still be returned after the scene is gone.
    if (r.ok())
      world.ActivateScene(std::move(staged));
    else
      world.DiscardScene(std::move(staged));
    return r.errors;
  }
};

TEST_F(RenderDataTest, SceneFileAuthorsEveryRenderComponent) {
  // Colours are written both as hex strings and as number arrays, and materials both as a file
  // path and as an inline object, so one load runs each of these readers.
  const auto errors = Load(R"({ "objects": [
    { "name": "Settings", "components": [ { "type": "RenderSettings", "_fog": true, "_fogColor": "#101018",
        "_fogMode": "Linear", "_fogEndDistance": 12, "_ambientLight": [0.1, 0.1, 0.12],
        "_ambientFloor": "#202028", "_exposure": 3.5 } ] },
    { "name": "Pantry", "position": [2, 1, 0], "components": [ { "type": "AmbientZone", "_size": [2, 2.5, 3],
        "_ambientLight": "#302820", "_ambientIntensity": 0.8 } ] },
    { "name": "Eyes", "tag": "MainCamera", "components": [
        { "type": "Camera", "_fieldOfView": 70, "_cullingMask": ["Default", "Item"], "_depth": 1 } ] },
    { "name": "Wardrobe", "components": [
        { "type": "MeshFilter", "_mesh": "Box" },
        { "type": "MeshRenderer", "_castShadows": false, "_materials": [
            "materials/wood.json",
            { "color": "#ff000080", "mode": "Transparent", "texture": "procedural:tiles", "tiling": [2, 3] } ] } ] },
    { "name": "Lamp", "components": [ { "type": "Light", "_type": "Spot", "_spotAngle": 45, "_shadows": "Soft",
        "_color": [1, 0.9, 0.7], "_range": 6 },
        { "type": "LightFlicker", "_depth": 0.5, "_rate": 4, "_outageChance": 0.1, "_seed": 3 } ] },
    { "name": "Sparks", "components": [ { "type": "ParticleSystem", "_emissionRate": 0, "_looping": false,
        "_bursts": [ { "time": 0, "count": 12 } ], "_colorOverLifetimeEnabled": true,
        "_colorOverLifetime": [ { "time": 0, "color": "#ffffff" }, { "time": 1, "color": [1, 0, 0, 0] } ] } ] }
  ] })");
  ASSERT_TRUE(errors.empty()) << errors.front();
  // The particle burst at time 0 and the flicker's effect on the lamp are looked at after this
  // single step, so further steps added here could change the expected counts.
  world.Step();
  Scene& s = world.activeScene();
  auto* cam = s.FindRoot("Eyes")->GetComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 70);
  // A layer list becomes one bit per layer index: Default is bit 0 and Item is bit 8, so the mask
  // is 1 + 256 = 257.
  EXPECT_EQ(cam->cullingMask(), 1u | (1u << 8));
  auto* wardrobe = s.FindRoot("Wardrobe")->GetComponent<MeshRenderer>();
  ASSERT_NE(wardrobe->drawnMesh(), nullptr);
  EXPECT_EQ(wardrobe->drawnMesh(), Mesh::Primitive(PrimitiveType::Box).get());
  ASSERT_EQ(wardrobe->sharedMaterials().size(), 2u);
  // Compares pointers, not contents: loading the same path again must answer the very material the
  // scene uses, while the inline material in slot 1 has no file behind it.
  EXPECT_EQ(wardrobe->sharedMaterials()[0], Material::LoadAsset("materials/wood.json")) << "files are shared";
  const Material& glass = *wardrobe->sharedMaterials()[1];
  EXPECT_EQ(glass.mode, MaterialMode::Transparent);
  // The last byte of #ff000080 is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(glass.color.a, 128 / 255.0f, 1e-3);
  EXPECT_EQ(glass.tiling, Vec2(2, 3));
  ASSERT_NE(glass.mainTexture, nullptr);
  EXPECT_FALSE(wardrobe->_castShadows);
  auto* lamp = s.FindRoot("Lamp")->GetComponent<Light>();
  EXPECT_EQ(lamp->type(), LightType::Spot);
  EXPECT_EQ(lamp->_shadows, LightShadows::Soft);
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::current().fogMode, FogMode::Linear);
  EXPECT_FLOAT_EQ(RenderSettings::current().fogEndDistance, 12);
  EXPECT_FLOAT_EQ(RenderSettings::exposure(), 3.5f);
  EXPECT_NEAR(RenderSettings::ambientFloor().r, 0x20 / 255.0f, 1e-4);
  const auto& zones = world.GetSystem<RenderSystem>().ambientZones();
  ASSERT_EQ(zones.size(), 1u);
  // The zone is centred on its object at (2, 1, 0) and _size is its full extent, so it spans x 1
  // to 3, y -0.25 to 2.25 and z -1.5 to 1.5. The first point lies inside; the second, at x = 3.5,
  // is half a metre past the edge.
  EXPECT_EQ(AmbientZone::ZoneAt(zones, {2.5f, 1.5f, 1}), zones[0]);
  EXPECT_EQ(AmbientZone::ZoneAt(zones, {3.5f, 1, 0}), nullptr) << "outside its 2 m";
  auto* flicker = s.FindRoot("Lamp")->GetComponent<LightFlicker>();
  ASSERT_NE(flicker, nullptr);
  EXPECT_FLOAT_EQ(flicker->_depth, 0.5f);
  EXPECT_LE(lamp->intensity(), 1.0f) << "the flicker drives the lamp";
  auto* sparks = s.FindRoot("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_EQ(sparks->particleCount(), 12);
  // Only the wardrobe's MeshRenderer counts here; the particle system in the same scene is not in
  // this list.
  EXPECT_EQ(world.GetSystem<RenderSystem>().renderers().size(), 1u);
}

// Each case puts a single faulty component on an object called Thing. The first error has to name
// both the object and the offending field or value, which is what lets someone editing a scene
// find the mistake.
TEST_F(RenderDataTest, BadRenderDataNamesTheFieldAndLoadsNothing) {
  struct Case {
    const char* component;
    // A fragment looked for inside the first error, so the wording around it is free to change.
    const char* error;
  };
  const Case cases[] = {
      {R"({ "type": "MeshFilter", "_mesh": "Blob" })", "mesh \"Blob\""},
      {R"({ "type": "MeshFilter", "_mesh": 3 })", "expected a mesh"},
      {R"({ "type": "MeshRenderer", "_materials": ["materials/none.json"] })", "material \"materials/none.json\" not found"},
      {R"({ "type": "MeshRenderer", "_materials": [{ "colour": "#fff" }] })", "unknown field \"colour\" of Material"},
      {R"({ "type": "MeshRenderer", "_materials": [{ "mode": "Glowing" }] })", "Opaque, Cutout"},
      {R"({ "type": "MeshRenderer", "_materials": [{ "texture": "procedural:marble" }] })", "cannot be loaded"},
      {R"({ "type": "Camera", "_clearFlags": "Sky" })", "_clearFlags"},
      {R"({ "type": "Light", "_type": "Laser" })", "_type"},
      {R"({ "type": "ParticleSystem", "_bursts": [{ "time": 1 }] })", "expected a burst"},
      {R"({ "type": "ParticleSystem", "_colorOverLifetime": [{ "time": 0 }] })", "gradient key"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    // Wraps the fragment in the smallest valid scene, so the component's own field is the one
    // thing the loader can object to.
    const auto errors = Load(std::string(R"({ "objects": [ { "name": "Thing", "components": [ )") + c.component + " ] } ] }");
    ASSERT_FALSE(errors.empty()) << c.component;
    EXPECT_NE(errors[0].find("Thing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.component << " -> " << errors[0];
  }
  // Checked once after all ten failed loads: had a single one been activated, its Thing would be
  // among the roots.
  EXPECT_TRUE(world.activeScene().roots().empty());
}

// Reads a material from JSON, writes it out and reads that back, so a field that ToJson forgets,
// or writes in a form FromJson does not accept, shows up as a difference.
TEST_F(RenderDataTest, MaterialJsonRoundTrips) {
  std::string error;
  auto m = Material::FromJson(nlohmann::json::parse(R"({ "name": "bulb", "color": [1, 0.5, 0.25, 0.75],
      "emission": "#ffcc00", "mode": "Cutout", "cutoff": 0.3, "smoothness": 2, "unlit": true,
      "doubleSided": true, "fog": false, "offset": [0.5, 0] })"), error);
  ASSERT_EQ(error, "");
  EXPECT_FLOAT_EQ(m->smoothness, 1) << "clamped to 0..1";
  // The green byte of #ffcc00 is 0xcc = 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(m->emission.g, 0.8f, 1e-6);
  nlohmann::json out;
  m->ToJson(out);
  auto back = Material::FromJson(out, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(back->color, m->color);
  EXPECT_EQ(back->emission, m->emission);
  EXPECT_EQ(back->mode, MaterialMode::Cutout);
  EXPECT_FLOAT_EQ(back->cutoff, 0.3f);
  EXPECT_EQ(back->offset, m->offset);
  EXPECT_TRUE(back->unlit && back->doubleSided && !back->fog);
  // An id belongs to the material object and is not carried through JSON, so two materials with
  // equal contents still have different ids.
  EXPECT_NE(back->id(), m->id());
  // Bad values keep their defaults and are all reported.
  auto bad = Material::FromJson(nlohmann::json::parse(R"({ "color": "#12", "cutoff": "half", "mode": 1 })"), error);
  // The messages for all three bad fields end up in the one error string, so each is searched for
  // on its own, and a material is returned even though error is set.
  EXPECT_EQ(bad->color, Color::White());
  EXPECT_NE(error.find("material: color: "), std::string::npos) << error;
  EXPECT_NE(error.find("material: cutoff: "), std::string::npos) << error;
  EXPECT_NE(error.find("material: mode: "), std::string::npos) << error;
}

TEST_F(RenderDataTest, BadMaterialFilesNameFileAndFieldAndKeepDefaults) {
  const std::string root = (std::filesystem::temp_directory_path() / "np_material_files").string();
  // Clears what an interrupted earlier run may have left, so the case that wants a missing file
  // really finds none.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/materials");
  // The roots are global to the asset code, so the previous list is kept for the end of the test;
  // later tests load real assets through it.
  const auto savedRoots = Assets::Roots();
  Assets::SetRoots({root});
  // The checks below capture this by reference and compare against it, so the expected defaults
  // follow Material's own and are not spelled out twice.
  const Material defaults;
  struct Case {
    const char* file;
    const char* content;  // null: the file is missing
    // Fragments in the order the errors are logged, one per error line: bad_rug.json has two bad
    // fields and must log exactly two lines.
    std::vector<std::string> errors;
    // Whether a material comes back at all. A bad field costs only that field, so the file still
    // loads; a top level that is not an object, broken syntax or a missing file gives null.
    bool loads;
    // Null for the cases that do not load. The loop calls it only when a material came back, so a
    // case with loads set to true must supply one.
    std::function<void(const Material&)> check;
  };
  const Case cases[] = {
      {"materials/bad_wood.json", R"({ "color": 3, "smoothness": 0.4 })",
       {"materials/bad_wood.json: color: expected a colour ([r, g, b(, a)] or \"#rrggbb(aa)\"), got 3"}, true,
       [&](const Material& m) {
         EXPECT_EQ(m.color, defaults.color);
         EXPECT_FLOAT_EQ(m.smoothness, 0.4f) << "the rest is read";
       }},
      {"materials/bad_glass.json", R"({ "mode": 2 })",
       {"materials/bad_glass.json: mode: expected one of MaterialMode (Opaque, Cutout, Transparent, Additive), got 2"},
       true, [&](const Material& m) { EXPECT_EQ(m.mode, MaterialMode::Opaque) << "modes are named, never numbered"; }},
      {"materials/bad_rug.json", R"({ "albedo": "#ffffff", "tiling": [2] })",
       {"materials/bad_rug.json: unknown field \"albedo\" of Material",
        "materials/bad_rug.json: tiling: expected vec2 (2 numbers), got [2]"},
       true, [&](const Material& m) { EXPECT_EQ(m.tiling, defaults.tiling); }},
      {"materials/bad_tin.json", R"({ "texture": "procedural:marble", "cutoff": -1, "smoothness": 7 })",
       {"materials/bad_tin.json: texture: texture \"procedural:marble\" cannot be loaded"}, true,
       [&](const Material& m) {
         EXPECT_EQ(m.mainTexture, nullptr);
         // A texture that cannot be loaded leaves the path empty as well as the pointer, so the
         // two never disagree.
         EXPECT_EQ(m.texturePath, "");
         // Out-of-range numbers are brought into range silently: -1 becomes 0 and 7 becomes 1, and
         // the case expects an error for the texture alone.
         EXPECT_FLOAT_EQ(m.cutoff, 0) << "clamped to 0..1";
         EXPECT_FLOAT_EQ(m.smoothness, 1);
       }},
      {"materials/bad_cloth.json", R"({ "texture": "procedural:noise", "unlit": "yes" })",
       {"materials/bad_cloth.json: unlit: expected bool, got \"yes\""}, true,
       [&](const Material& m) {
         EXPECT_EQ(m.texturePath, "procedural:noise");
         EXPECT_FALSE(m.unlit);
       }},
      {"materials/bad_list.json", "[1, 2]", {"materials/bad_list.json: expected Material {"}, false, nullptr},
      {"materials/bad_broken.json", "{ \"color\": ", {"materials/bad_broken.json: "}, false, nullptr},
      {"materials/bad_none.json", nullptr, {"materials/bad_none.json: file not found"}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadAsset reads it. A null content writes nothing, which is how the missing file case is
    // made.
    if (c.content) std::ofstream(root + "/" + c.file) << c.content;
    Log::Clear();
    // LoadAsset shares one material per path, so every case needs a file name of its own; a
    // repeated name could answer the earlier case's material.
    const auto m = Material::LoadAsset(c.file);
    std::vector<std::string> logged;
    // Only errors that mention this case's file are collected, so a message about something else
    // does not upset the exact count below.
    for (const auto& e : Log::Entries())
      if (e.level == LogLevel::Error && e.message.find(c.file) != std::string::npos) logged.push_back(e.message);
    // The counts must agree before the next loop, because it indexes c.errors by the position in
    // logged.
    ASSERT_EQ(logged.size(), c.errors.size()) << (logged.empty() ? "" : logged[0]);
    for (size_t i = 0; i < logged.size(); ++i)
      EXPECT_NE(logged[i].find(c.errors[i]), std::string::npos) << logged[i] << "\n  wanted: " << c.errors[i];
    ASSERT_EQ(m != nullptr, c.loads);
    if (m) {
      EXPECT_EQ(m->source, c.file);
      c.check(*m);
    }
  }
  Assets::SetRoots(savedRoots);
  std::filesystem::remove_all(root);
}

TEST_F(RenderDataTest, RendererOwnMaterialLeavesTheSharedOneAlone) {
  auto shared = test::Colored({1, 1, 1});
  auto* a = test::AddMesh(world, "A", Mesh::Primitive(PrimitiveType::Box), {}, Vec3(1), shared);
  auto* b = test::AddMesh(world, "B", Mesh::Primitive(PrimitiveType::Box), {}, Vec3(1), shared);
  // Asking for material() is what splits the renderer off: the first call copies the shared
  // material and later calls answer that same copy. sharedMaterial() reads without copying.
  a->material()->color = {1, 0, 0, 1};
  EXPECT_EQ(shared->color, Color::White());
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(a->material(), a->material()) << "one copy, made once";
  // Assigning a material replaces the private copy, so the renderer is back on the shared one.
  a->SetMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST(MeshTest, PrimitivesAreClosedOutwardFacingAndUnitSized) {
  struct Case {
    PrimitiveType type;
    // Full width, height and depth of the bounds. The plane and the quad are flat, so one of their
    // axes is 0.
    Vec3 size;
    // True for solids with an inside; the volume check means nothing for the flat plane and quad.
    bool closed;
  };
  const Case cases[] = {
      {PrimitiveType::Box, {1, 1, 1}, true},      {PrimitiveType::Plane, {10, 0, 10}, false},
      {PrimitiveType::Quad, {1, 1, 0}, false},    {PrimitiveType::Sphere, {1, 1, 1}, true},
      {PrimitiveType::Capsule, {1, 2, 1}, true},  {PrimitiveType::Cylinder, {1, 2, 1}, true},
      {PrimitiveType::Cone, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    const auto mesh = Mesh::Primitive(c.type);
    SCOPED_TRACE(mesh->name);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
      EXPECT_NEAR(glm::length(mesh->normals[i]), 1, 1e-4);
      EXPECT_TRUE(mesh->uvs[i].x >= 0 && mesh->uvs[i].x <= 1 && mesh->uvs[i].y >= 0 && mesh->uvs[i].y <= 1);
    }
    // Extents are half sizes, hence the doubling: the capsule's y extent of 1 stands for a height
    // of 2.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(mesh->bounds.extents[a] * 2, c.size[a], 1e-3) << "axis " << a;
    EXPECT_NEAR(glm::length(mesh->bounds.center), 0, 1e-4);
    // Every triangle winds counter-clockwise seen from outside: its face normal agrees with its
    // vertices' normals; the closed solids' summed signed volume is positive.
    double volume = 0;
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
      // Stops the test before an index past the end is used to read the positions and normals.
      ASSERT_LT(std::max({i0, i1, i2}), mesh->positions.size());
      const Vec3 p0 = mesh->positions[i0], p1 = mesh->positions[i1], p2 = mesh->positions[i2];
      const Vec3 face = glm::cross(p1 - p0, p2 - p0);
      // The face normal is left unnormalised, so a triangle with no area, as can occur at a pole,
      // gives about 0 and passes thanks to the small negative tolerance.
      EXPECT_GE(glm::dot(face, mesh->normals[i0] + mesh->normals[i1] + mesh->normals[i2]), -1e-6f);
      // Adds the signed volume of the tetrahedron formed by the triangle and the origin. Over a
      // closed mesh these sum to the enclosed volume, and triangles wound the wrong way subtract
      // from it.
      volume += glm::dot(p0, glm::cross(p1, p2)) / 6.0;
    }
    if (c.closed) {
      // The bound is a share of the enclosing box. The cone fills it least, with pi / 12 or about
      // 0.26 of the box, so 0.2 leaves room for the loss from flat facets.
      EXPECT_GT(volume, 0.2 * c.size.x * c.size.y * c.size.z);
    }
  }
}

// Once the GPU holds it, a mesh read from a file gives its arrays back and keeps what drawing and
// culling read (counts, sub-meshes, bounds); they come back the same from the file when asked
// for. A mesh made in code, or one with bones (posed on the CPU), keeps its arrays, and one whose
// file is gone meanwhile is logged and draws nothing.
TEST(MeshTest, ReleasedArraysComeBackFromTheFile) {
  Log::SetEcho(false);
  const std::string dir = test::GeneratedDir() + "/test-models";
  std::filesystem::create_directories(dir);
  const std::string models = test::AssetDir() + "/models/";
  // Works on a copy because the end of the test deletes the file. Overwriting lets the test run
  // again over what an earlier run left in the directory.
  std::filesystem::copy_file(models + "props/alarm_clock.glb", dir + "/clock.glb", std::filesystem::copy_options::overwrite_existing);
  auto mesh = Mesh::LoadFile(dir + "/clock.glb");
  auto cat = Mesh::LoadFile(models + "cats/pet_cat.glb");
  ASSERT_TRUE(mesh && cat);
  ASSERT_GT(mesh->indices.size(), 0u);
  // These are copies, not references: ReleaseArrays empties the mesh's own vectors, and the
  // restored ones need something to be compared with.
  const auto positions = mesh->positions;
  const auto normals = mesh->normals;
  const auto indices = mesh->indices;
  const Bounds bounds = mesh->bounds;
  const Mesh::SubMesh last = mesh->GetSubMesh(mesh->subMeshCount() - 1);

  mesh->ReleaseArrays();
  EXPECT_TRUE(mesh->released());
  EXPECT_TRUE(mesh->positions.empty() && mesh->indices.empty());
  // The index array is empty by now, so the count has to come from what the mesh kept, not from
  // indices.size().
  EXPECT_EQ(mesh->indexCount(), indices.size());
  EXPECT_EQ(mesh->GetSubMesh(mesh->subMeshCount() - 1).indexCount, last.indexCount);
  EXPECT_EQ(mesh->bounds.center, bounds.center);
  ASSERT_TRUE(mesh->Restore());
  EXPECT_EQ(mesh->positions, positions);
  EXPECT_EQ(mesh->normals, normals);
  EXPECT_EQ(mesh->indices, indices);

  cat->ReleaseArrays();
  EXPECT_FALSE(cat->released()) << "bones: the CPU poses it";
  EXPECT_FALSE(cat->positions.empty());
  auto made = Mesh::Box();
  made->ReleaseArrays();
  EXPECT_FALSE(made->released());
  EXPECT_EQ(made->indexCount(), made->indices.size());

  // The arrays must be released before the file is deleted. Only then does Restore have to go to
  // the disk and fail.
  mesh->ReleaseArrays();
  std::filesystem::remove(dir + "/clock.glb");
  Log::Clear();
  EXPECT_FALSE(mesh->Restore());
  EXPECT_TRUE(Log::Contains("clock.glb", LogLevel::Error));
  // A plain release keeps the count, as checked above, but a failed restore sets it to 0, so
  // drawing by indexCount asks for no triangles.
  EXPECT_EQ(mesh->indexCount(), 0u) << "nothing drawn from a mesh that could not come back";
  Log::SetEcho(true);
}

TEST(MeshTest, GltfFileLoadsAndBadFilesAreReported) {
  Log::SetEcho(false);
  const std::string dir = test::GeneratedDir() + "/test-models";
  std::filesystem::create_directories(dir);
  // One triangle: three positions (36 bytes) and three 16-bit indices (6 bytes, padded to 8).
  std::vector<uint8_t> bin(44, 0);
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t idx[3] = {0, 1, 2};
  // Nine floats fill bytes 0 to 35 and three 16-bit indices bytes 36 to 41; the last two bytes
  // stay 0. The bufferViews below repeat these offsets and lengths, so the two must change
  // together.
  std::memcpy(bin.data(), pos, 36);
  std::memcpy(bin.data() + 36, idx, 6);
  static const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  // Base64 turns each 3 bytes into 4 characters of 6 bits. The 44 bytes make 14 full groups with 2
  // bytes left over, so the last group has three characters and a single '='.
  for (size_t i = 0; i < bin.size(); i += 3) {
    const uint32_t v = (bin[i] << 16) | ((i + 1 < bin.size() ? bin[i + 1] : 0) << 8) | (i + 2 < bin.size() ? bin[i + 2] : 0);
    b64 += kB64[(v >> 18) & 63];
    b64 += kB64[(v >> 12) & 63];
    b64 += i + 1 < bin.size() ? kB64[(v >> 6) & 63] : '=';
    b64 += i + 2 < bin.size() ? kB64[v & 63] : '=';
  }
  // In nlohmann's brace syntax a list made only of string-first pairs becomes an object and other
  // lists become arrays. The extra braces around a scene, node or mesh are what make it an array
  // holding one object.
  const nlohmann::json gltf = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}, {"translation", {0, 2, 0}}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"buffers", {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + b64}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}, {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
  };
  std::ofstream(dir + "/triangle.gltf") << gltf.dump();
  auto mesh = Mesh::LoadFile(dir + "/triangle.gltf");
  ASSERT_NE(mesh, nullptr) << Log::Entries().back().message;
  ASSERT_EQ(mesh->positions.size(), 3u);
  // The file's second vertex is (1, 0, 0) and its node moves it by (0, 2, 0), so the loaded
  // positions already include the node's transform.
  EXPECT_EQ(mesh->positions[1], Vec3(1, 2, 0)) << "placed by its node";
  // The file's 16-bit indices are widened to 32 bits on loading.
  EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
  // The edges run along +x and +y, and their cross product is (0, 0, 1).
  EXPECT_NEAR(mesh->normals[0].z, 1, 1e-5) << "normals made when the file has none";

  std::ofstream(dir + "/broken.gltf") << "{ not json";
  Log::Clear();
  EXPECT_EQ(Mesh::LoadFile(dir + "/broken.gltf"), nullptr);
  EXPECT_TRUE(Log::Contains("broken.gltf", LogLevel::Error));
  EXPECT_EQ(Mesh::LoadFile(dir + "/missing.gltf"), nullptr);
  Log::SetEcho(true);
}

TEST_F(RenderDataTest, TexturesRejectBadPixelsAndRegions) {
  Texture t(4, 2, std::vector<uint8_t>(5, 255));
  // A 4 x 2 colour texture needs 4 * 2 * 4 = 32 bytes. The five given are refused, yet the texture
  // still has its full size, filled with transparent black, so reading any pixel stays in range.
  EXPECT_EQ(t.pixels().size(), 32u);
  EXPECT_EQ(t.GetPixel(3, 1), Color::Clear());
  EXPECT_TRUE(Log::Contains("expected 32", LogLevel::Error));
  const uint64_t v = t.version();
  const uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
  t.SetRegion(2, 1, 2, 1, red);
  EXPECT_EQ(t.GetPixel(3, 1), Color(1, 0, 0, 1));
  // The version grows when the pixels change, which lets a holder of an uploaded copy see that it
  // is out of date.
  EXPECT_GT(t.version(), v);
  // The region would cover x = 3 and 4 in a texture 4 wide. It is refused as a whole and not cut
  // to fit.
  t.SetRegion(3, 1, 2, 1, red);  // one pixel past the edge
  EXPECT_TRUE(Log::Contains("outside", LogLevel::Error));
  EXPECT_EQ(t.GetPixel(2, 1), Color(1, 0, 0, 1)) << "nothing written";

  for (const std::string& kind : ProceduralTextureKinds()) {
    auto a = MakeProceduralTexture(kind, 64), b = MakeProceduralTexture(kind, 64);
    ASSERT_NE(a, nullptr) << kind;
    EXPECT_EQ(a->pixels(), b->pixels()) << kind << " is the same every run";
    // Packs red, green and blue into one number and leaves alpha out, so a texture that varies
    // only in alpha would still count as a single colour.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < a->pixels().size(); i += 4)
      colours.insert(a->pixels()[i] | (a->pixels()[i + 1] << 8) | (a->pixels()[i + 2] << 16));
    EXPECT_GT(colours.size(), 1u) << kind;
  }
  // Loading a name twice answers the same texture object, unlike MakeProceduralTexture, which
  // builds a new one on each call.
  EXPECT_EQ(Texture::LoadAsset("procedural:wood"), Texture::LoadAsset("procedural:wood"));
  EXPECT_EQ(Texture::LoadAsset("procedural:marble"), nullptr);
}

TEST_F(RenderDataTest, SkinnedMeshFollowsItsBones) {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh->uvs.assign(3, Vec2(0));
  mesh->indices = {0, 1, 2};
  // Each row lists up to four bones for one vertex. Vertex 0 follows bone 0 and vertices 1 and 2
  // follow bone 1, all with full weight in the first slot.
  mesh->boneIndices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  mesh->boneWeights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  // Identity bind poses mean both bones rest at the body's origin, so a bone's movement from there
  // is exactly the movement of its vertices.
  mesh->bindPoses = {Mat4(1), Mat4(1)};
  GameObject* body = world.CreateObject("Cat");
  GameObject* root = world.CreateObject("Root", &body->transform());
  GameObject* tail = world.CreateObject("Tail", &body->transform());
  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->SetMesh(mesh);
  // The order matters: boneIndices are positions in this list, so 0 is Root and 1 is Tail.
  skin->_bones = {root, tail};
  Mesh posed;
  world.Step();
  skin->BakeMesh(posed);
  EXPECT_EQ(posed.positions[1], Vec3(0, 1, 0));
  tail->transform().SetLocalPosition({0, 0, 2});
  world.Step();
  skin->BakeMesh(posed);
  EXPECT_EQ(posed.positions[0], Vec3(0, 0, 0));
  // The tail moved 2 along z, taking vertex 2 from (1, 1, 0) to (1, 1, 2), while vertex 0 hangs on
  // the unmoved root and stays.
  EXPECT_EQ(posed.positions[2], Vec3(1, 1, 2));
  EXPECT_EQ(mesh->positions[2], Vec3(1, 1, 0)) << "the shared mesh is untouched";
  EXPECT_EQ(skin->drawnMesh(), mesh.get()) << "the GPU deforms the bind-pose mesh";
  ASSERT_NE(skin->gpuSkinMatrices(), nullptr);
}

// The bounds are worked out apart from the baked vertices, so they are compared over several bends
// and shifts. Culling with a box smaller than the pose would make a visible mesh vanish.
TEST_F(RenderDataTest, PosedBoundsHoldEveryPosedVertex) {
  test::SkinnedStrip strip(world, 5);
  struct Case {
    float bend;
    Vec3 shift;
  };
  for (const Case& c : {Case{0, Vec3(0)}, Case{35, Vec3(0)}, Case{-80, Vec3(3, 0, -2)}, Case{170, Vec3(0, -4, 0)}}) {
    strip.Pose(c.bend, c.shift);
    world.Step();
    Mesh posed;
    strip.skin->BakeMesh(posed);
    const Bounds box = strip.skin->localBounds();
    // The 1e-4 slack on both sides absorbs rounding, since the box and the vertices are computed
    // along different paths.
    for (const Vec3& p : posed.positions)
      EXPECT_TRUE(glm::all(glm::lessThanEqual(box.min() - 1e-4f, p)) && glm::all(glm::lessThanEqual(p, box.max() + 1e-4f)))
          << "bend " << c.bend << ": (" << p.x << ", " << p.y << ", " << p.z << ") outside the bounds";
    // Not the bind pose's box kept whatever the pose: the box goes where the strip went.
    EXPECT_NEAR(box.center.x, posed.bounds.center.x, 1.0f) << "bend " << c.bend;
    EXPECT_NEAR(box.center.y, posed.bounds.center.y, 1.0f) << "bend " << c.bend;
  }
}

TEST_F(RenderDataTest, BlendWeightsCountInProportionToTheirSum) {
  test::SkinnedStrip strip(world, 3);
  strip.Pose(0, Vec3(0, 0, 5));
  world.Step();
  Mesh posed;
  strip.skin->BakeMesh(posed);
  for (size_t i = 0; i < posed.positions.size(); ++i) {
    // A vertex whose four weights are all 0 belongs to no bone and has no sum to divide by, so it
    // is expected to stay where the mesh has it.
    const bool unweighted = strip.mesh->boneWeights[i] == Vec4(0);
    // Every bone moved 5 m along z: a weighted vertex moves the same, whatever its weights add up to.
    EXPECT_FLOAT_EQ(posed.positions[i].z, unweighted ? 0.0f : 5.0f) << "vertex " << i;
  }
}

TEST_F(RenderDataTest, AMeshWithTooManyBonesIsPosedOnTheCpu) {
  // One bone over the limit, the smallest count that has to leave the GPU path.
  test::SkinnedStrip strip(world, SkinnedMeshRenderer::kMaxGpuBones + 1);
  strip.Pose(10, Vec3(1, 0, 0));
  world.Step();
  EXPECT_EQ(strip.skin->gpuSkinMatrices(), nullptr);
  const Mesh* drawn = strip.skin->drawnMesh();
  ASSERT_NE(drawn, nullptr);
  // The pose is written to a mesh of the renderer's own, so the shared mesh keeps its bind pose
  // for its other users.
  EXPECT_NE(drawn, strip.mesh.get());
  Mesh posed;
  strip.skin->BakeMesh(posed);
  EXPECT_EQ(drawn->positions, posed.positions);
  // Weights that don't cover every vertex: drawn as the mesh stands, never read past the arrays.
  strip.mesh->boneWeights.pop_back();
  // The mesh was changed after it was given to the renderer, so canSkin has to look at the array
  // sizes as they are now. With one weight missing, drawnMesh and BakeMesh both fall back to the
  // bind pose.
  EXPECT_FALSE(strip.skin->canSkin());
  EXPECT_EQ(strip.skin->drawnMesh(), strip.mesh.get());
  strip.skin->BakeMesh(posed);
  EXPECT_EQ(posed.positions, strip.mesh->positions);
}

// After the GPU has a texture, one read from a file or made by name lets its pixels go and gets
// the same ones back when asked (a new drawing context uploads them again); one made or changed
// in code keeps them, and a file gone meanwhile gives transparent black of the same size, logged.
TEST_F(RenderDataTest, ReleasedPixelsComeBackFromWhereTheyCameFrom) {
  const std::string dir = (std::filesystem::temp_directory_path() / "np_texture_release").string();
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/stripes.png";
  std::vector<uint8_t> stripes(4 * 2 * 4);
  // The largest value is 31 * 7 = 217, so nothing wraps and all 32 bytes differ; a swapped channel
  // or row would show up in the comparison.
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(WritePng(png, 4, 2, stripes));
  auto fromFile = Texture::LoadFile(png);
  auto procedural = Texture::LoadAsset("procedural:wood@64");
  auto made = Texture::Create(2, 2, std::vector<uint8_t>(16, 9));
  ASSERT_TRUE(fromFile && procedural);
  for (const auto& t : {fromFile, procedural, made}) {
    // Copied before the release, because pixels() returns the texture's own data and that is about
    // to go.
    const std::vector<uint8_t> before = t->pixels();
    t->ReleasePixels();
    EXPECT_EQ(t->holdsPixels(), t == made) << t->name;
    // Reading is what brings released pixels back; the caller needs no separate restore step.
    EXPECT_EQ(t->pixels(), before) << t->name;
    EXPECT_EQ(t->GetPixel(1, 1), Texture::Create(t->width(), t->height(), before)->GetPixel(1, 1)) << t->name;
  }
  // Changed in code after a release: the change is on top of the file's pixels, and it stays.
  fromFile->ReleasePixels();
  const uint8_t red[4] = {255, 0, 0, 255};
  // Overwrites only the first pixel, bytes 0 to 3. Byte 4 must still be the file's 4 * 7 = 28, so
  // the write has to restore the released pixels before changing them.
  fromFile->SetRegion(0, 0, 1, 1, red);
  EXPECT_EQ(fromFile->pixels()[4], stripes[4]) << "the rest of the file's pixels came back first";
  // The file no longer matches the texture, so this release must do nothing; letting go of the
  // pixels would lose the red one.
  fromFile->ReleasePixels();
  EXPECT_TRUE(fromFile->holdsPixels());

  // A fresh load gives a texture without the change made above, so this one can release its
  // pixels.
  auto gone = Texture::LoadFile(png);
  gone->ReleasePixels();
  std::filesystem::remove(png);
  Log::Clear();
  EXPECT_EQ(gone->pixels(), std::vector<uint8_t>(4 * 2 * 4, 0));
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().back().message.find("could not be read again"), std::string::npos);
}

// A coverage texture (a glyph atlas) keeps one byte a pixel: white, the byte its alpha; its
// regions and pixels count one byte a pixel, and a wrong size is refused as for colour textures.
TEST_F(RenderDataTest, ACoverageTextureKeepsOneBytePerPixel) {
  auto atlas = Texture::CreateCoverage(8, 4);
  ASSERT_EQ(atlas->bytesPerPixel(), 1);
  EXPECT_EQ(atlas->pixels().size(), 8u * 4u);
  const uint8_t glyph[6] = {0, 64, 128, 255, 32, 16};
  // Covers x 5 to 7 and y 2 to 3, row by row: 0, 64, 128 and then 255, 32, 16. So (7, 2) holds 128
  // and (5, 3) holds 255.
  atlas->SetRegion(5, 2, 3, 2, glyph);
  EXPECT_EQ(atlas->GetPixel(7, 2).a, 128 / 255.0f);
  EXPECT_EQ(atlas->GetPixel(5, 3).a, 1.0f);
  EXPECT_EQ(atlas->GetPixel(5, 3).r, 1.0f) << "coverage is white";
  EXPECT_EQ(atlas->GetPixel(0, 0).a, 0.0f);
  Log::Clear();
  atlas->SetRegion(6, 2, 3, 2, glyph);
  EXPECT_TRUE(Log::Contains("outside", LogLevel::Error)) << "a region past the edge";
  // 8 * 4 * 4 = 128 bytes would suit a colour texture of this size; a coverage texture wants 8 * 4
  // = 32.
  atlas->SetPixels(std::vector<uint8_t>(8 * 4 * 4, 9));
  EXPECT_TRUE(Log::Contains("expected 32", LogLevel::Error));
  atlas->Resize(16, 16);
  // 16 * 16 = 256 bytes, so resizing keeps the one-byte format.
  EXPECT_EQ(atlas->pixels().size(), 256u);
}

TEST(UiDrawListTest, SortsByKeyClipsAndDropsBadTriangles) {
  UiDrawList list;
  list.AddQuad({0, 0, 10, 10}, Color::White(), nullptr, {0, 0, 1, 1}, 3);
  list.AddQuad({0, 0, 0, 10}, Color::White());  // empty: nothing
  list.PushClip({0, 0, 100, 100});
  // Clips nest by intersection. As x, y, width and height, this one is cut by the outer clip to
  // 50, 50, 50, 50, which is what the next quad's command carries.
  list.PushClip({50, 50, 100, 100});
  // The quad lies wholly outside its clip but still becomes a command; hidden commands are dropped
  // later, when batches are built.
  list.AddQuad({0, 0, 10, 10}, Color::White(), nullptr, {0, 0, 1, 1}, 1);
  list.PopClip();
  const UiVertex tri[3] = {{{0, 0}, {0, 0}, Color::White()}, {{1, 0}, {0, 0}, Color::White()}, {{0, 1}, {0, 0}, Color::White()}};
  const uint32_t idx[] = {0, 1, 2, 0, 1, 7, 2, 1};  // a good triangle, one naming a missing vertex, a stray pair
  // Indices are checked three at a time: 0, 1, 2 is kept, 0, 1, 7 is dropped because there are
  // only three vertices, and the trailing 2, 1 makes no triangle.
  list.AddTriangles(tri, idx, nullptr, 3);
  list.PopClip();
  list.PopClip();  // one too many: harmless
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[2].indexCount, 3u);
  const auto sorted = list.Sorted();
  // The entries point at the list's own commands, so they are good only while the list is left
  // unchanged.
  EXPECT_EQ(sorted[0]->sortKey, 1);
  EXPECT_EQ(*sorted[0]->clip, (UiRect{50, 50, 50, 50}));
  EXPECT_EQ(sorted[1], &list.commands()[0]) << "equal keys keep their order";
  EXPECT_EQ(*sorted[2]->clip, (UiRect{0, 0, 100, 100}));
  EXPECT_FALSE(list.commands()[0].clip.has_value());
}

// The interface's draws: text, sprites and plain panels in one menu. Plain colours join the run of
// whatever texture is bound, a texture change or a clip that cuts starts a new run, a clip that
// cuts nothing is dropped and a command hidden by its clip is not drawn at all; order is kept.
TEST(UiDrawListTest, BatchesMergePlainColoursAndClipsThatCutNothing) {
  auto font = Texture::Create(4, 4), sprite = Texture::Create(4, 4);
  UiDrawList list;
  list.AddQuad({0, 0, 200, 100}, Color::Black(), nullptr, {0, 0, 1, 1}, 0);        // panel
  list.AddQuad({10, 10, 20, 20}, Color::White(), font, {0, 0, 1, 1}, 0);           // text
  list.AddQuad({40, 10, 20, 20}, Color::White(), nullptr, {0, 0, 1, 1}, 0);        // underline
  list.PushClip({0.4f, 0, 100, 100});
  list.AddQuad({50, 50, 20, 20}, Color::White(), font, {0, 0, 1, 1}, 0);           // inside its clip
  list.AddQuad({300, 300, 20, 20}, Color::White(), sprite, {0, 0, 1, 1}, 0);       // hidden by it
  list.AddQuad({90, 90, 20, 20}, Color::White(), font, {0, 0, 1, 1}, 0);           // cut by it
  list.PopClip();
  list.AddQuad({0, 0, 8, 8}, Color::White(), sprite, {0, 0, 1, 1}, 0);             // icon
  // Added last, but its key of -1 sorts it before the panel, so it opens the first run.
  list.AddQuad({0, 0, 8, 8}, Color::White(), font, {0, 0, 1, 1}, -1);              // drawn first
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawList::Batch> batches;
  list.Batches(vertices, indices, batches);
  struct Expected {
    std::shared_ptr<Texture> texture;
    bool clipped;
    uint32_t quads;
  };
  // The first run holds the key -1 text, panel, text, underline and the quad inside its clip. The
  // quad cut at 100.4 gets a run of its own, and the icon changes the texture. The hidden quad is
  // in none of them, so 7 of the 8 quads remain.
  const std::vector<Expected> expected = {{font, false, 5}, {font, true, 1}, {sprite, false, 1}};
  ASSERT_EQ(batches.size(), expected.size());
  uint32_t next = 0;
  for (size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].texture, expected[i].texture) << "run " << i;
    EXPECT_EQ(batches[i].clip.has_value(), expected[i].clipped) << "run " << i;
    // A quad is two triangles, so six indices.
    EXPECT_EQ(batches[i].indexCount, expected[i].quads * 6) << "run " << i;
    EXPECT_EQ(batches[i].firstIndex, next) << "runs follow one another";
    next += batches[i].indexCount;
  }
  // The first run starts with the key -1 text, then the panel (a plain colour: kPlainUv).
  EXPECT_EQ(vertices[indices[0]].position, Vec2(0, 0));
  EXPECT_NE(vertices[indices[0]].uv.x, UiDrawList::kPlainUv);
  // Indices 6 to 11 belong to the second quad, the panel. Its uv is replaced by a marker that
  // tells the plain colour apart from textured quads, which is how it can share the font's run.
  EXPECT_EQ(vertices[indices[6]].uv, Vec2(UiDrawList::kPlainUv));
  EXPECT_EQ(vertices[indices[6 * 2]].uv, Vec2(0, 1)) << "textured quads keep their uv";
  // The marker is written only to the output vertices; the panel's stored uv is still the one
  // AddQuad gave it.
  EXPECT_EQ(list.vertices()[list.indices()[list.commands()[0].firstIndex]].uv, Vec2(0, 1)) << "the list itself is untouched";
}

}  // namespace
}  // namespace np
