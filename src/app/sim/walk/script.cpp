/*
 * Turns walkthrough text into checked steps. LoadScript reads the file and passes it to
 * ParseScript, which takes each line through the same stages: split into tokens, fill in names,
 * take off the time limit, validate, keep. A line that fails a stage adds an error and is dropped
 * while parsing goes on, so one pass can report several bad lines. Names given by set are filled
 * in here; names given by read stay as "$NAME" in the step, since their value exists only during
 * the run.
 */
#include "sim/walk/script.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/number_text.hpp"
#include "engine/input/scripted_input.hpp"
#include "sim/walk/probes.hpp"

namespace np::walk {
namespace {


// "$CODE/Text" has its slash at 5 and gives "CODE". The token must not be empty, because substr(1)
// would throw; both callers check this.
std::string NameIn(const std::string& token) {
  const size_t slash = token.find('/');
  return token.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
}

// Checks a step's arguments; answers "" when well formed.
std::string Validate(const Step& s) {
  // Sees the arguments after names are filled in and "within S" is gone. A read name is still
  // "$NAME" at this point, so it cannot stand where a number is checked: "wait $CODE" is rejected.
  const auto& a = s.args;
  const std::string& v = s.verb;
  double d = 0;
  if (v == "tap" || v == "goto" || v == "look" || v == "crawl")
    return a.size() == 1 ? "" : v + " needs one object path (e.g. " + v + " Bedroom/Bed)";
  if (v == "use" || v == "take" || v == "drop" || v == "throw" || v == "crouch") return a.empty() ? "" : v + " takes nothing";
  if (v == "climb")
    return a.size() == 2 && (a[1] == "up" || a[1] == "down") ? "" : "climb needs an object path and up or down";
  if (v == "run") return a.size() == 1 && (a[0] == "on" || a[0] == "off") ? "" : "run needs on or off";
  if (v == "key") return a.size() == 1 ? "" : "key needs one key name (e.g. key Escape)";
  if (v == "wait") return a.size() == 1 && ParseSeconds(a[0], d) ? "" : "wait needs a number of seconds, 0 or more";
  if (v == "screenshot") return a.size() == 1 ? "" : "screenshot needs a name";
  if (v == "read") return a.size() == 2 ? "" : "read needs a name and a widget path (read CODE NotePanel/Text)";
  if (v == "type") return a.size() >= 2 ? "" : "type needs a widget path and the text to type (type SafePanel/Keypad 305)";
  if (v == "wait-until" || v == "expect") return ValidateCondition(a);
  return "unknown step \"" + v + "\"";
}

}  // namespace

bool Substitute(std::string& token, const std::map<std::string, std::string>& vars, std::string& why) {
  if (token.empty() || token[0] != '$') return true;
  const std::string name = NameIn(token);
  auto it = vars.find(name);
  if (it == vars.end()) {
    why = "\"$" + name + "\" is not set (set " + name + " VALUE, or read " + name + " PATH, before using it)";
    return false;
  }
  const size_t slash = token.find('/');
  // With BED set to House/Bed, "$BED/Pillow" becomes "House/Bed/Pillow". The value goes in as it
  // stands and is not scanned for further names.
  token = it->second + (slash == std::string::npos ? "" : token.substr(slash));
  return true;
}

bool ParseSeconds(const std::string& s, double& out) {
  return ReadDouble(s, out) && std::isfinite(out) && out >= 0;
}

Script ParseScript(std::string_view text, std::string_view sourceName, std::vector<std::string>& errors) {
  Script script;
  script.source = std::string(sourceName);
  // A name is in `vars` or in `readNames`, not both: the nearest set or read line above a step
  // decides how its "$NAME" is treated.
  std::map<std::string, std::string> vars;
  std::set<std::string> readNames;
  int lineNo = 0;
  size_t pos = 0;
  // The "<=" lets the last line through without a newline. For "a\nb" the position goes 0, 2, 4
  // and stops, past the size of 3. A final newline only adds one empty line, which is skipped.
  while (pos <= text.size()) {
    const size_t nl = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    auto fail = [&](const std::string& why) { errors.push_back(script.source + ":" + std::to_string(lineNo) + ": " + why); };
    std::vector<std::string> tokens;
    if (!np::TokenizeScriptLine(line, tokens)) {
      fail("unclosed quote");
      continue;
    }
    if (tokens.empty()) continue;
    if (tokens[0] == "set") {
      if (tokens.size() != 3) {
        fail("set needs a name and a value (set BED House/Bedroom/Bed)");
      } else {
        vars[tokens[1]] = tokens[2];
        // Without this, a name read earlier would stay unfilled in the steps below despite its new
        // value.
        readNames.erase(tokens[1]);
      }
      continue;
    }
    Step step;
    step.line = lineNo;
    // Also drops the '\r' of Windows line ends, which the binary read keeps.
    step.text = std::string(line.substr(0, line.find_last_not_of(" \t\r") + 1));
    step.verb = tokens[0];
    step.args.assign(tokens.begin() + 1, tokens.end());
    std::string why;
    // A name that a read step gives is filled in when the step starts.
    for (auto& t : step.args)
      if (!(t.size() > 1 && t[0] == '$' && readNames.count(NameIn(t))) && !Substitute(t, vars, why)) break;
    if (!why.empty()) {
      fail(why);
      continue;
    }
    // "... within S" gives the step its own time limit.
    if (step.args.size() >= 2 && step.args[step.args.size() - 2] == "within") {
      // ParseSeconds accepts 0, but a limit must be above it. The two words come off before
      // Validate, which counts arguments exactly: "tap Menu/Play within 5" goes from three to one.
      if (!ParseSeconds(step.args.back(), step.within) || step.within <= 0) {
        fail("within needs a number of seconds above 0, got \"" + step.args.back() + "\"");
        continue;
      }
      step.args.resize(step.args.size() - 2);
    }
    if (why = Validate(step); !why.empty()) {
      fail(why);
      continue;
    }
    // Done after validation, so args[0] exists and a rejected read defines no name.
    if (step.verb == "read") {
      vars.erase(step.args[0]);
      readNames.insert(step.args[0]);
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

// True means only that the file was read. Bad lines are reported through `errors` alone, so a
// caller must check both before running the script.
bool LoadScript(const std::string& path, Script& out, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": the walkthrough cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = ParseScript(ss.str(), path, errors);
  return true;
}

}  // namespace np::walk
