// Bitmap-font description files: any text measures and draws without crashing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzTempDir.h"
#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path& dir = fuzzTempDir();
    // One driver for the whole run: building one per input would be most of the time spent.
    static eng::HeadlessDriver* driver = [] {
        eng::Log::setSink([](eng::LogLevel, const std::string&, const std::string&) {});
        std::filesystem::create_directories(dir);
        auto* d = new eng::HeadlessDriver();
        eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
        d->runScene(eng::Scene::create());
        return d;
    }();
    static int counter = 0;
    // A fresh name each time: parsed fonts are cached by name.
    char buf[32];
    std::snprintf(buf, sizeof buf, "f%d.fnt", counter++);
    const std::string name = buf;
    {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto* l = eng::Label::createWithBMFont(name, "Hello, World 123\nsecond line");
    l->setBMFontSize(17);
    l->setMaxLineWidth(40);
    driver->scene()->addChild(l);
    driver->step();
    l->removeFromParent();
    eng::Label::clearFontCache();
    // The driver records every log line; a long run must not keep them all.
    driver->clearRecords();

    std::filesystem::remove(dir / name);
    return 0;
}
