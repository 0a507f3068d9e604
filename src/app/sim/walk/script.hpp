// A walkthrough: the steps a player takes, one a line, read from a designer's text file.
//
//   # comments start with '#'
//   set BED House/BedroomFurniture/BedFrame    names a value; "$BED" stands for it below
//   tap Menu/Play                              tokens may be quoted: tap "Canvas/Big Button"
//   read CODE NotePanel/Text                   "$CODE" is what the widget shows when the step runs
//
// The step words and their arguments are listed in docs/walkthroughs.md; Parse checks every line
// before anything runs, so a typo fails at once with its line number.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace np::walk {

struct Step {
  int line = 0;
  std::string verb;               // "tap", "goto", "wait-until", ...
  std::vector<std::string> args;  // with "within S" taken off
  double within = -1;             // the step's own time limit in seconds (-1: the verb's default)
  std::string text;               // the line as written, for reports
};

struct Script {
  std::string source;  // file name, for reports
  std::vector<Step> steps;
};

// Parses a walkthrough; each bad line adds "file:line: why" to errors (and is left out).
Script ParseScript(std::string_view text, std::string_view sourceName, std::vector<std::string>& errors);

// Reads and parses a file; answers false (with an error) when it cannot be read.
bool LoadScript(const std::string& path, Script& out, std::vector<std::string>& errors);

// Replaces a "$NAME" token (whole, or a leading part up to '/') with its value; false, with `why`,
// when the name has no value.
bool Substitute(std::string& token, const std::map<std::string, std::string>& vars, std::string& why);

// Strict numbers for steps and runner options: finite, the whole token, not negative.
bool ParseSeconds(const std::string& s, double& out);

}  // namespace np::walk
