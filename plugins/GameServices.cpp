/*
 * Keeps leaderboards locally, with a sign-in flag in memory and the best scores in a text file.
 * submitScore() notes the submission, reads the whole file and rewrites it only when the new score
 * beats the stored one. bestScore() and showLeaderboard() read that file again on each call, so
 * nothing has to be loaded first. Signing in only sets the flag; scores are accepted without it.
 */
#include "plugins/GameServices.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "plugins/Overlay.h"

namespace plugin {

namespace {

// Lives in memory only. reset() clears all of it, the directory override included, but leaves the
// score file on disk.
struct State {
    bool signedIn = false;
    std::string dir;
    std::vector<std::pair<std::string, std::int64_t>> submissions;
};
State& state() {
    static State s;
    return s;
}

// An empty override means the user data directory. The slash is added only where it is missing, so
// "data" and "data/" both give "data/leaderboards.txt".
std::string boardsFile() {
    std::string dir = state().dir.empty() ? eng::UserDefault::getInstance()->getDataDirectory() : state().dir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "leaderboards.txt";
}

// Accepts 1 to 64 characters. The file separates name and score by a space and boards by line
// breaks, so a name holding either would break the format. The cast matters because isalnum() is
// undefined for negative char values.
bool validName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Unreadable lines are skipped: a damaged file loses at most those boards.
std::map<std::string, std::int64_t> load() {
    std::map<std::string, std::int64_t> boards;
    // A file that cannot be opened yields no lines, so the result is an empty map, the same as
    // having no scores.
    std::ifstream in(boardsFile());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string name;
        long long score = 0;
        // If a board appears on two lines, the later one wins.
        if (ls >> name >> score && validName(name)) boards[name] = score;
    }
    return boards;
}

// Dims the game and takes touches and keys until it is closed. The score is handed in when the
// panel is created, so a later submission does not change a panel already on screen.
class LeaderboardOverlay : public eng::LayerColor {
public:
    static LeaderboardOverlay* create(const std::string& board, std::optional<std::int64_t> best) {
        eng::Size win = eng::Director::getInstance()->getWinSize();
        return eng::createWithInit<LeaderboardOverlay>([&](LeaderboardOverlay& o) {
            // Opaque as a layer so the panel keeps its colour; only the backdrop is see-through.
            if (!o.initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
            o.build(board, best);
            return true;
        });
    }
    // The listeners hold this in their lambdas and are registered apart from the node, so they
    // have to be taken out before it is destroyed.
    ~LeaderboardOverlay() override {
        if (auto* d = eng::Director::peekInstance()) {
            if (_touch) d->getEventDispatcher()->removeEventListener(_touch);
            if (_keys) d->getEventDispatcher()->removeEventListener(_keys);
        }
    }

    void draw(eng::Renderer& r, const eng::AffineTransform& m, uint8_t opacity) override {
        r.drawRect(m, eng::Rect(0, 0, _contentSize.width, _contentSize.height),
                   eng::Color4B(_color, uint8_t(unsigned(opacity) * 200 / 255)));
    }

private:
    // A framed panel in the middle of the dimmed game: the board's name as players know it, the
    // best score large, and how to close it.
    void build(const std::string& board, std::optional<std::int64_t> best) {
        setName(PluginGameServices::kOverlayName);
        eng::Size win = getContentSize();
        float unit = std::min(win.width / 768.f, win.height / 1024.f);
        const eng::Color4B accent(170, 65, 233, 255), soft(205, 196, 225, 255);
        eng::Vec2 mid(win.width / 2, win.height / 2);
        eng::Size panel(std::min(win.width * 0.84f, 560 * unit), 380 * unit);
        if (auto* p = overlayShape(panel, 28 * unit, eng::Color4B(36, 22, 64, 255), accent, 4 * unit)) {
            p->setPosition(mid);
            addChild(p);
        }
        const float top = mid.y + panel.height / 2;
        // The text size is given in design units and scaled in here, but y must already be scaled
        // by the caller.
        auto line = [&](const std::string& text, float size, float y, eng::Color4B colour) {
            if (auto* l = overlayLabel(text, size * unit)) {
                l->setTextColor(colour);
                l->setPosition(mid.x, y);
                addChild(l, 1);
            }
        };
        line("Leaderboard", 36, top - 56 * unit, eng::Color4B(255, 255, 255, 255));
        line(PluginGameServices::displayName(board), 26, top - 104 * unit, soft);
        // Tests whether a score exists, not its value, so a stored 0 is shown as 0 and not as "No
        // score yet".
        if (best) {
            line(std::to_string(*best), 76, mid.y - 20 * unit, eng::Color4B(255, 207, 58, 255));
            line("your best", 24, mid.y - 82 * unit, soft);
        } else {
            line("No score yet", 40, mid.y - 40 * unit, eng::Color4B(255, 255, 255, 255));
        }
        line("Tap to close", 22, mid.y - panel.height / 2 + 34 * unit, soft);
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        _touch = eng::EventListenerTouchOneByOne::create();
        _touch->setSwallowTouches(true);
        // Claims the touch wherever it lands, so that its release arrives at onTouchEnded and a
        // tap anywhere closes the panel.
        _touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        _touch->onTouchEnded = [this](eng::Touch*, eng::Event*) { closeLater(); };
        dispatcher->addEventListenerWithFixedPriority(_touch, -900);
        _keys = eng::EventListenerKeyboard::create();
        // Press and release are both stopped, so neither is passed on to the game; closing waits
        // for the release.
        _keys->onKeyPressed = [](eng::EventKeyboard::KeyCode, eng::Event* e) { e->stopPropagation(); };
        _keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) {
            if (k == eng::EventKeyboard::KeyCode::KEY_BACK || k == eng::EventKeyboard::KeyCode::KEY_BACKSPACE)
                closeLater();
            e->stopPropagation();
        };
        dispatcher->addEventListenerWithFixedPriority(_keys, -900);
    }
    // Not from inside our own listener's call.
    void closeLater() {
        // Removing the node at once could destroy it and its listeners while the dispatcher is
        // still calling one of them. A delay of 0 leaves the removal to the scheduler.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "close");
    }
    eng::EventListenerTouchOneByOne* _touch = nullptr;
    eng::EventListenerKeyboard* _keys = nullptr;
};

}  // namespace

void PluginGameServices::init() {}
void PluginGameServices::signin() {
    state().signedIn = true;
    eng::log("game services: signed in as the local player");
}
bool PluginGameServices::isSignedIn() { return state().signedIn; }

// Each score with a usable name is recorded in submissions, but the file holds only the highest.
// With 50 stored, 40 and 50 leave the file as it is, and 60 rewrites it.
void PluginGameServices::submitScore(const std::string& leaderboard, std::int64_t score) {
    if (!validName(leaderboard)) {
        eng::logLevel(eng::LogLevel::Warn, "gameservices", "score for an unusable leaderboard name refused");
        return;
    }
    state().submissions.emplace_back(leaderboard, score);
    auto boards = load();
    auto it = boards.find(leaderboard);
    if (it != boards.end() && it->second >= score) return;
    boards[leaderboard] = score;
    std::string out;
    // One "name score" pair per line, the form load() reads back; the map's order sorts the lines
    // by name.
    for (auto& [name, best] : boards) out += name + " " + std::to_string(best) + "\n";
    // A failed write is only logged. The submission stays in memory, but bestScore() goes by the
    // file and so does not see it.
    if (!eng::writeFileAtomic(boardsFile(), out))
        eng::logLevel(eng::LogLevel::Warn, "gameservices", "leaderboard file not written");
}

// A board without an entry here is shown under its raw name.
std::string PluginGameServices::displayName(const std::string& leaderboard) {
    // The names a player sees for the boards the game submits to (set in the service's console).
    static const std::map<std::string, std::string> names = {{"ldb1", "Highest level solved"}};
    auto it = names.find(leaderboard);
    return it == names.end() ? leaderboard : it->second;
}

void PluginGameServices::showLeaderboard(const std::string& leaderboard) {
    eng::Node* root = overlayRoot();
    // One panel at a time: a second request is ignored even when it names another board.
    if (root->getChildByName(kOverlayName)) return;
    if (auto* o = LeaderboardOverlay::create(leaderboard, bestScore(leaderboard))) root->addChild(o, 90);
}

// Answers from the file, not from submissions(). An empty result means that no score is stored,
// which is different from a score of 0.
std::optional<std::int64_t> PluginGameServices::bestScore(const std::string& leaderboard) {
    auto boards = load();
    auto it = boards.find(leaderboard);
    if (it == boards.end()) return std::nullopt;
    return it->second;
}

// A reference to the live list, in order of arrival. It grows with submitScore() and is emptied by
// reset(), so copy it to compare before and after.
const std::vector<std::pair<std::string, std::int64_t>>& PluginGameServices::submissions() {
    return state().submissions;
}
// Takes effect at the next read or write, since the path is worked out each time. Scores in the
// old directory are not moved.
void PluginGameServices::setDataDirectory(const std::string& dir) { state().dir = dir; }
void PluginGameServices::reset() { state() = State{}; }

}  // namespace plugin
