// Settings files: loaded, or refused with a message; the API key never reaches a message.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("la_fuzz_settings_" + std::to_string(::getpid()) + ".json"))
                                        .string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto r = host::Settings::load(path, [](const char*) -> const char* { return nullptr; });
    auto key = r.values.find("dictionary_api_key");
    if (key != r.values.end() && key->second.size() >= 4) {
        if (r.error.find(key->second) != std::string::npos) __builtin_trap();
        for (const auto& w : r.warnings)
            if (w.find(key->second) != std::string::npos) __builtin_trap();
    }
    return 0;
}
