/*
 * Each folder comes from its environment variable when that is set, even to an empty string, and
 * otherwise from the path fixed at build time.
 */
#include "support/test_world.hpp"

#include <cstdlib>

namespace np::test {
std::string AssetDir() {
  const char* d = std::getenv("NIGHTPAW_ASSETS");
  return d ? d : NIGHTPAW_TEST_ASSETS;
}
std::string GeneratedDir() {
  const char* d = std::getenv("NIGHTPAW_GENERATED");
  return d ? d : NIGHTPAW_TEST_GENERATED;
}
}  // namespace np::test
