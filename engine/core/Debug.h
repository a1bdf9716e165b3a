#pragma once
/// The debug log: plain lines at three levels, written to standard error and to any sinks.
/// Ill-formed UTF-8 in a line reaches the sinks as U+FFFD, so a line can always become JSON.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// Name of a level as written in traces: "info", "warning", "error".
const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Adds a sink that receives every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  /// Lines below this level are not echoed to standard error (sinks still get them).
  static void SetEchoLevel(LogLevel level);
  /// Turns the standard-error echo off or on (tests and the headless runner keep it quiet).
  static void SetEcho(bool on);
};

/// Captures every log line while it lives; tests check the lines instead of printing them.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// Number of lines at `level` whose text contains `text`.
  int Count(LogLevel level, std::string_view text) const;
  /// Number of lines at `level`.
  int Count(LogLevel level) const;
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

private:
  std::vector<LogLine> lines_;
  int sink_ = -1;
};

}  // namespace engine
