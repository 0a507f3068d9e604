// Quality levels: "Low", "Medium", "High" (index 0..2). They differ in shadows (none on Low, a
// small shadow map on Medium, a larger and softer one on High), in how many particles systems may
// emit, in the number of lights on one object, in the render scale (Low draws 3D at 75%) and in
// where the filmic curve is applied (Medium and High draw light into a half-float target that a
// pass of its own tone-maps; Low tone-maps in each surface's shader, straight to 8 bits).
#pragma once
#include <string>
#include <vector>

namespace np {

struct QualityLevel {
  std::string name;
  bool shadows = true;
  int shadowResolution = 1024;
  bool softShadows = true;
  float particleBudget = 1;  // multiplies emission and caps live particles
  int maxLights = 8;       // lights per frame
  int lightsPerObject = 4;  // of those, the strongest that light one object (at most 4)
  float renderScale = 1;  // fraction of the window's pixels drawn in 3D
  bool hdrTarget = true;  // falls back to the Low path where float targets can't be drawn to
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range indices are clamped.
  static void SetQualityLevel(int index);
  static void IncreaseLevel();
  static void DecreaseLevel();
  static const QualityLevel& current();
};

}  // namespace np
