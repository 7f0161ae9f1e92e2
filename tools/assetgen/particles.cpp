/*
 * Holds the particle designs, writes them out as property lists and registers recipes for the
 * small textures they use. writeParticle finds a design by file name in the table from emitters,
 * plist turns it into text, and the text goes to the path it was given. particleTexture consults
 * the same table to tell which image a design needs. The table is rebuilt on each call, so threads
 * share no state here. addParticleTextures covers the textures named in the table except coin.png.
 */
#include "particles.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "style.h"

namespace assetgen {
namespace {

// Channels run from 0 to 1. The same type holds colour variances, where each channel is the
// possible deviation either way.
struct Rgba {
    double r, g, b, a;
};

// The fields of a cocos-style Particle Designer file.
struct Emitter {
    // The defaults in this struct apply to whatever a design leaves unset, and plist writes them
    // out too, so changing one alters each design that relies on it.
    std::string texture;
    int maxParticles = 50;
    double duration = -1;  // -1: runs until stopped
    int emitterType = 0;   // 0 gravity, 1 radius
    // Degrees, counter-clockwise from the right: 90 sends particles up, 270 down. As with the
    // other Var fields, a particle gets the base value plus or minus a random share of the
    // variance.
    double angle = 90, angleVar = 0;
    double speed = 100, speedVar = 0;
    // Gravity, speed and the accelerations act in gravity mode (emitterType 0). Positive y is up,
    // so a negative gravityY pulls down.
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    double life = 1, lifeVar = 0;
    // Half the spread around the source: 420 gives a strip 840 wide.
    double posVarX = 0, posVarY = 0;
    double startSize = 32, startSizeVar = 0, finishSize = 0, finishSizeVar = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    Rgba start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    int blendSrc = 770, blendDst = 771;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    // The radius and rotation fields act only when emitterType is 1. A particle then moves from
    // maxRadius to minRadius over its life while it turns around the source.
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    double rotatePerSecond = 0, rotatePerSecondVar = 0;
};

// With the alpha-weighted source this adds light to what lies behind, so overlapping particles
// brighten. The glowing designs use it; snow, coins and confetti keep the normal blend to look
// solid.
const int kAdditive = 1;  // GL_ONE as destination

// The keys must match the manifest's particle names letter for letter, odd spellings included,
// because writeParticle looks them up unchanged.
std::map<std::string, Emitter> emitters() {
    std::map<std::string, Emitter> m;
    {  // Antarctic backdrop: flakes drifting down across the screen.
        Emitter e;
        e.texture = "particle_snow.png";
        e.maxParticles = 70;
        e.angle = 270, e.angleVar = 12, e.speed = 55, e.speedVar = 20, e.gravityX = 6, e.gravityY = -6;
        // The long life carries a flake across the screen: at speed 55 with gravity -6 it falls
        // about 55 * 16 + 3 * 256 = 1648 units, and gravityX moves it some 768 sideways. A shorter
        // life would let flakes vanish higher up.
        e.life = 16, e.lifeVar = 3, e.posVarX = 420;
        e.startSize = 20, e.startSizeVar = 10, e.finishSize = 14, e.finishSizeVar = 6;
        e.rotStartVar = 180, e.rotEnd = 120, e.rotEndVar = 180;
        e.start = {1, 1, 1, 0.9}, e.finish = {1, 1, 1, 0.35};
        m["bgParticle1.plist"] = e;
    }
    {  // Other backdrops: soft motes of light floating down.
        Emitter e;
        e.texture = "particle_soft.png";
        e.maxParticles = 45;
        e.angle = 270, e.angleVar = 20, e.speed = 40, e.speedVar = 15;
        e.life = 18, e.lifeVar = 4, e.posVarX = 420;
        e.startSize = 44, e.startSizeVar = 26, e.finishSize = 20, e.finishSizeVar = 10;
        // The variances reach exactly 1 at the top (0.97 + 0.03 and 0.85 + 0.15), so motes range
        // from warm yellow to white.
        e.start = {1, 0.97, 0.85, 0.35}, e.startVar = {0, 0.03, 0.15, 0.1}, e.finish = {1, 1, 1, 0};
        e.blendDst = kAdditive;
        m["bgParticle.plist"] = e;
    }
    {  // Level list: steady snowfall.
        Emitter e;
        e.texture = "particle_snow.png";
        e.maxParticles = 110;
        // Falls faster than the bgParticle1 flakes, so a life of 14 is enough for about 80 * 14 +
        // 2.5 * 196 = 1610 units.
        e.angle = 270, e.angleVar = 10, e.speed = 80, e.speedVar = 30, e.gravityY = -5;
        e.life = 14, e.lifeVar = 2, e.posVarX = 420;
        e.startSize = 22, e.startSizeVar = 12, e.finishSize = 16, e.finishSizeVar = 8;
        e.rotStartVar = 180, e.rotEnd = 180, e.rotEndVar = 180;
        e.start = {1, 1, 1, 0.95}, e.finish = {1, 1, 1, 0.5};
        m["snow.plist"] = e;
    }
    {  // Chest: golden sparkles rising around it.
        Emitter e;
        e.texture = "particle_star.png";
        e.maxParticles = 40;
        // duration keeps its default of -1, so the sparkles continue until stopped. The positive
        // gravityY speeds up their rise.
        e.angle = 90, e.angleVar = 40, e.speed = 30, e.speedVar = 15, e.gravityY = 10;
        e.life = 1.6, e.lifeVar = 0.5, e.posVarX = 120, e.posVarY = 80;
        e.startSize = 44, e.startSizeVar = 18, e.finishSize = 0;
        e.rotStartVar = 90, e.rotEnd = 90, e.rotEndVar = 90;
        e.start = {1, 0.86, 0.35, 0.95}, e.finish = {1, 1, 0.8, 0};
        e.blendDst = kAdditive;
        m["magicGlow.plist"] = e;
    }
    {  // A fountain of coins.
        Emitter e;
        e.texture = "coin.png";
        e.maxParticles = 40;
        e.duration = 0.25;
        // A coin shot straight up at 520 against 950 peaks after about 0.55 seconds, some 142
        // units up, and ends its 1.3 seconds about 127 units below the start. Changing speed,
        // gravity or life alone changes that arc.
        e.angle = 90, e.angleVar = 55, e.speed = 520, e.speedVar = 140, e.gravityY = -950;
        e.life = 1.3, e.lifeVar = 0.3;
        e.startSize = 40, e.startSizeVar = 8, e.finishSize = 34, e.finishSizeVar = 6;
        e.rotStartVar = 40, e.rotEnd = 0, e.rotEndVar = 360;
        e.start = {1, 1, 1, 1}, e.finish = {1, 1, 1, 0.6};
        m["coin_plist.plist"] = e;
    }
    {  // A found letter box: a quick burst of stars.
        Emitter e;
        e.texture = "particle_star.png";
        e.maxParticles = 16;
        e.duration = 0.1;
        // A variance of 180 covers the full circle, so the stars fly out in all directions before
        // gravity bends them down.
        e.angle = 90, e.angleVar = 180, e.speed = 190, e.speedVar = 60, e.gravityY = -220;
        e.life = 0.6, e.lifeVar = 0.2;
        e.startSize = 28, e.startSizeVar = 8, e.finishSize = 4;
        e.start = {1, 0.95, 0.6, 1}, e.startVar = {0, 0.05, 0.3, 0}, e.finish = {1, 1, 1, 0};
        e.blendDst = kAdditive;
        m["wordDone.plist"] = e;
    }
    {  // Level solved: confetti thrown over the screen.
        Emitter e;
        e.texture = "particle_confetti.png";
        e.maxParticles = 200;
        e.duration = 0.3;
        e.angle = 90, e.angleVar = 180, e.speed = 620, e.speedVar = 220, e.gravityY = -520;
        e.life = 2.2, e.lifeVar = 0.6;
        e.startSize = 26, e.startSizeVar = 8, e.finishSize = 22, e.finishSizeVar = 8;
        e.rotStartVar = 180, e.rotEnd = 360, e.rotEndVar = 360;
        // Each colour channel varies on its own between 0.2 and 1, which gives the white confetti
        // texture its mixed colours. Alpha has no variance at either end, so the pieces start
        // opaque and fade out fully.
        e.start = {0.6, 0.6, 0.6, 1}, e.startVar = {0.4, 0.4, 0.4, 0}, e.finish = {0.6, 0.6, 0.6, 0.0},
        e.finishVar = {0.4, 0.4, 0.4, 0};
        m["gameComplite.plist"] = e;
    }
    {  // A revealed hint: a glittering puff.
        Emitter e;
        e.texture = "particle_spark.png";
        e.maxParticles = 30;
        e.duration = 0.15;
        e.angle = 90, e.angleVar = 180, e.speed = 130, e.speedVar = 50;
        // Negative values pull back toward the source. A spark leaving at 130 has slowed to about
        // 130 - 80 * 0.8 = 66 when its life ends, so the puff stays compact.
        e.radialAccel = -80;
        e.life = 0.8, e.lifeVar = 0.3, e.posVarX = 20, e.posVarY = 10;
        e.startSize = 34, e.startSizeVar = 12, e.finishSize = 6;
        e.start = {1, 0.9, 0.45, 1}, e.finish = {1, 1, 1, 0};
        e.blendDst = kAdditive;
        m["box.plist"] = e;
    }
    {  // Sudoku solved: a shower of sparkles over the board.
        Emitter e;
        e.texture = "particle_star.png";
        e.maxParticles = 150;
        e.duration = 1.0;
        e.angle = 90, e.angleVar = 180, e.speed = 70, e.speedVar = 40, e.gravityY = -40;
        // Spreads the sources over a 600 x 600 square instead of one point, so that the sparkles
        // cover an area.
        e.life = 1.6, e.lifeVar = 0.6, e.posVarX = 300, e.posVarY = 300;
        e.startSize = 52, e.startSizeVar = 20, e.finishSize = 0;
        e.rotStartVar = 180, e.rotEnd = 180, e.rotEndVar = 90;
        e.start = {1, 0.95, 0.65, 1}, e.startVar = {0, 0.05, 0.3, 0}, e.finish = {1, 1, 1, 0};
        e.blendDst = kAdditive;
        m["bling-hd.plist"] = e;
    }
    {  // The current region on the map: sparkles circling its marker.
        Emitter e;
        e.texture = "particle_spark.png";
        // Radius mode: particles start about 48 from the centre and spiral in to 8, turning 140 *
        // 1.5 = 210 degrees on the way. The angle variance of 180 lets them start anywhere on the
        // circle. Speed and gravity have no effect in this mode.
        e.emitterType = 1;
        e.maxParticles = 30;
        e.life = 1.5, e.lifeVar = 0.3;
        e.maxRadius = 48, e.maxRadiusVar = 6, e.minRadius = 8;
        e.rotatePerSecond = 140, e.rotatePerSecondVar = 20;
        e.angle = 90, e.angleVar = 180;
        e.startSize = 22, e.startSizeVar = 6, e.finishSize = 6;
        e.start = {1, 0.9, 0.4, 1}, e.finish = {1, 1, 0.9, 0};
        e.blendDst = kAdditive;
        m["currentLevelPartical.plist"] = e;
    }
    return m;
}

// The overloads pick the plist tag from the C++ type of the value, so changing a field from double
// to int also changes what is written. Four significant digits are kept: 0.35 stays 0.35, but
// 123456 would become 1.235e+05.
void key(std::ostringstream& o, const char* k, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    o << "\t<key>" << k << "</key>\n\t<real>" << buf << "</real>\n";
}
void key(std::ostringstream& o, const char* k, int v) {
    o << "\t<key>" << k << "</key>\n\t<integer>" << v << "</integer>\n";
}
// The text is inserted without XML escaping, so design and texture names must not contain & or <.
void key(std::ostringstream& o, const char* k, const std::string& v) {
    o << "\t<key>" << k << "</key>\n\t<string>" << v << "</string>\n";
}

std::string plist(const std::string& name, const Emitter& e) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    // Order does not matter in a plist dictionary, but the spelling of each key does, as a loader
    // finds the values by it. A new Emitter field has no effect until it gets a line here.
    key(o, "angle", e.angle);
    key(o, "angleVariance", e.angleVar);
    key(o, "blendFuncDestination", e.blendDst);
    key(o, "blendFuncSource", e.blendSrc);
    // Cuts off the six characters of .plist, which all keys in the table end with: snow.plist
    // becomes snow.
    key(o, "configName", name.substr(0, name.size() - 6));
    key(o, "duration", e.duration);
    key(o, "emitterType", e.emitterType);
    key(o, "finishColorAlpha", e.finish.a);
    key(o, "finishColorBlue", e.finish.b);
    key(o, "finishColorGreen", e.finish.g);
    key(o, "finishColorRed", e.finish.r);
    key(o, "finishColorVarianceAlpha", e.finishVar.a);
    key(o, "finishColorVarianceBlue", e.finishVar.b);
    key(o, "finishColorVarianceGreen", e.finishVar.g);
    key(o, "finishColorVarianceRed", e.finishVar.r);
    key(o, "finishParticleSize", e.finishSize);
    key(o, "finishParticleSizeVariance", e.finishSizeVar);
    key(o, "gravityx", e.gravityX);
    key(o, "gravityy", e.gravityY);
    key(o, "maxParticles", e.maxParticles);
    key(o, "maxRadius", e.maxRadius);
    key(o, "maxRadiusVariance", e.maxRadiusVar);
    key(o, "minRadius", e.minRadius);
    key(o, "minRadiusVariance", e.minRadiusVar);
    key(o, "particleLifespan", e.life);
    key(o, "particleLifespanVariance", e.lifeVar);
    key(o, "radialAccelVariance", e.radialAccelVar);
    key(o, "radialAcceleration", e.radialAccel);
    key(o, "rotatePerSecond", e.rotatePerSecond);
    key(o, "rotatePerSecondVariance", e.rotatePerSecondVar);
    key(o, "rotationEnd", e.rotEnd);
    key(o, "rotationEndVariance", e.rotEndVar);
    key(o, "rotationStart", e.rotStart);
    key(o, "rotationStartVariance", e.rotStartVar);
    key(o, "sourcePositionVariancex", e.posVarX);
    key(o, "sourcePositionVariancey", e.posVarY);
    // Written as 0.0 because a plain 0 would choose the integer overload.
    key(o, "sourcePositionx", 0.0);
    key(o, "sourcePositiony", 0.0);
    key(o, "speed", e.speed);
    key(o, "speedVariance", e.speedVar);
    key(o, "startColorAlpha", e.start.a);
    key(o, "startColorBlue", e.start.b);
    key(o, "startColorGreen", e.start.g);
    key(o, "startColorRed", e.start.r);
    key(o, "startColorVarianceAlpha", e.startVar.a);
    key(o, "startColorVarianceBlue", e.startVar.b);
    key(o, "startColorVarianceGreen", e.startVar.g);
    key(o, "startColorVarianceRed", e.startVar.r);
    key(o, "startParticleSize", e.startSize);
    key(o, "startParticleSizeVariance", e.startSizeVar);
    key(o, "tangentialAccelVariance", e.tangentialAccelVar);
    key(o, "tangentialAcceleration", e.tangentialAccel);
    key(o, "textureFileName", e.texture);
    o << "</dict>\n</plist>\n";
    return o.str();
}

}  // namespace

// Returns an empty string for an unknown name. The result is a copy, since the table is local and
// gone after the return.
std::string particleTexture(const std::string& name) {
    auto m = emitters();
    auto it = m.find(name);
    return it == m.end() ? "" : it->second.texture;
}

bool writeParticle(const std::string& name, const std::string& path, std::string& error) {
    auto m = emitters();
    auto it = m.find(name);
    // Tested before the file is opened, so an unknown name leaves no empty file behind.
    if (it == m.end()) {
        error = "no particle design for " + name;
        return false;
    }
    std::ofstream f(path, std::ios::binary);
    f << plist(name, it->second);
    // A failed open ends up here as well: the stream keeps its error state and the output above
    // does nothing.
    if (!f.good()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// These recipes paint in white so that a design's start and finish colours can tint them. The
// round ones take their radius from the width alone and therefore expect a square canvas.
void addParticleTextures(const Register& add) {
    add("particle_soft.png", [](Canvas& c, const Item&) {
        double r = c.w() / 2.0;
        // The alpha drops to 0 exactly at the circle's edge, so no outline shows.
        circle(c.cr(), r, r, r);
        radialFill(c.cr(), r, r, r, Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
        cairo_fill(c.cr());
    });
    add("particle_star.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        // The faint halo has to be filled first, because the star is painted over it.
        circle(cr, r, r, r);
        radialFill(cr, r, r, r, Color{1, 1, 1, 0.55}, Color{1, 1, 1, 0});
        cairo_fill(cr);
        // The small inner radius makes four long, thin spikes. On a 64 pixel canvas r is 32, so
        // the tips reach about 31.4 from the centre and the notches about 5.1.
        star(cr, r, r, r * 0.98, r * 0.16, 4);
        radialFill(cr, r, r, r, Color{1, 1, 1, 1}, Color{1, 1, 1, 0.4});
        cairo_fill(cr);
    });
    add("particle_snow.png", [](Canvas& c, const Item&) {
        cairo_t* cr = c.cr();
        double r = c.w() / 2.0;
        circle(cr, r, r, r);
        radialFill(cr, r, r, r, Color{1, 1, 1, 0.35}, Color{1, 1, 1, 0});
        cairo_fill(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // A fixed width in pixels: unlike the arms, it does not grow with the canvas.
        cairo_set_line_width(cr, 2.4);
        setColor(cr, Color{1, 1, 1, 1});
        for (int k = 0; k < 6; ++k) {
            // Six arms 60 degrees apart. With r = 32 an arm is 27.2 long, and from its point at 16
            // two twigs of 9.6 branch off at 0.7 radians, about 40 degrees, to either side.
            double a = k * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
            cairo_move_to(cr, r, r);
            cairo_line_to(cr, r + ca * r * 0.85, r + sa * r * 0.85);
            for (int side = -1; side <= 1; side += 2) {
                double bx = r + ca * r * 0.5, by = r + sa * r * 0.5;
                double b2 = a + side * 0.7;
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(b2) * r * 0.3, by + std::sin(b2) * r * 0.3);
            }
        }
        // All arms and twigs form one path and are stroked together, so the places where they
        // cross are not painted twice.
        cairo_stroke(cr);
    });
    add("particle_spark.png", [](Canvas& c, const Item&) {
        double r = c.w() / 2.0;
        circle(c.cr(), r, r, r);
        // Built by hand because the spark needs three stops, while radialFill takes two colours.
        // Alpha stays near full up to a quarter of the radius and then fades to 0, which gives a
        // bright core.
        cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(c.cr(), p);
        cairo_fill(c.cr());
        // cairo_set_source holds its own reference, so this one must be released here or the
        // pattern would leak.
        cairo_pattern_destroy(p);
    });
    add("particle_confetti.png", [](Canvas& c, const Item&) {
        // The margins turn a square canvas into a flat strip: 32 x 32 leaves 26 x 18. The canvas
        // must be wider than 6 and higher than 14 pixels for anything to remain.
        roundRect(c.cr(), 3, 7, c.w() - 6, c.h() - 14, 3);
        setColor(c.cr(), pal::white);
        cairo_fill(c.cr());
    });
}

}  // namespace assetgen
