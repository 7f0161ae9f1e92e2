#pragma once
// Program settings: built-in defaults, then a JSON file, then LETTER_ATLAS_<KEY>
// environment variables. The game reads the result through eng::AppSettings.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/services/AppSettings.h"

namespace host {

using Env = std::function<const char*(const char*)>;

struct SettingsResult {
    std::map<std::string, std::string> values;
    std::string file;                   // the file that was read ("" when none)
    std::vector<std::string> warnings;  // names keys, never values
    std::string error;                  // empty on success
    bool ok() const { return error.empty(); }
};

class Settings {
public:
    // Every known key with its built-in default, in a stable order.
    static const std::vector<std::pair<std::string, std::string>>& defaults();
    // `explicitFile` from --settings must exist; the default file may be missing.
    static SettingsResult load(const std::string& explicitFile, const Env& env);
    static std::string defaultFile(const Env& env);
    // Values as loaded into the process (eng::AppSettings).
    static std::string get(const std::string& key) { return eng::AppSettings::get(key); }
};

}  // namespace host
