#include "ExtraWords.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "model/Options.h"
#include "rules/ExtraWordsLayout.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

bool ExtraWords::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    // The dimming covers the whole window, whatever its shape.
    createSprite(this, "overlay.png", designPoint(384, 512), 0, 0)->setScale(r.horizontal, r.vertical);
    panel = createSprite(this, "extra_bg.png", designPoint(384.5f, 338.5f), 0, 0);
    panel->setScaleX(r.horizontal);
    panel->setScaleY(r.vertical);
    btnClose = createSprite(this, "btn_close.png", designPoint(645.5f, 494.5f), 0, 0);
    btnClose->setScale(r.horizontal);
    setTapAreas([this](std::vector<TapArea>& out) {
        out.push_back({btnClose, btnClose->getNumberOfRunningActions() == 0});
    });
    return true;
}

void ExtraWords::setWords(std::vector<std::string> list) {
    if (wordsSet) return;  // once per popup: a second call would stack labels
    wordsSet = true;
    words = std::move(list);
    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    extrawords::Layout layout = extrawords::layoutWords(words.size());
    const extrawords::Area& area = extrawords::kWordArea;

    // A list longer than the panel scrolls inside the word area; a short one stands
    // on the popup where the layout puts it.
    Node* parent = this;
    Vec2 origin(0, 0);
    if (layout.scrolls) {
        wordScroll = ScrollView::create();
        wordScroll->setDirection(ScrollView::Direction::VERTICAL);
        wordScroll->setAnchorPoint(Vec2::ZERO);
        wordScroll->setPosition(designPoint(area.left, area.bottom));
        wordScroll->setContentSize(
            Size((area.right - area.left) * r.horizontal, (area.top - area.bottom) * r.vertical));
        wordScroll->setInnerContainerSize(
            Size((area.right - area.left) * r.horizontal, (area.top - layout.contentBottom) * r.vertical));
        wordScroll->setBounceEnabled(true);
        addChild(wordScroll, 1);
        parent = wordScroll;
        origin = Vec2(area.left, layout.contentBottom);
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        const extrawords::Point& c = layout.centres[k];
        Vec2 at((c.x - origin.x) * r.horizontal, (c.y - origin.y) * r.vertical);
        // At the width's scale: 14 CSS px on every phone, as on a tablet.
        Label* label = createLabel(parent, words[k], "AmsiPro-Ultra.ttf", at.x, at.y,
                                   30 * r.horizontal * options::textScale(), Color3B::WHITE, 0);
        // A word too wide for its column shrinks rather than leave the panel.
        float s = extrawords::fitScale(label->getContentSize().width / r.horizontal, c.x);
        if (s < 1) label->setScale(s);
        wordLabels.push_back(label);
    }
}

void ExtraWords::onTap(Touch*, Event*) {
    if (!hits(btnClose, true)) return;
    tapFeedback(btnClose);
    runAction(popupExit(-1024));
}

// ---- Registration

namespace {
std::vector<std::string> extraWordsImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"extra_bg.png", "btn_close.png", "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(ExtraWords, popupAloneScene<ExtraWords>(), extraWordsImages)
