// Particle files: any bytes give a system that runs a few frames without crashing.
#include <cstdint>
#include <string>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One driver for the whole run: building one per input would be most of the time spent.
    static eng::HeadlessDriver* driver = [] {
        eng::Log::setSink([](eng::LogLevel, const std::string&, const std::string&) {});
        auto* d = new eng::HeadlessDriver();
        d->runScene(eng::Scene::create());
        return d;
    }();
    auto* ps = eng::ParticleSystem::createWithTotalParticles(1);
    ps->initWithPlistData(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent");
    driver->scene()->addChild(ps);
    driver->step(5);
    ps->removeFromParent();
    driver->step();
    // The driver records every log line; a long run must not keep them all.
    driver->clearRecords();
    return 0;
}
