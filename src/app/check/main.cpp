// nightpaw-check: checks scene and template files (all of them under the asset folder by default)
// and prints every unknown type, unknown field, wrongly typed value and unresolved reference.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"

int main(int argc, char** argv) {
  np::Log::SetEcho(false);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::printf("usage: nightpaw-check [asset-relative scene or template files...]\n");
      return 0;
    }
    files.push_back(a);
  }
  np::ProjectSettings::Load();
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
