#include "host/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "host/CommandLine.h"

namespace host {

namespace {

std::string envKey(const std::string& key) {
    std::string s = "LETTER_ATLAS_";
    for (char c : key) s += char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Line and column of a byte offset, so a parse error points somewhere without
// echoing the file's text (which may hold the API key).
std::string position(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& Settings::defaults() {
    static const std::vector<std::pair<std::string, std::string>> d = {
        {"dictionary_base_url", "https://api.wordnik.com"},
        {"dictionary_api_key", ""},
        {"more_games_base_url", ""},
        {"package_id", "org.letteratlas.game"},
        {"store_page_url", "https://play.google.com/store/apps/details"},
        {"share_link", "https://play.google.com/store/apps/details?id=org.letteratlas.game"},
        {"window_title", "Letter Atlas"},
        {"ads", "simulated"},
        {"log", "info"},
    };
    return d;
}

std::string Settings::defaultFile(const Env& env) {
    const char* xdg = env("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/letter-atlas/settings.json";
    const char* home = env("HOME");
    if (home && *home == '/') return std::string(home) + "/.config/letter-atlas/settings.json";
    return "";
}

namespace {

// The file's values over `values`; false with the fault in `why`, naming the file.
bool readFile(const std::string& file, std::map<std::string, std::string>& values,
              std::vector<std::string>& warnings, std::string& why) {
    std::string text, fault;
    if (!eng::readInputFile(file, kMaxInputFileBytes, text, fault)) {
        why = "settings file " + file + ": " + fault;
        return false;
    }
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        why = "settings file " + file + ": not valid JSON (" +
              rapidjson::GetParseError_En(doc.GetParseError()) + " at " +
              position(text, doc.GetErrorOffset()) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        why = "settings file " + file + ": must be a JSON object of strings";
        return false;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        if (values.count(key) == 0) {
            warnings.push_back("settings file " + file + ": unknown key \"" + eng::printableText(key) +
                               "\" ignored");
            continue;
        }
        if (!it->value.IsString()) {
            why = "settings file " + file + ": the value of \"" + key + "\" must be a string";
            return false;
        }
        values[key] = std::string(it->value.GetString(), it->value.GetStringLength());
    }
    return true;
}

// The keys with a fixed set of words; an empty value is the default. "" when all are
// good, else the fault, and `key` the key at fault.
std::string checkWords(std::map<std::string, std::string>& values, std::string& key) {
    std::string& ads = values["ads"];
    if (ads.empty()) ads = "simulated";
    if (ads != "simulated" && ads != "instant" && ads != "off") {
        key = "ads";
        return "setting \"ads\" must be simulated, instant or off, not \"" + eng::printableText(ads) + "\"";
    }
    std::string& log = values["log"];
    if (log.empty()) log = "info";
    eng::LogLevel level = eng::LogLevel::Info;
    if (!eng::Log::parseLevel(log, level)) {
        key = "log";
        return "setting \"log\" must be debug, info, warn or error, not \"" + eng::printableText(log) + "\"";
    }
    return "";
}

void applyEnvironment(std::map<std::string, std::string>& values, const Env& env) {
    for (const auto& [k, v] : Settings::defaults()) {
        (void)v;
        if (const char* e = env(envKey(k).c_str())) values[k] = e;
    }
}

}  // namespace

SettingsResult Settings::load(const std::string& explicitFile, const Env& env) {
    SettingsResult r;
    for (const auto& [k, v] : defaults()) r.values[k] = v;

    std::string file = explicitFile.empty() ? defaultFile(env) : explicitFile;
    std::error_code ec;
    bool present = !file.empty() && std::filesystem::exists(file, ec);
    if (!explicitFile.empty() && !present) {
        r.error = "settings file " + file + ": no such file";
        return r;
    }
    std::map<std::string, std::string> merged = r.values;
    std::vector<std::string> fileWarnings;
    std::string fileFault;
    if (present && !readFile(file, merged, fileWarnings, fileFault)) merged = r.values;
    applyEnvironment(merged, env);
    std::string badKey;
    std::string bad = checkWords(merged, badKey);
    // A bad word the environment did not override came from the file.
    if (!bad.empty() && present && fileFault.empty() && !env(envKey(badKey).c_str()))
        fileFault = "settings file " + file + ": " + bad;

    if (!fileFault.empty()) {
        if (!explicitFile.empty()) {
            r.error = fileFault;
            return r;
        }
        // The file the game finds by itself must not keep it from starting (a desktop
        // start shows no terminal): it plays with the built-in settings and says why once.
        r.warnings.push_back(fileFault + "; it is ignored and the built-in settings are used");
        merged = r.values;
        applyEnvironment(merged, env);
        bad = checkWords(merged, badKey);
    } else {
        r.warnings.insert(r.warnings.end(), fileWarnings.begin(), fileWarnings.end());
    }
    if (present && fileFault.empty()) r.file = file;
    if (!bad.empty()) {
        r.error = bad;
        return r;
    }
    r.values = std::move(merged);
    return r;
}

}  // namespace host
