// The store file as written by anyone: it must load or be set aside, never crash, and what
// the store saves it must load again.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzTempDir.h"
#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = fuzzTempDir() / "store";
    static const bool quiet =
        (eng::Log::setSink([](eng::LogLevel, const std::string&, const std::string&) {}), true);
    (void)quiet;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "store.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto* ud = eng::UserDefault::getInstance();
    ud->setDataDirectory(dir.string());
    ud->getIntegerForKey("TotalCoin", 0);
    ud->getStringForKey("cw_0");
    ud->setIntegerForKey("TotalCoin", 7);
    const bool saved = ud->flush();
    eng::UserDefault::destroyInstance();
    // Whatever loaded, the store's own save of it loads again: the next launch never sets it aside.
    if (saved) {
        eng::UserDefault::getInstance()->setDataDirectory(dir.string());
        if (!std::filesystem::exists(dir / "store.json")) __builtin_trap();
        eng::UserDefault::destroyInstance();
    }
    return 0;
}
