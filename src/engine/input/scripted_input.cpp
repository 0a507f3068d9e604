/*
 * Replays a text script as game input. Parse splits the text into lines, tokenizes and validates
 * each, and sorts the accepted steps so that frame-timed ones come before second-timed ones. Poll
 * walks the two groups with separate cursors, next_ and timedNext_, and hands the due steps to
 * Apply, which feeds the InputSystem or calls Application. Apply ignores conversion results
 * because Validate has already checked the same tokens, so a change to the event grammar has to be
 * made in both.
 */
#include "engine/input/scripted_input.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/number_text.hpp"
#include "engine/input/application.hpp"

namespace np {

// Quotes switch a mode on and off rather than enclosing a whole word, so ab"c d"e is the single
// word abc de. A # inside quotes is an ordinary character; outside them it ends the line even in
// the middle of a word. After an unclosed quote, out still holds the words found so far.
bool TokenizeScriptLine(std::string_view line, std::vector<std::string>& out) {
  std::string cur;
  bool quoted = false, have = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // Marks a word as begun before it has any characters, so a pair of quotes with nothing
      // between them yields an empty word instead of vanishing.
      have = true;
    } else if (!quoted && c == '#') {
      break;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (have) out.push_back(std::move(cur)), cur.clear(), have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) out.push_back(std::move(cur));
  return !quoted;
}

namespace {

bool ParseFloat(const std::string& s, float& out) { return ReadFloat(s, out) && std::isfinite(out); }
bool ParseDouble(const std::string& s, double& out) { return ReadDouble(s, out) && std::isfinite(out); }
// The number has to fill the whole string: 12x stops short of the end and fails, though out then
// already holds 12. A value too large for long fails through the error code.
bool ParseInt(const std::string& s, long& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}
bool ParseBool(const std::string& s, bool& out) {
  if (s == "true" || s == "1" || s == "on") return out = true, true;
  if (s == "false" || s == "0" || s == "off") return out = false, true;
  return false;
}

// Checks an event's tokens; answers "" when well formed.
std::string Validate(const std::vector<std::string>& t) {
  // Scratch targets: here it matters whether a conversion succeeds, not what it gives.
  float f;
  long n;
  bool b;
  // Needs at least one token; Parse turns away a line with nothing after its time before calling
  // this.
  const std::string& kind = t[0];
  const size_t argc = t.size() - 1;
  if (kind == "touch") {
    // The count is tested first, so t[1] and t[2] exist for the checks below.
    if (argc < 2 || !ParseInt(t[1], n)) return "touch needs a finger id and down|move|up|cancel";
    if (t[2] == "cancel") return argc == 2 ? "" : "touch cancel takes no position";
    if (t[2] != "down" && t[2] != "move" && t[2] != "up") return "unknown touch event \"" + t[2] + "\"";
    if (argc != 4 || !ParseFloat(t[3], f) || !ParseFloat(t[4], f)) return "touch " + t[2] + " needs x and y";
    return "";
  }
  if (kind == "key") {
    if (argc != 2 || (t[2] != "down" && t[2] != "up")) return "key needs a name and down|up";
    return "";
  }
  if (kind == "press") return argc == 1 ? "" : "press needs one key name";
  if (kind == "axis") return argc == 2 && ParseFloat(t[2], f) ? "" : "axis needs a name and a number";
  if (kind == "mouse") {
    if (argc >= 1 && (t[1] == "move" || t[1] == "delta"))
      return argc == 3 && ParseFloat(t[2], f) && ParseFloat(t[3], f) ? "" : "mouse " + t[1] + " needs two numbers";
    if (argc >= 1 && (t[1] == "down" || t[1] == "up"))
      return argc == 2 && ParseInt(t[2], n) && n >= 0 && n < 32 ? "" : "mouse " + t[1] + " needs a button 0..31";
    return "mouse needs move|delta|down|up";
  }
  if (kind == "focus" || kind == "pause") return argc == 1 && ParseBool(t[1], b) ? "" : kind + " needs true|false";
  if (kind == "quit") return argc == 0 ? "" : "quit takes nothing";
  return "unknown event \"" + kind + "\"";
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::vector<std::string>& errors,
                                                    std::string_view sourceName) {
  auto script = std::make_unique<ScriptedInput>();
  int lineNo = 0;
  size_t pos = 0;
  // With <= a text ending in a newline gives one more, empty line, which has no tokens and is
  // skipped. The loop still ends, because the last line moves pos to size + 1.
  while (pos <= text.size()) {
    const size_t nl = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    std::vector<std::string> tokens;
    auto fail = [&](const std::string& why) {
      errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + why);
    };
    if (!TokenizeScriptLine(line, tokens)) {
      fail("unclosed quote");
      continue;
    }
    if (tokens.empty()) continue;
    Step step;
    step.line = lineNo;
    const std::string& when = tokens[0];
    // f90 sets frame to 90, while 1.25 sets seconds and leaves frame at -1. The sign of frame is
    // what later tells the two kinds apart.
    if (!when.empty() && when[0] == 'f') {
      if (!ParseInt(when.substr(1), step.frame) || step.frame < 0) {
        fail("bad frame number \"" + when + "\"");
        continue;
      }
    } else if (!ParseDouble(when, step.seconds) || step.seconds < 0) {
      fail("a line starts with a time in seconds or f<frame>, got \"" + when + "\"");
      continue;
    }
    if (tokens.size() < 2) {
      fail("no event after the time");
      continue;
    }
    step.tokens.assign(tokens.begin() + 1, tokens.end());
    if (std::string why = Validate(step.tokens); !why.empty()) {
      fail(why);
      continue;
    }
    script->steps_.push_back(std::move(step));
  }
  // Frame-timed steps and second-timed steps are each ordered; both kinds are checked each poll.
  std::stable_sort(script->steps_.begin(), script->steps_.end(), [](const Step& a, const Step& b) {
    // Times of 1.5, f90, 0.5 and f10 end up as f10, f90, 0.5, 1.5. Poll and finished both rely on
    // the frame-timed steps forming one run at the front.
    if ((a.frame >= 0) != (b.frame >= 0)) return a.frame >= 0;
    return a.frame >= 0 ? a.frame < b.frame : a.seconds < b.seconds;
  });
  return script;
}

// A file that cannot be opened gives null; one whose lines are all bad gives a script with no
// steps.
std::unique_ptr<ScriptedInput> ScriptedInput::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Input script \"", path, "\" cannot be read");
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> errors;
  auto script = Parse(ss.str(), errors, path);
  for (const auto& e : errors) Log::Error("Input script ", e, " (line skipped)");
  return script;
}

void ScriptedInput::Poll(InputSystem& input) {
  // Keys pressed by the previous poll go up before new steps apply, so pressing the same key on
  // two successive frames gives down, up, down. Clearing the list here also keeps this poll's
  // presses held until the next one.
  for (const auto& k : pendingUps_) input.FeedKey(k, false);
  pendingUps_.clear();
  const World& world = World::Current();
  const double now = world.time().unscaledTime;
  const auto frame = static_cast<long>(world.frame());
  // Steps are sorted with the frame-timed ones first; every due step of either kind applies, in
  // file order.
  std::vector<const Step*> due;
  while (next_ < steps_.size() && steps_[next_].frame >= 0 && steps_[next_].frame <= frame) due.push_back(&steps_[next_++]);
  // Second-timed steps start after the frame-timed ones; find that point.
  size_t firstTimed = 0;
  while (firstTimed < steps_.size() && steps_[firstTimed].frame >= 0) ++firstTimed;
  // timedNext_ starts at 0, which may point at a frame-timed step; this moves it past that run
  // once and has no effect afterwards.
  if (timedNext_ < firstTimed) timedNext_ = firstTimed;
  while (timedNext_ < steps_.size() && steps_[timedNext_].seconds <= now + 1e-9) due.push_back(&steps_[timedNext_++]);
  // Merges the two kinds by line number, so a frame-timed and a second-timed step due together
  // keep their order in the script.
  std::stable_sort(due.begin(), due.end(), [](const Step* a, const Step* b) { return a->line < b->line; });
  for (const Step* s : due) Apply(*s, input);
}

void ScriptedInput::Apply(const Step& step, InputSystem& input) {
  const auto& t = step.tokens;
  float x = 0, y = 0;
  long n = 0;
  bool b = false;
  const std::string& kind = t[0];
  if (kind == "touch") {
    ParseInt(t[1], n);
    if (t[2] == "cancel") {
      input.FeedFinger(static_cast<int>(n), InputSystem::FingerEvent::Cancel, Vec2(0));
      return;
    }
    ParseFloat(t[3], x);
    ParseFloat(t[4], y);
    const auto ev = t[2] == "down" ? InputSystem::FingerEvent::Down
                    : t[2] == "move" ? InputSystem::FingerEvent::Move
                                     : InputSystem::FingerEvent::Up;
    input.FeedFinger(static_cast<int>(n), ev, {x, y});
  } else if (kind == "key") {
    input.FeedKey(t[1], t[2] == "down");
  } else if (kind == "press") {
    input.FeedKey(t[1], true);
    pendingUps_.push_back(t[1]);
  } else if (kind == "axis") {
    ParseFloat(t[2], x);
    input.FeedAxis(t[1], x);
  } else if (kind == "mouse") {
    if (t[1] == "move" || t[1] == "delta") {
      ParseFloat(t[2], x);
      ParseFloat(t[3], y);
      if (t[1] == "move")
        input.FeedMousePosition({x, y});
      else
        input.FeedMouseDelta({x, y});
    } else {
      ParseInt(t[2], n);
      input.FeedMouseButton(static_cast<int>(n), t[1] == "down");
    }
  } else if (kind == "focus") {
    ParseBool(t[1], b);
    Application::SetFocused(b);
  } else if (kind == "pause") {
    ParseBool(t[1], b);
    Application::SetPaused(b);
  } else if (kind == "quit") {
    Application::Quit();
  }
}

}  // namespace np

namespace np {
bool ScriptedInput::finished() const {
  size_t frameSteps = 0;
  while (frameSteps < steps_.size() && steps_[frameSteps].frame >= 0) ++frameSteps;
  // Before the first poll timedNext_ may still lie inside the frame-timed run, hence the max. A
  // script ending in a press is not finished until a later poll has released the key.
  return next_ >= frameSteps && std::max(timedNext_, frameSteps) >= steps_.size() && pendingUps_.empty();
}
}  // namespace np
