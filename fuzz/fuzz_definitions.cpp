// The shipped definitions file, damaged in any way: lookups give text or nothing, never a crash.
#include <cstdint>
#include <string>

#include "rules/BundledDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const dictionary::BundledDefinitions defs(text);
    // Every word of the file, and a few that are not in it.
    for (const char* w : {"", "a", "apple", "dogs", "zzz"}) {
        auto t = defs.text(w);
        if (t && t->rfind("\n\n ", 0) != 0) __builtin_trap();
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t tab = text.find('\t', start), end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (tab != std::string::npos && tab < end) {
            auto t = defs.text(text.substr(start, tab - start));
            if (t && t->rfind("\n\n ", 0) != 0) __builtin_trap();
        }
        start = end + 1;
    }
    return 0;
}
