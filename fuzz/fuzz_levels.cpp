// Level and extra-word files: any text parses to a defined outcome, and every level
// number then gives a playable level.
#include <cstdint>
#include <string>

#include "engine/services/Log.h"
#include "model/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (eng::Log::setSink([](eng::LogLevel, const std::string&, const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The same bytes as both files, then each half as one of them.
    LevelData d;
    d.parse(text, text);
    d.parse(text.substr(0, size / 2), text.substr(size / 2));
    for (int n : {0, 1, 2, 7, 1000, -1}) {
        LevelContent c;
        d.level(n, c);
        if (c.wheel.size() < 3 || c.wheel.size() > 8 || c.spell.empty() || c.spell.size() > 20)
            __builtin_trap();
    }
    d.isExtraWord("SAW");
    return 0;
}
