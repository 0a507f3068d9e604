// An item packed in a paper box: the box counts its entries and learns when each is taken.
#pragma once
#include "engine/core/event.hpp"

namespace nightpaw {

class IBoxEntry {
 public:
  virtual ~IBoxEntry() = default;
  np::Event<IBoxEntry&> TakenFromBox;
};

}  // namespace nightpaw
