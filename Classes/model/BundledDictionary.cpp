#include "model/BundledDictionary.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace bundled {

namespace {

using Definitions = std::unique_ptr<dictionary::BundledDefinitions>;

Definitions read() {
    return std::make_unique<dictionary::BundledDefinitions>(
        eng::FileUtils::getInstance()->getStringFromFile("definitions.txt"));
}

// Reading and sorting the 3 MB file takes several milliseconds: done inside the tap that
// opens the popup it held that frame long.
struct Shared {
    std::mutex lock;
    Definitions defs;
    std::thread reader;
    std::atomic<bool> readerDone{false};
    Definitions readAhead;  // the reader's, taken once it is joined

    // Under `lock`.
    void joinReader() {
        if (!reader.joinable()) return;
        reader.join();
        if (!defs) defs = std::move(readAhead);
        readAhead.reset();
    }
    ~Shared() {
        std::lock_guard<std::mutex> lk(lock);
        joinReader();
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

const dictionary::BundledDefinitions& definitions() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lk(s.lock);
    const bool known = s.defs != nullptr;
    s.joinReader();
    if (!s.defs) s.defs = read();
    // Said here, not on the reader: when the popup first asks.
    if (!known && s.defs->size() == 0)
        eng::logLevel(eng::LogLevel::Warn, "game", "no bundled definitions; the dictionary needs the web");
    return *s.defs;
}

void loadAhead() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.defs || s.reader.joinable()) return;
    try {
        s.readerDone = false;
        s.reader = std::thread([&s] {
            s.readAhead = read();
            s.readerDone = true;
        });
    } catch (const std::system_error&) {
        // A process without threads (a browser page): the first use reads them.
    }
}

void unload() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lk(s.lock);
    // A reading still under way is left to finish (joining it would hold this frame); the
    // next use or unload takes it.
    if (s.reader.joinable()) {
        if (!s.readerDone) return;
        s.reader.join();
        s.readAhead.reset();
    }
    s.defs.reset();
}

void setForTests(const std::string& text) {
    Shared& s = shared();
    std::lock_guard<std::mutex> lk(s.lock);
    s.joinReader();
    s.defs = std::make_unique<dictionary::BundledDefinitions>(text);
}

void reset() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lk(s.lock);
    s.joinReader();
    s.defs.reset();
}

}  // namespace bundled
