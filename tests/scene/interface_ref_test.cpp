/*
 * Exercises object references whose declared type is an interface instead of a component class. A
 * watcher holds such a reference, a lamp implements the interface, and registration lets scene
 * text name both. The tests follow a reference through its life: refused or resolved while a scene
 * loads, emptied once its target is destroyed, and pointed at the new lamp when the objects are
 * cloned.
 */
#include <gtest/gtest.h>

#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/test_world.hpp"

namespace np {

// What a switch needs from whatever it turns on; only the lamp implements it.
class ISwitchable {
 public:
  virtual ~ISwitchable() = default;
  virtual void Switch() = 0;
};

class SwitchableLamp : public Component, public ISwitchable {
 public:
  // Counts calls, so a test can prove that a call made through the interface reached this very
  // component.
  int switches = 0;
  void Switch() override { ++switches; }
};

class SwitchWatcher : public Component {
 public:
  Ref<ISwitchable> _lamp;
};

NP_REGISTER_INTERFACE(ISwitchable) {}
NP_REGISTER(SwitchableLamp, Component) {}
NP_REGISTER(SwitchWatcher, Component) { type.Field("_lamp", &SwitchWatcher::_lamp); }

namespace {

class InterfaceRefTest : public test::WorldTest {
 protected:
  // The root is a relative path, so the tests depend on the working directory. Roots are set
  // through a static call, hence the destructor puts the defaults back.
  InterfaceRefTest() { Assets::SetRoots({"tests/scene/data"}); }
  ~InterfaceRefTest() override { Assets::SetDefaultRootsFromEnvironment(); }
};

TEST_F(InterfaceRefTest, AReferenceToAComponentWithoutTheInterfaceIsRefused) {
  const LoadResult r = SceneLoader::Check("scenes/interface_refs.json");
  ASSERT_EQ(r.errors.size(), 2u) << r.Describe();
  EXPECT_EQ(r.errors[0],
            "scenes/interface_refs.json: Hall: SwitchWatcher._lamp: reference \"@Plain\": object \"Plain\" has no "
            "component of type ISwitchable");
  EXPECT_EQ(r.errors[1],
            "scenes/interface_refs.json: Porch: SwitchWatcher._lamp: reference \"@Plain\": component SwitchWatcher on "
            "object \"Plain\" is not of type ISwitchable");
}

TEST_F(InterfaceRefTest, ReferencesResolveToTheImplementingComponent) {
  struct Case {
    const char* reference;
    bool resolves;
  };
  const Case cases[] = {{"\"@Lamp\"", true},
                        {"\"@Lamp:SwitchableLamp\"", true},
                        {"\"@Lamp:ISwitchable\"", true},
                        {"null", false}};
  for (const Case& c : cases) {
    auto staged = world.CreateStagedScene("t", -1);
    // The reference is pasted in as raw JSON, which is why the cases carry their own quotes and
    // null stays a JSON null, not the text "null".
    const std::string text = std::string(R"({"objects":[{"name":"Lamp","components":[{"type":"SwitchableLamp"}]},)") +
                             R"({"name":"Switch","components":[{"type":"SwitchWatcher","_lamp":)" + c.reference + "}]}]}";
    auto r = SceneLoader::LoadJsonInto(world, *staged, nlohmann::json::parse(text), "inline.json");
    ASSERT_TRUE(r.ok()) << c.reference << ": " << r.Describe();
    auto* lamp = staged->FindRoot("Lamp")->GetComponent<SwitchableLamp>();
    auto* watcher = staged->FindRoot("Switch")->GetComponent<SwitchWatcher>();
    // The lamp has two bases, so the cast yields the address of its interface part, which is what
    // the reference holds. Null loads without an error and leaves the reference empty.
    EXPECT_EQ(watcher->_lamp.Get(), c.resolves ? static_cast<ISwitchable*>(lamp) : nullptr) << c.reference;
    world.DiscardScene(std::move(staged));
  }
}

TEST_F(InterfaceRefTest, ADestroyedTargetReadsAsNone) {
  GameObject* lampObject = world.CreateObject("Lamp");
  auto* lamp = lampObject->AddComponent<SwitchableLamp>();
  Ref<ISwitchable> ref = lamp;
  ASSERT_TRUE(ref);
  ref->Switch();
  EXPECT_EQ(lamp->switches, 1);
  Destroy(*lamp);
  EXPECT_TRUE(ref);  // destruction takes effect at the end of the frame
  // Ends the frame and with it the lamp's life; from here on the raw lamp pointer must not be
  // used.
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(InterfaceRefTest, AClonedReferenceFollowsTheCopy) {
  GameObject* root = world.CreateObject("Room");
  GameObject* lampObject = world.CreateObject("Lamp");
  lampObject->transform().SetParent(&root->transform());
  auto* lamp = lampObject->AddComponent<SwitchableLamp>();
  auto* watcher = root->AddComponent<SwitchWatcher>();
  watcher->_lamp = lamp;
  GameObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  auto* copiedLamp = copy->GetComponentInChildren<SwitchableLamp>();
  ASSERT_NE(copiedLamp, nullptr);
  // Without this check, a search that returned the original lamp would let the last comparison
  // pass for a reference that was never moved to the copy.
  ASSERT_NE(copiedLamp, lamp);
  EXPECT_EQ(copy->GetComponent<SwitchWatcher>()->_lamp.Get(), static_cast<ISwitchable*>(copiedLamp));
}

}  // namespace
}  // namespace np
