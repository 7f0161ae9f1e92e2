// Sprites and labels measure with real image sizes and font metrics, without a window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/core/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "tests/support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// An absolute path, so the font is found without the temp folder's search path.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Gives each test a headless driver with a running scene and a temp folder holding box.png. The
// folder is on the search path, so tests load their files by bare name.
class HeadlessNodes : public ::testing::Test {
protected:
    HeadlessDriver driver;
    TempDir temp;
    // Initialised from temp, so it has to be declared after it.
    fs::path dir = temp.path;
    void SetUp() override {
        // Width and height differ, so a mix-up of the two would show in the measured sizes.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 10, 10, 255));
        IMG_SavePNG(s, (dir / "box.png").c_str());
        SDL_FreeSurface(s);
        FileUtils::getInstance()->addSearchPath(dir.string(), true);
        driver.runScene(Scene::create());
    }
    // Both caches are shared by the whole process and tests reuse names such as box.png, so
    // entries must not outlive the test that made them.
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        Label::clearFontCache();
    }
};
}  // namespace

TEST_F(HeadlessNodes, SpriteTakesTheImageSizeAndSharesTheTexture) {
    Sprite* a = Sprite::create("box.png");
    Sprite* b = Sprite::create("box.png");
    EXPECT_EQ(a->getContentSize(), Size(37, 21));
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* missing = Sprite::create("nope.png");
    ASSERT_NE(missing, nullptr);  // the placeholder, never a crash
    EXPECT_EQ(missing->getTexture(), eng::TextureCache::getInstance()->placeholder());
    // The placeholder measures 64 x 64, so a missing image still takes up space in a layout.
    EXPECT_EQ(missing->getContentSize(), Size(64, 64));
    EXPECT_TRUE(driver.logged("nope.png"));
}

TEST_F(HeadlessNodes, AnimateShowsEachFrameAtItsTime) {
    // The pixels are left blank because only the 5 x 5 size is checked: it tells which image the
    // sprite shows.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 5, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, (dir / "small.png").c_str());
    SDL_FreeSurface(s);
    Sprite* sp = Sprite::create("box.png");
    driver.scene()->addChild(sp);
    Animation* anim = Animation::create();
    anim->addSpriteFrameWithFile("small.png");
    anim->setDelayPerUnit(0.1f);
    sp->runAction(Sequence::create(DelayTime::create(0.5f), Animate::create(anim), nullptr));
    // Thirty steps use up the 0.5 s delay with the sprite's own image still showing; the step
    // after it brings the animation's first frame.
    driver.step(30);
    EXPECT_EQ(sp->getContentSize(), Size(37, 21));
    driver.step(1);
    EXPECT_EQ(sp->getContentSize(), Size(5, 5));
}

TEST_F(HeadlessNodes, LabelMeasuresWrapsAndAligns) {
    ASSERT_TRUE(fs::exists(kFont));
    Label* one = Label::createWithTTF("Hello", kFont, 30);
    EXPECT_GT(one->getContentSize().width, 40);
    EXPECT_GE(one->getContentSize().height, 30);
    EXPECT_EQ(one->getStringNumLines(), 1);

    Label* wrapped = Label::createWithTTF("one two three four five six", kFont, 30);
    float full = wrapped->getContentSize().width;
    // Half of the unwrapped width cannot hold the text on one line, whatever the font's exact
    // metrics are.
    wrapped->setMaxLineWidth(full / 2);
    EXPECT_GE(wrapped->getStringNumLines(), 2);
    EXPECT_LE(wrapped->getContentSize().width, full / 2);
    // Both labels use the same font and size, so the wrapped height is the single line's height
    // times the number of lines, give or take rounding.
    EXPECT_NEAR(wrapped->getContentSize().height, one->getContentSize().height * wrapped->getStringNumLines(),
                2);

    Label* longWord = Label::createWithTTF("Supercalifragilistic", kFont, 30);
    longWord->setMaxLineWidth(60);
    EXPECT_GT(longWord->getStringNumLines(), 2);  // broken between letters
    EXPECT_LE(longWord->getContentSize().width, 60);

    Label* lines = Label::createWithTTF("a\n\nb", kFont, 20);
    // The blank line between the two breaks counts as a line of its own.
    EXPECT_EQ(lines->getStringNumLines(), 3);
    Label* empty = Label::createWithTTF("", kFont, 20);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

// The content size keeps describing the whole text while the texture behind it is limited to
// kMaxTextureSide in both directions. Code that lays labels out can therefore not take the
// texture's size for the label's.
TEST_F(HeadlessNodes, LabelLargerThanAnyTextureIsCutNotAllocated) {
    std::string text;
    // At 30 or more per line, 4000 lines come to at least 120000, far above the four texture sides
    // asserted below.
    for (int i = 0; i < 4000; ++i) text += "a line of the label\n";
    Label* tall = Label::createWithTTF(text, kFont, 30);
    ASSERT_GT(tall->getContentSize().height, 4 * kMaxTextureSide);
    Texture2D* t = tall->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->getPixelsHigh(), kMaxTextureSide);
    EXPECT_LE(t->getPixelsWide(), kMaxTextureSide);
    // Cut means that a part remains: an empty texture would also satisfy the two upper limits.
    EXPECT_GT(t->getPixelsHigh(), 0);
}

TEST_F(HeadlessNodes, BitmapFontLabelMeasuresFromItsGlyphs) {
    // A blank page will do, since the label's size comes from the numbers in the description and
    // not from pixels.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(page, (dir / "t_0.png").c_str());
    SDL_FreeSurface(page);
    FILE* f = fopen((dir / "t.fnt").c_str(), "w");
    fputs(
        "info face=\"T\" size=32\ncommon lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"t_0.png\"\nchars count=2\n"
        "char id=65 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"
        "char id=66 x=20 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=18 page=0\n"
        "kerning first=65 second=66 amount=-2\n",
        f);
    fclose(f);
    Label* l = Label::createWithBMFont("t.fnt", "AB");
    // The advances 22 and 18 less the kerning of 2 give 38. The glyph widths of 20 play no part,
    // and the height is the lineHeight of 40.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 38);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40);
    l->setBMFontSize(64);  // twice the font's own size
    // Size 64 over the font's own 32 doubles the kerned width: 2 x 38 = 76.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 76);
    Label* bad = Label::createWithBMFont("missing.fnt", "AB");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getContentSize(), Size(0, 0));
    // A description of megabytes is no font (the game's is 9 KB): not read, its text not shown.
    {
        // The inner scope closes the stream, so the whole file is on disk before the label asks
        // for it.
        std::ofstream big(dir / "big.fnt");
        big << "info face=\"T\" size=32\nchar id=65 x=0 y=0 width=20 height=30 xadvance=22\n";
        // The newlines alone are one byte more than the 4194304 allowed, and the lines before them
        // look like an ordinary font.
        big << std::string((4u << 20) + 1, '\n');
    }
    // Earlier messages are dropped so that the one checked below must come from this label.
    driver.clearRecords();
    Label* huge = Label::createWithBMFont("big.fnt", "AB");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getContentSize(), Size(0, 0));
    EXPECT_TRUE(driver.logged("is larger than the 4194304 bytes it may have"));
}

// Names inside resource files stay inside the resources: a bitmap font's page that
// climbs out or is absolute is not read, and its glyphs still measure.
TEST_F(HeadlessNodes, BitmapFontPagesOutsideTheResourcesAreRefused) {
    // Named after the temp folder but placed beside it, so the file really exists outside the
    // resources and a refusal cannot be mistaken for a missing file.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.png");
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(page, outside.c_str());
    fs::create_directories(dir / "fonts");
    IMG_SavePNG(page, (dir / "fonts" / "ok.png").c_str());
    SDL_FreeSurface(page);
    // Page names are taken from the description's own folder: the first step up leaves fonts, the
    // second leaves the temp folder.
    const std::string climbing = "../../" + outside.filename().string();
    // The same outside file is named in two ways, by a relative path that climbs and by an
    // absolute one.
    for (const std::string& file : {climbing, outside.string()}) {
        SCOPED_TRACE(file);
        // Both passes reuse the name fonts/t.fnt, so a cached font would hide the description
        // written for the second one.
        TextureCache::getInstance()->removeAllTextures();
        Label::clearFontCache();
        FILE* f = fopen((dir / "fonts" / "t.fnt").c_str(), "w");
        fprintf(f,
                "info face=\"T\" size=32\ncommon lineHeight=40 base=30 pages=2\n"
                "page id=0 file=\"%s\"\npage id=1 file=\"ok.png\"\n"
                "char id=65 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n",
                file.c_str());
        fclose(f);
        // Refusing page 0 does not discard the font: page 1 is still listed, with its full path.
        EXPECT_EQ(Label::bitmapFontPages("fonts/t.fnt"),
                  std::vector<std::string>{(dir / "fonts/ok.png").string()});
        Label* l = Label::createWithBMFont("fonts/t.fnt", "AA");
        ASSERT_NE(l, nullptr);
        // Two advances of 22, though the glyph's page was refused.
        EXPECT_FLOAT_EQ(l->getContentSize().width, 44);
        EXPECT_TRUE(driver.logged("page file refused"));
        for (const std::string& name : TextureCache::getInstance()->names())
            EXPECT_EQ(name.find("_outside"), std::string::npos) << name;
    }
    // The file lies beside the temp folder, not in it, so it is removed separately.
    fs::remove(outside);
}

namespace {
// Takes ints so that values such as 0xFF can be listed without casts. Zero bytes are kept, because
// the length comes from the list and not from a terminator.
std::string bytesOf(std::initializer_list<int> b) { return std::string(b.begin(), b.end()); }

// A JPEG's segment: marker, big-endian length (its own two bytes included), payload.
std::string segment(int marker, const std::string& payload) {
    // The length field has 16 bits, so a payload may hold at most 65533 bytes: with the two added
    // here that gives 0xFFFF.
    const std::size_t n = payload.size() + 2;
    return bytesOf({0xFF, marker, int(n >> 8), int(n & 0xFF)}) + payload;
}

// A baseline frame header of that size, one component.
std::string frame(int w, int h) {
    // Height is written before width, each with its high byte first: 20000 becomes 0x4E, 0x20.
    return segment(0xC0, bytesOf({8, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 1, 1, 0x11, 0}));
}

std::string slurpFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Only a PNG or a JPEG is an image, told by its header whatever its name; one larger than
// any texture is refused from its header before a byte is decoded (a JPEG's frame size is
// found past any comments or EXIF blocks before it), shown as the placeholder and named in
// a warning. What passes loads at its size.
TEST_F(HeadlessNodes, OnlyPngAndJpegWithinTheTextureLimitAreDecoded) {
    // The format follows the last argument and not the name, so a file's extension and its content
    // can be chosen apart. Returns the bytes written, for building further files from them.
    auto save = [&](const std::string& name, int w, int h, const char* as) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 160, 30, 255));
        if (std::string(as) == "png") IMG_SavePNG(s, (dir / name).c_str());
        if (std::string(as) == "jpg") IMG_SaveJPG(s, (dir / name).c_str(), 90);
        if (std::string(as) == "bmp") SDL_SaveBMP(s, (dir / name).c_str());
        SDL_FreeSurface(s);
        return slurpFile(dir / name);
    };
    auto put = [&](const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // put() returns.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    const std::string soi = bytesOf({0xFF, 0xD8}), eoi = bytesOf({0xFF, 0xD9});
    // Three full 64 KB comments and an EXIF block before the frame size: far past any
    // fixed look at the file's head.
    std::string comments;
    // Each payload is the longest one a segment can carry.
    for (int i = 0; i < 3; ++i) comments += segment(0xFE, std::string(65533, 'c'));
    comments += segment(0xE1, "Exif" + std::string(30000, '\0'));
    const std::string photo = save("photo.jpg", 30, 20, "jpg");
    // The photo's first two bytes are its own start marker. They are dropped because soi already
    // supplies it, and the inserted blocks then sit before the photo's frame header.
    put("commented.jpg", soi + comments + photo.substr(2));
    // Exactly at the limit, so it must still load; the next two exceed it by one pixel, once in
    // each direction.
    save("edge.png", kMaxTextureSide, 2, "png");

    save("wide.png", kMaxTextureSide + 1, 2, "png");
    save("tall.png", 2, kMaxTextureSide + 1, "png");
    // Headers claiming 20000 x 20000 with no pixels behind them.
    put("huge.png",
        bytesOf({0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                 0,    0x4E, 0x20, 0,   0,    0x4E, 0x20, 8,    6, 0, 0, 0,  0,   0,   0,   0}));
    put("huge.jpg", soi + comments + frame(20000, 20000) + eoi);
    // A scan segment comes where a frame header should have been, so the search ends without a
    // size.
    put("noframe.jpg", soi + comments + segment(0xDA, std::string(10, '\0')) + eoi);
    save("small.bmp", 4, 4, "bmp");
    put("svg.png",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    // A whole 1 x 1 GIF.
    put("gif.png", "GIF89a" + bytesOf({1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0,
                                       0, 0, 0, 1, 0,    1, 0, 0, 2, 2, 0x44, 1,    0,    0x3B}));
    // The reasons are only beginnings of the logged text. The open bracket in "too large (4097x2"
    // lets the message go on after the size.
    struct Case {
        const char* name;
        int w, h;          // the size it loads at; 0 when the image is refused
        const char* said;  // the warning's reason
    } cases[] = {
        {"edge.png", kMaxTextureSide, 2, ""},
        {"commented.jpg", 30, 20, ""},
        {"wide.png", 0, 0, "too large (4097x2"},
        {"tall.png", 0, 0, "too large (2x4097"},
        {"huge.png", 0, 0, "too large (20000x20000"},
        {"huge.jpg", 0, 0, "too large (20000x20000"},
        {"noframe.jpg", 0, 0, "a JPEG without a frame size"},
        {"small.bmp", 0, 0, "not a PNG or JPEG image"},
        {"svg.png", 0, 0, "not a PNG or JPEG image"},
        {"gif.png", 0, 0, "not a PNG or JPEG image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each image, so a reason logged for an earlier one cannot satisfy this case.
        driver.clearRecords();
        Sprite* s = Sprite::create(c.name);
        ASSERT_NE(s, nullptr);
        if (c.w) {
            EXPECT_NE(s->getTexture(), TextureCache::getInstance()->placeholder());
            EXPECT_EQ(s->getContentSize(), Size(float(c.w), float(c.h)));
            continue;
        }
        EXPECT_EQ(s->getTexture(), TextureCache::getInstance()->placeholder());
        EXPECT_TRUE(driver.logged(std::string("image refused (") + c.said)) << "said, not silently dropped";
        EXPECT_TRUE(driver.logged(c.name));
    }
}

namespace {
// The game subclasses interval actions; this is the shape it uses.
class Nudge : public ActionInterval {
public:
    // The log is borrowed and must outlive every use of the action. The action is autoreleased, so
    // whoever runs it has to retain it.
    static Nudge* create(float d, std::vector<std::string>* log) {
        auto* n = new Nudge();
        n->initWithDuration(d);
        n->_log = log;
        n->autorelease();
        return n;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        _log->push_back("start");
    }
    void update(float t) override {
        // t is the progress from 0 to 1, so updates on the way leave no entry and only completion
        // is logged.
        if (t >= 1) _log->push_back("end");
    }
    void stop() override {
        _log->push_back("stop");
        ActionInterval::stop();
    }
    // A clone writes to the same log as the action it was copied from.
    Nudge* clone() const override { return create(_duration, _log); }
    std::vector<std::string>* _log = nullptr;
};
}  // namespace

TEST_F(HeadlessNodes, SubclassedIntervalActionsStartUpdateAndStop) {
    std::vector<std::string> log;
    Node* n = Node::create();
    driver.scene()->addChild(n);
    n->runAction(Sequence::create(Nudge::create(0, &log), Nudge::create(0.2f, &log), nullptr));
    driver.step();
    // One step is enough to start, finish and stop the action of zero length and to start the next
    // one, so no frame is lost between them.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "stop", "start"}));
    n->stopAllActions();  // stopping the sequence stops the running child
    EXPECT_EQ(log.back(), "stop");
}
