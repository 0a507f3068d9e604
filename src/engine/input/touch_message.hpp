// The touch message a web page sends as text, read and checked into plain touches.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace np {

// One touch of the message; `phase` is one of "Began", "Moved", "Stationary", "Ended", "Canceled".
struct MessageTouch {
  int id = 0;
  float x = 0;  // screen pixels
  float y = 0;
  std::string phase;
};

struct TouchMessage {
  std::vector<MessageTouch> touches;

  // Parses a message such as {"touches":[{"id":3,"x":812.5,"y":240.0,"phase":"Moved"}]}.
  // A message that is not such an object is rejected whole (false, `error` says why); a touch
  // with a missing or wrong member, a non-finite number or an unknown phase is skipped and
  // named in `skipped`.
  static bool Parse(std::string_view text, TouchMessage& out, std::string& error, std::vector<std::string>& skipped);
};

}  // namespace np
