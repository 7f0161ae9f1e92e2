#pragma once
// The layer the plug-ins draw above every scene (banner strip, simulated videos,
// leaderboard): the director's notification node, made on first use.
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace plugin {

eng::Node* overlayRoot();
// A label in the game's display font, else a font every desktop has; null when no font
// can be opened.
eng::Label* overlayLabel(const std::string& text, float size);
// A rounded box of `size` points (a circle when the radius is half the side), drawn at the
// window's pixel scale, optionally with a border inside its edge. Anchored at its middle.
eng::Sprite* overlayShape(eng::Size size, float radius, eng::Color4B fill, eng::Color4B border = {},
                          float borderWidth = 0);

// A short note in a rounded box at the foot of the screen, named `name`; it takes no touch
// and fades by itself after about two seconds. A new one of the same name replaces it.
void overlayNotice(const std::string& name, const std::string& text);

// A "play" triangle pointing right, `height` points tall, its middle at its centroid.
eng::Sprite* overlayPlayMark(float height, eng::Color4B fill);

}  // namespace plugin
