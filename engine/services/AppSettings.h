#pragma once
// The program's settings as plain strings, filled once by the host before the game
// starts and read by the game; the game never depends on the host itself.
#include <map>
#include <mutex>
#include <string>

namespace eng {

class AppSettings {
public:
    // Replaces every value.
    static void setAll(std::map<std::string, std::string> values);
    static void set(const std::string& key, const std::string& value);
    // The value, or `def` when the key was never set.
    static std::string get(const std::string& key, const std::string& def = "");
    static bool has(const std::string& key);
    static std::map<std::string, std::string> all();
    static void clear();

    // Keys whose values must never reach a log, a screen or a file in the clear.
    static bool isSecret(const std::string& key);

private:
    static std::mutex& mutex();
    static std::map<std::string, std::string>& values();
};

}  // namespace eng
