/*
 * Shows the world map and turns a tap on an unlocked region's marker into that region's level
 * list. Markers and the current region's particles are children of the map sprite, which shares a
 * layer with the clouds; onDrag shifts that layer sideways while the back button and title stay
 * put. A touch begins in onPress and becomes a drag once it passes the slop, which cancels its
 * tap. The marker's tag decides whether it can be tapped. The chosen region travels in whichView,
 * which must be set before the level list is created.
 */
#include "MapView.h"

#include <algorithm>
#include <cmath>

#include "MainScreen.h"
#include "MapSubView.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/Language.h"
#include "model/Progression.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr float kMarkerDrop = 35;  // a marker's foot stands this far below its point
constexpr float kSway = 10;        // degrees each way, one second per swing
constexpr float kBannerGap = 8;    // design points between a banner ad and the lowest marker

struct CloudRun {
    const char* image;
    // Start and distance are in design units, wait and duration in seconds. The first cloud waits
    // 2 s, then drifts from x -500 to 1000 in 10 s.
    float x, y, wait, distance, duration;
};
constexpr CloudRun kClouds[4] = {{"map_cloud_1.png", -500, 935, 2, 1500, 10},
                                 {"map_cloud_2.png", -1000, 561, 4, 2000, 20},
                                 {"map_cloud_3.png", -500, 747, 5, 1500, 26},
                                 {"map_cloud_3.png", -500, 346, 6, 500, 26}};
}  // namespace

// The table measures y from the map's top, node coordinates from its foot, hence the subtraction.
// The index is not checked: callers keep it from 0 to kCount - 1.
Vec2 MapView::mapPoint(int i) {
    const map_markers::Point& p = map_markers::kPoints[i];
    return {static_cast<float>(p.x), static_cast<float>(map_markers::kMapHeight - p.y)};
}

bool MapView::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    BridgeClass::fullScreenAds();
    const float hr = horizontalRatio();

    btnBack = createSprite(this, "btn_back.png", designPoint(51.6f, 972.9f), 0, 100);
    btnBack->setScale(hr);
    // Its ribbon's top inside the window.
    Sprite* banner = createSprite(this, "map_1 title_open.png", designPoint(384, 944), 0, 100);
    banner->setScale(0.7f * hr);
    Label* title =
        createLabelWithBMFont(banner, language::tr(texts::Id::WorldMap), "font.fnt", 379, 132, 70, 0);
    title->setAlignment(TextHAlignment::CENTER);

    // Added at the default z, below the 100 of the back button and title, so the map slides
    // beneath them.
    mapLayer = Layer::create();
    addChild(mapLayer);
    // The map covers the window's height too: no bands above and below it on a tall phone.
    map = createSprite(mapLayer, "level_map.jpg", designPoint(768, 512), 0, 0);
    const Size win = Director::getInstance()->getWinSize();
    const Size art = map->getContentSize();
    // The larger ratio wins, so the map fills both directions. An image without height falls back
    // to the width ratio instead of dividing by zero.
    const float scale = art.height > 0 ? std::max(hr, win.height / art.height) : hr;
    map->setScale(scale);
    // Puts the map's left edge at the layer's x 0, the origin that the limits in onDrag count
    // from: a map 1536 wide at scale 1 is centred at 768.
    map->setPositionX(art.width * scale / 2);
    // The route ("level_map_path.png" at opacity 150) is painted into the map image itself.

    currentRegion = progression::highestUnlockedRegion();
    // No unlocked region leaves -1, which must not reach mapPoint or index the markers.
    if (currentRegion >= 0) {
        currentEffect =
            AddParticle(map, "currentLevelPartical.plist", mapPoint(currentRegion), false, true, 0);
        // The effect is held as a plain Node, so the cast finds the particle type; if it is
        // something else, the setting is skipped.
        if (auto* ps = dynamic_cast<ParticleSystem*>(currentEffect))
            ps->setPositionType(ParticleSystem::PositionType::RELATIVE);
    }

    for (int i = 0; i < map_markers::kCount; ++i) {
        Vec2 foot = mapPoint(i) - Vec2(0, kMarkerDrop);
        Sprite* m = nullptr;
        if (i < map_markers::kRegionMarkers) {
            bool open = progression::isRegionUnlocked(i);
            m = createSprite(map, open ? "mark_completed.png" : "mark_unlocked.png", foot,
                             open ? kTappableTag : kFixedTag, 0);
            // Even and odd markers start in opposite directions, so neighbours do not sway in
            // step.
            float first = i % 2 == 0 ? kSway : -kSway;
            m->runAction(RepeatForever::create(
                Sequence::create(RotateTo::create(1, first), RotateTo::create(1, -first))));
        } else {
            m = createSprite(map, "map_locked.png", foot, kFixedTag, 0);
        }
        // The foot becomes the anchor, so foot above is where the marker stands and the sway turns
        // about that point.
        m->setAnchorPoint(Vec2(0.5f, 0));
        markers[i] = m;
    }
    // Only the picture changes; the tag set in the loop still decides whether the marker takes
    // taps. This and the next call need the markers array filled.
    if (currentRegion >= 0) markers[currentRegion]->setTexture("mark_current.png");
    keepMarkersAboveBanner();

    for (int i = 0; i < 4; ++i) {
        const CloudRun& c = kClouds[i];
        Vec2 start = designPoint(c.x, c.y);
        clouds[i] = createSprite(mapLayer, c.image, start, 0, 0);
        clouds[i]->setScale(hr);
        clouds[i]->runAction(Sequence::create(DelayTime::create(c.wait),
                                              MoveBy::create(c.duration, Vec2(c.distance * hr, 0)),
                                              Place::create(start)));
    }
    setTapAreas([this](std::vector<TapArea>& out) {
        out.push_back({btnBack});
        // Markers are children of the map, so their areas are given with the map as their space;
        // the tag test is the same as in onTap.
        for (int i = 0; i < map_markers::kRegionMarkers; ++i)
            out.push_back({markers[i], markers[i]->getTag() == kTappableTag, map});
    });
    return true;
}

// A banner ad at the foot of the window (it stays from the puzzle) must not hide a marker:
// the map is raised until the lowest marker stands clear of it, as far as the map's top
// still covers the window.
void MapView::keepMarkersAboveBanner() {
    const float ad = BridgeClass::bottomBannerHeight();
    if (ad <= 0) return;
    float lowest = 0;
    // Without this flag the starting 0 would win against every marker standing above the window's
    // foot.
    bool any = false;
    for (Sprite* m : markers) {
        const float foot = map->convertToWorldSpace(m->getBoundingBox().origin).y;
        lowest = any ? std::min(lowest, foot) : foot;
        any = true;
    }
    const float clearance = ad + kBannerGap * horizontalRatio();
    const Size win = Director::getInstance()->getWinSize();
    // How far the map's top rises above the window's: raising it further would open a gap below
    // the map or leave nothing gained, so the lift stops there.
    const float room = map->getBoundingBox().getMaxY() - win.height;
    // With an ad of 100 and a ratio of 1 the clearance is 108. A lowest foot at 60 asks for 48,
    // but a room of 40 allows only 40. The map is never lowered.
    const float raise = std::min(std::max(0.f, clearance - lowest), std::max(0.f, room));
    map->setPositionY(map->getPositionY() + raise);
}

void MapView::onPress(Touch*, Event*) {
    // Layer position minus finger position, so adding the finger's x later keeps the same map
    // point under it. Layer at -200 and finger at 500 give -700; the finger at 450 then puts the
    // layer at -250.
    dragOffset = mapLayer->getPositionX() - touchPoint.x;
    pressX = touchPoint.x;
    dragging = false;
}

void MapView::onDrag(Touch*, Event*) {
    if (isBlocked()) return;
    if (!dragging) {
        if (std::abs(touchPoint.x - pressX) < kDragSlop * horizontalRatio()) return;
        // The map moves: whatever the finger went down on is not tapped.
        dragging = true;
        cancelTap();
    }
    float x = touchPoint.x + dragOffset;
    // As far as the map's right edge reaches the window's.
    float limit =
        std::min(0.f, Director::getInstance()->getWinSize().width - map->getBoundingBox().size.width);
    if (x < limit) x = limit;
    if (x > 0) x = 0;
    mapLayer->setPositionX(x);
}

void MapView::onTap(Touch* touch, Event*) {
    if (hits(btnBack)) {
        tapFeedback(btnBack);
        Director::getInstance()->replaceScene(MainScreen::createScene());
        return;
    }
    // Marker boxes are in the map's coordinates, so the touch is converted through the map's
    // present shift and scale before the test.
    Vec2 onMap = map->convertToNodeSpace(Director::getInstance()->convertToGL(touch->getLocationInView()));
    for (int i = 0; i < map_markers::kRegionMarkers; ++i) {
        Sprite* m = markers[i];
        if (m->getTag() != kTappableTag || !hits(m, onMap)) continue;
        tapFeedback(m);
        // MapSubView::init builds its list from this global, so it is set before createScene; the
        // stored copy is what PlayAreaWord::init reads.
        whichView = i;
        UserDefault::getInstance()->setIntegerForKey(keys::CurrentSelectedWhichView, i);
        UserDefault::getInstance()->flush();
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MapSubView::createScene()));
        return;
    }
}

void MapView::onBack() {
    BridgeClass::hideAd();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// ---- Registration

namespace {
// Which marker pictures appear depends on the player's progress, so all four are listed.
std::vector<std::string> mapViewImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out,
        {"level_map.jpg", "map_1 title_open.png", "btn_back.png", "map_cloud_1.png", "map_cloud_2.png",
         "map_cloud_3.png", "mark_current.png", "mark_unlocked.png", "map_locked.png", "mark_completed.png"});
    out.push_back(besideItsFile("particle_spark.png"));
    addFontPages(out);
    return out;
}
}  // namespace

LA_SCREEN(MapView, MapView::createScene(), mapViewImages, "MapSubView", "MainScreen")
