/*
 * Describes what is on screen now: the engine's report of the running scene, extended with the
 * areas that screens and a video ad test for taps, and with the names of the screen and its popup.
 * screenLayout() gathers this, layoutReportJson() turns it into text and writeLayoutReport()
 * stores that. The screens' areas go in first and the ad's last, since the ad puts the earlier
 * ones to rest.
 */
#include "ui/LayoutReport.h"

#include "engine/core/Director.h"
#include "engine/services/AtomicFile.h"
#include "plugins/DesktopAdNetwork.h"
#include "ui/GameScreen.h"

namespace {

// The scene a fade between screens shows now, else the scene itself.
const eng::Node* shownScene(const eng::Scene* scene) {
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene)) {
        // Phase 0 picks the outgoing scene and any other phase the incoming one; if that is null,
        // the transition itself is used.
        const eng::Scene* shown = fade->phase() == 0 ? fade->getOutScene() : fade->getInScene();
        if (shown) return shown;
    }
    return scene;
}

void addTapAreas(eng::LayoutReport& report, const GameScreen& screen) {
    for (const GameScreen::TapArea& a : screen.tapAreas()) {
        if (!a.node) continue;
        // The box is placed with the transform of the space the tap code tests in, which need not
        // be the node's parent, so the report shows where taps really count.
        const eng::Node* space = a.space ? a.space : &screen;
        const eng::LayoutReport::Seen* where = report.seen(space);
        // A space that was not seen has no world transform to place the box with.
        if (!where) continue;
        // Drawn and not transparent, or hidden itself under a parent that is drawn.
        if (a.whileHidden) {
            if (!a.node->getParent() || !report.seen(a.node->getParent())) continue;
        } else {
            const eng::LayoutReport::Seen* own = report.seen(a.node);
            if (!own || own->opacity == 0) continue;
        }
        report.addTarget(eng::LayoutReport::nameOf(a.node),
                         report.toWindow(where->world, screen.touchArea(a.node)), a.enabled);
    }
}

}  // namespace

ScreenLayout screenLayout() {
    const eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    const eng::Node* scene = running ? shownScene(running) : nullptr;
    ScreenLayout out{eng::LayoutReport(running, eng::Director::getInstance()->getNotificationNode()), "", ""};
    // Screens and popups in draw order, so the popup's areas come after the screen's.
    const std::vector<const eng::Node*> drawn = out.report.drawn();
    for (const eng::Node* n : drawn)
        if (auto* screen = dynamic_cast<const GameScreen*>(n)) addTapAreas(out.report, *screen);
    // A video ad owns the input while it is up; only its close button takes taps, once shown.
    for (const eng::Node* n : drawn) {
        if (n->getName() != plugin::DesktopAdNetwork::kVideoNodeName) continue;
        // Must precede the close button's addTarget, or that button would be put to rest with the
        // others.
        out.report.restTargets();
        const eng::Node* close = n->getChildByName(plugin::DesktopAdNetwork::kVideoCloseName);
        if (close && out.report.seen(close))
            out.report.addTarget(close->getName(),
                                 out.report.toWindow(out.report.seen(n)->world, close->getBoundingBox()),
                                 true);
    }
    if (!scene) return out;
    // Looks at direct children only and stops at the first GameScreen, whose name and popup stand
    // for the scene.
    for (const eng::Node* child : scene->getChildren()) {
        auto* screen = dynamic_cast<const GameScreen*>(child);
        if (!screen) continue;
        out.scene = screen->screenName();
        if (const eng::Node* popup = screen->getChildByTag(GameScreen::kPopupTag)) {
            auto* p = dynamic_cast<const GameScreen*>(popup);
            // A popup that is no GameScreen, or whose class did not register, is given the
            // report's name for the node.
            out.popup = p && !p->screenName().empty() ? p->screenName() : eng::LayoutReport::nameOf(popup);
        }
        break;
    }
    return out;
}

std::string layoutReportJson() {
    ScreenLayout l = screenLayout();
    return l.report.toJson(l.scene, l.popup);
}

bool writeLayoutReport(const std::string& path, std::string& why) {
    const std::string text = layoutReportJson();
    return eng::writeFileAtomic(path, text.data(), text.size(), why);
}
