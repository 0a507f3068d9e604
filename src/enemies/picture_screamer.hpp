// PictureScreamer: a hanging picture that a scream trigger either lets fall or fixes for good.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace nightpaw {

class PictureScreamer : public np::Component {
 public:
  np::Ref<np::Component> _fastPlaySound;  // its sound component

  // true: its body becomes dynamic and it falls. false: its body, box volume, sound component and
  // this component are removed; the picture stays where it hangs.
  void ScreamerRun(bool needRun);
};

}  // namespace nightpaw
