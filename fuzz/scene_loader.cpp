// Scene data from anywhere: loaded as a scene file, then run for a few frames. A bad file must be
// a reported error and a good one must run; nothing may crash, hang or leak.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/nightpaw-fuzz-scene-" + std::to_string(::getpid()) + ".json";
  static bool quiet = (np::Log::SetEcho(false), true);
  (void)quiet;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  np::WorldConfig config;
  config.deterministic = true;
  np::World world(config);
  if (world.GetSystem<np::SceneManager>().LoadSceneFile(path))
    for (int i = 0; i < 3; ++i) world.Step();
  np::Log::Clear();
  return 0;
}
