/*
 * Converts between design coordinates, CSS pixels and window points. Everything is computed from
 * the current window size on each call, so results should not be kept across a resize.
 */
#include "ui/PhoneLayout.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "model/Options.h"
#include "platform/BridgeClass.h"
#include "ui/UiHelpers.h"

namespace phone {

namespace {
eng::Size window() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

float cssPx() { return window().width / kCssWidth; }

float minTarget() { return kMinTargetCss * cssPx(); }

float designFont(float css) { return css * cssPx() / horizontalRatio(); }

float fitScale() {
    // The tighter side decides: a 1080 x 1920 window gives min(1.406, 1.875) = 1.406.
    const eng::Size w = window();
    return std::min(w.width / 768.f, w.height / 1024.f);
}

float fromTop(float designY) { return window().height - (1024 - designY) * horizontalRatio(); }

float fromBottom(float designY) { return BridgeClass::bottomBannerHeight() + designY * horizontalRatio(); }

float band(float designY, float low, float high) {
    // An empty or reversed band would divide by zero or flip, so plain vertical scaling is used.
    if (high <= low) return designY * verticalRatio();
    const float a = fromBottom(low), b = fromTop(high);
    return a + (designY - low) / (high - low) * (b - a);
}

eng::Rect grownTo(const eng::Rect& box, float side) {
    const float w = std::max(box.size.width, side), h = std::max(box.size.height, side);
    return {box.getMidX() - w / 2, box.getMidY() - h / 2, w, h};
}

eng::Rect touchBox(const eng::Node* node) {
    if (!node) return {};
    const eng::Rect box = node->getBoundingBox();
    // A node at scale 0 (not in yet) takes no taps, however small the least area is.
    if (box.isEmpty()) return box;
    float scale = 1;
    for (const eng::Node* p = node->getParent(); p; p = p->getParent()) scale *= p->getScaleX();
    // The box is in the parent's space, so the ancestors' scale is divided out: under a parent at
    // 0.5, a least side of 94 becomes 188.
    return grownTo(box, scale > 0 ? minTarget() / scale : minTarget());
}

float handedX(float designX) { return options::leftHanded() ? 768 - designX : designX; }

}  // namespace phone
