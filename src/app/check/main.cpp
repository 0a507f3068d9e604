// nightpaw-check: checks scene and template files (all of them under the asset folder by default)
// and prints every unknown type, unknown field, wrongly typed value and unresolved reference.
// With --types it prints what scene files can say instead: every component type with its fields.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/type_listing.hpp"

namespace {

void Usage() {
  std::printf(
      "usage: nightpaw-check [--scene NAME]... [asset-relative scene or template files...]\n"
      "       nightpaw-check --types\n"
      "Without files or scenes, every scene and template file under the asset folder is checked.\n"
      "  --scene NAME  check one scene: a name from the build list of project.json (e.g. Game)\n"
      "                or the path of a scene file\n"
      "  --types       print every component type scene files can use: its base, its fields\n"
      "                (name, type, default value) and the operations animation events can call\n"
      "  -h, --help    print this text\n"
      "Exit status: 0 no errors, 1 a file has errors, 2 a bad option or an unknown scene.\n");
}

// The asset path of a scene given by build-list name or by path; empty when there is none.
std::string FindScene(const std::string& name) {
  const auto& scenes = np::ProjectSettings::Get().scenes;
  if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) return "scenes/" + name + ".json";
  if (!np::Assets::Resolve(name).empty()) return name;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  np::Log::SetEcho(false);
  std::vector<std::string> files;
  std::vector<std::string> sceneNames;
  bool types = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (a == "--types") {
      types = true;
    } else if (a == "--scene") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "nightpaw-check: --scene needs a scene name\n");
        return 2;
      }
      sceneNames.push_back(argv[++i]);
    } else if (a.starts_with("-")) {
      std::fprintf(stderr, "nightpaw-check: unknown option %s\n", a.c_str());
      Usage();
      return 2;
    } else {
      files.push_back(a);
    }
  }
  np::ProjectSettings::Load();
  if (types) {
    np::World world;  // default instances are made in a world of their own
    std::fputs(np::DescribeTypes(np::ListTypes()).c_str(), stdout);
    return 0;
  }
  for (const auto& name : sceneNames) {
    const std::string path = FindScene(name);
    if (path.empty()) {
      std::fprintf(stderr,
                   "nightpaw-check: --scene %s: no such scene in the build list of project.json, nor a file in the "
                   "asset folders\n",
                   name.c_str());
      return 2;
    }
    files.push_back(path);
  }
  if (files.empty()) files = np::ListDataFiles();
  int bad = 0;
  std::vector<std::string> unbuilt;
  for (const auto& f : files) {
    const np::CheckResult r = np::CheckDataFile(f);
    for (const auto& e : r.errors) std::printf("%s\n", e.c_str());
    bad += !r.ok();
    if (!r.unbuilt.empty()) {
      std::printf("warning: %s: unbuilt: %s\n", f.c_str(), r.unbuilt.c_str());
      unbuilt.push_back(f);
    }
  }
  std::printf("%zu files checked, %d with errors\n", files.size(), bad);
  // Shells load and pass; this line keeps them from looking finished.
  if (!unbuilt.empty()) {
    std::string list;
    for (const auto& f : unbuilt) list += (list.empty() ? "" : ", ") + f;
    std::printf("warning: %zu unbuilt: %s\n", unbuilt.size(), list.c_str());
  }
  return bad == 0 ? 0 : 1;
}
