/*
 * Declares a particle emitter node that keeps three things together: the settings read or set from
 * outside, the vector of living particles, and the vertex and index buffers used for drawing. The
 * inline setters only store into the emitter's own fields and clamp nothing, so they leave
 * particles already in the vector as they are. The node hooks onEnter, onExit, update and draw tie
 * the system to the scene's life cycle. Emission has its own flag, apart from the number of
 * particles still alive, and the position type decides which space a living particle stays
 * attached to.
 */
#pragma once
// Particle emitter read from Particle Designer .plist files; every particle is a
// textured quad and the whole system is one triangle batch.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/Texture2D.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // Chooses between the two groups of motion settings further down. Both groups keep their
    // values whichever mode is set, because setEmitterMode only stores the choice.
    enum class Mode { GRAVITY, RADIUS };
    // FREE: particles stay where they were emitted in the world. RELATIVE: they keep
    // their place in the emitter's parent (follow the parent, not the emitter's own
    // moves). GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    // Marks a system with no set end and is the default of _duration. A real length can't be
    // negative, so zero stays usable as an ordinary duration.
    static constexpr float DURATION_INFINITY = -1;
    // Marker for _endSize and its default. It has the same value as DURATION_INFINITY but a
    // separate meaning, and it must be tested for before the end size is used as a number.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;

    // A missing or damaged file logs a line and gives a valid system that emits nothing.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;
    // Nothing to set up here, since the field initialisers below already form a complete system.
    // With a cap of 0 such a system counts as full at once, because isFull compares 0 >= 0.
    bool init() override { return true; }
    bool initWithFile(const std::string& plistFile);
    // `xml` is the plist text; `dir` is where its texture is looked for first.
    bool initWithPlistData(const std::string& xml, const std::string& dir, const std::string& name = "plist");

    // Emission
    void stopSystem();
    void resetSystem();
    // Reports the emission flag alone. Particles may still be alive when it is false, so check
    // getParticleCount as well before treating the effect as over.
    bool isActive() const { return _active; }
    // Uses >= and not ==, so a count above the cap still reads as full: 50 living particles
    // against a cap of 30 leave no room.
    bool isFull() const { return int(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    void setAutoRemoveOnFinish(bool r) { _autoRemove = r; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    void setDuration(float d) { _duration = d; }
    float getDuration() const { return _duration; }
    void setEmissionRate(float r) { _emissionRate = r; }
    float getEmissionRate() const { return _emissionRate; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return _totalParticles; }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    void setEmitterMode(Mode m) { _mode = m; }
    Mode getEmitterMode() const { return _mode; }

    // Look
    void setTexture(Texture2D* t);
    // The pointer is borrowed: the system's RefPtr keeps the texture alive, and the result is null
    // while no texture is set.
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(BlendFunc b) { _blend = b; }
    BlendFunc getBlendFunc() const { return _blend; }
    // Replaces the whole blend function. Passing false selects plain alpha blending and does not
    // bring back a function set earlier through setBlendFunc.
    void setBlendAdditive(bool a) { _blend = a ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    void setStartSize(float s) { _startSize = s; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float s) { _startSizeVar = s; }
    void setEndSize(float s) { _endSize = s; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float s) { _endSizeVar = s; }
    void setStartSpin(float s) { _startSpin = s; }
    void setStartSpinVar(float s) { _startSpinVar = s; }
    void setEndSpin(float s) { _endSpin = s; }
    void setEndSpinVar(float s) { _endSpinVar = s; }

    // Shape of the emission
    void setLife(float l) { _life = l; }
    float getLife() const { return _life; }
    void setLifeVar(float l) { _lifeVar = l; }
    void setAngle(float a) { _angle = a; }
    float getAngle() const { return _angle; }
    void setAngleVar(float a) { _angleVar = a; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getPosVar() const { return _posVar; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    // Gravity mode
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float s) { _speed = s; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float s) { _speedVar = s; }
    void setRadialAccel(float a) { _radialAccel = a; }
    void setRadialAccelVar(float a) { _radialAccelVar = a; }
    void setTangentialAccel(float a) { _tangentialAccel = a; }
    void setTangentialAccelVar(float a) { _tangentialAccelVar = a; }
    void setRotationIsDir(bool r) { _rotationIsDir = r; }
    // Radius mode
    void setStartRadius(float r) { _startRadius = r; }
    void setStartRadiusVar(float r) { _startRadiusVar = r; }
    void setEndRadius(float r) { _endRadius = r; }
    void setEndRadiusVar(float r) { _endRadiusVar = r; }
    void setRotatePerSecond(float d) { _rotatePerSecond = d; }
    void setRotatePerSecondVar(float d) { _rotatePerSecondVar = d; }

    // World positions of the living particles' centres (tests, debugging).
    std::vector<Vec2> getParticleWorldPositions() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "ParticleSystem"; }

protected:
    friend struct Creation;
    ParticleSystem() = default;

private:
    // Each particle carries its own values and deltas and holds no link back to the emitter's
    // settings.
    struct Particle {
        Vec2 pos;     // offset from the emitter, in its own units
        Vec2 origin;  // emitter origin at emission: world (FREE) or parent space (RELATIVE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, timeToLive = 0;
        // State for both modes sits side by side, so the layout does not depend on the mode. The
        // two accelerations here match the gravity settings; the angle and radius fields below
        // match the radius settings.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    void addParticle();
    void makeEmpty();
    // Needs both matrices because the position types anchor a particle in different spaces: the
    // world, the parent or the emitter itself. The particle is passed for its origin, which is
    // stored in the space that its type calls for.
    AffineTransform particleBase(const AffineTransform& nodeToWorld, const AffineTransform& parentToWorld,
                                 const Particle& p) const;

    // Its size is the living count that getParticleCount and isFull report, so a dead particle
    // left in here would take up room under the cap.
    std::vector<Particle> _particles;
    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _active = true, _autoRemove = false;
    float _duration = DURATION_INFINITY, _elapsed = 0, _emitCounter = 0, _emissionRate = 0;
    int _totalParticles = 0;
    PositionType _positionType = PositionType::FREE;
    Mode _mode = Mode::GRAVITY;

    // The Var colours are written out as zeros, alpha included, so that no variation applies until
    // one is set.
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSize = 0, _startSizeVar = 0, _endSize = START_SIZE_EQUAL_TO_END_SIZE, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    float _life = 0, _lifeVar = 0, _angle = 0, _angleVar = 0;
    Vec2 _posVar, _sourcePosition;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0, _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0,
          _tangentialAccelVar = 0;
    bool _rotationIsDir = false;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0, _rotatePerSecond = 0,
          _rotatePerSecondVar = 0;

    // As members these outlive a draw call, so their capacity can be reused from frame to frame.
    // With shared corners a quad takes 4 vertices and 6 indices, so 100 particles need 400 and
    // 600.
    std::vector<Vertex> _verts;
    std::vector<int> _indices;
};

}  // namespace eng
