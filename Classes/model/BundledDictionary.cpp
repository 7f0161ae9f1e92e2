#include "model/BundledDictionary.h"

#include <memory>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace bundled {

namespace {
std::unique_ptr<dictionary::BundledDefinitions>& instance() {
    static std::unique_ptr<dictionary::BundledDefinitions> defs;
    return defs;
}
}  // namespace

const dictionary::BundledDefinitions& definitions() {
    auto& d = instance();
    if (!d) {
        d = std::make_unique<dictionary::BundledDefinitions>(
            eng::FileUtils::getInstance()->getStringFromFile("definitions.txt"));
        if (d->size() == 0)
            eng::logLevel(eng::LogLevel::Warn, "game",
                          "no bundled definitions; the dictionary needs the web");
    }
    return *d;
}

void setForTests(const std::string& text) {
    instance() = std::make_unique<dictionary::BundledDefinitions>(text);
}

void reset() { instance().reset(); }

}  // namespace bundled
