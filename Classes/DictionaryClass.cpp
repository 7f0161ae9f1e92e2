/*
 * Shows one word at a time with its definition in a scrolling panel, and pages through the list
 * with two arrows. setWords resets the list and starts the first lookup; later lookups come from
 * onTap by way of showWord. callApi fills the label from the cache or the shipped definitions, and
 * may send a web request whose answer arrives later in onHttpRequestCompleted. That answer counts
 * only while the shared open flag is true and its tag still equals the word on show. After the
 * text changes, resizeToLabel refits the scroll container.
 */
#include "DictionaryClass.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "model/BundledDictionary.h"
#include "model/Language.h"
#include "model/StoreKeys.h"
#include "rules/DictionaryText.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {

constexpr const char* kFont = "AmsiPro-Ultra.ttf";
// Design units: init and resizeToLabel multiply them by the horizontal or vertical ratio to get
// window sizes.
constexpr float kTextWidth = 610, kTextHeight = 560, kLineHeight = 40;

}  // namespace

bool DictionaryClass::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    const float hr = horizontalRatio(), vr = verticalRatio();

    createSprite(this, "overlay.png", designPoint(384, 512), 0, 0)->setScale(hr, vr);
    createSprite(this, "dictionary_bg.png", designPoint(384, 512), 0, 0)->setScale(hr, vr);
    previousArrow = createSprite(this, "btn_pre.png", designPoint(67.38f, 157.48f), 0, 0);
    previousArrow->setScale(hr);
    // Both arrows start hidden because there are no words yet; setWords and onTap decide their
    // visibility from then on.
    previousArrow->setVisible(false);
    nextArrow = createSprite(this, "btn_next.png", designPoint(704.3f, 157.48f), 0, 0);
    nextArrow->setScale(hr);
    nextArrow->setVisible(false);
    closeButton = createSprite(this, "btn_close.png", designPoint(690.5f, 847.5f), 0, 0);
    closeButton->setScale(hr);
    Vec2 tp = designPoint(384, 846.5f);
    titleLabel = createLabel(this, "", kFont, tp.x, tp.y, 40, Color3B::WHITE, 0);
    titleLabel->setScale(vr);

    scrollView = ScrollView::create();
    // With this anchor the position below is the middle of the view's bottom edge, so the view
    // spans 210 to 770 in design height.
    scrollView->setAnchorPoint({0.5f, 0});
    scrollView->setContentSize({kTextWidth * hr, kTextHeight * vr});
    scrollView->setPosition(designPoint(384, 210));
    scrollView->setDirection(ScrollView::Direction::VERTICAL);
    addChild(scrollView);

    definitionLabel = createLabel(scrollView, language::tr(texts::Id::NoWordsFound), kFont, 0,
                                  kTextHeight * vr, 40, Color3B::WHITE, 0);
    // Anchored at its top left, the label grows downwards, and resizeToLabel only has to place its
    // top edge.
    definitionLabel->setAnchorPoint({0, 1});
    // Drawn at the panel's own scale, so the text fills its well as it does in the design (at
    // 40 window points it was small on a tall phone and large in a small window); it wraps at
    // 610 times the horizontal ratio on screen all the same.
    definitionLabel->setScale(hr);
    definitionLabel->setMaxLineWidth(kTextWidth);
    setTapAreas([this](std::vector<TapArea>& out) {
        // A button still playing its tap animation is not offered as a tap area.
        auto idle = [](const Node* n) { return n->getNumberOfRunningActions() == 0; };
        // Cast before subtracting: an empty list gives -1, where the unsigned size would wrap to a
        // huge number.
        const int last = static_cast<int>(words.size()) - 1;
        out.push_back({closeButton, idle(closeButton)});
        out.push_back({previousArrow, idle(previousArrow) && currentIndex > 0});
        out.push_back({nextArrow, idle(nextArrow) && currentIndex < last});
    });
    return true;
}

// Clearing the flag here covers the ways out that do not pass through the close button.
void DictionaryClass::onExit() {
    *open = false;
    GameScreen::onExit();
}

// Needs init to have run, since it writes to the arrows and labels.
void DictionaryClass::setWords(std::vector<std::string> list) {
    currentIndex = 0;
    // Lowercased before anything else, because the same spelling serves as title, cache key,
    // request tag and the value answers are compared with.
    for (auto& w : list) w = dictionary::toLowerWord(w);
    words = std::move(list);
    previousArrow->setVisible(false);
    // A single word has nowhere to page to, so the arrow needs at least two.
    nextArrow->setVisible(words.size() >= 2);
    // Returning here keeps words[0] from being read in an empty list.
    if (words.empty()) {
        titleLabel->setString("");
        definitionLabel->setString(language::tr(texts::Id::NoWordsFound));
        return;
    }
    titleLabel->setString(words[0]);
    callApi(words[0]);
}

void DictionaryClass::callApi(std::string word) {
    // An empty string means nothing is cached for this word.
    std::string cached = UserDefault::getInstance()->getStringForKey(keys::dist(word));
    const std::string key = AppSettings::get("dictionary_api_key");
    // showBundled is called inside the second condition for its effect on the label. The web is
    // skipped only when there is no key and a shipped definition was shown; with no key and
    // nothing shipped, the request still goes out.
    if (!cached.empty()) {
        // Cached before answers were bounded, it may be huge.
        definitionLabel->setString(dictionary::displayText(dictionary::boundedText(std::move(cached))));
    } else if (bool shipped = showBundled(word); !(key.empty() && shipped)) {
        // The shipped definition, known at once, stands while the web is asked: a slow answer
        // would otherwise leave "No words found" under a word the player found.
        std::string base = AppSettings::get("dictionary_base_url", "https://api.wordnik.com");
        // A base address configured as empty turns the web lookup off.
        if (!base.empty()) {
            auto request = RefPtr<HttpRequest>::adopt(new HttpRequest());
            request->setRequestType(HttpRequest::Type::GET);
            request->setUrl(dictionary::definitionsUrl(base, word));
            request->setHeaders(dictionary::requestHeaders(key));
            // The tag carries the word along with the request, so the answer can be matched and
            // cached without relying on what is on show by then.
            request->setTag(word);
            // A weak pointer does not keep the flag alive: a failed lock means the popup is
            // destroyed, a false value that it is closing. Either way the captured this is left
            // untouched.
            std::weak_ptr<bool> alive = open;
            request->setResponseCallback([this, alive](HttpClient* client, HttpResponse* response) {
                auto a = alive.lock();
                if (a && *a) onHttpRequestCompleted(client, response);
            });
            HttpClient::getInstance()->sendImmediate(request.get());
        }
    }
    resizeToLabel();
}

// 40 design units a line, but never less than the label's own height: the font's lines
// are taller, and text below the container could not be scrolled to. The label hangs
// from the container's top, which is never lower than the view's.
void DictionaryClass::resizeToLabel() {
    // At a vertical ratio of 1, 20 lines ask for 800 units, more than the view's 560, so the text
    // scrolls.
    const float lines = static_cast<float>(definitionLabel->getStringNumLines());
    const float h = std::max(lines * kLineHeight * verticalRatio(),
                             definitionLabel->getContentSize().height * definitionLabel->getScaleY());
    scrollView->setInnerContainerSize({kTextWidth * horizontalRatio(), h});
    // The height is read back instead of using h: three lines may need only about 120 units, and a
    // label placed there would hang low in a 560 unit view.
    definitionLabel->setPositionY(scrollView->getInnerContainerSize().height);
}

void DictionaryClass::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    if (!response) return;
    HttpRequest* request = response->getHttpRequest();
    // If the player pages from one word to the next before the first answer arrives, that answer
    // is dropped, neither shown nor cached.
    if (!request || words.empty() || request->getTag() != words[currentIndex]) return;
    std::optional<std::string> text;
    if (response->isSucceed()) {
        const std::vector<char>* data = response->getResponseData();
        text = dictionary::definitionsText(std::string(data->begin(), data->end()));
    }
    // A failed request and an answer without usable text both end here, with nothing written to
    // the cache.
    if (!text) {
        showBundled(request->getTag());
        return;
    }
    definitionLabel->setString(dictionary::displayText(*text));
    log("%d", definitionLabel->getStringNumLines());
    resizeToLabel();
    UserDefault* store = UserDefault::getInstance();
    // Stored as it was before displayText, because callApi applies displayText again when it reads
    // the cache.
    store->setStringForKey(keys::dist(request->getTag()), *text);
    store->flush();
}

// Shown only, never cached: a later web answer may still replace it.
bool DictionaryClass::showBundled(const std::string& word) {
    std::optional<std::string> text = bundled::definitions().text(word);
    // Without a shipped definition the label is left as it was, and the caller learns it from the
    // result.
    if (!text) return false;
    definitionLabel->setString(dictionary::displayText(*text));
    resizeToLabel();
    return true;
}

void DictionaryClass::showWord(int index) {
    // Set before callApi, since answers are checked against words[currentIndex]. The index must be
    // within the list; onTap tests that before calling.
    currentIndex = index;
    titleLabel->setString(words[currentIndex]);
    callApi(words[currentIndex]);
}

void DictionaryClass::onTap(Touch*, Event*) {
    if (hits(closeButton, true)) {
        tapFeedback(closeButton);
        *open = false;
        // The flag is already false while the exit animation runs, so a late answer cannot change
        // the text of a leaving popup.
        runAction(popupExit(1024));
    }
    const int last = static_cast<int>(words.size()) - 1;
    if (hits(nextArrow, true) && nextArrow->isVisible() && currentIndex < last) {
        tapFeedback(nextArrow);
        showWord(currentIndex + 1);
        // With three words, last is 2: stepping from 1 to 2 hides this arrow, and the previous one
        // is shown because there is now a word behind.
        if (currentIndex == last) nextArrow->setVisible(false);
        previousArrow->setVisible(true);
    }
    if (hits(previousArrow, true) && previousArrow->isVisible() && currentIndex > 0) {
        tapFeedback(previousArrow);
        showWord(currentIndex - 1);
        if (currentIndex == 0) previousArrow->setVisible(false);
        nextArrow->setVisible(true);
    }
}

// ---- Registration

namespace {
// The same five pictures init builds its sprites from; a picture changed there has to be matched
// here.
std::vector<std::string> dictionaryClassImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"dictionary_bg.png", "btn_close.png", "btn_next.png", "btn_pre.png", "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(DictionaryClass, popupAloneScene<DictionaryClass>(), dictionaryClassImages)
