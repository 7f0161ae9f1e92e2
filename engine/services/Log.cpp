/*
 * Formats log lines and passes them to one replaceable sink, at first a writer to stderr. log()
 * and logLevel() build the text, then Log::write() copies the sink's pointer under the mutex and
 * calls it unlocked. Sinks are exchanged through swapSink(), which a Capture uses to install its
 * recorder and later to put the former sink back. Nested captures therefore have to end in the
 * reverse order of their making.
 */
#include "engine/services/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {

std::mutex g_sinkMutex;
std::atomic<int> g_terminalLevel{int(LogLevel::Debug)};

void stderrSink(LogLevel level, const std::string& tag, const std::string& line) {
    // Relaxed order is enough, since the level guards no other data.
    if (int(level) < g_terminalLevel.load(std::memory_order_relaxed)) return;
    std::string out;
    // With a tag the fixed parts take 6 characters (letter, two spaces, two brackets, newline), so
    // 12 leaves room and the appends need not grow the string.
    out.reserve(line.size() + tag.size() + 12);
    out += logLevelName(level);
    out += ' ';
    if (!tag.empty()) {
        out += '[';
        out += tag;
        out += "] ";
    }
    out += line;
    out += '\n';
    // One call for the whole line, as stdio locks the stream per call: pieces written separately
    // could mix with another thread's.
    std::fputs(out.c_str(), stderr);
}

// Built on first use, so a line logged during static initialisation finds a sink. Callers hold
// g_sinkMutex while they use the reference.
std::shared_ptr<const Log::Sink>& currentSink() {
    static std::shared_ptr<const Log::Sink> sink = std::make_shared<const Log::Sink>(stderrSink);
    return sink;
}

std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    va_list copy;
    // vsnprintf uses up its argument list, so the first try works on a copy and leaves `args` for
    // the second.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string("(bad log format) ") + fmt;
    std::string out;
    // `n` leaves out the closing NUL: 255 characters just fit the 256 bytes, while 256 need the
    // second pass, with room for 257 that is then cut back to 256.
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

std::string printableText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) {
            out += '?';  // U+0080 to U+009F: CSI and its kind
            ++i;
        } else {
            out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
        }
    }
    return out;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    Log::write(LogLevel::Debug, "", line);
}

void logLevel(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    Log::write(level, tag ? tag : "", line);
}

// The old sink is returned, not released here, so its destructor runs after the lock is gone and
// may itself log.
std::shared_ptr<const Log::Sink> Log::swapSink(std::shared_ptr<const Sink> sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    std::swap(currentSink(), sink);
    return sink;
}

void Log::setSink(Sink sink) {
    // An empty function would throw when called, so it selects the stderr sink instead.
    swapSink(sink ? std::make_shared<const Sink>(std::move(sink)) : std::make_shared<const Sink>(stderrSink));
}

void Log::resetSink() { swapSink(std::make_shared<const Sink>(stderrSink)); }

void Log::setTerminalLevel(LogLevel level) { g_terminalLevel.store(int(level), std::memory_order_relaxed); }

bool Log::parseLevel(const std::string& text, LogLevel& out) {
    static const std::pair<const char*, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                             {"info", LogLevel::Info},
                                                             {"warn", LogLevel::Warn},
                                                             {"error", LogLevel::Error}};
    // The match is exact, so "Debug" is refused, and `out` then keeps its value.
    for (const auto& [name, level] : names)
        if (text == name) {
            out = level;
            return true;
        }
    return false;
}

void Log::write(LogLevel level, const std::string& tag, const std::string& line) {
    // This copy keeps the sink alive through the call, so a sink replaced meanwhile may still
    // receive this line.
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = currentSink();
    }
    try {
        (*sink)(level, tag, line);
    } catch (...) {
        // Goes straight to stderr, not back through write(), which would call the throwing sink
        // again. Error is the highest level, so the terminal filter lets it through.
        stderrSink(LogLevel::Error, "log", "sink threw; line was: " + line);
    }
}

Log::Capture::Capture() : m_state(std::make_shared<State>()) {
    // Weak, because another thread may still hold the recorder after the Capture is gone; its line
    // is then dropped.
    std::weak_ptr<State> weak = m_state;
    auto sink =
        std::make_shared<const Sink>([weak](LogLevel level, const std::string& tag, const std::string& line) {
            if (auto state = weak.lock()) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->entries.push_back({level, tag, line});
            }
        });
    m_previous = swapSink(std::move(sink));
}

// Puts back the sink found at the start, even if setSink() was called in between.
Log::Capture::~Capture() { swapSink(std::move(m_previous)); }

std::vector<std::string> Log::Capture::lines() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    std::vector<std::string> out;
    out.reserve(m_state->entries.size());
    for (const auto& e : m_state->entries) out.push_back(e.line);
    return out;
}

std::vector<Log::Entry> Log::Capture::entries() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->entries;
}

// Searches the text of each line by itself, not the tags, and finds nothing that spans two lines.
bool Log::Capture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (const auto& e : m_state->entries)
        if (e.line.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Capture::clear() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->entries.clear();
}

}  // namespace eng
