// Something in the house that plays music the pet can listen to (the boom box): it announces the
// start of a piece with its length in seconds, and its end.
#pragma once
#include "engine/core/event.hpp"

namespace nightpaw {

class IMusicSource {
 public:
  virtual ~IMusicSource() = default;
  np::Event<float> MusicPlay;
  np::Event<> MusicStop;
};

}  // namespace nightpaw
