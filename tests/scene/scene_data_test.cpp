/*
 * Loads scenes and templates, from files under the test data folder and from inline JSON, and
 * checks the objects that result or the errors reported. One component with fields of several
 * kinds serves as the probe: it is filled from data and counts its awakenings, so that the order
 * of placing and waking can be seen. Good scenes go through SceneManager and become the active
 * scene, while the inline ones go into a staged scene that is thrown away. The fixture points the
 * asset roots at the data folder and afterwards restores them and empties the template cache.
 */
#include <gtest/gtest.h>

#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/test_world.hpp"

enum class TestMode { Dim, Bright };
// These names are the words a scene file may use, and the error for a wrong word lists them:
// "Loud" is answered with (Dim, Bright).
NP_ENUM(TestMode, Dim, Bright)

namespace np {

class TestHolder : public Component {
 public:
  int _count = 0;
  float _speed = 0;
  std::string _name;
  Color _tint;
  TestMode _mode = TestMode::Dim;
  Ref<TestHolder> _other;
  std::vector<Ref<GameObject>> _list;
  TemplateRef _lamp;
  // Not registered as a field, so scene data cannot set it: it changes only when Awake runs, and 1
  // means woken exactly once.
  int awakes = 0;
  Vec3 awakePosition{0};
  void Awake() override {
    ++awakes;
    // Keeps the world position as it was on waking, so a test can tell an object placed before
    // Awake from one moved afterwards.
    awakePosition = transform().position();
  }
};

// The strings are the keys the JSON uses; a key not listed here, such as "_bogus", is reported as
// an unknown field. The enabled flag is accepted without being listed.
NP_REGISTER(TestHolder, Component) {
  type.Field("_count", &TestHolder::_count)
      .Field("_speed", &TestHolder::_speed)
      .Field("_name", &TestHolder::_name)
      .Field("_tint", &TestHolder::_tint)
      .Field("_mode", &TestHolder::_mode)
      .Field("_other", &TestHolder::_other)
      .Field("_list", &TestHolder::_list)
      .Field("_lamp", &TestHolder::_lamp);
}

namespace {

class SceneDataTest : public test::WorldTest {
 protected:
  SceneDataTest() { Assets::SetRoots({"tests/scene/data"}); }
  ~SceneDataTest() override {
    // Roots and cache are shared by the whole process, so they are put back here for the tests
    // that follow.
    Assets::SetDefaultRootsFromEnvironment();
    SceneLoader::ClearTemplateCache();
  }
  // Loads a scene given as JSON text and answers its errors.
  std::vector<std::string> LoadText(const std::string& text) {
    auto staged = world.CreateStagedScene("t", -1);
    // The trailing arguments are no callback, exceptions on and comments allowed, so malformed
    // text throws here instead of coming back as a load error.
    auto r = SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text, nullptr, true, true), "inline.json");
    world.DiscardScene(std::move(staged));
    return r.errors;
  }
};

TEST_F(SceneDataTest, LoadsFieldsTemplatesOverridesAndReferences) {
  ASSERT_TRUE(SceneManager::Get().LoadSceneFile("scenes/good.json")) << Log::Entries().back().message;
  Scene& s = world.activeScene();
  auto* player = s.FindRoot("Player")->GetComponent<TestHolder>();
  EXPECT_FLOAT_EQ(player->_speed, 2.5f);
  EXPECT_EQ(player->_name, "cat");
  EXPECT_NEAR(player->_tint.a, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(player->_lamp);
  auto* lamp = s.Find("Room/CeilingLamp")->GetComponent<TestHolder>();
  auto* bulb = s.Find("Room/CeilingLamp/Bulb")->GetComponent<TestHolder>();
  // The player refers to an object created from inside a template, so the reference can only be
  // resolved once that instance exists.
  EXPECT_EQ(player->_other.Get(), bulb);
  EXPECT_EQ(lamp->_count, 7);          // overridden by the scene
  EXPECT_FALSE(lamp->enabled());       // so is its enabled flag
  EXPECT_TRUE(bulb->enabled());
  EXPECT_EQ(lamp->_other.Get(), player);  // the override refers to a scene object
  EXPECT_EQ(bulb->_other.Get(), lamp);    // the template's own reference, per instance
  EXPECT_EQ(bulb->_mode, TestMode::Bright);
  ASSERT_EQ(player->_list.size(), 2u);
  EXPECT_EQ(player->_list[0].Get(), &player->gameObject());
  EXPECT_EQ(player->awakes, 1);
  // Loaded and findable, but not woken by the load.
  EXPECT_EQ(s.FindRoot("Hidden")->GetComponent<TestHolder>()->awakes, 0);
  EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1e-3);
}

TEST_F(SceneDataTest, EachKindOfErrorNamesFilePathAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The expected text is file, object path, then field. Paths are built from object names, as in
  // A/B for a nested child, but a fault inside an instantiated template is reported under the
  // instance's root: the override aimed at Bulb is reported at Lamp.
  const Case cases[] = {
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
       "inline.json: A/B: components[0]: unknown component type \"Nope\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_bogus":1}]}]})",
       "inline.json: A: TestHolder._bogus: unknown field \"_bogus\" of TestHolder"},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_count":"three"}]}]})",
       "inline.json: A: TestHolder._count: expected int, got \"three\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_mode":"Loud"}]}]})",
       "inline.json: A: TestHolder._mode: expected one of TestMode (Dim, Bright), got \"Loud\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_other":"@ghost"}]}]})",
       "inline.json: A: TestHolder._other: unresolved reference \"@ghost\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_list":["@A"]}]},{"name":"B","components":[{"type":"TestHolder","_other":"@A/Missing"}]}]})",
       "inline.json: B: TestHolder._other: unresolved reference \"@A/Missing\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_lamp":"templates/none.json"}]}]})",
       "inline.json: A: TestHolder._lamp: template \"templates/none.json\" not found"},
      {R"({"objects":[{"name":"A","layer":"NoSuchLayer"}]})", "inline.json: A: layer: unknown layer \"NoSuchLayer\""},
      {R"({"objects":[{"name":"A","static":true}]})", "inline.json: A: static: unknown object property \"static\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","enabled":"no"}]}]})",
       "inline.json: A: TestHolder.enabled: expected bool, got \"no\""},
      {R"({"objects":[{"template":"templates/lamp.json","overrides":[{"path":"Bulb","type":"TestHolder","enabled":0}]}]})",
       "inline.json: Lamp: TestHolder.enabled: expected bool, got 0"},
      {R"({"objects":[{"template":"templates/lamp.json","static":true}]})", "inline.json: Lamp: static: unknown object property \"static\""},
      {R"({"objects":[{"template":"templates/lamp.json","overrides":[{"path":"Bulb","static":true}]}]})",
       "inline.json: Lamp: overrides: unknown object property \"static\" in an override without \"type\""},
      {R"({"objects":[{"name":"A","components":[{"type":"TestHolder","_other":"@/Nope/B"}]}]})",
       "inline.json: A: TestHolder._other: unresolved scene reference \"@/Nope/B\": no object at that path from the scene's roots"},
      {R"({"objects":[{"name":"A"},{"name":"B","anchor":"A/Missing"}]})",
       "inline.json: B: anchor: anchor \"A/Missing\" not found in the scene"},
      {R"({"objects":[{"name":"A","anchor":3}]})",
       "inline.json: A: anchor: expected an object path from the scene's roots, got 3"},
      {R"({"objects":[{"name":"A","anchor":"B"},{"name":"B","anchor":"A"}]})",
       "inline.json: A: anchor: anchor \"B\" depends on its own placement"},
  };
  for (const Case& c : cases) {
    auto errors = LoadText(c.text);
    ASSERT_FALSE(errors.empty()) << c.text;
    // Only the first error is compared, so a row may cause further ones without failing.
    EXPECT_EQ(errors.front(), c.expected) << c.text;
  }
}

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  // Compares the distance between the points, so one tolerance covers the three axes together;
  // what and the actual position go into the failure message.
  EXPECT_LT(glm::distance(actual, expected), 1e-4f) << what << " at " << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(SceneDataTest, ObjectsSitAtTheirAnchorsBeforeWakingAndSceneReferencesCrossTemplates) {
  ASSERT_TRUE(SceneManager::Get().LoadSceneFile("scenes/placed.json")) << Log::Entries().back().message;
  Scene& s = world.activeScene();
  auto* note = s.Find("Room/Note")->GetComponent<TestHolder>();
  auto* player = s.FindRoot("Player")->GetComponent<TestHolder>();
  // The sink is at (12, 0, 3) turned 90 degrees: the note's offset of 1 m ahead lies along +x.
  ExpectNear(note->transform().position(), Vec3(13, 0, 3), "the note");
  // Being right now is not enough: Awake has to have seen the anchored position already.
  ExpectNear(note->awakePosition, Vec3(13, 0, 3), "the note when it woke");
  EXPECT_NEAR(note->transform().eulerAngles().y, 90.0f, 1e-3);
  ExpectNear(s.Find("Room/Note/Pin")->transform().position(), Vec3(13, 0.5f, 3), "the note's child");
  // Expected one unit above the note, whose own place comes from the sink, so the note must be
  // placed before what is anchored to it.
  ExpectNear(s.FindRoot("Early")->transform().position(), Vec3(13, 1, 3), "an object anchored at the note");
  EXPECT_EQ(note->_other.Get(), player) << "a template's scene reference";
  EXPECT_EQ(player->_other.Get(), note) << "a scene reference into a template";

  // Instantiated into the running scene, the template finds the same anchor and player.
  std::string err;
  GameObject* copy = Instantiate(TemplateRef{"templates/note.json", SceneLoader::LoadTemplate("templates/note.json", err)});
  ASSERT_NE(copy, nullptr);
  ExpectNear(copy->transform().position(), Vec3(13, 0, 3), "an instantiated note");
  EXPECT_EQ(copy->GetComponent<TestHolder>()->_other.Get(), player);
}

TEST_F(SceneDataTest, SceneReferencesAreCheckedByTheSceneThatUsesTheTemplate) {
  // On its own the template has no surrounding scene in which to look for its anchor or
  // "@/Player", so Check leaves both unjudged and succeeds.
  const LoadResult alone = SceneLoader::Check("templates/note.json");
  EXPECT_TRUE(alone.ok()) << alone.Describe();
  // Here a scene does use it, and has neither object. Both errors are reported, and they carry the
  // template's file name rather than inline.json.
  auto errors = LoadText(R"({"objects":[{"name":"Room","children":[{"template":"templates/note.json"}]}]})");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "templates/note.json: Note: anchor: anchor \"House/Kitchen/Anchors/Sink\" not found in the scene");
  EXPECT_EQ(errors[1],
            "templates/note.json: Note: TestHolder._other: unresolved scene reference \"@/Player\": no object at that path "
            "from the scene's roots");
}

TEST_F(SceneDataTest, OverrideOfAMissingTemplateChildIsReported) {
  auto errors = LoadText(R"({"objects":[{"template":"templates/lamp.json","overrides":[{"path":"Nope","type":"TestHolder"}]}]})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "inline.json: Lamp: overrides: no child \"Nope\" in the template");
}

TEST_F(SceneDataTest, BadSceneDoesNotReplaceTheRunningOne) {
  ASSERT_TRUE(SceneManager::Get().LoadSceneFile("scenes/good.json"));
  // The failed load must leave the scene from the line before active, so its Player is still
  // found.
  EXPECT_FALSE(SceneManager::Get().LoadSceneFile("scenes/missing.json"));
  EXPECT_NE(world.activeScene().FindRoot("Player"), nullptr);
  EXPECT_TRUE(Log::Contains("scenes/missing.json: file not found", LogLevel::Error));
}

// Once a scene is built, the cache lets go of the templates it only needed while building (the
// room, laid out inline) and keeps those a live object still refers to (the player's lamp).
TEST_F(SceneDataTest, ALoadedSceneKeepsOnlyTheTemplatesItsObjectsHold) {
  std::string err;
  // The shared pointer returned is dropped at the end of the statement, so a weak pointer that is
  // still live shows that the cache holds the template.
  std::weak_ptr<const TemplateAsset> room = SceneLoader::LoadTemplate("templates/room.json", err);
  std::weak_ptr<const TemplateAsset> lamp = SceneLoader::LoadTemplate("templates/lamp.json", err);
  ASSERT_FALSE(room.expired()) << "cached before the load";
  ASSERT_TRUE(SceneManager::Get().LoadSceneFile("scenes/good.json")) << Log::Entries().back().message;
  EXPECT_TRUE(room.expired()) << "nothing holds the room's template once the scene is built";
  ASSERT_FALSE(lamp.expired());
  auto* player = world.activeScene().FindRoot("Player")->GetComponent<TestHolder>();
  EXPECT_EQ(player->_lamp.asset, lamp.lock());
  EXPECT_EQ(SceneLoader::LoadTemplate("templates/lamp.json", err), lamp.lock()) << "a held template is not read again";
  GameObject* room2 = Instantiate(TemplateRef{"templates/room.json", SceneLoader::LoadTemplate("templates/room.json", err)});
  EXPECT_NE(room2, nullptr) << "a let-go template is read again when asked for";
}

TEST_F(SceneDataTest, InstantiateTemplateAndCloneKeepInternalReferences) {
  std::string err;
  TemplateRef t{"templates/lamp.json", SceneLoader::LoadTemplate("templates/lamp.json", err)};
  GameObject* a = Instantiate(t, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  auto* lamp = a->GetComponent<TestHolder>();
  EXPECT_EQ(lamp->awakes, 1);  // woken inside Instantiate
  // Lamp to bulb and back: the loop closes only if both references point inside this instance.
  EXPECT_EQ(lamp->_other->_other.Get(), lamp);
  EXPECT_FLOAT_EQ(lamp->_other->transform().position().x, 1.0f);

  GameObject* b = Instantiate(*a);
  ASSERT_NE(b, nullptr);
  auto* copy = b->GetComponent<TestHolder>();
  EXPECT_NE(copy, lamp);
  // The template's value, since no scene override applies here; in the loaded scene the same field
  // is overridden to 7.
  EXPECT_EQ(copy->_count, 2);
  EXPECT_EQ(copy->_other->_other.Get(), copy);  // remapped into the copy
  EXPECT_NE(copy->_other.Get(), lamp->_other.Get());
}

TEST_F(SceneDataTest, BackgroundLoadHoldsProgressUntilActivationIsAllowed) {
  // The place in this list is the build index, so good is expected at index 0 below.
  ProjectSettings::Get().scenes = {"good"};
  Assets::SetRoots({"tests/scene/data"});
  auto op = SceneManager::Get().LoadSceneAsync("good");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) {
    world.Step();
    EXPECT_LE(op->progress(), 0.9f);
  }
  EXPECT_FALSE(op->isDone());
  // Loading itself is finished by now: progress has come to rest at 0.9, and the last tenth is
  // reserved for activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  world.StepFrames(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::Get().activeBuildIndex(), 0);
  EXPECT_EQ(SceneManager::Get().activeSceneName(), "good");
}

TEST_F(SceneDataTest, ObjectsKeptAcrossSceneChanges) {
  GameObject* keeper = world.CreateObject("Keeper");
  // Held as Refs because a Ref tests false once its object is destroyed, whereas a raw pointer
  // would dangle.
  Ref<GameObject> keeperRef = keeper;
  DontDestroyOnLoad(*keeper);
  GameObject* local = world.CreateObject("Local");
  Ref<GameObject> localRef = local;
  ASSERT_TRUE(SceneManager::Get().LoadSceneFile("scenes/good.json"));
  world.Step();
  EXPECT_TRUE(keeperRef);
  EXPECT_FALSE(localRef);
}

}  // namespace
}  // namespace np
