#pragma once
// The few helpers every screen builds with, and the design-space ratios.
// Layouts are written for a 768 x 1024 portrait design space.
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"

struct Ratios {
    float horizontal = 1, vertical = 1, mean = 1;
};
// For a window of that size (portrait: /768 and /1024; landscape: /1024 and /768).
Ratios ratiosFor(const eng::Size& window);
// For the running window; recomputed at each call.
float horizontalRatio();
float verticalRatio();
float meanRatio();
// A design point of a screen's own child, in window points.
eng::Vec2 designPoint(float x, float y);

constexpr const char* kClickSound = "btn_click.mp3";

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, const eng::Vec2& position, int tag,
                          int zOrder);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y);
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& font, float x, float y,
                        float fontSize, const eng::Color3B& color, int tag);
eng::Label* createLabelWithBMFont(eng::Node* parent, const std::string& text, const std::string& fnt, float x,
                                  float y, float fontSize, int tag);
// printf with one int: the numbered file names and the labels with a count.
std::string formatInt(const char* format, int value);
// A vertical scroll area the width of the design, standing at the foot of `parent`:
// `visibleHeight` of it shows, `innerHeight` scrolls (design units).
eng::ScrollView* createScrollList(eng::Node* parent, float visibleHeight, float innerHeight);
// Shrinks a bitmap-font label until its text fits on one line of its maximum line width, to no
// less than `minShare` of its size (a longer text wraps as before): a title banner holds one line.
void fitOnOneLine(eng::Label* label, float minShare = 0.6f);
// The particle system (an empty node where particles are not available).
eng::Node* AddParticle(eng::Node* parent, const std::string& plist, const eng::Vec2& position, bool stop,
                       bool removeWhenFinished, int zOrder);
// The tap effect: to 1.1 and back to 1.0 times the horizontal ratio, 0.25 s each.
void ScaleInOutEffectOnce(eng::Node* node);
// A popup leaving: a 0.5 s move to (0, y) eased back-in (or back-out), then removed; with
// reduced motion a 0.25 s fade where it stands instead.
eng::Action* popupExit(float y, bool easeIn = true);
// An entrance by a move of `by` in `seconds` eased back-out; with reduced motion the node
// is put where the move ends and fades in over that time.
void moveIn(eng::Node* node, const eng::Vec2& by, float seconds);
// A coin's (or a star's) flight along the curve; with reduced motion it shows where the
// curve ends and fades there in the same time.
eng::ActionInterval* flight(float seconds, const eng::BezierConfig& curve);
// min + (max - min) * r, r in [0, 1).
float fgRangeRand(float min, float max);
// Sound effects the game plays: no loop, pitch 1, pan 0, gain 1.
unsigned playEffect(const std::string& file);
