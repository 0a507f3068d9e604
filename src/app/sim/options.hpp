// The numbers given to the runner's options, read one way for every option (the runner's own and
// the hooks'): a value that is not a number, or is outside the option's range, is refused with a
// message naming the option instead of being read as 0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace np::sim {

// Exit status of a run refused for its command line: an unknown option, a missing or bad value
// (the usage error status of the BSD sysexits convention).
inline constexpr int kBadOption = 64;
// Exit status of a run that could not start for another reason: the game's data is incomplete or
// the scene did not load.
inline constexpr int kCannotStart = 2;

// A value as an error message shows it: whole when short, else its first characters and its length.
std::string Quoted(std::string_view text);

// Whole numbers in [min, max]; no sign, no fraction.
bool ReadWholeNumber(std::string_view option, std::string_view text, uint64_t min, uint64_t max, uint64_t& out);
// Decimal numbers in [min, max].
bool ReadNumber(std::string_view option, std::string_view text, double min, double max, double& out);

// Prints "nightpaw-sim: <option> <problem>" on the error stream.
void OptionError(std::string_view option, const std::string& problem);

}  // namespace np::sim
