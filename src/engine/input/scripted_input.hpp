// A scripted input source: a text file of timed touches, keys, axis values and mouse events, for
// tests and the headless runner (nightpaw-sim --input <file>).
//
// One event per line; '#' starts a comment; tokens are separated by spaces and may be quoted
// ("Mouse X", "left shift"). Each line starts with WHEN the event happens:
//   1.25        seconds of unscaled game time since the run started, or
//   f90         the frame number (the first frame is 1).
// Events at the same moment apply in file order; lines need not be sorted.
//
//   <when> touch <id> down <x> <y>     a finger touches the screen (pixels, origin bottom-left)
//   <when> touch <id> move <x> <y>     it moves
//   <when> touch <id> up <x> <y>       it lifts (the touch reads Ended on the next frame it is seen)
//   <when> touch <id> cancel           the system cancels it
//   <when> key <name> down|up          a key (names as in input.hpp)
//   <when> press <name>                down now, up on the following frame
//   <when> axis <name> <value>         holds a named axis at value (-1..1) until set again
//   <when> mouse move <x> <y>          the pointer's position
//   <when> mouse delta <dx> <dy>       relative motion for "Mouse X"/"Mouse Y" this frame
//   <when> mouse down|up <button>      0 left, 1 right, 2 middle
//   <when> focus true|false            the window gains or loses focus
//   <when> pause true|false            the application goes to or returns from the background
//   <when> quit                        asks the application to quit
//
// Bad lines are reported with their line number and skipped; the rest of the script still runs.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.hpp"

namespace np {

// Splits a line of a script file into words: double quotes group words, "#" starts a comment.
// Answers false on an unclosed quote. The recorded input and the walkthroughs share it.
bool TokenizeScriptLine(std::string_view line, std::vector<std::string>& out);

class ScriptedInput final : public InputSource {
 public:
  struct Step {
    double seconds = -1;  // or
    long frame = -1;
    std::vector<std::string> tokens;  // the event, without the time
    int line = 0;
  };

  // Parses a script; errors (with line numbers) are appended to `errors`.
  static std::unique_ptr<ScriptedInput> Parse(std::string_view text, std::vector<std::string>& errors,
                                              std::string_view sourceName = "script");
  // Reads a file; logs errors; answers none when the file cannot be read.
  static std::unique_ptr<ScriptedInput> LoadFile(const std::string& path);

  void Poll(InputSystem& input) override;
  bool finished() const;
  size_t stepCount() const { return steps_.size(); }

 private:
  void Apply(const Step& step, InputSystem& input);

  std::vector<Step> steps_;
  size_t next_ = 0;       // next frame-timed step (they come first)
  size_t timedNext_ = 0;  // next second-timed step
  std::vector<std::string> pendingUps_;  // keys pressed by "press", released next frame
};

}  // namespace np
