/*
 * Runs one round of the picture puzzle, from drawing the art to paying the coins. init picks a
 * puzzle and has buildPuzzle lay out slots and tiles; onTap then moves tiles and schedules
 * checkWin, which reads the word back from the slots' tags. A solved board ignores further taps
 * until nextLevel replaces the scene. Hints take a detour: requestHint notes the kind and asks for
 * a video, and onVideoReward later shows the word of that kind.
 */
#include "picwordGame.h"

#include <algorithm>
#include <charconv>

#include "MainScreen.h"
#include "actions/SoundAction.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "model/GameGlobals.h"
#include "platform/BridgeClass.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

namespace {
constexpr const char* kFont = "AmsiPro-Ultra.ttf";
// Dark letters on the orange tiles: 5.6:1, where white gave 2.3:1.
const Color3B kTileLetter(90, 35, 0);
// Buttons a thumb's 46 CSS px wide when the game is shown 360 CSS px wide.
constexpr float kButtonCss = 46;
// A button 46 px wide on a 360 px view is 46 * 768 / 360, about 98.1 units of the design. Dividing
// by the art's width gives the scale: art 120 wide with h = 1 gets about 0.82. A width of zero
// falls back to h, which avoids a division by zero.
float buttonScale(const Node* n, float h) {
    float w = n->getContentSize().width;
    return w > 0 ? kButtonCss * 768.f / 360.f / w * h : h;
}
// The tap pulse, back to the button's own scale.
void pulse(Node* n) {
    // The resting scale is read as the pulse starts, so a pulse begun while another runs would
    // take a swollen size for the rest and leave the button there.
    float rest = n->getScale();
    n->runAction(
        Sequence::create(ScaleTo::create(0.25f, 1.1f * rest), ScaleTo::create(0.25f, rest), nullptr));
}
}  // namespace

bool picwordGame::init() {
    if (!GameScreen::init()) return false;
    attachAdListeners();
    displayedCoins = BridgeClass::getCoin();
    // picwordGameImages uses the same draw names and ranges, so a change to either must be made in
    // both places.
    int background = takeDraw("picwordGame.background", 2, 100);
    int puzzle = takeDraw("picwordGame.puzzle", 1, picword::kPuzzleCount);

    Ratios r = ratiosFor(Director::getInstance()->getWinSize());
    // On windows taller than the design, wide art is held to the width so it never runs off the sides.
    float fit = std::min(r.mean, r.horizontal);
    createSprite(this, formatInt("%d.jpg", background), designPoint(384, 512), 0, 0)->setScale(r.vertical);
    btnBack = createSprite(this, "btn_back.png", designPoint(53, 968.5f), 0, 0);
    btnBack->setScale(buttonScale(btnBack, r.horizontal));
    coinBg = createSprite(this, "coin_bg.png", designPoint(666.5f, 968), 0, 0);
    coinBg->setScale(r.horizontal);
    Label* coins =
        createLabel(coinBg, std::to_string(displayedCoins), kFont, 60.07f, 30.7f, 30, Color3B::WHITE, 0);
    coins->setMaxLineWidth(125);
    puzzleNumber = puzzle;
    createSprite(this, formatInt("pic_1_%d.png", puzzle), designPoint(178.81f, 719.5f), 0, 0)->setScale(fit);
    createSprite(this, formatInt("pic_2_%d.png", puzzle), designPoint(590.19f, 719.5f), 0, 0)->setScale(fit);
    createSprite(this, "plus.png", designPoint(384, 713.71f), 0, 0)->setScale(fit);
    createSprite(this, "spelling_panel.png", designPoint(384, 357.5f), 0, 0)
        ->setScale(std::min(r.vertical, r.horizontal));
    btnHint1 = createSprite(this, "btn_hint1_2.png", designPoint(58, 468), 0, 0);
    btnHint1->setScale(buttonScale(btnHint1, r.horizontal));
    createSprite(btnHint1, "video_btn.png", 66.5f, 71.5f);
    btnHint2 = createSprite(this, "btn_hint1_2.png", designPoint(710, 468), 0, 0);
    btnHint2->setScale(buttonScale(btnHint2, r.horizontal));
    createSprite(btnHint2, "video_btn.png", 66.5f, 71.5f);
    buildPuzzle(puzzle);

    // The text only fills the labels until showHint sets the real word; they stay hidden up to
    // then.
    hintWord1 = createLabelWithBMFont(this, "FACE", "font.fnt", 0, 0, 40, 0);
    hintWord2 = createLabelWithBMFont(this, "FACE", "font.fnt", 0, 0, 40, 0);
    hintWord1->setPosition(designPoint(173, 533));
    hintWord2->setPosition(designPoint(589, 541));
    for (Label* l : {hintWord1, hintWord2}) {
        l->setScale(r.horizontal);
        l->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
        l->setVisible(false);
    }
    startCoinCounter(coins);
    // The flags are worked out whenever the lambda runs, not when init registers it. A moving tile
    // or pulsing button is off until its actions end, and solved turns them all off, in step with
    // the early return in onTap.
    setTapAreas([this](std::vector<TapArea>& out) {
        auto idle = [](const Node* n) { return n->getNumberOfRunningActions() == 0; };
        out.push_back({btnHint1, !solved && idle(btnHint1)});
        out.push_back({btnHint2, !solved && idle(btnHint2)});
        out.push_back({btnBack, !solved});
        for (Sprite* t : tiles) out.push_back({t, !solved && idle(t)});
    });
    return true;
}

// Puzzles are numbered from 1 and the answer table from 0, so puzzle 1 reads strAnswer[0].
void picwordGame::buildPuzzle(int puzzle) {
    float h = horizontalRatio();
    answer = strAnswer[puzzle - 1];
    // The cap keeps the loops below inside slots and slotTaken, which hold kMaxSlots entries.
    slotCount = static_cast<int>(answer.size() < picword::kMaxSlots ? answer.size() : picword::kMaxSlots);
    for (int i = 0; i < slotCount; ++i) {
        picword::Point p = picword::slotPosition(i, static_cast<int>(answer.size()));
        Sprite* slot = createSprite(this, "option_box_1.png", designPoint(p.x, p.y), kEmptySlotTag, 0);
        slot->setScale(h);
        Size s = slot->getContentSize();
        // Each slot carries its correct letter, hidden, from the start; checkWin reveals it once
        // the puzzle is solved.
        Label* letter = createLabel(slot, std::string(1, answer[i]), kFont, s.width / 2, s.height / 2, 40,
                                    kTileLetter, 0);
        letter->setVisible(false);
        slots[i] = slot;
        slotTaken[i] = false;
    }
    tileLetters = getRandomAnswer(answer);
    // The boxes that stay at the home places are all added before the tiles, so that a tile is
    // drawn over them wherever it moves.
    for (int k = 0; k < picword::kTileCount; ++k) {
        picword::Point p = picword::tileHome(k);
        createSprite(this, "option_box_1.png", designPoint(p.x, p.y), 0, 0)
            ->setScale(picword::kTileScale * h);
    }
    for (int k = 0; k < picword::kTileCount; ++k) {
        picword::Point p = picword::tileHome(k);
        Sprite* tile = createSprite(this, "option_box.png", designPoint(p.x, p.y), kHomeTag, 0);
        tile->setScale(picword::kTileScale * h);
        Size s = tile->getContentSize();
        // If there are fewer letters than tiles, the remaining tiles get a blank instead of
        // reading past the end of the string.
        char c = k < static_cast<int>(tileLetters.size()) ? tileLetters[k] : ' ';
        createLabel(tile, std::string(1, c), kFont, s.width / 2, s.height / 2, 40, kTileLetter,
                    static_cast<unsigned char>(c));
        tiles[k] = tile;
    }
}

// Reseeds the generator, then passes the shuffle in as a callback, so the rules code decides the
// letters without knowing the random source.
std::string picwordGame::getRandomAnswer(const std::string& answer) {
    Random::seedFromClock();
    // Lengths only: a log (a terminal, the browser's console) must not give the answer away.
    std::string out =
        picword::tileLetters(answer, [](std::string& s) { Random::shuffle(s.begin(), s.end()); });
    log("picture word: %zu letters on %zu tiles", answer.size(), out.size());
    return out;
}

// Only the first node hit acts, in the order hint buttons, back, tiles. Once solved is set a tap
// does nothing, so it cannot disturb the win animation or the scene change that follows.
void picwordGame::onTap(Touch*, Event*) {
    if (solved) return;
    if (hits(btnHint1, true)) {
        requestHint(btnHint1, 1);
    } else if (hits(btnHint2, true)) {
        requestHint(btnHint2, 2);
    } else if (hits(btnBack)) {
        // The networks are let go before the fade begins, so a late ad callback does not reach a
        // screen on its way out.
        detachAdListeners();
        playEffect(kClickSound);
        ScaleInOutEffectOnce(btnBack);
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScreen::createScene()));
    } else {
        for (int k = 0; k < picword::kTileCount; ++k) {
            Sprite* tile = tiles[k];
            if (!hits(tile, true)) continue;
            // The tag tells which way the tile goes: from home to the first free slot, or from a
            // slot back home. With slots 0 and 2 taken the next tile lands in slot 1; with all
            // taken nothing moves.
            if (tile->getTag() != kPlacedTag) {
                int slot = -1;
                for (int i = 0; i < slotCount; ++i)
                    if (!slotTaken[i]) {
                        slot = i;
                        break;
                    }
                if (slot >= 0) {
                    playEffect("letter_select_1.mp3");
                    slotTaken[slot] = true;
                    // The slot's tag holds the character code that checkWin reads, 65 for 'A'.
                    // Going through unsigned char keeps a code from turning negative and being
                    // mistaken for kEmptySlotTag, which is -1.
                    slots[slot]->setTag(static_cast<unsigned char>(tileLetters[k]));
                    tile->setTag(kPlacedTag);
                    // The name remembers the slot number, so the tap that sends the tile home
                    // knows which slot to free.
                    tile->setName(std::to_string(slot));
                    moveTile(tile, slots[slot]->getPosition(), 1);
                }
            } else {
                playEffect("letter_deselect_1.mp3");
                const std::string& name = tile->getName();
                // from_chars leaves slot at -1 when the name holds no number, and the range check
                // below then skips the arrays.
                int slot = -1;
                std::from_chars(name.data(), name.data() + name.size(), slot);
                if (slot >= 0 && slot < slotCount) {
                    slotTaken[slot] = false;
                    slots[slot]->setTag(kEmptySlotTag);
                }
                picword::Point home = picword::tileHome(k);
                moveTile(tile, designPoint(home.x, home.y), picword::kTileScale);
                tile->setTag(kHomeTag);
            }
            break;
        }
        // A tap that hits no button restarts the wait, even if it misses the tiles too. The 0.7 s
        // outlasts the 0.5 s that moveTile takes, so the check comes after the last tile has
        // settled.
        unschedule("checkWin");
        scheduleOnce([this](float) { checkWin(); }, 0.7f, "checkWin");
    }
}

// The bridge ignores its argument, so pendingHintKind alone carries the choice to onVideoReward.
// It is set, and the old reward flag cleared, before the video is asked for.
void picwordGame::requestHint(Sprite* button, int kind) {
    pulse(button);
    playEffect(kClickSound);
    isAdComplite = false;
    pendingHintKind = kind;
    BridgeClass::showVideoButtonAds(1);
}

void picwordGame::moveTile(Sprite* tile, const Vec2& to, float scale) {
    // A placed tile fits its answer slot; at home it is thumb-sized.
    float h = horizontalRatio();
    tile->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f * h),
                                     EaseSineOut::create(MoveTo::create(0.3f, to)),
                                     EaseElasticIn::create(ScaleTo::create(0.1f, scale * h), 0.3f)));
}

// Gathers the tags in answer order, -1 for an empty slot, and leaves the verdict to
// picword::isSolved. On a false result nothing changes, and the next tap schedules another check.
void picwordGame::checkWin() {
    std::vector<int> tags;
    for (int i = 0; i < slotCount; ++i) tags.push_back(slots[i]->getTag());
    if (!picword::isSolved(tags, answer)) return;
    // From here onTap returns early, so taps schedule no second check and the coins are not paid
    // again.
    solved = true;
    float h = horizontalRatio(), v = verticalRatio();
    for (int i = 0; i < slotCount; ++i) {
        Sprite* slot = slots[i];
        // Raised above the tiles, the slot takes the tile art and shows its own letter, covering
        // the tile that was placed on it.
        slot->setLocalZOrder(50);
        slot->setTexture("option_box.png");
        for (Node* c : slot->getChildren()) c->setVisible(true);
        // Each slot starts 0.05 s after the one before, so in a five-letter answer the last begins
        // at 0.2 s.
        slot->runAction(Sequence::create(DelayTime::create(0.05f * i), ScaleTo::create(0.1f, 1.3f * h),
                                         ScaleTo::create(0.1f, v)));
    }
    for (int i = 0; i < slotCount; ++i) {
        Sprite* coin = createSprite(this, "coin.png", slots[i]->getPosition(), 0, 100);
        coin->setVisible(false);
        BezierConfig path;
        path.controlPoint_1 = slots[i]->getPosition();
        path.controlPoint_2 = Vec2(684, 828);
        path.endPosition = coinBg->getPosition();
        coin->runAction(Sequence::create(DelayTime::create(0.05f * i), Show::create(),
                                         Spawn::create(EaseSineOut::create(BezierTo::create(0.5f, path)),
                                                       SoundAction::create("collect_coin.mp3", 1.0f)),
                                         RemoveSelf::create(true)));
        // The wallet is paid here while the coin sprites are still waiting or flying, so leaving
        // during the animation loses nothing. A five-letter answer adds 5.
        BridgeClass::AddCoin(1);
    }
    scheduleOnce([this](float) { nextLevel(); }, 3.0f, "nextLevel");
}

// A new scene replaces this one instead of resetting it, so tags, slots and hint state start from
// their defaults.
void picwordGame::nextLevel() {
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, picwordGame::createScene()));
}

// Any kind other than 1 is treated as the second hint. Both word tables start at 0, hence
// puzzleNumber - 1.
void picwordGame::showHint(int kind) {
    Sprite* button = kind == 1 ? btnHint1 : btnHint2;
    Label* word = kind == 1 ? hintWord1 : hintWord2;
    // A reward that lands during the tap pulse must not be undone by the pulse's end.
    button->stopAllActions();
    // Scale 0 keeps the button out of sight for the rest of the round, since its word is now on
    // show.
    button->setScale(0);
    word->setVisible(true);
    word->setString(kind == 1 ? strHint1[puzzleNumber - 1] : strHint2[puzzleNumber - 1]);
    AddParticle(this, "box.plist", word->getPosition(), false, true, 0);
    playEffect("hint_thunder.mp3");
}

void picwordGame::onVideoReward() {
    // pendingHintKind is read when the timer fires, not when the reward arrives.
    scheduleOnce([this](float) { showHint(pendingHintKind); }, 0.2f, "showHint");
}

// Unlike the button on screen, this way out has no check of solved and uses no fade.
void picwordGame::onBack() {
    detachAdListeners();
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// ---- Registration

namespace {
std::vector<std::string> picwordGameImages() {
    using namespace screenart;
    std::vector<std::string> out;
    out.push_back(formatInt("%d.jpg", drawAhead("picwordGame.background", 2, 100)));
    int puzzle = drawAhead("picwordGame.puzzle", 1, picword::kPuzzleCount);
    out.push_back(formatInt("pic_1_%d.png", puzzle));
    out.push_back(formatInt("pic_2_%d.png", puzzle));
    add(out, {"spelling_panel.png", "option_box.png", "option_box_1.png", "plus.png", "video_btn.png",
              "btn_hint1_2.png", "coin_bg.png", "btn_back.png"});
    return out;
}
}  // namespace

LA_SCREEN(picwordGame, picwordGame::createScene(), picwordGameImages, "MainScreen")
