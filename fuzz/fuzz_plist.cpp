// Particle files: any bytes give a system that runs a few frames without crashing.
#include <cstdint>
#include <string>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/nodes/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::HeadlessDriver driver;
    driver.runScene(eng::Scene::create());
    auto* ps = eng::ParticleSystem::createWithTotalParticles(1);
    ps->initWithPlistData(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent");
    driver.scene()->addChild(ps);
    driver.step(5);
    return 0;
}
