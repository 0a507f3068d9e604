// The engine log: every subsystem writes here; tests read it back.
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace np {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  template <class... A>
  static void Info(const A&... parts) { Write(LogLevel::Info, Concat(parts...)); }
  template <class... A>
  static void Warning(const A&... parts) { Write(LogLevel::Warning, Concat(parts...)); }
  template <class... A>
  static void Error(const A&... parts) { Write(LogLevel::Error, Concat(parts...)); }

  static void Write(LogLevel level, std::string message);

  // Kept entries, oldest first (the most recent 10,000).
  static const std::vector<LogEntry>& Entries();
  static void Clear();
  static bool Contains(std::string_view text, LogLevel atLeast = LogLevel::Info);
  static int CountErrors();

  // Echo to stderr (on by default; tests may silence it).
  static void SetEcho(bool echo);
  static void SetSink(std::function<void(const LogEntry&)> sink);

  template <class... A>
  static std::string Concat(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
  }
};

}  // namespace np
