/*
 * Serves time from one process-wide state that is either the system clock or a virtual clock. The
 * virtual one starts at setVirtual, moves only through advance, and is left again with
 * useWallClock. Readers and setters share the state under one mutex, which localTime reaches
 * through now. Parsing stands apart: it uses none of that state and turns text into a time through
 * mktime and the local time zone.
 */
#include "engine/services/Clock.h"

#include <cmath>
#include <mutex>

namespace eng {

namespace {

struct State {
    std::mutex mutex;
    bool isVirtual = false;
    std::int64_t seconds = 0;
    double fraction = 0.0;  // always in [0, 1)
};

// Built on first use, which C++ makes thread-safe, so static initialisers elsewhere may already
// ask for the time.
State& state() {
    static State s;
    return s;
}

bool parseDigits(const std::string& s, size_t pos, size_t count, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Needs month in 1..12, since it indexes the table; parseLocal's condition tests the month before
// it calls this.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::time_t Clock::now() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.isVirtual) return static_cast<std::time_t>(s.seconds);
    return std::time(nullptr);
}

double Clock::nowSeconds() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.isVirtual) return static_cast<double>(s.seconds) + s.fraction;
    return static_cast<double>(std::time(nullptr));
}

std::tm Clock::localTime() {
    std::time_t t = now();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::useWallClock() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.isVirtual = false;
}

void Clock::setVirtual(std::time_t start) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.isVirtual = true;
    s.seconds = static_cast<std::int64_t>(start);
    s.fraction = 0.0;
}

void Clock::advance(double seconds) {
    if (!std::isfinite(seconds)) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.isVirtual) return;
    // Floor, not truncation, keeps the fraction in [0, 1) for negative steps too: from 10.0,
    // advance(-0.25) gives whole -1 and fraction 0.75, so 9 + 0.75 = 9.75.
    double whole = std::floor(seconds);
    s.fraction += seconds - whole;
    double carry = std::floor(s.fraction);
    s.fraction -= carry;
    s.seconds += static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(carry);
}

bool Clock::isVirtual() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.isVirtual;
}

std::optional<std::time_t> Clock::parseLocal(const std::string& text) {
    // The exact length makes each fixed position below a valid index.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!parseDigits(text, 0, 4, year) || !parseDigits(text, 5, 2, month) || !parseDigits(text, 8, 2, day) ||
        !parseDigits(text, 11, 2, hour) || !parseDigits(text, 14, 2, minute) ||
        !parseDigits(text, 17, 2, second))
        return std::nullopt;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // -1 is mktime's error value but also a real time, one second before the epoch, which falls in
    // local 1969 or 1970 depending on the zone. In those years the field comparison below decides
    // alone.
    if (t == static_cast<std::time_t>(-1) && !(year == 1969 || year == 1970)) return std::nullopt;
    // mktime moves times that do not exist locally; such input is rejected, not shifted.
    if (tm.tm_year != year - 1900 || tm.tm_mon != month - 1 || tm.tm_mday != day || tm.tm_hour != hour ||
        tm.tm_min != minute || tm.tm_sec != second)
        return std::nullopt;
    return t;
}

}  // namespace eng
