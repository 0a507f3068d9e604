// Mirrors a panel for right-to-left languages: what a reader of Arabic expects on the right comes
// from the right (lists, progress bars, labels).
#pragma once
#include "engine/core/component.hpp"

namespace nightpaw {

// At creation, when the current language reads right to left, mirrors its object's rectangle
// horizontally and, with _mirrorChildren, every rectangle below it: anchors, pivot and position
// flip around the middle, horizontal lists run right to left, texts aligned left align right
// (and back), and horizontal fills start from the right.
class RightToLeftMirror : public np::Component {
 public:
  bool _mirrorChildren = true;
  bool _mirrorSelf = true;

  bool Mirrored() const { return _mirrored; }
  // Mirrors now, whatever the language (tests, and panels built after the language switched).
  void Mirror();

 protected:
  void Awake() override;

 private:
  bool _mirrored = false;
};

}  // namespace nightpaw
