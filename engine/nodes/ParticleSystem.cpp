/*
 * Simulates and draws a 2D particle emitter whose settings come from plist XML. The text is parsed
 * into a key-to-string dictionary, read out as numbers with defaults, and kept in fields from
 * which addParticle rolls a new particle's start values and per-second changes. Once onEnter has
 * scheduled it, update emits, ages, moves and drops particles, and draw turns the survivors into
 * textured quads sent as one triangle batch. A file that fails to load leaves a system that emits
 * nothing. Whether living particles follow a moving node is decided in particleBase, which draw
 * and getParticleWorldPositions share.
 */
#include "engine/nodes/ParticleSystem.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Renderer.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"

namespace eng {

namespace {

// A damaged file must not make the game allocate without bound.
constexpr int kMaxParticlesCap = 10000;

// Spreads a variance to both sides of its base value: 0.25 from the generator becomes -0.5, so a
// life of 2 with variance 0.5 gives 1.75.
float rand11() { return Random::random01() * 2.f - 1.f; }

using Dict = std::map<std::string, std::string>;

// Reads the top-level <dict> of a plist into key -> text (true/false become "1"/"0").
bool parsePlist(const std::string& xml, Dict& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    const tinyxml2::XMLElement* dict = nullptr;
    if (root && std::string(root->Name()) == "plist")
        dict = root->FirstChildElement("dict");
    else if (root && std::string(root->Name()) == "dict")
        dict = root;
    if (!dict) {
        error = "no <dict> element";
        return false;
    }
    // Walks siblings, so a key is paired with the element right after it. Nested containers are
    // stepped over whole, and a repeated key keeps its last value.
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) != "key") continue;
        const tinyxml2::XMLElement* v = e->NextSiblingElement();
        if (!v) break;
        std::string type = v->Name();
        std::string key = e->GetText() ? e->GetText() : "";
        if (type == "true" || type == "false")
            out.insert_or_assign(key, std::string(1, type == "true" ? '1' : '0'));
        else if (type == "real" || type == "integer" || type == "string")
            out.insert_or_assign(key, std::string(v->GetText() ? v->GetText() : ""));
        // Continue from the value, since it has been consumed together with its key.
        e = v;
    }
    return true;
}

// Falls back to def when the key is missing, the text is empty or not numeric, or the result is
// infinite or NaN, so no such value reaches the simulation. Trailing text is ignored: "12px" reads
// as 12.
float num(const Dict& d, const char* key, float def = 0) {
    auto it = d.find(key);
    if (it == d.end() || it->second.empty()) return def;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    if (end == it->second.c_str() || !std::isfinite(v)) return def;
    return v;
}

// A number of the file as a whole number in [lo, hi]; outside it the default.
int wholeIn(float v, int lo, int hi, int def) { return v >= float(lo) && v <= float(hi) ? int(v) : def; }

std::string str(const Dict& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second;
}

// A missing component reads as 0, alpha included, so a colour without its Alpha key is transparent
// unless the variance raises it.
Color4F color(const Dict& d, const std::string& prefix) {
    return {num(d, (prefix + "Red").c_str()), num(d, (prefix + "Green").c_str()),
            num(d, (prefix + "Blue").c_str()), num(d, (prefix + "Alpha").c_str())};
}

// A destination of 1 wins whatever the source is. The pair 1, 771 gives premultiplied blending,
// and other pairs, the defaults 770, 771 among them, end up non-premultiplied.
BlendFunc blendFrom(int src, int dst) {
    if (dst == 1) return BlendFunc::ADDITIVE;  // GL_ONE
    if (src == 1 && dst == 771) return BlendFunc::ALPHA_PREMULTIPLIED;
    return BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// A texture name from a file may only name a file beside it, never climb out.
float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // A file that cannot be read still gives a (silent) system.
    return createWithInit<ParticleSystem>([&](ParticleSystem& p) {
        p.initWithFile(plistFile);
        return true;
    });
}

// Sets the cap and reserves room for it; the emission rate and the other settings stay as
// constructed.
ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return createWithInit<ParticleSystem>([&](ParticleSystem& p) {
        p.setTotalParticles(count);
        return true;
    });
}

ParticleSystem::~ParticleSystem() = default;

// Both the cleared active flag and the zero rate keep update from emitting. Other settings are
// left as they were.
void ParticleSystem::makeEmpty() {
    _totalParticles = 0;
    _emissionRate = 0;
    _duration = 0;
    _active = false;
    _particles.clear();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        logLevel(LogLevel::Warn, "engine", "particle file not found: %s", plistFile.c_str());
        makeEmpty();
        return false;
    }
    std::string xml = FileUtils::getInstance()->getStringFromFile(path);
    // The file's directory goes along so that its texture can be looked up beside it.
    return initWithPlistData(xml, std::filesystem::path(path).parent_path().string(), plistFile);
}

bool ParticleSystem::initWithPlistData(const std::string& xml, const std::string& dir,
                                       const std::string& name) {
    Dict d;
    std::string error;
    if (!parsePlist(xml, d, error)) {
        logLevel(LogLevel::Warn, "engine", "particle file %s is damaged (%s); it emits nothing", name.c_str(),
                 error.c_str());
        makeEmpty();
        return false;
    }
    // Out-of-range counts become 0 instead of being cut to the cap: 12000 emits nothing, while
    // 250.7 becomes 250.
    int maxParticles = wholeIn(num(d, "maxParticles"), 0, kMaxParticlesCap, 0);
    if (maxParticles <= 0)
        logLevel(LogLevel::Warn, "engine", "particle file %s has no maxParticles; it emits nothing",
                 name.c_str());
    setTotalParticles(maxParticles);
    _duration = num(d, "duration", DURATION_INFINITY);
    _mode = num(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _angle = num(d, "angle");
    _angleVar = num(d, "angleVariance");
    _speed = num(d, "speed");
    _speedVar = num(d, "speedVariance");
    _gravity = {num(d, "gravityx"), num(d, "gravityy")};
    _radialAccel = num(d, "radialAcceleration");
    _radialAccelVar = num(d, "radialAccelVariance");
    _tangentialAccel = num(d, "tangentialAcceleration");
    _tangentialAccelVar = num(d, "tangentialAccelVariance");
    _rotationIsDir = num(d, "rotationIsDir") != 0;
    // The file's maxRadius is where a particle starts and minRadius where it ends, so the usual
    // motion is inward, with a negative deltaRadius.
    _startRadius = num(d, "maxRadius");
    _startRadiusVar = num(d, "maxRadiusVariance");
    _endRadius = num(d, "minRadius");
    _endRadiusVar = num(d, "minRadiusVariance");
    _rotatePerSecond = num(d, "rotatePerSecond");
    _rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    _posVar = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    // The file's source position places the node, as the usual loaders do; callers move it after.
    if (d.count("sourcePositionx") || d.count("sourcePositiony"))
        setPosition(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    _life = num(d, "particleLifespan");
    _lifeVar = num(d, "particleLifespanVariance");
    _startSize = num(d, "startParticleSize");
    _startSizeVar = num(d, "startParticleSizeVariance");
    _endSize = num(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    _endSizeVar = num(d, "finishParticleSizeVariance");
    _startSpin = num(d, "rotationStart");
    _startSpinVar = num(d, "rotationStartVariance");
    _endSpin = num(d, "rotationEnd");
    _endSpinVar = num(d, "rotationEndVariance");
    _startColor = color(d, "startColor");
    _startColorVar = color(d, "startColorVariance");
    _endColor = color(d, "finishColor");
    _endColorVar = color(d, "finishColorVariance");
    _blend = blendFrom(wholeIn(num(d, "blendFuncSource", 770), 0, 0xFFFF, 770),
                       wholeIn(num(d, "blendFuncDestination", 771), 0, 0xFFFF, 771));
    // Emitting the full count over one average lifespan keeps the system near its cap: 100
    // particles living 2 seconds give 50 a second. The floor of 0.001 avoids dividing by a zero
    // life.
    _emissionRate = _totalParticles > 0 ? float(_totalParticles) / std::max(_life, 0.001f) : 0.f;

    std::string tex = str(d, "textureFileName");
    Texture2D* t = nullptr;
    // The name is checked before it is joined to the directory. A refused name is not looked up at
    // all, so the system runs without a texture.
    if (!tex.empty() && !isInsideName(tex)) {
        logLevel(LogLevel::Warn, "engine", "particle file %s: texture name refused: %s", name.c_str(),
                 tex.c_str());
    } else if (!tex.empty()) {
        std::string beside = dir.empty() ? tex : dir + "/" + tex;
        // With an error code, exists reports failure as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(beside, ec)) t = TextureCache::getInstance()->addImage(beside);
        // If nothing loads from beside the plist, the bare name is left to the texture cache to
        // find.
        if (!t) t = TextureCache::getInstance()->addImage(tex);
    }
    if (!t && !str(d, "textureImageData").empty())
        logLevel(LogLevel::Info, "engine", "particle file %s: embedded texture data is not used",
                 name.c_str());
    if (!t)
        logLevel(LogLevel::Warn, "engine", "particle file %s: no texture; particles are not drawn",
                 name.c_str());
    setTexture(t);
    // Must follow setTotalParticles, because the system becomes active only with a count above
    // zero.
    resetSystem();
    return true;
}

// Shrinking drops particles from the end of the list at once. Reserving the full cap means
// addParticle does not reallocate while update emits. The emission rate is not recomputed here.
void ParticleSystem::setTotalParticles(int n) {
    _totalParticles = std::clamp(n, 0, kMaxParticlesCap);
    if (int(_particles.size()) > _totalParticles) _particles.resize(std::size_t(_totalParticles));
    _particles.reserve(std::size_t(_totalParticles));
}

// Null is accepted: the particles still live and move, but draw returns early.
void ParticleSystem::setTexture(Texture2D* t) {
    if (t == _texture.get()) return;
    _texture.reset(t);
}

// Ends emission only; living particles go on ageing in update until they expire. Use resetSystem
// to clear them and start over.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = _totalParticles > 0;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Leaves the particles in place, so they are frozen rather than lost while the node is off the
// stage.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Rolls one particle. The random calls form a sequence, so adding, removing or reordering one
// changes the particles that follow for a given seed.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, _life + _lifeVar * rand11());
    p.pos = {_sourcePosition.x + _posVar.x * rand11(), _sourcePosition.y + _posVar.y * rand11()};
    // Fixed draw order keeps runs with one seed identical.
    Color4F s{clamp01(_startColor.r + _startColorVar.r * rand11()),
              clamp01(_startColor.g + _startColorVar.g * rand11()),
              clamp01(_startColor.b + _startColorVar.b * rand11()),
              clamp01(_startColor.a + _startColorVar.a * rand11())};
    Color4F e{
        clamp01(_endColor.r + _endColorVar.r * rand11()), clamp01(_endColor.g + _endColorVar.g * rand11()),
        clamp01(_endColor.b + _endColorVar.b * rand11()), clamp01(_endColor.a + _endColorVar.a * rand11())};
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = s;
    // Changes are stored per second: red going from 0.2 to 0.8 over 2 seconds gives 0.3.
    p.deltaColor = {(e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl};
    float startSize = std::max(0.f, _startSize + _startSizeVar * rand11());
    p.size = startSize;
    // The marker value means the size stays constant, and in that case no random number is drawn
    // for the end size.
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        float endSize = std::max(0.f, _endSize + _endSizeVar * rand11());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startA = _startSpin + _startSpinVar * rand11();
    float endA = _endSpin + _endSpinVar * rand11();
    p.rotation = startA;
    p.deltaRotation = (endA - startA) / ttl;

    Node* parent = getParent();
    // Records where the emitter was at birth: in world space for FREE, in the parent's space for
    // RELATIVE. GROUPED needs no origin because its particles move with the node.
    if (_positionType == PositionType::FREE) {
        p.origin = ((parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY) *
                    getNodeToParentTransform())
                       .apply({0, 0});
    } else if (_positionType == PositionType::RELATIVE) {
        p.origin = getNodeToParentTransform().apply({0, 0});
    }

    float a = degToRad(_angle + _angleVar * rand11());
    if (_mode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * rand11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * rand11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * rand11();
        // Rotation is in clockwise degrees while atan2 gives counter-clockwise radians, hence the
        // sign. Flying straight up gives -90, which draw negates again so the image's x axis
        // points up. It replaces the start spin, but deltaRotation still applies afterwards.
        if (_rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 57.29577951f;
    } else {
        float startRadius = _startRadius + _startRadiusVar * rand11();
        float endRadius = _endRadius + _endRadiusVar * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Despite the field's name the value is stored in radians per second, matching p.angle.
        p.degreesPerSecond = degToRad(_rotatePerSecond + _rotatePerSecondVar * rand11());
    }
    _particles.push_back(p);
}

// Emits first, then advances the whole list, so a new particle is already aged by dt in the step
// that creates it.
void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        // Seconds between two particles. At 50 a second this is 0.02, so a step of 0.05 emits two
        // and carries 0.01 over to the next step.
        float rate = 1.f / _emissionRate;
        // Time is not collected while the list is full, so a long full spell does not end in a
        // burst.
        if (int(_particles.size()) < _totalParticles) _emitCounter += dt;
        while (int(_particles.size()) < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this step. Removal is cheap but does not preserve draw order.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly at the emitter's origin has no outward direction; radial then
            // stays zero and only gravity acts on it.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity changes before position, so the new speed counts in the same step: from
            // rest with gravity -100 and dt 0.1, the speed becomes -10 and the particle moves by
            // -1.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, replacing the one rolled at birth.
            // Angle 0 with radius 50 lies 50 units to the left of the source.
            p.pos = _sourcePosition + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Waits for the last particle to fade out after emission has ended. An auto-removing system
    // that never emitted, such as one whose file failed to load, meets this on its first update.
    if (!_active && _particles.empty() && _autoRemove && getParent()) {
        unscheduleUpdate();
        // Keep this node alive until the frame's pool drain: we are inside its own update.
        RefPtr<ParticleSystem> keep(this);
        removeFromParentAndCleanup(true);
        keep.detach()->autorelease();
    }
}

// Maps a particle's offset (emitter units) to the world; `parentToWorld` serves RELATIVE.
AffineTransform ParticleSystem::particleBase(const AffineTransform& m, const AffineTransform& parentToWorld,
                                             const Particle& p) const {
    if (_positionType == PositionType::GROUPED) return m;
    if (_positionType == PositionType::FREE) {
        // Takes scale and rotation from the node as it is now but the place from birth. An
        // unscaled particle at offset (10, 0), born with the emitter at (100, 50), shows at (110,
        // 50) even after the emitter moves away.
        AffineTransform base = m;
        base.tx = p.origin.x;
        base.ty = p.origin.y;
        return base;
    }
    // The same swap one level down: the node's own movement is ignored, while movement of its
    // parent still carries the particles along.
    AffineTransform n = getNodeToParentTransform();
    n.tx = p.origin.x;
    n.ty = p.origin.y;
    return parentToWorld * n;
}

std::vector<Vec2> ParticleSystem::getParticleWorldPositions() const {
    Node* parent = getParent();
    AffineTransform m =
        (parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY) * getNodeToParentTransform();
    std::vector<Vec2> out;
    AffineTransform parentToWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    for (const auto& p : _particles) out.push_back(particleBase(m, parentToWorld, p).apply(p.pos));
    return out;
}

void ParticleSystem::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    if (_particles.empty() || !_texture || opacity == 0) return;
    _verts.clear();
    _indices.clear();
    // m is the parent's transform times the node's own, so multiplying by the inverse of the
    // latter recovers the parent's. RELATIVE alone uses the result.
    AffineTransform parentToWorld = m * getNodeToParentTransform().inverse();
    for (const auto& p : _particles) {
        AffineTransform base = particleBase(m, parentToWorld, p);
        float h = p.size / 2;
        // Negated because particle rotation is clockwise and the corner formula below turns
        // counter-clockwise.
        float rad = -degToRad(p.rotation);
        float cs = std::cos(rad), sn = std::sin(rad);
        Color4F c = p.color;
        // Fades the copy, so the node's opacity does not build up in the particle's own colour
        // from frame to frame.
        c.a *= float(opacity) / 255.f;
        Color4B col = c.toColor4B();
        // Corners top-left, top-right, bottom-right, bottom-left with texture (0,0) at top-left.
        const float corner[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {h, -h, 1, 1}, {-h, -h, 0, 1}};
        int first = int(_verts.size());
        for (const auto& k : corner) {
            Vec2 local(p.pos.x + k[0] * cs - k[1] * sn, p.pos.y + k[0] * sn + k[1] * cs);
            Vec2 w = base.apply(local);
            _verts.push_back({w.x, w.y, col, k[2], k[3]});
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The offset makes the second
        // particle use 4, 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + i);
    }
    r.drawTriangles(_texture.get(), _verts.data(), int(_verts.size()), _indices.data(), int(_indices.size()),
                    _blend);
}

}  // namespace eng
