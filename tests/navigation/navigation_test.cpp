#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/test_world.hpp"

namespace np::test {
namespace {

class NavigationTest : public WorldTest {
 protected:
  GameObject* Box(const std::string& name, Vec3 position, Vec3 size) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(position);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  // A 20 m square floor, top at y = 0.
  void Floor() { Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }
  // A wall along X at z = 0 from x = -10 to 10, with a doorway (1.2 m unless told) centred on x = doorX.
  void WallWithDoorway(float doorX, float width = 1.2f) {
    const float left = doorX - width / 2, right = doorX + width / 2;
    Box("WallLeft", Vec3((-10 + left) / 2, 1.25f, 0), Vec3(left + 10, 2.5f, 0.3f));
    Box("WallRight", Vec3((right + 10) / 2, 1.25f, 0), Vec3(10 - right, 2.5f, 0.3f));
  }
  NavMeshSurface* Surface() {
    GameObject* g = world.CreateObject("Navigation");
    auto* s = g->AddComponent<NavMeshSurface>();
    s->_buildOnStart = false;
    return s;
  }
  NavMeshAgent* Agent(const std::string& name, Vec3 at) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }
};

TEST_F(NavigationTest, AgentWalksAroundAWallToItsTarget) {
  Floor();
  Box("Wall", Vec3(0, 1, 0), Vec3(10, 2, 0.4f));  // from x = -5 to 5
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* agent = Agent("Cat", Vec3(0, 0, -4));
  agent->_stoppingDistance = 0.2f;
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, 4)));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 10.0f);  // around the end of the wall, not through it
  float widest = 0;
  const bool arrived = world.StepUntil(
      [&] {
        const Vec3 p = agent->transform().position();
        widest = std::max(widest, std::abs(p.x));
        EXPECT_FALSE(std::abs(p.z) < 0.2f && std::abs(p.x) < 5) << "walked through the wall at " << p.x;
        return agent->remainingDistance() <= agent->stoppingDistance() && agent->hasPath() &&
               glm::length(agent->velocity()) < 0.01f;
      },
      60 * 20);
  ASSERT_TRUE(arrived);
  EXPECT_GT(widest, 5.0f);
  EXPECT_LT(glm::length(agent->transform().position() - Vec3(0, 0, 4)), 0.4f);
  EXPECT_GT(agent->transform().forward().z, 0.3f);  // turned towards where it walked
}

// A script that turns the agent's object every frame (as the cats face where they walk) does not
// move it: the agent keeps its speed, and a script that does move it still takes it along.
TEST_F(NavigationTest, TurningAnAgentsObjectKeepsItsSpeedAndMovingItTakesItAlong) {
  Floor();
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* agent = Agent("Cat", Vec3(0, 0, -6));
  agent->_speed = 2;
  agent->_acceleration = 20;
  agent->_updateRotation = false;
  ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, 6)));
  for (int frame = 1; frame <= 60; ++frame) {
    agent->transform().SetEulerAngles(Vec3(0, static_cast<float>(frame), 0));
    world.Step();
  }
  EXPECT_GT(glm::length(agent->velocity()), 1.9f);
  EXPECT_GT(agent->transform().position().z, -5.0f);

  agent->transform().SetPosition(Vec3(3, 0, 0));
  world.Step();
  EXPECT_LT(std::abs(agent->transform().position().x - 3), 0.2f);
  EXPECT_TRUE(agent->hasPath()) << "a moved agent keeps its destination";
}

// A script that turns the body itself (the agent's own turning off) does not move it: the walk
// goes on at full speed round the corners. A script that moves the body takes the agent with it,
// and the agent walks on from there to the same destination.
TEST_F(NavigationTest, TurningTheBodyLeavesTheWalkAloneMovingItCarriesTheAgent) {
  Floor();
  Box("Wall", Vec3(0, 1, 0), Vec3(10, 2, 0.4f));
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* agent = Agent("Cat", Vec3(0, 0, -4));
  agent->_updateRotation = false;
  agent->_speed = 1.5f;
  ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, 4)));
  const float length = agent->remainingDistance();
  int frames = 0;
  const bool arrived = world.StepUntil(
      [&] {
        ++frames;
        Transform& t = agent->transform();
        Vec3 v = agent->velocity();
        v.y = 0;
        if (glm::dot(v, v) > 0.01f) t.SetRotation(RotateTowards(t.rotation(), LookRotation(glm::normalize(v)), 6.0f));
        return agent->remainingDistance() <= agent->stoppingDistance() + 0.05f;
      },
      60 * 30);
  ASSERT_TRUE(arrived) << "stuck at " << agent->transform().position().x << ", " << agent->transform().position().z;
  EXPECT_LT(frames / 60.0f, 1.5f * length / 1.5f) << "a turning body slowed the walk";

  ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, -4)));
  world.Step();
  agent->transform().SetPosition(Vec3(6, 0, 2));  // carried off by a script
  world.Step();
  EXPECT_LT(glm::length(agent->transform().position() - Vec3(6, 0, 2)), 0.1f);
  EXPECT_TRUE(world.StepUntil([&] { return glm::length(agent->transform().position() - Vec3(0, 0, -4)) < 0.4f; }, 60 * 30))
      << "walks on to the same destination";
}

// A world wider than a mesh is built for (a stray collider far out, a runaway number) is refused
// before anything is allocated, with an error; agents stay safe no-ops.
TEST_F(NavigationTest, AWorldTooWideForAMeshIsRefusedBeforeBuilding) {
  struct Case {
    const char* what;
    Vec3 far;
    const char* error;
  };
  const Case cases[] = {
      {"100 km out", Vec3(100'000, 0, 0), "more than the 1000 m a mesh is built for"},
      {"1e30 out", Vec3(0, 0, 1e30f), "more than the 1000 m a mesh is built for"},
      {"wide but allowed, in too many tiles", Vec3(900, 0, 900), "tiles, more than a mesh holds"},
  };
  Floor();
  NavMeshSurface* surface = Surface();
  NavMeshAgent* agent = Agent("Cat", Vec3(0, 0, 0));
  std::vector<GameObject*> far;
  for (const Case& c : cases) far.push_back(Box(c.what, c.far, Vec3(1)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    for (size_t j = 0; j < far.size(); ++j) far[j]->SetActive(i == j);
    Log::Clear();
    EXPECT_FALSE(surface->Build());
    EXPECT_TRUE(Log::Contains(cases[i].error, LogLevel::Error));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vec3(1, 0, 1)));
    world.Step();
  }
  // Without the stray box the same floor builds.
  for (GameObject* g : far) g->SetActive(false);
  EXPECT_TRUE(surface->Build());
}

TEST_F(NavigationTest, CarvingObstacleClosesADoorwayUntilItIsRemoved) {
  Floor();
  WallWithDoorway(0);
  ASSERT_TRUE(Surface()->Build());
  const Vec3 a(0, 0, -3), b(0, 0, 3);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(a, b, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  EXPECT_NEAR(path.Length(), 6, 0.3);

  GameObject* leaf = world.CreateObject("DoorLeaf");
  leaf->transform().SetPosition(Vec3(0, 1, 0));
  auto* obstacle = leaf->AddComponent<NavMeshObstacle>();
  obstacle->_size = Vec3(1.4f, 2, 0.2f);
  obstacle->SetEnabled(false);
  obstacle->SetEnabled(true);  // picks up the size set after creation
  ASSERT_TRUE(NavMesh::CalculatePath(a, b, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  EXPECT_LT(path.corners.back().z, 0);  // ends on the near side

  // Swinging the leaf open (it follows its object) opens the way again.
  leaf->transform().SetPosition(Vec3(-1.2f, 1, 0.8f));
  leaf->transform().SetEulerAngles(Vec3(0, 90, 0));
  world.Step();
  ASSERT_TRUE(NavMesh::CalculatePath(a, b, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);

  leaf->transform().SetPosition(Vec3(0, 1, 0));
  leaf->transform().SetEulerAngles(Vec3(0, 0, 0));
  world.Step();
  ASSERT_TRUE(NavMesh::CalculatePath(a, b, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);

  Destroy(leaf);
  world.Step();
  ASSERT_TRUE(NavMesh::CalculatePath(a, b, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
}

// A door shutting or opening builds the mesh under an agent standing by it again; a destination
// set in that same frame (before the crowd has moved the agent) is still planned from where the
// agent stands.
TEST_F(NavigationTest, ADestinationSetRightAfterTheMeshUnderTheAgentChangedIsPlanned) {
  Floor();
  WallWithDoorway(0);
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* agent = Agent("Cat", Vec3(0, 0, -1));
  world.Step();
  ASSERT_TRUE(agent->isOnNavMesh());
  GameObject* leaf = world.CreateObject("DoorLeaf");
  leaf->transform().SetPosition(Vec3(0, 1, 0));
  auto* obstacle = leaf->AddComponent<NavMeshObstacle>();
  obstacle->_size = Vec3(1.4f, 2, 0.2f);
  obstacle->SetEnabled(false);
  const Vec3 beyond(0, 0, 3);
  for (const bool shut : {true, false}) {
    SCOPED_TRACE(shut ? "shut" : "open");
    obstacle->SetEnabled(shut);
    ASSERT_TRUE(agent->SetDestination(beyond));
    EXPECT_EQ(agent->pathStatus(), shut ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete);
  }
  EXPECT_TRUE(world.StepUntil([&] { return glm::length(agent->transform().position() - beyond) < 0.3f; }, 60 * 10));
}

TEST_F(NavigationTest, TargetsOffTheMeshSnapWithinAboutAMetreVertically) {
  Floor();
  ASSERT_TRUE(Surface()->Build());
  struct Case {
    Vec3 target;
    bool found;
  };
  const Case cases[] = {
      {Vec3(3, 1.0f, 3), true},    // a metre above the floor (a shelf, a cat's head height)
      {Vec3(3, -0.8f, 3), true},   // a little below
      {Vec3(3, 2.5f, 3), false},   // far above: nothing to snap to
      {Vec3(30, 0, 3), false},     // far outside the house
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
    NavMeshPath path;
    EXPECT_EQ(NavMesh::CalculatePath(Vec3(-3, 0, -3), c.target, path), c.found);
    EXPECT_EQ(path.status, c.found ? NavMeshPathStatus::Complete : NavMeshPathStatus::Invalid);
    if (c.found) {
      EXPECT_NEAR(path.corners.back().y, 0, 0.15);
    }
  }
  NavMeshAgent* agent = Agent("Cat", Vec3(-3, 0, -3));
  NavMeshPath path;
  ASSERT_TRUE(agent->CalculatePath(Vec3(3, 1, 3), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vec3(2, 0.5f, 2), &hit, 1));
  EXPECT_NEAR(hit.position.y, 0, 0.15);
}

TEST_F(NavigationTest, DisabledAgentAndAgentWithoutMeshAreSafeNoOps) {
  NavMeshAgent* early = Agent("Early", Vec3(0));  // before any mesh exists
  EXPECT_FALSE(early->isOnNavMesh());
  EXPECT_FALSE(early->SetDestination(Vec3(1, 0, 1)));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath(Vec3(0), Vec3(1), path));

  Floor();
  ASSERT_TRUE(Surface()->Build());
  EXPECT_TRUE(early->isOnNavMesh());  // placed once the mesh exists
  NavMeshAgent* agent = Agent("Cat", Vec3(0));
  ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->SetDestination(Vec3(-5, 0, 0)));
  EXPECT_FALSE(agent->Warp(Vec3(2, 0, 2)));
  EXPECT_FALSE(agent->CalculatePath(Vec3(1, 0, 1), path));
  agent->ResetPath();
  agent->SetStopped(true);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Invalid);
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_EQ(agent->velocity(), Vec3(0));
  world.StepSeconds(1);
  EXPECT_EQ(agent->transform().position(), Vec3(0));
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->Warp(Vec3(2, 0.3f, 2)));
  EXPECT_NEAR(agent->transform().position().y, 0, 0.15);
  EXPECT_FALSE(agent->Warp(Vec3(50, 0, 50)));
}

TEST_F(NavigationTest, AgentsSteerAroundEachOther) {
  Floor();
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* a = Agent("A", Vec3(-4, 0, 0));
  NavMeshAgent* b = Agent("B", Vec3(4, 0, 0));
  ASSERT_TRUE(a->SetDestination(Vec3(4, 0, 0)));
  ASSERT_TRUE(b->SetDestination(Vec3(-4, 0, 0)));
  float closest = 100;
  world.StepUntil(
      [&] {
        closest = std::min(closest, glm::length(a->transform().position() - b->transform().position()));
        return a->remainingDistance() < 0.1f && b->remainingDistance() < 0.1f;
      },
      60 * 10);
  EXPECT_LT(a->remainingDistance(), 0.3f);
  EXPECT_LT(b->remainingDistance(), 0.3f);
  EXPECT_GT(closest, (a->_radius + b->_radius) * 0.7f);
}

// A cat-sized agent walks a narrow passage past another that stands in it (a cat looking about
// by a doorway). Keeping apart from the other may slow it, never hold it off: the push away never
// outweighs a walk, whether the walker steers around others or follows its path alone.
class PassageTest : public NavigationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassageTest, AnAgentWalksPastAnotherStandingInANarrowPassage) {
  Floor();
  Box("WallWest", Vec3(-0.65f, 1.25f, 0), Vec3(0.3f, 2.5f, 8));
  Box("WallEast", Vec3(0.65f, 1.25f, 0), Vec3(0.3f, 2.5f, 8));
  NavMeshSurface* surface = Surface();
  surface->_agentRadius = 0.2f;
  ASSERT_TRUE(surface->Build());
  NavMeshAgent* walker = Agent("Walker", Vec3(0, 0, -3.5f));
  NavMeshAgent* standing = Agent("Standing", Vec3(-0.25f, 0, 0));
  for (NavMeshAgent* a : {walker, standing}) {
    a->_radius = 0.2f;
    a->_height = 0.4f;
    a->_speed = 1.0f;
    a->_acceleration = 20;
    a->_stoppingDistance = 0.15f;
  }
  walker->_obstacleAvoidance = GetParam();
  for (NavMeshAgent* a : {walker, standing}) {  // placed again with these settings
    a->SetEnabled(false);
    a->SetEnabled(true);
  }
  ASSERT_TRUE(walker->SetDestination(Vec3(0, 0, 3.5f)));
  world.StepUntil([&] { return walker->remainingDistance() < 0.2f; }, 60 * 20);
  EXPECT_LT(walker->remainingDistance(), 0.3f) << "held off at z " << walker->transform().position().z;
}

INSTANTIATE_TEST_SUITE_P(Navigation, PassageTest, ::testing::Bool());

// A small house for the baked-mesh tests: a floor, a wall with a 5 m opening at its east end, a
// trigger zone (not walkable geometry) and a door in the opening that carves the mesh.
nlohmann::json BakedHouse(float wallX = -2.5f, float agentRadius = 0.25f) {
  auto scene = nlohmann::json::parse(R"({ "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [12, 1, 12] } ] },
    { "name": "Wall", "position": [-2.5, 1, 0], "components": [ { "type": "BoxCollider", "size": [7, 2, 0.3] } ] },
    { "name": "Zone", "components": [ { "type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true } ] },
    { "name": "Navigation", "components": [
      { "type": "NavMeshSurface", "agentRadius": 0.25, "cacheFile": "navmesh/House.nav" } ] },
    { "name": "Door", "position": [4, 1, 0], "components": [
      { "type": "NavMeshObstacle", "shape": "Box", "size": [1, 2, 1] } ] }
  ] })");
  scene["objects"][1]["position"][0] = wallX;
  scene["objects"][3]["components"][0]["agentRadius"] = agentRadius;
  return scene;
}

class BakedMeshTest : public NavigationTest {
 protected:
  BakedMeshTest() : savedRoots_(Assets::Roots()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Assets::SetRoots({dir_.string()});
  }
  ~BakedMeshTest() override {
    NavMeshSurface::SetBakeFolder("");
    Assets::SetRoots(savedRoots_);
    std::filesystem::remove_all(dir_);
  }
  // Loads the scene as the game does: the surface builds (or loads its bake) on the first frame.
  NavMeshSurface* Load(const nlohmann::json& scene) {
    Log::Clear();
    auto staged = world.CreateStagedScene("House", -1);
    auto result = SceneLoader::LoadJsonInto(world, *staged, scene, "house.json");
    EXPECT_TRUE(result.ok()) << result.Describe();
    world.ActivateScene(std::move(staged));
    world.Step();
    auto* surface = world.FindObject("Navigation")->GetComponent<NavMeshSurface>();
    EXPECT_TRUE(surface->IsBuilt());
    return surface;
  }
  // The build's bake step.
  uint64_t Bake(const nlohmann::json& scene) {
    NavMeshSurface::SetBakeFolder(dir_.string());
    const uint64_t key = Load(scene)->geometryKey();
    NavMeshSurface::SetBakeFolder("");
    EXPECT_TRUE(std::filesystem::is_regular_file(BakedFile()));
    return key;
  }
  std::filesystem::path BakedFile() const { return dir_ / "navmesh" / "House.nav"; }
  static NavMeshPath AroundTheWall() {
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(Vec3(-4, 0, -3), Vec3(-4, 0, 3), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    return path;
  }

 private:
  // One folder per process: CTest runs the cases of this fixture side by side.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("nightpaw-bake-test-" + std::to_string(::getpid()));
  std::vector<std::string> savedRoots_;
};

TEST_F(BakedMeshTest, BakedMeshIsLoadedUnderTheSameKeyAndGivesTheSamePathsAsABuild) {
  const uint64_t key = Bake(BakedHouse());
  const NavMeshPath built = AroundTheWall();
  EXPECT_GT(built.Length(), 8.0f);  // round the end of the wall, not through it
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    NavMeshSurface* surface = Load(BakedHouse());
    EXPECT_TRUE(surface->lastBuildFromCache());
    EXPECT_EQ(surface->geometryKey(), key);
    EXPECT_FALSE(Log::Contains("NavMeshSurface", LogLevel::Warning)) << Log::Entries().back().message;
    const NavMeshPath loaded = AroundTheWall();
    ASSERT_EQ(loaded.corners.size(), built.corners.size());
    for (size_t i = 0; i < built.corners.size(); ++i) EXPECT_LT(glm::length(loaded.corners[i] - built.corners[i]), 1e-4f);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(4, 0, 0), &hit, 0.3f));  // the door still carves the loaded mesh
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(2, 0, 0), &hit, 0.3f));
  }
}

TEST_F(BakedMeshTest, EditedDataIsBuiltAgainWithAWarningNamingTheScene) {
  struct Case {
    const char* what;
    nlohmann::json scene;
  };
  const Case cases[] = {{"the wall moved", BakedHouse(-2.0f)}, {"a wider agent", BakedHouse(-2.5f, 0.3f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t baked = Bake(BakedHouse());
    NavMeshSurface* surface = Load(c.scene);
    EXPECT_FALSE(surface->lastBuildFromCache());
    EXPECT_NE(surface->geometryKey(), baked);
    EXPECT_TRUE(Log::Contains("NavMeshSurface on \"Navigation\" in scene \"House\": the baked navigation mesh "
                              "\"navmesh/House.nav\" was made from other geometry or settings",
                              LogLevel::Warning));
    AroundTheWall();
  }
}

// Bytes changed anywhere in a baked file (its header included) are caught: the mesh is built
// again, never loaded from a damaged file.
TEST_F(BakedMeshTest, RandomDamageAnywhereInTheFileIsNeverLoaded) {
  Bake(BakedHouse());
  std::ifstream in(BakedFile(), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 40; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(next() % 3);
    // Half the rounds hit the header, where a flip is easiest to miss.
    for (int f = 0; f < flips; ++f) {
      const size_t at = round % 2 ? next() % 48 : next() % bytes.size();
      bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + next() % 255));
    }
    std::ofstream(BakedFile(), std::ios::binary | std::ios::trunc) << bytes;
    NavMeshSurface* surface = Load(BakedHouse());
    EXPECT_FALSE(surface->lastBuildFromCache()) << "round " << round;
  }
}

TEST_F(BakedMeshTest, MissingOrDamagedBakedFileIsBuiltAgainWithAWarning) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;  // the file's bytes
    const char* warning;
  };
  const Case cases[] = {
      {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, "is damaged"},
      {"only its header", [](std::string& b) { b.resize(48); }, "is damaged"},
      {"a byte changed in a tile", [](std::string& b) { b[b.size() * 2 / 3] ^= 0x5a; }, "is damaged"},
      {"a tile size changed", [](std::string& b) { b[48] ^= 0x01; }, "is damaged"},
      {"text", [](std::string& b) { b = "not a mesh at all"; }, "is damaged"},
      {"empty", [](std::string& b) { b.clear(); }, "is damaged"},
      {"missing", nullptr, "no baked navigation mesh \"navmesh/House.nav\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bake(BakedHouse());
    if (c.damage) {
      std::ifstream in(BakedFile(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      c.damage(bytes);
      std::ofstream(BakedFile(), std::ios::binary | std::ios::trunc) << bytes;
    } else {
      std::filesystem::remove(BakedFile());
    }
    NavMeshSurface* surface = Load(BakedHouse());
    EXPECT_FALSE(surface->lastBuildFromCache());
    EXPECT_TRUE(Log::Contains(c.warning, LogLevel::Warning));
    AroundTheWall();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(4, 0, 0), &hit, 0.3f));
  }
}

// Grounds an agent walks across, each with the height of its walkable face at a point of the plan.
using BoxMaker = std::function<GameObject*(const std::string& name, Vec3 position, Vec3 size)>;
struct Ground {
  const char* what;
  std::function<void(const BoxMaker&)> make;
  std::function<float(float x)> floorAt;  // the floor's height along the walk (z = 0)
  Vec3 from, to;
  float tread = 0;  // the depth of a stair's tread (0: no steps)
  friend void PrintTo(const Ground& g, std::ostream* os) { *os << g.what; }
};

constexpr float kRampDegrees = 15;
constexpr float kRise = 0.15f, kTread = 0.3f;
constexpr int kSteps = 8;

const Ground kGrounds[] = {
    // The top of this floor lies on a height cell of the mesh: the voxels put the mesh a cell over it.
    {"a floor on a cell boundary", [](const BoxMaker& box) { box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); },
     [](float) { return 0.0f; }, Vec3(-4, 0, 0), Vec3(4, 0, 0)},
    {"a floor between cell boundaries",
     [](const BoxMaker& box) { box("Floor", Vec3(0, -0.5f + 0.123f, 0), Vec3(20, 1, 20)); },
     [](float) { return 0.123f; }, Vec3(-4, 0.123f, 0), Vec3(4, 0.123f, 0)},
    {"a ramp",
     [](const BoxMaker& box) {
       box("Ramp", Vec3(0), Vec3(10, 0.2f, 4))->transform().SetEulerAngles(Vec3(0, 0, kRampDegrees));
     },
     [](float x) {
       const float a = glm::radians(kRampDegrees);
       return x * std::tan(a) + 0.1f / std::cos(a);
     },
     Vec3(-3.5f, -0.8f, 0), Vec3(3.5f, 1.1f, 0)},
    // Steps built up from the floor (each a box from the floor to its tread) and a landing.
    {"stairs",
     [](const BoxMaker& box) {
       box("Floor", Vec3(-3, -0.5f, 0), Vec3(6, 1, 4));
       for (int i = 0; i < kSteps; ++i) {
         const float top = kRise * static_cast<float>(i + 1);
         box("Step" + std::to_string(i), Vec3(kTread * (static_cast<float>(i) + 0.5f), top / 2, 0), Vec3(kTread, top, 2));
       }
       const float landing = kRise * kSteps, start = kTread * kSteps;
       box("Landing", Vec3(start + 2, landing / 2, 0), Vec3(4, landing, 4));
     },
     [](float x) {
       if (x < 0) return 0.0f;
       return kRise * static_cast<float>(std::min(kSteps, static_cast<int>(x / kTread) + 1));
     },
     Vec3(-4, 0, 0), Vec3(4.5f, kRise * kSteps, 0), kTread},
};

class GroundTest : public NavigationTest, public ::testing::WithParamInterface<Ground> {};

// An agent stands on the floor, not on the voxels of the mesh: within a centimetre where it is
// placed, all along its walk (step by step up the stairs) and where it stops.
TEST_P(GroundTest, AnAgentStandsOnTheFloorWhereverItWalks) {
  const Ground& g = GetParam();
  g.make([this](const std::string& name, Vec3 position, Vec3 size) { return Box(name, position, size); });
  ASSERT_TRUE(Surface()->Build());
  NavMeshAgent* agent = Agent("Cat", g.from);
  agent->_speed = 1.5f;
  ASSERT_TRUE(agent->Warp(g.from));
  EXPECT_NEAR(agent->transform().position().y, g.floorAt(agent->transform().position().x), 0.01f) << "warped";
  ASSERT_TRUE(agent->SetDestination(g.to));
  ASSERT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  float worst = 0, worstX = 0;
  const bool arrived = world.StepUntil(
      [&] {
        const Vec3 p = agent->transform().position();
        // Right at a step's nosing either tread is the floor.
        if (g.tread == 0 || std::abs(std::remainder(p.x, g.tread)) > 0.01f) {
          const float off = std::abs(p.y - g.floorAt(p.x));
          if (off > worst) worst = off, worstX = p.x;
        }
        return agent->remainingDistance() < 0.05f && glm::length(agent->velocity()) < 0.01f;
      },
      60 * 20);
  ASSERT_TRUE(arrived) << "stopped at " << agent->transform().position().x;
  EXPECT_LT(worst, 0.01f) << "at x = " << worstX;
  const Vec3 end = agent->transform().position();
  EXPECT_NEAR(end.y, g.floorAt(end.x), 0.01f) << "at rest";
  EXPECT_NEAR(end.x, g.to.x, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundTest, ::testing::ValuesIn(kGrounds), [](const auto& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// A flight of open stairs over a floor that a small agent walks under: the walls under the
// flight lie across the way up on the floor plan. A steering agent turning onto the flight from
// beside it climbs to the landing all the same.
TEST_F(NavigationTest, ASteeringAgentClimbsStairsThatRiseOverTheFloorItCameFrom) {
  Floor();
  // The flight rises towards -z between a side wall and open floor, its foot against a back wall.
  constexpr int kTreads = 14;
  for (int i = 0; i < kTreads; ++i) {
    const float top = 0.2f * static_cast<float>(i + 1);
    Box("Tread" + std::to_string(i), Vec3(0, top - 0.025f, -0.3f * (static_cast<float>(i) + 0.5f)), Vec3(0.7f, 0.05f, 0.3f));
  }
  Box("Landing", Vec3(0, 2.8f - 0.025f, -0.3f * kTreads - 1), Vec3(0.7f, 0.05f, 2));
  Box("SideWall", Vec3(0.45f, 1.5f, -2), Vec3(0.2f, 3, 9));
  Box("BackWall", Vec3(-2, 1.5f, 0.55f), Vec3(5, 3, 0.2f));
  NavMeshSurface* surface = Surface();
  surface->_agentRadius = 0.2f;
  surface->_agentHeight = 0.5f;
  surface->_agentClimb = 0.3f;
  ASSERT_TRUE(surface->Build());
  for (const Vec3 from : {Vec3(-3, 0, 0.2f), Vec3(-2, 0, -1), Vec3(-3, 0, -3)}) {
    SCOPED_TRACE(::testing::Message() << "from " << from.x << ", " << from.z);
    NavMeshAgent* agent = Agent("Cat", from);
    agent->_radius = 0.2f;
    agent->_height = 0.35f;
    agent->_speed = 1.2f;
    agent->_acceleration = 20;
    const Vec3 landing(0, 2.8f, -0.3f * kTreads - 1.2f);
    ASSERT_TRUE(agent->SetDestination(landing));
    ASSERT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_TRUE(world.StepUntil([&] { return glm::length(agent->transform().position() - landing) < 0.3f; }, 60 * 20))
        << "stopped at " << agent->transform().position().x << ", " << agent->transform().position().y << ", "
        << agent->transform().position().z;
    Destroy(&agent->gameObject());
    world.Step();
  }
}

}  // namespace
}  // namespace np::test
