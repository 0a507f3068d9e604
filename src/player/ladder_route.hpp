// Something the player's body can climb. The route runs straight from the foot to the top, and
// from there, when the ladder ends on a floor, across to where the body steps off; all three are
// where the feet stand.
#pragma once
#include "engine/core/types.hpp"

namespace nightpaw {

class ILadderRoute {
 public:
  virtual ~ILadderRoute() = default;
  virtual np::Vec3 LadderFoot() const = 0;
  virtual np::Vec3 LadderTop() const = 0;
  // Whether the body steps off at the top (onto a floor, at LadderExit) or keeps holding on there.
  virtual bool LadderLeavesAtTop() const = 0;
  virtual np::Vec3 LadderExit() const = 0;
  // Metres of route per second at a full push.
  virtual float LadderClimbSpeed() const = 0;
};

}  // namespace nightpaw
