// The base of every advert component: the checks they share before asking an ad service.
#pragma once
#include "engine/core/component.hpp"

namespace nightpaw {

class AdController : public np::Component {
 public:
  ~AdController() override = default;
};

}  // namespace nightpaw
