// Replay scripts: any text gives a script or a "FILE:LINE: message" error.
#include <cstdint>
#include <string>

#include "host/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ReplayScript s =
        host::parseReplay(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!s.ok() && s.error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    return 0;
}
