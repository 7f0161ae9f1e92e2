/*
 * Writes small particle descriptions to disk, loads them with ParticleSystem::create and steps the
 * scene to check emission, blending, motion, lifetime and the handling of bad input. PlistOpts
 * holds the values a test changes, plist() turns them into XML, and make() writes the files, loads
 * them and adds the result to the scene or to a given parent. Properties set on the returned
 * system take effect in the frames that follow, so tests set them before calling frames().
 * Expected counts and distances follow from 60 frames being one second.
 */
#include <cmath>

#include "engine/nodes/ParticleSystem.h"
#include "engine/services/Log.h"
#include "tests/engine/nodes/NodesFixture.h"

using namespace eng;
using nodes_test::NodesTest;

namespace {

// With these defaults 50 particles living 1 s amount to the 50 per second that the emission test
// counts on. Speed and gravity are zero, so particles stay where they were born unless a test asks
// for motion.
struct PlistOpts {
    int maxParticles = 50;
    float life = 1, duration = -1;
    int emitterType = 0;
    float speed = 0, gravityY = 0, maxRadius = 0, minRadius = 0, rotatePerSecond = 0;
    int blendSrc = 770, blendDst = 771;
    std::string texture = "spark.png";
};

std::string plist(const PlistOpts& o) {
    auto real = [](const char* k, float v) {
        return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>\n";
    };
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
    // Whole numbers go in as reals too, so one helper writes every numeric key. The start size of
    // 8 is what places a quad's left edge 4 points left of the emitter.
    s += real("maxParticles", float(o.maxParticles)) + real("particleLifespan", o.life) +
         real("duration", o.duration) + real("emitterType", float(o.emitterType)) + real("speed", o.speed) +
         real("gravityx", 0) + real("gravityy", o.gravityY) + real("maxRadius", o.maxRadius) +
         real("minRadius", o.minRadius) + real("rotatePerSecond", o.rotatePerSecond) +
         real("startParticleSize", 8) + real("finishParticleSize", -1) + real("startColorAlpha", 1) +
         real("startColorRed", 1) + real("finishColorAlpha", 1) + real("blendFuncSource", float(o.blendSrc)) +
         real("blendFuncDestination", float(o.blendDst));
    s += "<key>textureFileName</key><string>" + o.texture + "</string>\n</dict></plist>\n";
    return s;
}

class ParticleTest : public NodesTest {
protected:
    // Image and plist are on disk before create() looks for them. Each call overwrites p.plist, so
    // a second system may have other options while the first keeps what it loaded.
    ParticleSystem* make(const PlistOpts& o, Node* parent = nullptr) {
        writeImage("spark.png", 8, 8);
        write("p.plist", plist(o));
        ParticleSystem* p = ParticleSystem::create("p.plist");
        (parent ? parent : scene)->addChild(p);
        return p;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateAndDrawsOneBatch) {
    ParticleSystem* p = make({});
    p->setPosition(300, 300);
    frames(30);  // 0.5 s at 50 per second
    EXPECT_NEAR(p->getParticleCount(), 25, 1);
    ASSERT_EQ(rec().batches.size(), 1u);
    EXPECT_NE(rec().batches[0].tex, nullptr);
    // Six indices make the two triangles of one quad, so 25 particles give 150.
    EXPECT_EQ(rec().batches[0].idx.size(), std::size_t(6 * p->getParticleCount()));
    EXPECT_NEAR(rec().batches[0].v[0].x, 296, 0.01);  // 8-point quads centred on the emitter
    p->setEmissionRate(1000);
    frames(10);
    // At 40 frames, about 0.67 s, no particle has reached its 1 s life, so nothing has died to
    // lower the count.
    EXPECT_EQ(p->getParticleCount(), 50);  // capped at maxParticles
}

// Only loading matters here, so no frame is run. Two different factor pairs lead to the same
// ADDITIVE result.
TEST_F(ParticleTest, BlendFromFile) {
    struct Case {
        int src, dst;
        BlendFunc want;
    } cases[] = {{770, 771, BlendFunc::ALPHA_NON_PREMULTIPLIED},
                 {770, 1, BlendFunc::ADDITIVE},
                 {1, 1, BlendFunc::ADDITIVE},
                 {1, 771, BlendFunc::ALPHA_PREMULTIPLIED}};
    for (const auto& c : cases) {
        PlistOpts o;
        o.blendSrc = c.src;
        o.blendDst = c.dst;
        EXPECT_EQ(make(o)->getBlendFunc(), c.want) << c.src << "/" << c.dst;
    }
}

TEST_F(ParticleTest, StopEndsEmissionAndParticlesLiveOut) {
    ParticleSystem* p = make({});
    frames(20);
    p->stopSystem();
    // About 17 particles by now: 20 frames are a third of a second at 50 per second.
    int n = p->getParticleCount();
    EXPECT_FALSE(p->isActive());
    frames(5);
    EXPECT_LE(p->getParticleCount(), n);
    EXPECT_GT(p->getParticleCount(), 0);
    // Together with the 5 frames above this makes 66 since the stop, more than the 1 s even the
    // youngest particle can live.
    frames(61);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene);  // not asked to remove itself
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfOnlyWhenAsked) {
    for (bool autoRemove : {true, false}) {
        PlistOpts o;
        o.duration = 0.2f;
        o.life = 0.5f;
        ParticleSystem* p = make(o);
        p->setAutoRemoveOnFinish(autoRemove);
        // A third of a second: emission ended at 0.2 s, but the first particles live until about
        // 0.5 s.
        frames(20);
        EXPECT_FALSE(p->isActive());
        EXPECT_GT(p->getParticleCount(), 0);
        // One second in all, past the 0.7 s at which the last particle dies. Only then may the
        // system leave the scene.
        frames(40);
        EXPECT_EQ(scene->getChildrenCount(), autoRemove ? 0u : 1u);
        scene->removeAllChildren();
    }
}

// An old particle's world shift after the holder moves by (100, 0) and the emitter
// inside it by (0, 50).
TEST_F(ParticleTest, PositionTypesFollowDifferentThings) {
    // FREE particles stay put in the world, RELATIVE ones follow the holder but not the emitter's
    // own move, and GROUPED ones follow both, hence 100 across and 50 up.
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 shift;
    } cases[] = {{ParticleSystem::PositionType::FREE, {0, 0}},
                 {ParticleSystem::PositionType::RELATIVE, {100, 0}},
                 {ParticleSystem::PositionType::GROUPED, {100, 50}}};
    for (const auto& c : cases) {
        Node* holder = Node::create();
        holder->setPosition(200, 200);
        scene->addChild(holder);
        PlistOpts o;
        o.life = 10;
        ParticleSystem* p = make(o, holder);
        p->setPositionType(c.type);
        // One particle per frame, so one exists after three frames. With a 10 s life, index 0 is
        // still the same particle in both readings.
        p->setEmissionRate(60);
        frames(3);
        Vec2 before = p->getParticleWorldPositions().at(0);
        EXPECT_TRUE(before.fuzzyEquals({200, 200}, 0.01f));
        holder->setPosition(300, 200);
        p->setPosition(0, 50);
        frames(1);
        Vec2 after = p->getParticleWorldPositions().at(0);
        EXPECT_TRUE((after - before).fuzzyEquals(c.shift, 0.01f))
            << int(c.type) << ": " << after.x << "," << after.y;
        scene->removeAllChildren();
    }
}

TEST_F(ParticleTest, GravityAndRadialMotion) {
    PlistOpts g;
    g.gravityY = -100;
    g.life = 10;
    ParticleSystem* pg = make(g);
    PlistOpts r;
    r.emitterType = 1;
    r.maxRadius = r.minRadius = 100;
    r.rotatePerSecond = 90;
    r.life = 10;
    ParticleSystem* pr = make(r);
    // At 600 per second the 50 places fill within the first few frames, so the oldest particle is
    // nearly one second old at the end.
    pg->setEmissionRate(600);
    pr->setEmissionRate(600);
    frames(60);
    // The oldest particle has fallen about g·t²/2 in one second.
    float lowest = 0;
    for (Vec2 q : pg->getParticleWorldPositions()) lowest = std::min(lowest, q.y);
    EXPECT_NEAR(lowest, -50, 2);
    // Equal start and end radii keep each particle on a circle of 100 around the emitter at the
    // origin while it turns.
    for (Vec2 q : pr->getParticleWorldPositions()) EXPECT_NEAR(q.length(), 100, 0.1);
}

TEST_F(ParticleTest, BadFilesGiveAnEmptySystem) {
    // The null entry stands for a file that is never written. The others are broken XML, a root
    // that is no dictionary, and a dictionary without keys.
    const char* bodies[] = {nullptr, "not xml <", "<plist><array/></plist>", "<plist><dict></dict></plist>"};
    for (const char* body : bodies) {
        Log::Capture cap;
        if (body) write("bad.plist", body);
        ParticleSystem* p = ParticleSystem::create(body ? "bad.plist" : "missing.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(cap.lines().empty()) << (body ? body : "missing");
        EXPECT_FALSE(p->isActive());
        p->setAutoRemoveOnFinish(true);
        scene->addChild(p);
        frames(3);  // nothing to emit: finished at once
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

// The system is still created when its texture name is refused; it merely has no texture.
TEST_F(ParticleTest, TextureNameCannotLeaveItsDirectory) {
    Log::Capture cap;
    PlistOpts o;
    o.texture = "../spark.png";
    ParticleSystem* p = make(o);
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_TRUE(cap.contains("refused"));
}

}  // namespace
