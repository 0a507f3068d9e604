// Stand-ins for the player's eyes, an item and the player's pause control, and template loading.
#pragma once
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/localized_world.hpp"
#include "ui/ui_interfaces.hpp"

namespace nightpaw::test {

// Hands back exactly what it was built with. An empty task stands for an item that lacks nothing,
// a default name for one without a tip.
struct StandInItem : IUIItem {
  StandInItem(int id, std::string task, TextKey name = {}) : id(id), task(std::move(task)), name(std::move(name)) {}
  TextKey GetNameForTips() override { return name; }
  std::string CheckDoneTasks() override { return task; }
  int UIItemId() const override { return id; }
  int id;
  std::string task;
  TextKey name;
};

class StandInEyes : public np::Component, public IItemSight {
 public:
  IUIItem* SelectedUIItem() override { return selected; }
  // The selection is stored before the event is raised, so a listener that asks for the selected
  // item gets the new one. The pointer is not owned, so the item must live as long as it is
  // selected.
  void Look(IUIItem* item) {
    selected = item;
    SeeItem.Raise(item != nullptr);
  }
  IUIItem* selected = nullptr;
};

class StandInPauser : public np::Component, public IPlayerPauser {
 public:
  void SetPausePlayerState(bool p) override { paused = p; }
  bool paused = false;
};

class UiWorldTest : public LocalizedWorldTest {
 protected:
  // The test data goes in front of the default roots, and the language is loaded after that, with
  // the roots complete.
  UiWorldTest() {
    auto roots = np::Assets::Roots();
    roots.insert(roots.begin(), std::string("tests/gameui/data"));
    np::Assets::SetRoots(roots);
    LoadLanguage("EN");
  }
  // The roots are shared by the whole process, so they are put back for the next test.
  ~UiWorldTest() override { np::Assets::SetDefaultRootsFromEnvironment(); }

  static np::TemplateRef Template(const std::string& path) {
    std::string error;
    np::TemplateRef t{path, np::SceneLoader::LoadTemplate(path, error)};
    // A failed load is reported but does not stop the test; the caller gets the empty reference.
    EXPECT_TRUE(t) << error;
    return t;
  }

  // An object built inactive, so that fields can be set before its components wake.
  np::GameObject* Inactive(const std::string& name, np::Transform* parent = nullptr) {
    np::GameObject* g = world.CreateObject(name, parent);
    g->SetActive(false);
    return g;
  }
};

}  // namespace nightpaw::test
