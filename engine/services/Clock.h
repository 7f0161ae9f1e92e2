#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace eng {

// Every read of time and date goes through here so tests and replays can fix it.
class Clock {
public:
    static std::time_t now();
    // Virtual time with its fraction; whole wall-clock seconds otherwise.
    static double nowSeconds();
    static std::tm localTime();

    static void useWallClock();
    static void setVirtual(std::time_t start);
    // Moves only the virtual clock; fractions accumulate.
    static void advance(double seconds);
    static bool isVirtual();

    // Strict "YYYY-MM-DDTHH:MM:SS" in local time; nullopt for anything else,
    // including impossible dates and local times skipped by a DST change.
    static std::optional<std::time_t> parseLocal(const std::string& text);
};

}  // namespace eng
