#pragma once
// What a frame shows and where it takes taps, in window pixels (origin top left, y down):
// the report behind the replay's `layout` command (docs/replay.md). Texts, images and the
// engine's own buttons come from the scene as it is drawn; a game adds the areas its
// screens test themselves (addTarget).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace eng {

struct LayoutItem {
    enum class Kind { Text, Image, Target };
    Kind kind = Kind::Image;
    std::string name;
    Rect rect;               // window pixels, origin top left
    float fontPx = 0;        // texts: the font size as drawn, in window pixels
    bool hasColour = false;  // texts, and images that are a plain colour
    Color3B colour;
    bool enabled = false;  // targets: takes taps now
};

class LayoutReport {
public:
    // The scene as the director's view shows it now, then what is drawn over it (the
    // director's notification node); a null scene gives an empty report.
    explicit LayoutReport(const Node* scene, const Node* overlay = nullptr);

    // How the walk met a drawn node (visible all the way up; opacity may still be 0).
    struct Seen {
        AffineTransform world;
        uint8_t opacity = 255;     // as displayed, cascades included
        std::optional<Rect> clip;  // window pixels: the scroll views above it
    };
    // Null for a node the frame does not draw.
    const Seen* seen(const Node* node) const;
    // The drawn nodes in draw order.
    const std::vector<const Node*>& drawn() const { return _order; }

    // A rectangle of node (or world) space, given that space's world transform, in window pixels.
    Rect toWindow(const AffineTransform& world, const Rect& local) const;
    // A node's readable name: its own if set, else its image file, its text or its button's image.
    static std::string nameOf(const Node* node);

    void addTarget(const std::string& name, const Rect& window, bool enabled);
    // Every target so far takes no taps (something drawn over them owns the input).
    void restTargets();
    const std::vector<LayoutItem>& items() const { return _items; }
    // The window's size in pixels (bars included).
    Size window() const { return _window; }

    // {"window": [W, H], "scene": ..., ["popup": ...,] "items": [...]}, one item a line.
    std::string toJson(const std::string& scene, const std::string& popup = "") const;

private:
    void walk(const Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
              std::optional<Rect> clip);
    void addItems(const Node* node, const Seen& s);
    void add(LayoutItem item, const std::optional<Rect>& clip);

    Size _window;
    Size _win;  // the size the engine reports (design space of the scene)
    Rect _viewport;
    bool _touchOn = true;
    std::unordered_map<const Node*, Seen> _seen;
    std::vector<const Node*> _order;
    std::vector<LayoutItem> _items;
};

}  // namespace eng
