// Settings files: loaded, or refused with a message; the API key never reaches a message.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTempDir.h"
#include "host/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzzTempDir() / "settings.json").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto r = host::Settings::load(path, [](const char*) -> const char* { return nullptr; });
    auto key = r.values.find("dictionary_api_key");
    // A real key is a long run of letters and digits; a short one, or one with spaces or
    // punctuation, can be found in the program's own words ("settings file : the value").
    auto keyLike = [](const std::string& k) {
        if (k.size() < 16) return false;
        for (unsigned char c : k)
            if (!std::isalnum(c)) return false;
        return true;
    };
    if (key != r.values.end() && keyLike(key->second)) {
        // What the program says of its own; the path it was given, and the names of the
        // file's keys it quotes (unknown key "...", the value of "..."), are no leak.
        auto said = [&](std::string text) {
            for (std::size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
            for (const char* lead : {"unknown key \"", "the value of \""}) {
                std::size_t at = text.find(lead);
                if (at == std::string::npos) continue;
                std::size_t from = at + std::strlen(lead), close = text.rfind('"');
                if (close != std::string::npos && close >= from) text.erase(from, close - from);
            }
            return text.find(key->second) != std::string::npos;
        };
        if (said(r.error)) __builtin_trap();
        for (const auto& w : r.warnings)
            if (said(w)) __builtin_trap();
    }
    return 0;
}
