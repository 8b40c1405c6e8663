#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine log. Bools placed into a format are written as True or False.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  template <class... A>
  static void Info(std::string_view f, const A&... a) { Write(LogLevel::Info, Format(f, a...)); }
  template <class... A>
  static void Warning(std::string_view f, const A&... a) { Write(LogLevel::Warning, Format(f, a...)); }
  template <class... A>
  static void Error(std::string_view f, const A&... a) { Write(LogLevel::Error, Format(f, a...)); }

  static void Write(LogLevel level, const std::string& message);

  // Formats with fmt syntax; a bad format is written out as it stands rather than thrown.
  template <class... A>
  static std::string Format(std::string_view f, const A&... a) {
    if constexpr (sizeof...(A) == 0) {
      return std::string(f);
    } else {
      auto wrapped = std::make_tuple(Wrap(a)...);
      return std::apply([&](auto&... w) { return VFormat(f, fmt::make_format_args(w...)); }, wrapped);
    }
  }

  // Sinks get every message; the console sink is on unless muted (tests keep their output quiet).
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetConsole(bool on);

 private:
  struct BoolText {
    bool value;
  };
  template <class T>
  static auto Wrap(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return BoolText{v};
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<std::underlying_type_t<T>>(v);
    } else {
      return v;
    }
  }
  static std::string VFormat(std::string_view f, fmt::format_args args);
  friend struct fmt::formatter<BoolText>;
};

// Records what the log receives while it lives.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };
  explicit LogCapture(bool muteConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  int Count(LogLevel level) const;
  // Messages at the level that contain the text.
  int Count(LogLevel level, std::string_view contains) const;
  bool Contains(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
  int sink_ = -1;
  bool restoreConsole_ = false;
};

}  // namespace engine

template <>
struct fmt::formatter<engine::Log::BoolText> : fmt::formatter<std::string_view> {
  auto format(engine::Log::BoolText b, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(b.value ? "True" : "False", ctx);
  }
};
