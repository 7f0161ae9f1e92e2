/*
 * Runs the game's custom actions on the headless engine and checks what they do to a node, its
 * picture or the sound record. The tests put a node into an empty running scene, give it an
 * action, advance the driver by frames or by seconds, and compare the state just before and just
 * after the expected moment. Copies made with clone() or reverse() are checked without being run.
 */
#include "engine/core/Actions.h"

#include <SDL.h>
#include <SDL_image.h>

#include "GameFixture.h"
#include "actions/FShake.h"
#include "actions/ImageChange.h"
#include "actions/SoundAction.h"
#include "actions/StringChange.h"
#include "actions/TagChange.h"
#include "actions/ZorderChange.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/FileUtils.h"
#include "model/Options.h"

class CustomActions : public GameFixture {
protected:
    // The base call goes first because it creates the driver that runs the empty scene.
    void SetUp() override {
        GameFixture::SetUp();
        driver->runScene(eng::Scene::create());
    }
    // The picture is blank; the tests tell two images apart by size alone, read back through
    // getContentSize().
    std::string png(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        std::string path = dir + "/" + name;
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }
    eng::Node* node() {
        auto* n = eng::Node::create();
        driver->scene()->addChild(n);
        return n;
    }
};

TEST_F(CustomActions, TextTagAndZOrderTakeEffectWhenReached) {
    auto* label = eng::Label::create();
    label->setString("abc");
    driver->scene()->addChild(label);
    // The trailing delay keeps the sequence alive after the text has changed, so one running
    // action is still counted after the first frame.
    label->runAction(eng::Sequence::create(StringChange::create(""), eng::DelayTime::create(1)));
    driver->step();
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getNumberOfRunningActions(), 1);
    EXPECT_EQ(StringChange::create("x")->getDuration(), 0);

    auto* n = node();
    // No frame is stepped before the checks: run on their own, these two must take effect inside
    // runAction.
    n->runAction(TagChange::create(42u));
    n->runAction(ZorderChange::create(7u));
    EXPECT_EQ(n->getTag(), 42);
    EXPECT_EQ(n->getLocalZOrder(), 7);
    auto* late = node();
    // Behind a 0.5 s delay the tag must still be unset at 0.4 s and set by 0.6 s.
    late->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), TagChange::create(9u)));
    driver->stepSeconds(0.4f);
    EXPECT_NE(late->getTag(), 9);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(late->getTag(), 9);
}

TEST_F(CustomActions, ImageChangesAfterItsDurationAndStays) {
    std::string a = png("a.png", 10, 10), b = png("b.png", 20, 30);
    auto* sprite = eng::Sprite::create(a);
    driver->scene()->addChild(sprite);
    sprite->runAction(ImageChange::create(b, 0.5f));
    driver->stepSeconds(0.45f);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(10, 10));
    driver->stepSeconds(0.1f);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(20, 30));
    // A further second shows that the new picture is not swapped back once the action has ended.
    driver->stepSeconds(1);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(20, 30));
    auto* copy = ImageChange::create(b, 0.5f)->clone();
    EXPECT_EQ(copy->getFileName(), b);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
}

TEST_F(CustomActions, SoundIsCutWhenTheActionEnds) {
    auto* n = node();
    n->runAction(SoundAction::create("leveldone.mp3", 0.72f));
    ASSERT_EQ(driver->audio().effects().size(), 1u);
    unsigned id = driver->audio().effects()[0].id;
    // The 0.72 s sound must still play at 0.6 s and be stopped by 0.8 s.
    driver->stepSeconds(0.6f);
    EXPECT_TRUE(driver->audio().stoppedIds().empty());
    driver->stepSeconds(0.2f);
    EXPECT_EQ(driver->audio().stoppedIds(), std::vector<unsigned>{id});

    auto* early = node();
    // The RefPtr keeps the action alive past stopAllActions(), since reverse() is called on it
    // afterwards.
    eng::RefPtr<SoundAction> sound(SoundAction::create("collect_coin.mp3", 4.0f));
    early->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), sound.get()));
    driver->stepSeconds(0.3f);
    unsigned second = sound->getID();
    // At 0.3 s the sound is about 0.2 s into its 4 s, so only the stop can have cut it.
    early->stopAllActions();
    ASSERT_EQ(driver->audio().stoppedIds().size(), 2u);
    EXPECT_EQ(driver->audio().stoppedIds().back(), second);
    EXPECT_EQ(sound->reverse()->getFileName(), "collect_coin.mp3");
}

TEST_F(CustomActions, ShakeStaysWithinStrengthAndRestores) {
    struct Case {
        eng::Vec2 move;
    };
    for (auto c : {Case{{0, 0}}, Case{{50, -20}}}) {
        auto* n = node();
        n->setPosition(100, 100);
        n->runAction(FShake::create(0.25f, 5));
        if (!(c.move == eng::Vec2::ZERO)) n->runAction(eng::MoveBy::create(0.25f, c.move));
        eng::Vec2 rest(100, 100);
        for (int f = 0; f < 20; ++f) {
            driver->step();
            // The bound holds only for the still node; the moving one travels 50 units from its
            // rest point by itself.
            if (c.move == eng::Vec2::ZERO) {
                ASSERT_LE(std::fabs(n->getPositionX() - rest.x), 5.0f);
                ASSERT_LE(std::fabs(n->getPositionY() - rest.y), 5.0f);
            }
        }
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        // With the move the node must end at (150, 80): the shake may take back only its own
        // offset, as a return to the starting position would undo the move.
        EXPECT_TRUE(n->getPosition().fuzzyEquals(rest + c.move, 1e-3f))
            << n->getPositionX() << "," << n->getPositionY();
    }
    auto* copy = FShake::create(0.3f, 2, 4)->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.3f);
}

// Reduced motion: the shake never moves its target; it dims and gives the opacity back, even
// when it is stopped halfway.
TEST_F(CustomActions, ShakeWithReducedMotionFadesInPlace) {
    options::set(options::Option::ReducedMotion, true);
    for (bool stopEarly : {false, true}) {
        auto* n = node();
        n->setPosition(100, 100);
        // Starting at 200 instead of 255 shows that the earlier opacity is given back, not full
        // opacity.
        n->setOpacity(200);
        n->runAction(FShake::create(0.25f, 5));
        uint8_t least = 255;
        for (int f = 0; f < (stopEarly ? 7 : 20); ++f) {
            driver->step();
            ASSERT_EQ(n->getPosition(), eng::Vec2(100, 100));
            least = std::min(least, n->getOpacity());
        }
        // The lowest opacity seen must fall below 140, also in the run that is stopped after 7
        // frames.
        EXPECT_LT(least, 200 * 0.7);
        if (stopEarly) n->stopAllActions();
        EXPECT_EQ(n->getOpacity(), 200) << stopEarly;
    }
}
