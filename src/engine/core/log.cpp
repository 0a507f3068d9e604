/*
 * Holds one process-wide log: Write echoes a message, stores it, then hands the stored entry to
 * the sink, while the queries scan what is stored.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace np {
namespace {
struct LogState {
  std::vector<LogEntry> entries;
  bool echo = true;
  std::function<void(const LogEntry&)> sink;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kMaxEntries = 10000;
}  // namespace

void Log::Write(LogLevel level, std::string message) {
  auto& s = State();
  if (s.echo) {
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", tag, message.c_str());
  }
  // Dropping the oldest 1,000 together leaves 9,000, so the costly shift of the vector is not
  // repeated on each write.
  if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 10);
  s.entries.push_back({level, std::move(message)});
  // The sink gets a reference into the vector and must copy what it needs beyond the next Write or
  // Clear.
  if (s.sink) s.sink(s.entries.back());
}

const std::vector<LogEntry>& Log::Entries() { return State().entries; }
void Log::Clear() { State().entries.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetSink(std::function<void(const LogEntry&)> sink) { State().sink = std::move(sink); }

bool Log::Contains(std::string_view text, LogLevel atLeast) {
  for (const auto& e : State().entries)
    if (e.level >= atLeast && e.message.find(text) != std::string::npos) return true;
  return false;
}

int Log::CountErrors() {
  int n = 0;
  for (const auto& e : State().entries) n += e.level == LogLevel::Error;
  return n;
}

}  // namespace np
