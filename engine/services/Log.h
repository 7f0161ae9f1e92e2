#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

const char* logLevelName(LogLevel level);

// printf-style; a single trailing newline is dropped so sinks see clean lines.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Outside text (a file's key, a server's answer) made safe to print: control bytes, DEL and
// the UTF-8 forms of the C1 controls become '?', so no escape sequence reaches a terminal.
std::string printableText(const std::string& s);
void logLevel(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;

    // Safe from any thread. A sink may itself log: it is called outside the lock.
    static void setSink(Sink sink);
    static void resetSink();
    // Lines below `level` are left out of the terminal (the default sink); other sinks
    // and captures still get every line.
    static void setTerminalLevel(LogLevel level);
    // "debug", "info", "warn" or "error"; false for anything else.
    static bool parseLevel(const std::string& text, LogLevel& out);
    static void write(LogLevel level, const std::string& tag, const std::string& line);

    struct Entry {
        LogLevel level;
        std::string tag;
        std::string line;
    };

    // Records every line while alive, then restores the sink it replaced.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        std::vector<Entry> entries() const;
        bool contains(const std::string& fragment) const;
        void clear();

    private:
        struct State {
            mutable std::mutex mutex;
            std::vector<Entry> entries;
        };
        std::shared_ptr<State> m_state;
        std::shared_ptr<const Sink> m_previous;
    };

private:
    static std::shared_ptr<const Sink> swapSink(std::shared_ptr<const Sink> sink);
};

}  // namespace eng
