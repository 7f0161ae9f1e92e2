// The dictionary popup against a local web service, and its text rules.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "DictionaryClass.h"
#include "GameFixture.h"
#include "engine/services/AppSettings.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "model/BundledDictionary.h"
#include "model/StoreKeys.h"
#include "rules/DictionaryText.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/GameScreen.h"
#include "ui/UiHelpers.h"

using namespace std::chrono_literals;

// ---- The popup

namespace {

// The scene under the popup, like the puzzle: opens it, closes it on the back key.
class HostScreen : public GameScreen {
public:
    ENG_CREATE_FUNC(HostScreen)
};

// Set as the service key, expected in the request header and searched for in the log and the saved
// file, so it has to be a text that would not occur there by chance.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0";

// The same path picks the server's reply, holds and releases it, and finds the client's log line.
// It must match the path the popup builds, or those tests wait in vain.
std::string pathFor(const std::string& word) { return "/v4/word.json/" + word + "/definitions"; }

// Twelve entries, each long enough to wrap, give more than the 14 lines (560 / 40) that fit the
// smallest text area, so the scrolling height has to grow.
std::string manyDefinitions() {
    std::string body = "[";
    for (int i = 0; i < 12; ++i)
        body +=
            std::string(i ? "," : "") + R"({"text":"a meaning long enough to wrap over more than one line"})";
    return body + "]";
}

// About 87,000 definitions in 3 MB.
std::string hugeAnswer() {
    std::string body = "[";
    for (int i = 0; i < 87000; ++i)
        body += std::string(i ? "," : "") + R"({"text":"meaning number )" + std::to_string(i) + "\"}";
    return body + "]";
}

// Words without a row get an empty 404. The 404 row for "notfound" carries a well-formed list on
// purpose: a client that ignored the status would show it. "notext" has one entry with no text and
// one whose text is a number. The static map is built once, even if requests come from several
// threads, so the megabyte bodies are not rebuilt per request.
testhttp::Reply route(const std::string& path) {
    static const std::map<std::string, testhttp::Reply> replies = {
        {pathFor("apple"), {200, R"([{"text":"a round fruit"},{"text":"a tree"}])"}},
        {pathFor("pear"), {200, R"([{"text":"a sweet fruit"}])"}},
        {pathFor("long"), {200, manyDefinitions()}},
        {pathFor("first"), {200, R"([{"text":"late answer"}])"}},
        {pathFor("second"), {200, R"([{"text":"second meaning"}])"}},
        {pathFor("notfound"), {404, R"([{"text":"should not show"}])"}},
        {pathFor("broken"), {500, "oops"}},
        {pathFor("html"), {200, "<html>busy</html>"}},
        {pathFor("malformed"), {200, R"([{"text":"cut)"}},
        {pathFor("object"), {200, R"({"text":"not a list"})"}},
        {pathFor("empty"), {200, "[]"}},
        {pathFor("notext"), {200, R"([{"note":"x"},{"text":3}])"}},
        {pathFor("many"), {200, hugeAnswer()}},
        {pathFor("onelong"), {200, R"([{"text":")" + std::string(200000, 'w') + "\"}]"}},
        {pathFor("nested"), {200, std::string(1000000, '[') + std::string(1000000, ']')}},
    };
    auto it = replies.find(path);
    return it == replies.end() ? testhttp::Reply{404, ""} : it->second;
}

}  // namespace

// Gives each test its own local server, settings that point at it with a key, and no bundled
// definitions. Tests then change one of these to bring about the case they need.
class Dictionary : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Settings outlive a single test, so they are copied before the first change and put back
        // as a whole in TearDown.
        savedSettings = eng::AppSettings::all();
        res = resourcesDir();
        ASSERT_FALSE(res.empty()) << "generated resources not found";
        eng::FileUtils::getInstance()->addSearchPath(res, true);
        server = std::make_unique<testhttp::Server>(route);
        eng::AppSettings::set("dictionary_base_url", server->base());
        eng::AppSettings::set("dictionary_api_key", kKey);
        // Empties the shipped definitions. Otherwise a failed request could show a bundled text
        // where the tests expect "No words found".
        bundled::setForTests("");
    }
    // The client goes before the server, so no request is still open when the server stops. This
    // also runs when SetUp gave up early, and then the server pointer is empty, which reset()
    // accepts.
    void TearDown() override {
        bundled::reset();
        eng::HttpClient::destroyInstance();
        server.reset();
        eng::AppSettings::setAll(savedSettings);
        auto paths = eng::FileUtils::getInstance()->getSearchPaths();
        // The path was added without a final slash but is removed with one, the form in which the
        // search list is expected to hold it. Without the slash nothing would match and the path
        // would stay for later tests.
        std::erase(paths, res + "/");
        eng::FileUtils::getInstance()->setSearchPaths(paths);
        GameFixture::TearDown();
        eng::Label::clearFontCache();
    }

    // A scene with the popup opened the way the puzzle opens it, slid into place.
    DictionaryClass* open(const std::vector<std::string>& words, eng::Size window = {768, 1024}) {
        // The first call at 768 x 1024 uses the engine from SetUp. A later call, or another window
        // size, starts a new one, and the client is destroyed first so that no request of the old
        // popup lives on. Pointers from an earlier call are not to be used after that.
        if (driver->scene() || window.width != 768 || window.height != 1024) {
            eng::HttpClient::destroyInstance();
            start(window);
        }
        host = HostScreen::create();
        auto* scene = eng::Scene::create();
        scene->addChild(host);
        driver->runScene(scene);
        auto* d = DictionaryClass::create();
        host->openPopup(d, 1024 * verticalRatio());
        // Setting the words starts the lookup of the first one, so everything a test needs in the
        // cache, settings or server must be ready before open() is called.
        d->setWords(words);
        // Outlasts the slide-in. Answers are delivered in frames, so one may already have come
        // when this returns; a test that needs it late must hold it on the server.
        driver->stepSeconds(0.6f);
        return d;
    }
    // Frames until the client has delivered (or failed) the answer for this word.
    bool answered(const std::string& word) {
        // Goes by the client's log line, for success or failure alike. It says nothing of what the
        // popup did with the answer, which is why callers often step two more frames before they
        // look.
        return pumpUntil([&] {
            return driver->logged(pathFor(word) + " ->") || driver->logged(pathFor(word) + " failed");
        });
    }
    void tapAndSettle(float x, float y) {
        driver->tap({x, y});
        driver->stepSeconds(0.6f);  // the tap effect ends
    }
    // Fixed points for the 768 x 1024 window. They are tapped whether or not the arrow is visible,
    // so the same helper can prove that a hidden arrow does nothing.
    void next() { tapAndSettle(704.3f, 157.48f); }
    void previous() { tapAndSettle(67.38f, 157.48f); }
    // Gives the text as stored, before displayText, and an empty string when there is no entry.
    // Use hasKey where absent and empty must be told apart.
    std::string cached(const std::string& word) { return store()->getStringForKey(keys::dist(word)); }

    std::map<std::string, std::string> savedSettings;
    std::string res;
    std::unique_ptr<testhttp::Server> server;
    // Set by open() and held by the scene, so it is null before the first call and stale once that
    // scene is gone.
    HostScreen* host = nullptr;
};

TEST_F(Dictionary, EmptyListShowsNothingAndSendsNothing) {
    DictionaryClass* d = open({});
    EXPECT_EQ(d->titleLabel->getString(), "");
    EXPECT_EQ(d->definitionLabel->getString(), "No words found");
    EXPECT_FALSE(d->previousArrow->isVisible());
    EXPECT_FALSE(d->nextArrow->isVisible());
    // A request sent after it is the only one the server sees.
    d->callApi("pear");
    ASSERT_TRUE(answered("pear"));
    // The server keeps requests in order of arrival. With one entry, and that one for "pear", the
    // empty list cannot have sent anything earlier.
    ASSERT_EQ(server->received().size(), 1u);
    EXPECT_EQ(server->received()[0].path, pathFor("pear"));
}

TEST_F(Dictionary, SingleWordHasNoArrows) {
    DictionaryClass* d = open({"pear"});
    EXPECT_EQ(d->titleLabel->getString(), "pear");
    EXPECT_FALSE(d->previousArrow->isVisible());
    EXPECT_FALSE(d->nextArrow->isVisible());
    tapAndSettle(704.3f, 157.48f);  // where the hidden arrow stands
    EXPECT_EQ(d->getCurrentIndex(), 0);
}

TEST_F(Dictionary, PagingThreeWords) {
    // All three words are put in the cache first, so paging needs no answers and the server must
    // end up with no requests.
    for (const char* w : {"one", "two", "three"})
        store()->setStringForKey(keys::dist(w), std::string("\n\n ") + w);
    DictionaryClass* d = open({"one", "two", "three"});
    struct Step {
        std::function<void()> tap;
        int index;
        bool prev, next;
    };
    const std::vector<Step> steps = {
        {[] {}, 0, false, true},
        {[&] { next(); }, 1, true, true},
        {[&] { next(); }, 2, true, false},
        {[&] { next(); }, 2, true, false},  // hidden arrow: nothing
        {[&] { previous(); }, 1, true, true},
        {[&] { previous(); }, 0, false, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].tap();
        EXPECT_EQ(d->getCurrentIndex(), steps[i].index) << i;
        EXPECT_EQ(d->titleLabel->getString(), d->getWords()[steps[i].index]) << i;
        EXPECT_EQ(d->definitionLabel->getString(),
                  dictionary::displayText("\n\n " + d->getWords()[steps[i].index]))
            << i;
        EXPECT_EQ(d->previousArrow->isVisible(), steps[i].prev) << i;
        EXPECT_EQ(d->nextArrow->isVisible(), steps[i].next) << i;
    }
    // Five taps but four clicks: the third "next" falls on the hidden arrow and must be silent as
    // well as without effect.
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>(4, "btn_click.mp3"));
    EXPECT_TRUE(server->received().empty());
}

TEST_F(Dictionary, CachedWordShowsAtOnceAndSendsNothing) {
    // Nothing listens at this address, so the text below can only have come from the cache.
    eng::AppSettings::set("dictionary_base_url", "http://127.0.0.1:" + std::to_string(testhttp::deadPort()));
    store()->setStringForKey("dist_apple", "\n\n from the cache");
    DictionaryClass* d = open({"Apple"});
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n from the cache"));
    // Answers are only delivered in frames, so a request sent would still be pending.
    EXPECT_EQ(eng::HttpClient::getInstance()->cancel("apple"), 0);
    // Setting the words again on an open popup must also be served from the cache.
    d->setWords({"apple"});
    EXPECT_EQ(eng::HttpClient::getInstance()->cancel("apple"), 0);
}

TEST_F(Dictionary, MixedCaseIsShownRequestedAndCachedInLowerCase) {
    DictionaryClass* d = open({"Apple", "PEAR"});
    EXPECT_EQ(d->getWords(), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(d->titleLabel->getString(), "apple");
    ASSERT_TRUE(answered("apple"));
    // The stored form: each definition is led by two line breaks and a space, and they are joined
    // in the order of the answer.
    const std::string text = "\n\n a round fruit\n\n a tree";
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText(text));
    EXPECT_EQ(cached("apple"), text);
    EXPECT_FALSE(store()->hasKey("dist_Apple"));

    // The request as sent: path, no query, the three header lines.
    auto got = server->received();
    // Only the word on show is asked for; "pear" would be requested once the player pages to it.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].requestLine, "GET " + pathFor("apple") + " HTTP/1.1");
    // Header lines are compared whole, so even a space added after the colon would fail.
    for (const std::string& h : std::vector<std::string>{"Content-Type:application/json; charset=utf-8",
                                                         "Accept:application/json", "api_key:" + kKey})
        EXPECT_NE(std::find(got[0].headers.begin(), got[0].headers.end(), h), got[0].headers.end()) << h;

    // Written to disk: a restart still has it.
    reopenStore();
    EXPECT_EQ(cached("apple"), text);
}

TEST_F(Dictionary, TextAreaFollowsTheLineCount) {
    // Filled by the first window, 768 x 1024, and read by the other two, so that size has to stay
    // first in the list.
    std::map<std::string, int> linesAtDesignSize;
    for (eng::Size window : {eng::Size{768, 1024}, eng::Size{1080, 1920}, eng::Size{576, 768}})
        for (const std::string word : {"apple", "long"}) {
            SCOPED_TRACE(word + " " + std::to_string(window.width));
            // The previous window left this word in the cache. Without the delete no request would
            // go out and the wait for an answer would fail; the flush carries the delete over to
            // the new engine that open() starts.
            store()->deleteValueForKey(keys::dist(word));
            store()->flush();
            DictionaryClass* d = open({word}, window);
            ASSERT_TRUE(answered(word));
            const int lines = d->definitionLabel->getStringNumLines();
            EXPECT_GE(lines, 4);  // two blank lines lead each definition
            EXPECT_TRUE(driver->logged(std::to_string(lines)));
            const eng::Size area = d->scrollView->getInnerContainerSize();
            const float textHeight =
                d->definitionLabel->getContentSize().height * d->definitionLabel->getScaleY();
            EXPECT_FLOAT_EQ(area.width, 610 * horizontalRatio());
            // The text keeps its share of the panel: the same lines at every window size.
            EXPECT_FLOAT_EQ(d->definitionLabel->getScale(), horizontalRatio());
            // The wrap width is set before scaling, so width times scale must give the 610 units
            // of the panel. That is what keeps the line breaks the same at each window size.
            EXPECT_FLOAT_EQ(d->definitionLabel->getMaxLineWidth() * d->definitionLabel->getScale(),
                            610 * horizontalRatio());
            if (window.width == 768)
                linesAtDesignSize[word] = lines;
            else
                EXPECT_EQ(lines, linesAtDesignSize[word]);
            // The tallest of three wins. At a vertical ratio of 1, five lines ask for 200 and the
            // area stays at 560, while 20 lines ask for 800 and it grows. The real text height
            // counts too, in case the font needs more than 40 a line.
            EXPECT_FLOAT_EQ(area.height,
                            std::max({lines * 40 * verticalRatio(), textHeight, 560 * verticalRatio()}));
            // Hangs from the top, wholly inside: every line can be scrolled to.
            EXPECT_FLOAT_EQ(d->definitionLabel->getPositionY(), area.height);
            // The small margin allows for float rounding when the text fills the area exactly.
            EXPECT_GE(area.height - textHeight, -0.01f);
        }
}

TEST_F(Dictionary, FailedAnswersLeaveThePopupAsItWas) {
    const int dead = testhttp::deadPort();
    for (const char* word :
         {"notfound", "broken", "html", "malformed", "object", "empty", "notext", "refused"}) {
        SCOPED_TRACE(word);
        // "refused" is aimed at a port where nothing listens and fails without an HTTP status; the
        // other words reach the server and get a bad answer.
        eng::AppSettings::set("dictionary_base_url", std::string(word) == "refused"
                                                         ? "http://127.0.0.1:" + std::to_string(dead)
                                                         : server->base());
        DictionaryClass* d = open({word});
        // Position and size are noted to show that a failure does not lay the popup out again.
        const eng::Vec2 labelAt = d->definitionLabel->getPosition();
        const eng::Size area = d->scrollView->getInnerContainerSize();
        ASSERT_TRUE(answered(word));
        driver->step(2);
        EXPECT_EQ(d->definitionLabel->getString(), "No words found");
        EXPECT_EQ(d->definitionLabel->getPosition(), labelAt);
        EXPECT_EQ(d->scrollView->getInnerContainerSize().height, area.height);
        // A failure must leave no cache entry, or the word would never be asked for again.
        EXPECT_FALSE(store()->hasKey(keys::dist(word)));
    }
}

TEST_F(Dictionary, FailedWordKeepsThePreviousTextAndIsAskedAgain) {
    DictionaryClass* d = open({"pear", "broken"});
    ASSERT_TRUE(answered("pear"));
    next();
    ASSERT_TRUE(answered("broken"));
    // The title has moved on to "broken", but a failure without a shipped text leaves the last
    // definition standing.
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n a sweet fruit"));
    previous();
    next();
    // Requests are counted at the server because the log already holds the first failure, so
    // answered() would return at once. Going back to "pear" adds none for this path; the second
    // one comes from returning to "broken".
    EXPECT_TRUE(pumpUntil([&] {
        int n = 0;
        for (const auto& r : server->received()) n += r.path == pathFor("broken");
        return n == 2;
    }));
}

TEST_F(Dictionary, LateAnswerForAnotherWordIsDropped) {
    // Held before the popup opens, so the answer cannot slip in ahead of the paging.
    server->hold(pathFor("first"));
    DictionaryClass* d = open({"first", "second"});
    // Waits until the request has really reached the server. Paging sooner might test a request
    // that was never under way.
    ASSERT_TRUE(pumpUntil([&] { return server->wasAsked(pathFor("first")); }));
    next();
    ASSERT_TRUE(answered("second"));
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n second meaning"));
    server->release(pathFor("first"));
    ASSERT_TRUE(answered("first"));
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n second meaning"));
    // The late answer is dropped whole: it is not shown, and not cached for later either.
    EXPECT_FALSE(store()->hasKey("dist_first"));
    EXPECT_EQ(cached("second"), "\n\n second meaning");
}

TEST_F(Dictionary, AnswerAfterCloseTouchesNothing) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"close button", [&] { tapAndSettle(690.5f, 847.5f); }},
        {"back key of the scene", [&] { driver->pressBack(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way of closing is tried twice. With the object destroyed, a late answer must not
        // reach freed memory; with it kept alive, the popup itself must refuse the answer.
        for (bool keepObject : {false, true}) {
            SCOPED_TRACE(keepObject ? "object kept alive" : "object destroyed");
            // The server's list grows over the four passes, so a new request shows as a count
            // above this one. Asking whether the path was ever requested would be true from the
            // second pass on.
            const std::size_t before = server->received().size();
            server->hold(pathFor("apple"));
            DictionaryClass* d = open({"apple"});
            ASSERT_TRUE(pumpUntil([&] { return server->received().size() > before; }));
            // Kept alive, a closed popup that still took the answer would cache it.
            eng::RefPtr<DictionaryClass> kept(keepObject ? d : nullptr);
            c.close();
            driver->step(3);  // removed
            EXPECT_FALSE(host->isPopupOpen());
            EXPECT_TRUE(driver->findAll<DictionaryClass>().empty());
            server->release(pathFor("apple"));
            ASSERT_TRUE(answered("apple"));
            driver->step(2);
            EXPECT_FALSE(store()->hasKey("dist_apple"));
            // Without the extra reference the popup is gone by now and the pointer must not be
            // read. The reference is dropped here, before the next pass starts a new engine.
            if (keepObject) {
                EXPECT_EQ(d->definitionLabel->getString(), "No words found");
                kept.reset();
            }
            EXPECT_EQ(driver->scene()->getChildren().size(), 1u);
        }
    }
}

TEST_F(Dictionary, CloseButtonSlidesThePopupAway) {
    DictionaryClass* d = open({"pear"});
    driver->tap({690.5f, 847.5f});
    EXPECT_EQ(driver->audio().effectFiles(), std::vector<std::string>{"btn_click.mp3"});
    // Checked right after the tap: the popup must be in motion, not taken away at once.
    EXPECT_GT(d->getNumberOfRunningActions(), 0);
    driver->stepSeconds(0.6f);
    EXPECT_FALSE(host->isPopupOpen());
}

TEST_F(Dictionary, EmptyBaseUrlSendsNothing) {
    // With no address there is nowhere to ask, even though a key is set.
    eng::AppSettings::set("dictionary_base_url", "");
    DictionaryClass* d = open({"apple"});
    EXPECT_EQ(eng::HttpClient::getInstance()->cancel("apple"), 0);
    EXPECT_EQ(d->definitionLabel->getString(), "No words found");
}

TEST_F(Dictionary, ApiKeyNeverLoggedNorStored) {
    const int dead = testhttp::deadPort();
    // The words lead the key through a good answer, a 404 and a body that is not JSON; the refused
    // connection further down adds the fourth outcome. Each could log the request in its own way.
    DictionaryClass* d = open({"apple", "notfound", "html"});
    ASSERT_TRUE(answered("apple"));
    next();
    ASSERT_TRUE(answered("notfound"));
    next();
    ASSERT_TRUE(answered("html"));
    eng::AppSettings::set("dictionary_base_url", "http://127.0.0.1:" + std::to_string(dead));
    // Asks for a word outside the list directly, since paging has no further word to offer.
    d->callApi("pear");
    ASSERT_TRUE(answered("pear"));
    // The file is read from disk below, so pending writes have to be there first.
    store()->flush();
    auto lines = driver->logLines();
    EXPECT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_EQ(l.find(kKey), std::string::npos) << l;
    std::ifstream f(store()->storePath());
    std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Proves that the right file was read and has content. On an empty or missing file the search
    // for the key would pass without showing anything.
    EXPECT_NE(file.find("dist_apple"), std::string::npos);
    EXPECT_EQ(file.find(kKey), std::string::npos);
}

// ---- Definitions shipped with the game

TEST_F(Dictionary, FallbackOrderCacheWebBundled) {
    const int dead = testhttp::deadPort();
    const std::string web = "\n\n a round fruit\n\n a tree", before = "No words found";
    // One word per line, a tab, then its text. "=apple" points at another entry and is shown as
    // "(apple) Bundled apple.". "pear" and "malformed" are left out on purpose, for the cases
    // without a shipped text.
    bundled::setForTests(
        "apple\tBundled apple.\nbroken\tBundled broken.\nempty\tBundled empty.\nhtml\tBundled html.\n"
        "notext\tBundled notext.\nnotfound\tBundled notfound.\nobject\t=apple\n");
    // Where the text on show should come from; kNothing stands for the "No words found" that was
    // there before.
    enum Source { kCache, kWeb, kBundled, kNothing };
    struct Case {
        const char* name;
        const char* word;
        bool key, inCache, refused;
        Source shown;
        bool asks;  // a request goes out
    };
    // The cache comes first, then the web, then the shipped text. A missing key skips the web only
    // if a shipped text exists: "apple" without a key sends nothing, while "pear" without a key is
    // still asked for.
    const std::vector<Case> cases = {
        {"cache beats web and bundled", "apple", true, true, false, kCache, false},
        {"cache beats bundled without a key", "apple", false, true, false, kCache, false},
        {"a good web answer beats bundled", "apple", true, false, false, kWeb, true},
        {"no key: bundled at once, nothing sent", "apple", false, false, false, kBundled, false},
        {"web 404", "notfound", true, false, false, kBundled, true},
        {"web 500", "broken", true, false, false, kBundled, true},
        {"web body not JSON", "html", true, false, false, kBundled, true},
        {"web body not a list", "object", true, false, false, kBundled, true},
        {"web empty list", "empty", true, false, false, kBundled, true},
        {"web list without text", "notext", true, false, false, kBundled, true},
        {"connection refused", "apple", true, false, true, kBundled, true},
        {"no key, no bundled text: asked as before", "pear", false, false, false, kWeb, true},
        {"web fails, no bundled text: as before", "malformed", true, false, false, kNothing, true},
    };
    const std::map<std::string, std::string> bundledText = {
        {"apple", "\n\n Bundled apple."},          {"notfound", "\n\n Bundled notfound."},
        {"broken", "\n\n Bundled broken."},        {"html", "\n\n Bundled html."},
        {"object", "\n\n (apple) Bundled apple."}, {"empty", "\n\n Bundled empty."},
        {"notext", "\n\n Bundled notext."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string word = c.word;
        // "apple" appears in several rows, and a good web answer is cached, so each row starts by
        // clearing its word.
        store()->deleteValueForKey(keys::dist(word));
        if (c.inCache) store()->setStringForKey(keys::dist(word), "\n\n cached");
        store()->flush();  // the popup opens on a new engine
        eng::AppSettings::set("dictionary_api_key", c.key ? kKey : "");
        eng::AppSettings::set("dictionary_base_url",
                              c.refused ? "http://127.0.0.1:" + std::to_string(dead) : server->base());
        if (!c.asks) server->hold(pathFor(word));  // anything sent would stay pending
        DictionaryClass* d = open({word});
        if (c.asks) {
            ASSERT_TRUE(answered(word));
            driver->step(2);
        } else {
            // The held reply would keep a request pending, so 0 here proves that none was sent.
            // The hold is then lifted so that later rows can ask for the same word.
            EXPECT_EQ(eng::HttpClient::getInstance()->cancel(word), 0);
            server->release(pathFor(word));
        }
        // Web answers are expected for "apple" and "pear" alone; a new row with kWeb for another
        // word needs its own text here.
        const std::string expected = c.shown == kCache     ? "\n\n cached"
                                     : c.shown == kBundled ? bundledText.at(word)
                                     : c.shown == kNothing ? before
                                     : word == "apple"     ? web
                                                           : "\n\n a sweet fruit";
        EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText(expected));
        // Only a web answer is written; a bundled text stays replaceable.
        EXPECT_EQ(cached(word), c.shown == kCache || c.shown == kWeb ? expected : "");
        // The label hangs from the top of the scroll area whichever source filled it, so a bundled
        // text must be laid out like a web answer.
        EXPECT_FLOAT_EQ(d->definitionLabel->getPositionY(), d->scrollView->getInnerContainerSize().height);
    }
}

// A slow web answer never leaves "No words found" under a found word: the shipped text stands
// until the answer replaces it.
TEST_F(Dictionary, ShippedTextStandsWhileTheWebIsSlow) {
    bundled::setForTests("apple\tBundled apple.\n");
    server->hold(pathFor("apple"));
    DictionaryClass* d = open({"apple"});
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n Bundled apple."));
    EXPECT_EQ(cached("apple"), "") << "shown only";
    server->release(pathFor("apple"));
    ASSERT_TRUE(answered("apple"));
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n a round fruit\n\n a tree"));
}

TEST_F(Dictionary, BundledTextGivesWayToALaterWebAnswer) {
    bundled::setForTests("apple\tBundled apple.\npear\tBundled pear.\n");
    // Without a key the shipped text for "apple" is final for this view and no request goes out.
    eng::AppSettings::set("dictionary_api_key", "");
    DictionaryClass* d = open({"apple", "pear"});
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n Bundled apple."));
    eng::AppSettings::set("dictionary_api_key", kKey);  // the player sets a key
    // The popup stays open while the key changes, so the key has to be read at each lookup rather
    // than once at opening.
    next();
    ASSERT_TRUE(answered("pear"));
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n a sweet fruit"));
    EXPECT_EQ(cached("pear"), "\n\n a sweet fruit");
    // The shipped text was shown but not stored, so a later look at "apple" can still fetch the
    // web answer.
    EXPECT_EQ(cached("apple"), "");
}

TEST_F(Dictionary, LateFailureForAnotherWordShowsNothingOfIt) {
    // "broken" has a shipped text, which a failure would normally bring up. Arriving after the
    // player has moved on, that failure must not put it under "second".
    bundled::setForTests("broken\tBundled broken.\n");
    server->hold(pathFor("broken"));
    DictionaryClass* d = open({"broken", "second"});
    ASSERT_TRUE(pumpUntil([&] { return server->wasAsked(pathFor("broken")); }));
    next();
    ASSERT_TRUE(answered("second"));
    server->release(pathFor("broken"));
    ASSERT_TRUE(answered("broken"));
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n second meaning"));
}

TEST_F(Dictionary, EmptyBaseUrlShowsBundled) {
    bundled::setForTests("apple\tBundled apple.\n");
    // The key from SetUp is still set, so it is the missing address alone that sends the popup to
    // the shipped text.
    eng::AppSettings::set("dictionary_base_url", "");
    DictionaryClass* d = open({"apple"});
    EXPECT_EQ(eng::HttpClient::getInstance()->cancel("apple"), 0);
    EXPECT_EQ(d->definitionLabel->getString(), dictionary::displayText("\n\n Bundled apple."));
}

TEST_F(Dictionary, ShippedDefinitionsCoverTheFirstLevelReadHereOrAhead) {
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read at first use");
        // SetUp put empty definitions in place; this removes them so that the real file is read.
        bundled::reset();  // the packaged file
        if (ahead) {
            bundled::loadAhead();
            bundled::loadAhead();  // one reader, not two
        }
        for (const char* word : {"saw", "was"}) {
            auto text = bundled::definitions().text(word);
            ASSERT_TRUE(text) << word;
            // rfind with position 0 matches only at the start, so this checks that the text begins
            // with the same lead as a web answer.
            EXPECT_EQ(text->rfind("\n\n ", 0), 0u) << word;
        }
        EXPECT_GT(bundled::definitions().size(), 10000u);
    }
    // Definitions set while a reading ahead runs are the ones used, not the file's.
    bundled::reset();
    bundled::loadAhead();
    bundled::setForTests("apple\tBundled apple.\n");
    // One entry means the test text won; the packaged file would give more than 10,000.
    EXPECT_EQ(bundled::definitions().size(), 1u);
    bundled::loadAhead();  // known already: nothing read
    EXPECT_EQ(bundled::definitions().size(), 1u);
    // Let go when the puzzle leaves; the next use reads the file again, whole.
    bundled::unload();
    EXPECT_GT(bundled::definitions().size(), 10000u);
    bundled::reset();
    bundled::loadAhead();
    bundled::definitions();  // the reading ahead taken
    bundled::unload();
    // The result read ahead has been used and dropped by now, so this use has to read the file
    // afresh instead of waiting for it again.
    ASSERT_TRUE(bundled::definitions().text("saw"));
}

TEST_F(Dictionary, HugeAnswersAreCutAndDeeplyNestedOnesRefused) {
    for (const char* word : {"many", "onelong"}) {
        SCOPED_TRACE(word);
        DictionaryClass* d = open({word});
        ASSERT_TRUE(answered(word));
        driver->step(2);
        const std::string shown = d->definitionLabel->getString();
        // The lower bound shows that the answer was cut rather than thrown away. The upper bound
        // includes the three dots that mark the cut.
        EXPECT_GT(shown.size(), 1000u);
        EXPECT_LE(shown.size(), dictionary::kMaxTextBytes);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        EXPECT_EQ(dictionary::displayText(cached(word)), shown) << "what is kept is bounded too";
    }
    // A million nested arrays: refused like any answer that is not a list of definitions.
    DictionaryClass* d = open({"nested"});
    ASSERT_TRUE(answered("nested"));
    driver->step(2);
    EXPECT_EQ(d->definitionLabel->getString(), "No words found");
    EXPECT_FALSE(store()->hasKey(keys::dist("nested")));
    // A huge text cached by an older version shows bounded.
    store()->setStringForKey(keys::dist("old"), std::string(300000, 'o'));
    d = open({"old"});
    EXPECT_LE(d->definitionLabel->getString().size(), dictionary::kMaxTextBytes);
}
