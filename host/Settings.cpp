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

// Key names are shown in warnings; control bytes must not reach the terminal.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    return out;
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
    if (home && *home) return std::string(home) + "/.config/letter-atlas/settings.json";
    return "";
}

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
    if (present) {
        r.file = file;
        std::string text, why;
        if (!eng::readInputFile(file, kMaxInputFileBytes, text, why)) {
            r.error = "settings file " + file + ": " + why;
            return r;
        }
        rapidjson::Document doc;
        // Iterative: a deeply nested file must not overflow the stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        if (doc.HasParseError()) {
            r.error = "settings file " + file + ": not valid JSON (" +
                      rapidjson::GetParseError_En(doc.GetParseError()) + " at " +
                      position(text, doc.GetErrorOffset()) + ")";
            return r;
        }
        if (!doc.IsObject()) {
            r.error = "settings file " + file + ": must be a JSON object of strings";
            return r;
        }
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            bool known = r.values.count(key) != 0;
            if (!known) {
                r.warnings.push_back("settings file " + file + ": unknown key \"" + printable(key) +
                                     "\" ignored");
                continue;
            }
            if (!it->value.IsString()) {
                r.error = "settings file " + file + ": the value of \"" + key + "\" must be a string";
                return r;
            }
            r.values[key] = std::string(it->value.GetString(), it->value.GetStringLength());
        }
    }
    for (const auto& [k, v] : defaults()) {
        (void)v;
        if (const char* e = env(envKey(k).c_str())) r.values[k] = e;
    }
    std::string& ads = r.values["ads"];
    if (ads.empty()) ads = "simulated";
    if (ads != "simulated" && ads != "instant" && ads != "off") {
        r.error = "setting \"ads\" must be simulated, instant or off, not \"" + printable(ads) + "\"";
        return r;
    }
    std::string& log = r.values["log"];
    if (log.empty()) log = "info";
    eng::LogLevel level = eng::LogLevel::Info;
    if (!eng::Log::parseLevel(log, level)) {
        r.error = "setting \"log\" must be debug, info, warn or error, not \"" + printable(log) + "\"";
        return r;
    }
    return r;
}

}  // namespace host
