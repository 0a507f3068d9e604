// Every scene and template under assets/ must load: every component type, field and reference.
#include <gtest/gtest.h>

#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

TEST(SceneCheck, EveryAssetFileResolves) {
  Log::SetEcho(false);
  Assets::SetDefaultRootsFromEnvironment();
  ASSERT_TRUE(ProjectSettings::Load());
  const auto files = ListDataFiles();
  for (const auto& f : files) {
    const LoadResult r = CheckDataFile(f);
    EXPECT_TRUE(r.ok()) << r.Describe();
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace np
