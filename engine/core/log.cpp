/*
 * Passes each message to spdlog while the console is on, then to the registered sinks, with the
 * sinks, the next id and the console flag held in one shared state. LogCapture registers a sink
 * that stores messages in its own vector until it is destroyed, and its counting methods search
 * that vector.
 */
#include "engine/core/log.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>

namespace engine {

namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int next = 1;
  bool console = true;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  LogState& s = State();
  if (s.console) {
    switch (level) {
      case LogLevel::Info: spdlog::info("{}", message); break;
      case LogLevel::Warning: spdlog::warn("{}", message); break;
      case LogLevel::Error: spdlog::error("{}", message); break;
    }
  }
  // A sink may remove itself while it runs.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, message);
}

std::string Log::VFormat(std::string_view f, fmt::format_args args) {
  try {
    return fmt::vformat(f, args);
  } catch (const fmt::format_error&) {
    return std::string(f);
  }
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  // Ids count up from 1 and are not handed out again after a removal, so a stale id cannot drop a
  // newer sink. The map is ordered by id, so sinks run in the order they were added.
  int id = s.next++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

void Log::SetConsole(bool on) { State().console = on; }

LogCapture::LogCapture(bool muteConsole) {
  // The sink holds this, so the destructor must remove it before the entries go.
  sink_ = Log::AddSink([this](LogLevel l, const std::string& m) { entries_.push_back({l, m}); });
  // Only the capture that turned the console off turns it back on: with two nested captures, the
  // inner one leaves it muted and the outer one restores it.
  if (muteConsole && State().console) {
    Log::SetConsole(false);
    restoreConsole_ = true;
  }
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
  if (restoreConsole_) Log::SetConsole(true);
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
}

// An empty text matches every message at the level.
int LogCapture::Count(LogLevel level, std::string_view contains) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.level == level && e.message.find(contains) != std::string::npos;
  }));
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.message.find(text) != std::string::npos; });
}

}  // namespace engine
