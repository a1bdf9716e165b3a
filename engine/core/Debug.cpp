/*
 * Sends each log line to standard error and to registered sinks. The three level helpers go
 * through Write, which repairs the text and then delivers it under one mutex, so lines from
 * several threads don't interleave. LogCapture is itself a sink that stores copies. Sinks run with
 * that mutex held, so a sink must not log, add or remove sinks.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Utf8.h"

namespace engine {
namespace {
struct SinkEntry {
  int id;
  Debug::Sink sink;
};
struct LogState {
  std::mutex mutex;  // lines may come from SDK worker threads
  std::vector<SinkEntry> sinks;
  // Ids only count up, so a stale id can't remove a later sink.
  int nextId = 1;
  LogLevel echoLevel = LogLevel::Info;
  bool echo = true;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  // A line may quote a file name or a stored string: sinks always get well-formed UTF-8.
  std::string repaired;
  if (!IsValidUtf8(text)) {
    repaired = ValidUtf8(text);
    text = repaired;
  }
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo && level >= s.echoLevel) {
    // The explicit length is needed because a string view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
  }
  // Called in the order added; the view lasts only for the call, so a sink that keeps text must
  // copy it.
  for (auto& e : s.sinks) e.sink(level, text);
}

int Debug::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Debug::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Debug::SetEchoLevel(LogLevel level) { State().echoLevel = level; }
void Debug::SetEcho(bool on) { State().echo = on; }

LogCapture::LogCapture() {
  sink_ = Debug::AddSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}
// Removal waits for a line being delivered, so the captured pointer isn't used after this.
LogCapture::~LogCapture() { Debug::RemoveSink(sink_); }

// Matches case-sensitive substrings, and a line counts once however often the text occurs in it.
// Empty text matches each line of the level.
int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}
bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
