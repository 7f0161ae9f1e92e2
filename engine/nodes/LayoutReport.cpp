/*
 * Walks a scene tree in drawing order and lists its texts, images and tap targets as boxes in
 * window pixels, measured from the top left. The constructor reads the window, viewport and touch
 * state first, because the walk converts positions through them. walk() stores a node's world
 * transform, opacity and clip before addItems() turns that node into items, and add() cuts the
 * items to the clip. Targets can then be added by hand or switched off, and toJson() writes the
 * list in the order it was collected.
 */
#include "engine/nodes/LayoutReport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ImageButton.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"

namespace eng {

namespace {

// No first rectangle means no limit yet, so the second is returned whole. Rectangles that do not
// meet give a size of 0 rather than a negative one: spans 0..10 and 20..30 give x0 = 20, x1 = 10
// and width 0. An empty clip therefore stays empty through deeper lists.
std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->getMinX(), b.getMinX()), y0 = std::max(a->getMinY(), b.getMinY());
    float x1 = std::min(a->getMaxX(), b.getMaxX()), y1 = std::min(a->getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// Length of the node's vertical axis in the world: how tall its text is drawn.
float verticalScale(const AffineTransform& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

// Multiplies channel by channel with 255 as one, so white on either side leaves the other
// unchanged; 128 with 200 gives 25600 / 255 = 100. The text's alpha plays no part.
Color3B tint(const Color3B& node, const Color4B& text) {
    return {uint8_t(unsigned(node.r) * text.r / 255), uint8_t(unsigned(node.g) * text.g / 255),
            uint8_t(unsigned(node.b) * text.b / 255)};
}

// Two lower-case digits a channel, high half first, so small values keep their zero: (255, 128,
// 10) gives #ff800a.
std::string hex(const Color3B& c) {
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    for (uint8_t v : {c.r, c.g, c.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// Names come from texts the game shows, some from the web: well-formed UTF-8, short enough to read.
std::string readableName(const std::string& in) {
    constexpr std::size_t kMaxCodePoints = 80;
    std::string out;
    std::size_t points = 0, i = 0;
    while (i < in.size()) {
        // Tested before the next character is read, so a name of exactly 80 ends the loop without
        // an ellipsis. A replacement character counts as one of the 80.
        if (points == kMaxCodePoints) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        const auto c = static_cast<unsigned char>(in[i]);
        // Sequence length from the lead byte's top bits: 110 gives 2, 1110 gives 3, 11110 gives 4.
        // A stray continuation byte or any other lead gives 0, which is refused.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Checked before the loop below reads ahead, so a sequence cut off by the end of the
        // string is refused without reading past it.
        bool ok = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) >> 6) == 2;
        if (ok && len > 1) {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            unsigned cp = c & (0x7F >> len);
            // Each further byte adds six bits. For E2 80 A6 the mask 0x7F >> 3 keeps 2 from the
            // lead, then 2 becomes 0x80 and then 0x2026.
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
            // Smallest code point that needs each length, indexed by the length. C0 80 decodes to
            // 0, below the 0x80 that two bytes must reach, so it is refused.
            const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";  // the replacement character
            // Steps over one byte, not the claimed length, so a good character right after a
            // broken lead byte is kept.
            ++i;
        }
        ++points;
    }
    return out;
}

const char* kindName(LayoutItem::Kind k) {
    switch (k) {
        case LayoutItem::Kind::Text:
            return "text";
        case LayoutItem::Kind::Image:
            return "image";
        case LayoutItem::Kind::Target:
            return "target";
    }
    return "image";
}

}  // namespace

// Without a scene the list stays empty and the overlay is not walked either. The overlay comes
// second, so its items follow the scene's.
LayoutReport::LayoutReport(const Node* scene, const Node* overlay) {
    Director* d = Director::getInstance();
    _win = d->getWinSize();
    GLView* view = d->getOpenGLView();
    _window = view ? view->getFrameSize() : _win;
    _viewport = view ? view->getViewportRect() : Rect(0, 0, _win.width, _win.height);
    _touchOn = d->getEventDispatcher()->isEnabled();
    if (!scene) return;
    walk(scene, AffineTransform::IDENTITY, 255, std::nullopt);
    if (overlay) walk(overlay, AffineTransform::IDENTITY, 255, std::nullopt);
}

// Null for a node the walk did not reach, such as one below a node that is not drawn.
const LayoutReport::Seen* LayoutReport::seen(const Node* node) const {
    auto it = _seen.find(node);
    return it == _seen.end() ? nullptr : &it->second;
}

// Example: a 480x320 world in a 960x640 viewport at the origin doubles sizes; a box from y 100 to
// 150 gets its top at (320 - 150) * 2 = 340 and a height of 100.
Rect LayoutReport::toWindow(const AffineTransform& world, const Rect& local) const {
    Rect r = world.applyToRect(local);
    float sx = _win.width > 0 ? _viewport.size.width / _win.width : 1;
    float sy = _win.height > 0 ? _viewport.size.height / _win.height : 1;
    // World y runs up from the bottom; window pixels run down from the top.
    return {_viewport.origin.x + r.getMinX() * sx, _viewport.origin.y + (_win.height - r.getMaxY()) * sy,
            r.size.width * sx, r.size.height * sy};
}

// The node's own name wins; after that comes what tells it apart on screen: a label's text, then
// an image's path, then a general word.
std::string LayoutReport::nameOf(const Node* node) {
    if (!node) return "";
    if (!node->getName().empty()) return node->getName();
    if (auto* l = dynamic_cast<const Label*>(node)) return l->getString();
    if (auto* b = dynamic_cast<const ImageButton*>(node)) {
        if (Texture2D* t = b->getNormalTexture(); t && !t->getPath().empty()) return t->getPath();
        return "button";
    }
    const Sprite* s = dynamic_cast<const Sprite*>(node);
    // A progress timer is named after the sprite it shows; with none, it falls through to its
    // description.
    if (auto* p = dynamic_cast<const ProgressTimer*>(node)) s = p->getSprite();
    if (s) {
        if (!s->getFileName().empty()) return s->getFileName();
        if (Texture2D* t = s->getTexture(); t && !t->getPath().empty()) return t->getPath();
        return "sprite";
    }
    if (dynamic_cast<const LayerColor*>(node)) return "colour layer";
    return node->getDescription();
}

// Relies on the children being sorted by z order: those below 0 go before the node's own items,
// the rest after. A node that is not drawn takes its whole subtree out.
void LayoutReport::walk(const Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
                        std::optional<Rect> clip) {
    if (!node->isDrawn()) return;
    // A fade between screens draws the screen of its phase under its cover.
    if (auto* fade = dynamic_cast<const TransitionFade*>(node)) {
        const Scene* shown = fade->phase() == 0 ? fade->getOutScene() : fade->getInScene();
        if (shown) walk(shown, parentWorld, parentOpacity, clip);
    }
    AffineTransform world = parentWorld * node->getNodeToParentTransform();
    if (auto* b = dynamic_cast<const ImageButton*>(node);
        b && b->isHighlighted() && b->isPressedActionEnabled() && b->getZoomScale() != 0) {
        // Pressed, it grows about its centre (ImageButton::visit).
        float s = 1 + b->getZoomScale();
        float cx = node->getContentSize().width / 2, cy = node->getContentSize().height / 2;
        // The offset keeps the centre still: at width 100 and s = 1.1 it is 50 - 55 = -5, so the
        // edges go to -5 and 105.
        world = world * AffineTransform{s, 0, 0, s, cx - s * cx, cy - s * cy};
    }
    const auto op = static_cast<uint8_t>(unsigned(node->getOpacity()) * parentOpacity / 255);
    // Without cascading, children start again from full opacity, so they can be listed even under
    // a transparent parent.
    const uint8_t childOp = node->isCascadeOpacityEnabled() ? op : 255;
    Seen s{world, op, clip};
    // Stored before the children and addItems(), since a button looks up its parent's entry for
    // its tap box.
    _seen[node] = s;
    _order.push_back(node);
    // The node itself keeps the clip it was given; a scroll view's own box limits only what lies
    // inside it.
    std::optional<Rect> inner = clip;
    if (auto* sv = dynamic_cast<const ScrollView*>(node); sv && sv->isClippingEnabled())
        inner = intersect(
            clip, toWindow(world, Rect(0, 0, node->getContentSize().width, node->getContentSize().height)));
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walk(children[i], world, childOp, inner);
    addItems(node, s);
    for (; i < children.size(); ++i) walk(children[i], world, childOp, inner);
}

void LayoutReport::add(LayoutItem item, const std::optional<Rect>& clip) {
    if (clip) item.rect = *intersect(clip, item.rect);
    // A transform gone wrong (a scale of NaN or infinity) places nothing anywhere.
    const Rect& r = item.rect;
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height, item.fontPx})
        if (!std::isfinite(v) || std::fabs(v) > 1e9f) return;
    if (item.rect.isEmpty()) return;
    _items.push_back(std::move(item));
}

void LayoutReport::addItems(const Node* node, const Seen& s) {
    const Size& cs = node->getContentSize();
    const Rect box = toWindow(s.world, Rect(0, 0, cs.width, cs.height));
    // Particles are effects that come and go, not part of the layout.
    if (dynamic_cast<const ParticleSystem*>(node)) return;
    if (s.opacity > 0) {
        if (auto* l = dynamic_cast<const Label*>(node)) {
            if (l->getString().empty() || l->getTextColor().a == 0) return;
            LayoutItem t;
            t.kind = LayoutItem::Kind::Text;
            t.name = nameOf(node);
            t.rect = box;
            const float size = l->isBMFont() ? l->getBMFontSize() : l->getTTFFontSize();
            const float toPixels = _win.height > 0 ? _viewport.size.height / _win.height : 1;
            // A size of 24 at a vertical scale of 1.5 in a viewport twice the world's height gives
            // 72 pixels. Sideways stretching does not count.
            t.fontPx = size * verticalScale(s.world) * toPixels;
            t.hasColour = true;
            t.colour = tint(node->getColor(), l->getTextColor());
            add(std::move(t), s.clip);
        } else if (dynamic_cast<const Sprite*>(node) || dynamic_cast<const ProgressTimer*>(node) ||
                   dynamic_cast<const ImageButton*>(node)) {
            LayoutItem i;
            i.name = nameOf(node);
            i.rect = box;
            add(std::move(i), s.clip);
        } else if (dynamic_cast<const LayerColor*>(node)) {
            LayoutItem i;
            i.name = nameOf(node);
            i.rect = box;
            i.hasColour = true;
            i.colour = node->getColor();
            add(std::move(i), s.clip);
        }
    }
    // A button takes taps by its box in its parent, inside any clipping list (ImageButton::hitTest).
    if (auto* b = dynamic_cast<const ImageButton*>(node); b && s.opacity > 0) {
        // A visible button gives two items, its image and then this target. The target is placed
        // by the parent's transform, so the growth while pressed does not widen it. A root without
        // a parent uses the identity the walk started from.
        const Node* parent = node->getParent();
        const Seen* ps = parent ? seen(parent) : nullptr;
        LayoutItem t;
        t.kind = LayoutItem::Kind::Target;
        t.name = nameOf(node);
        t.rect = toWindow(ps ? ps->world : AffineTransform::IDENTITY, node->getBoundingBox());
        // A button that cannot be tapped now is still listed, marked as not enabled.
        t.enabled = _touchOn && b->isEnabled() && b->isTouchEnabled() && node->isRunning();
        add(std::move(t), s.clip);
    }
}

// The rectangle is already in window pixels and no clip applies, but add() still drops an empty
// one.
void LayoutReport::addTarget(const std::string& name, const Rect& window, bool enabled) {
    LayoutItem t;
    t.kind = LayoutItem::Kind::Target;
    t.name = name;
    t.rect = window;
    t.enabled = enabled && _touchOn;
    add(std::move(t), std::nullopt);
}

// Touches just the targets collected so far; one passed to addTarget() afterwards keeps its own
// state, so the order of the two calls matters.
void LayoutReport::restTargets() {
    for (LayoutItem& it : _items)
        if (it.kind == LayoutItem::Kind::Target) it.enabled = false;
}

std::string LayoutReport::toJson(const std::string& scene, const std::string& popup) const {
    // Rounds first because the writer's limit on decimals cuts digits off: 12.38 would come out as
    // 12.3 instead of 12.4.
    auto round1 = [](float v) { return std::round(double(v) * 10) / 10; };
    rapidjson::StringBuffer out;
    {
        rapidjson::Writer<rapidjson::StringBuffer> w(out);
        w.SetMaxDecimalPlaces(1);
        w.StartObject();
        w.Key("window");
        w.StartArray();
        w.Int(int(std::lround(_window.width)));
        w.Int(int(std::lround(_window.height)));
        w.EndArray();
        // Where the game's box lies in the window (all of it, unless a landscape window boxes it).
        w.Key("viewport");
        w.StartArray();
        for (float v : {_viewport.origin.x, _viewport.origin.y, _viewport.size.width, _viewport.size.height})
            w.Double(round1(v));
        w.EndArray();
        w.Key("scene");
        const std::string sceneName = readableName(scene);
        w.String(sceneName.c_str(), rapidjson::SizeType(sceneName.size()));
        if (!popup.empty()) {
            w.Key("popup");
            const std::string popupName = readableName(popup);
            w.String(popupName.c_str(), rapidjson::SizeType(popupName.size()));
        }
        w.Key("items");
        // An empty array lets the writer finish a complete object; its last three characters are
        // then cut off and the items appended by hand.
        w.StartArray();
        w.EndArray();
        w.EndObject();
    }
    std::string head = out.GetString();
    // The items go one a line, so reports read and diff well.
    head.resize(head.size() - 3);  // "[]}"
    std::string text = head + "[";
    bool first = true;
    for (const LayoutItem& it : _items) {
        // A writer holds one root value, so each item gets its own.
        rapidjson::StringBuffer b;
        rapidjson::Writer<rapidjson::StringBuffer> w(b);
        w.SetMaxDecimalPlaces(1);
        w.StartObject();
        w.Key("kind");
        w.String(kindName(it.kind));
        w.Key("name");
        const std::string name = readableName(it.name);
        w.String(name.c_str(), rapidjson::SizeType(name.size()));
        w.Key("rect");
        w.StartArray();
        for (float v : {it.rect.origin.x, it.rect.origin.y, it.rect.size.width, it.rect.size.height})
            w.Double(round1(v));
        w.EndArray();
        if (it.kind == LayoutItem::Kind::Text) {
            w.Key("font_px");
            w.Double(round1(it.fontPx));
        }
        if (it.hasColour) {
            w.Key("colour");
            const std::string c = hex(it.colour);
            w.String(c.c_str(), rapidjson::SizeType(c.size()));
        }
        if (it.kind == LayoutItem::Kind::Target) {
            w.Key("enabled");
            w.Bool(it.enabled);
        }
        w.EndObject();
        text += first ? "\n  " : ",\n  ";
        text += b.GetString();
        first = false;
    }
    // With no items the array closes at once as []; otherwise the bracket goes on a line of its
    // own.
    text += first ? "]}\n" : "\n]}\n";
    return text;
}

}  // namespace eng
