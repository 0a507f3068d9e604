// A day as the items see it: its number. The days (above the items) implement it, so that a door
// can know the day behind one of its tasks.
#pragma once

namespace nightpaw {

class IDayNumber {
 public:
  virtual ~IDayNumber() = default;
  virtual int DayNum() const = 0;
};

}  // namespace nightpaw
