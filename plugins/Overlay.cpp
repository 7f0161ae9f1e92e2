#include "plugins/Overlay.h"

#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"

namespace plugin {

eng::Node* overlayRoot() {
    auto* d = eng::Director::getInstance();
    if (eng::Node* n = d->getNotificationNode()) return n;
    eng::Node* n = eng::Node::create();
    d->setNotificationNode(n);
    return n;
}

eng::Label* overlayLabel(const std::string& text, float size) {
    static const char* const kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* f : kFonts) {
        if (!eng::FileUtils::getInstance()->isFileExist(f)) continue;
        if (auto* l = eng::Label::createWithTTF(text, f, size)) {
            l->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            return l;
        }
    }
    return nullptr;
}

}  // namespace plugin
