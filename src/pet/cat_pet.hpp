// CatPet: the pet cat. So far only the events that the world scripting listens to; the day script,
// the needs and the movement join it here.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace nightpaw {

class CatPet : public np::Component {
 public:
  // The pause after a behaviour point is over.
  np::Event<> TargetPointComplete;
  // The day script has run out.
  np::Event<> CatEndDay;
};

}  // namespace nightpaw
