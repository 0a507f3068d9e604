// nightpaw-navbake: the build step that bakes the navigation meshes. It loads each scene headless
// from a fresh start (default preferences), runs its first frame, and every navigation surface
// with a cache file writes its mesh under the output folder, where the game finds it. A surface
// whose mesh has no polygons fails the step.
//   nightpaw-navbake <output folder> [scene names...]   (default: every scene under assets/scenes)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> AllScenes() {
  std::vector<std::string> names;
  if (np::Assets::Roots().empty()) return names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(np::Assets::Roots().front()) / "scenes", ec))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") {
    std::printf("usage: nightpaw-navbake <output folder> [scene names...]\n");
    return argc < 2 ? 64 : 0;
  }
  const fs::path out = argv[1];
  std::vector<std::string> scenes(argv + 2, argv + argc);
  np::Log::SetEcho(false);
  np::Log::SetSink([](const np::LogEntry& e) {
    if (e.level == np::LogLevel::Error) std::fprintf(stderr, "error: %s\n", e.message.c_str());
  });
  std::error_code ec;
  fs::create_directories(out / "navmesh", ec);
  // A fresh start: the player's own preferences must not shape what is baked.
  const fs::path prefs = out / "navmesh" / "bake-prefs.tmp";
  fs::remove(prefs, ec);
  np::Prefs::Open(prefs.string());
  np::ProjectSettings::Load();
  np::NavMeshSurface::SetBakeFolder(out.string());
  if (scenes.empty()) scenes = AllScenes();

  std::string index;
  int failed = 0;
  for (const std::string& name : scenes) {
    np::WorldConfig config;
    config.deterministic = true;
    config.seed = 1;
    np::World world(config);
    if (!world.GetSystem<np::SceneManager>().LoadScene(name)) {
      std::fprintf(stderr, "nightpaw-navbake: scene \"%s\" did not load\n", name.c_str());
      ++failed;
      continue;
    }
    world.Step();  // the surfaces build on Start
    for (np::NavMeshSurface* s : world.FindComponents<np::NavMeshSurface>(true)) {
      if (s->_cacheFile.empty()) continue;
      if (!s->IsBuilt()) {
        std::fprintf(stderr, "nightpaw-navbake: %s: the navigation mesh of \"%s\" has no polygons\n", name.c_str(),
                     s->gameObject().name().c_str());
        ++failed;
        continue;
      }
      char line[512];
      std::snprintf(line, sizeof line, "%s %s %016llx %.0f ms\n", name.c_str(), s->_cacheFile.c_str(),
                    static_cast<unsigned long long>(s->geometryKey()), s->lastBuildMilliseconds());
      index += line;
    }
    np::Log::Clear();
  }
  np::Prefs::Close();
  fs::remove(prefs, ec);
  // The list of baked meshes is also the build's stamp: written last, and only when all went well.
  if (failed) return 1;
  std::ofstream(out / "navmesh" / "index.txt") << index;
  std::fputs(index.c_str(), stdout);
  return 0;
}
