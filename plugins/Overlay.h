#pragma once
// The layer the plug-ins draw above every scene (banner strip, simulated videos,
// leaderboard): the director's notification node, made on first use.
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Label.h"

namespace plugin {

eng::Node* overlayRoot();
// A plain label in a font every desktop has; null when no font can be opened.
eng::Label* overlayLabel(const std::string& text, float size);

}  // namespace plugin
