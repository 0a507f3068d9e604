#include "support/test_world.hpp"

#include <cstdlib>

namespace np::test {
std::string AssetDir() {
  const char* d = std::getenv("NIGHTPAW_ASSETS");
  return d ? d : "assets";
}
std::string GeneratedDir() {
  const char* d = std::getenv("NIGHTPAW_GENERATED");
  return d ? d : "build/release/generated";
}
}  // namespace np::test
