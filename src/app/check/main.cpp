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
  for (const auto& f : files) {
    const np::LoadResult r = np::CheckDataFile(f);
    for (const auto& e : r.errors) std::printf("%s\n", e.c_str());
    bad += !r.ok();
  }
  std::printf("%zu files checked, %d with errors\n", files.size(), bad);
  return bad == 0 ? 0 : 1;
}
