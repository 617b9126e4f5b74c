#pragma once
// The game's log: information and error lines, delivered to whoever listens
// (the console prints them, the window build also writes them to stderr).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    /// Replaces where lines go; with no sink they are kept in history only.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    /// Every line written so far, for tests and the developer overlay.
    const std::vector<LogLine>& history() const { return history_; }

private:
    void write(LogLevel level, std::string_view text) {
        history_.push_back({level, std::string(text)});
        if (sink_) sink_(history_.back());
    }

    Sink sink_;
    std::vector<LogLine> history_;
};

}  // namespace tw
