#pragma once
// The world map: a painted map two screens wide that the player drags sideways, with
// forty markers of which the first ten are the regions. An unlocked region's marker
// opens its level list; back returns to the main menu.
#include "engine/nodes/Sprite.h"
#include "model/MapMarkers.h"
#include "ui/GameScreen.h"

class MapView : public GameScreen {
public:
    // Marker tags: a tappable (unlocked) region, and everything else.
    static constexpr int kTappableTag = 10;
    static constexpr int kFixedTag = 0;

    static eng::Scene* createScene() { return sceneWith<MapView>(); }
    ENG_CREATE_FUNC(MapView)
    bool init() override;
    // How far (design points) the finger goes before the map follows it; from then on the
    // touch is a drag and its release no tap.
    static constexpr float kDragSlop = 12;

    eng::Node* getMapLayer() const { return mapLayer; }
    eng::Sprite* getMap() const { return map; }
    eng::Sprite* getMarker(int i) const { return i >= 0 && i < map_markers::kCount ? markers[i] : nullptr; }
    eng::Sprite* getCloud(int i) const { return i >= 0 && i < 4 ? clouds[i] : nullptr; }
    eng::Node* getCurrentEffect() const { return currentEffect; }
    eng::Sprite* getBackButton() const { return btnBack; }
    // The region marked as current: the highest unlocked one (-1 when none is).
    int getCurrentRegion() const { return currentRegion; }

protected:
    void onPress(eng::Touch* touch, eng::Event* event) override;
    void onDrag(eng::Touch* touch, eng::Event* event) override;
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;

private:
    // A marker point of the table in the map sprite's coordinates.
    static eng::Vec2 mapPoint(int i);
    void keepMarkersAboveBanner();

    float dragOffset = 0, pressX = 0;
    bool dragging = false;
    int currentRegion = -1;
    eng::Sprite* btnBack = nullptr;
    eng::Node* mapLayer = nullptr;
    eng::Sprite* map = nullptr;
    eng::Sprite* markers[map_markers::kCount] = {};
    eng::Sprite* clouds[4] = {};
    eng::Node* currentEffect = nullptr;
};
