#pragma once
// Fresh engine, store, ad network and host registry per test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/JniHelper.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "platform/VideoAdHandler.h"
#include "plugins/GameServices.h"
#include "plugins/ScriptedAdNetwork.h"
#include "tests/support/TempDir.h"

// The game's generated resources (LA_RESOURCES overrides the build tree's).
inline std::string resourcesDir() {
    if (const char* env = std::getenv("LA_RESOURCES")) return env;
    return LA_TEST_RESOURCES_DIR;
}

// The running scene's screen of type T, if that is what it shows.
template <class T>
T* running(eng::HeadlessDriver& d) {
    eng::Scene* s = d.scene();
    if (!s) return nullptr;
    for (eng::Node* c : s->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}
template <class T>
bool runningIs(eng::HeadlessDriver& d) {
    return running<T>(d) != nullptr;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { start({768, 1024}); }
    void TearDown() override {
        detachAllAdListeners();
        driver.reset();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::Label::clearFontCache();
        eng::UserDefault::destroyInstance();
        eng::JniHelper::unregisterAll();
        plugin::AdPlugin::setNetwork(nullptr);
    }
    // A new engine on a window of that size, its clock at `now` (local time); the network
    // and registry start empty, the store keeps what was flushed.
    void start(eng::Size window, const std::string& now = "2026-01-01T12:00:00") {
        driver.reset();
        driver = std::make_unique<eng::HeadlessDriver>(window, now);
        reopenStore();
        ads = plugin::ScriptedAdNetwork::install();
        plugin::PluginGameServices::reset();
        plugin::PluginGameServices::setDataDirectory(dir);
        eng::JniHelper::unregisterAll();
        detachAllAdListeners();
        isAdComplite = false;
        adCounter = 0;
        whichLevel = 1;
        subLavel = 0;
        whichView = 0;
        extraWordCount = 0;
    }
    // Like a process that died: unflushed writes are gone.
    void reopenStore() {
        eng::UserDefault::destroyInstance();
        eng::UserDefault::getInstance()->setDataDirectory(dir);
    }
    eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    // Design point of a node's position, whatever its parent.
    eng::Vec2 design(eng::Node* n) const {
        eng::Vec2 gl = n->getParent()->convertToWorldSpace(n->getPosition());
        return {gl.x / driver->horizontalRatio(), gl.y / driver->verticalRatio()};
    }
    // Runs a fresh scene of screen T and steps one frame; null when T is not what shows.
    template <class T>
    T* open() {
        driver->runScene(T::createScene());
        driver->step();
        return running<T>(*driver);
    }
    // Frames until `done` (for answers from other threads); the limit only turns a fault
    // into a failure instead of a hang.
    bool pumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            driver->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Seeds the engine generator so that the next rand() has the wanted lowest bit.
    static void seedForLowBit(int bit) {
        for (std::uint64_t s = 1;; ++s) {
            eng::Random::seed(s);
            if ((eng::Random::rand() & 1) == bit) {
                eng::Random::seed(s);
                return;
            }
        }
    }

    TempDir temp;  // the store and the game services' files
    const std::string dir = temp.path;
    std::unique_ptr<eng::HeadlessDriver> driver;
    plugin::ScriptedAdNetwork* ads = nullptr;
};
