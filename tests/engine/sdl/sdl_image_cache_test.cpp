// Images decoded ahead on the worker, the on-disk pixel cache, and pixels let go after upload.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>

#include "SdlFixture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/Log.h"

using namespace sdltest;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

Color4B solid(Color4B c, int, int) { return c; }

class ImageCache : public SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        pixels = dir + "/pixels";
        std::filesystem::create_directories(pixels);
        cache()->setPixelCacheDirectory(pixels);
    }
    void TearDown() override {
        cache()->setPixelCacheDirectory("");
        TextureCache::setPixelCacheLimit(kPixelCacheBytes);
        SdlFixture::TearDown();
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(pixels)) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // What a sprite of `file` shows, drawn from nothing cached in memory.
    Color4B shown(const std::string& file) {
        cache()->removeAllTextures();
        Scene* s = runScene();
        auto* sp = Sprite::create(file);
        sp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->addChild(sp);
        Color4B c = step().at(4, 60);
        sp->removeFromParent();
        return c;
    }
    // Frames until the worker and the uploads are done, then one more, which lets the
    // frame's autoreleased objects go.
    void waitIdle() {
        while (!cache()->preloadIdle()) Director::getInstance()->mainLoop();
        Director::getInstance()->mainLoop();
    }

    std::string pixels;
};

TEST_F(ImageCache, AnEntryIsUsedOnlyWhileItIsWholeAndItsSourceUnchanged) {
    ASSERT_NE(makeView(64, 64), nullptr);
    makePng("a.png", 16, 16, [](int x, int y) { return solid(kRed, x, y); });
    EXPECT_TRUE(near(shown("a.png"), kRed));
    ASSERT_EQ(entries().size(), 1u);
    const std::string entry = entries()[0];
    const auto size = std::filesystem::file_size(entry);
    EXPECT_EQ(size, 32u + 16 * 16 * 4);

    // Read, not decoded: pixels changed in the entry are what shows.
    auto paint = [&](Color4B c) {
        std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(32);
        for (int i = 0; i < 16 * 16; ++i) f.write(reinterpret_cast<const char*>(&c), 4);
    };
    paint(kBlue);
    EXPECT_TRUE(near(shown("a.png"), kBlue));

    // A damaged entry (cut short, a lying header, garbage) is decoded again and rewritten.
    std::filesystem::resize_file(entry, 100);
    EXPECT_TRUE(near(shown("a.png"), kRed));
    EXPECT_EQ(std::filesystem::file_size(entry), size);
    {
        std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8);
        const std::uint32_t huge[2] = {4096, 4096};
        f.write(reinterpret_cast<const char*>(huge), sizeof huge);
    }
    EXPECT_TRUE(near(shown("a.png"), kRed));
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << std::string(size, '\x7f');
    EXPECT_TRUE(near(shown("a.png"), kRed));

    // A new source (another size or time) makes the entry stale.
    paint(kBlue);
    makePng("a.png", 16, 16, [](int x, int y) { return solid(kGreen, x, y); });
    EXPECT_TRUE(near(shown("a.png"), kGreen));
    // Also one copied in with its old time kept (cp -p, tar): its size tells.
    paint(kBlue);
    const auto time = std::filesystem::last_write_time(dir + "/a.png");
    makePng("a.png", 24, 24, [](int x, int y) { return solid(kRed, x, y); });
    std::filesystem::last_write_time(dir + "/a.png", time);
    EXPECT_TRUE(near(shown("a.png"), kRed));
}

// Whoever can write the cache folder may claim any size: past what a texture may be,
// a whole entry with the right stamp is still not read.
TEST_F(ImageCache, AWholeEntryClaimingASideOverTheTextureLimitIsNotTrusted) {
    ASSERT_NE(makeView(64, 64), nullptr);
    makePng("a.png", 16, 16, [](int x, int y) { return solid(kRed, x, y); });
    EXPECT_TRUE(near(shown("a.png"), kRed));
    ASSERT_EQ(entries().size(), 1u);
    const std::string entry = entries()[0];
    char header[32];
    std::ifstream(entry, std::ios::binary).read(header, sizeof header);
    auto plant = [&](std::uint32_t w, std::uint32_t h) {
        std::memcpy(header + 8, &w, 4);
        std::memcpy(header + 12, &h, 4);
        std::ofstream out(entry, std::ios::binary | std::ios::trunc);
        out.write(header, sizeof header);
        const std::vector<Color4B> row(w, kBlue);
        for (std::uint32_t y = 0; y < h; ++y) out.write(reinterpret_cast<const char*>(row.data()), w * 4);
    };
    struct Case {
        std::uint32_t w, h;
        Color4B shows;
    } cases[] = {
        {kMaxTextureSide, 16, kBlue}, {kMaxTextureSide + 1, 16, kRed}, {16, kMaxTextureSide + 1, kRed}};
    for (const Case& c : cases) {
        plant(c.w, c.h);
        EXPECT_TRUE(near(shown("a.png"), c.shows)) << c.w << " x " << c.h;
    }
}

// What else may stand at an entry's name: a FIFO neither hangs the load nor is read, and
// a folder costs only that image its entry, not every later image.
TEST_F(ImageCache, SomethingOtherThanAFileAtAnEntrysNameCostsOnlyThatImage) {
    ASSERT_NE(makeView(64, 64), nullptr);
    makePng("fifo.png", 16, 16, [](int x, int y) { return solid(kRed, x, y); });
    makePng("folder.png", 16, 16, [](int x, int y) { return solid(kBlue, x, y); });
    makePng("later.png", 16, 16, [](int x, int y) { return solid(kGreen, x, y); });
    EXPECT_TRUE(near(shown("fifo.png"), kRed));
    const std::string fifo = entries().at(0);
    std::filesystem::remove(fifo);
    EXPECT_TRUE(near(shown("folder.png"), kBlue));
    std::string folder;
    for (const auto& e : entries())
        if (e != fifo) folder = e;
    std::filesystem::remove(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder + "/x");

    ::alarm(60);  // a load blocked on the FIFO ends the run instead of hanging it
    EXPECT_TRUE(near(shown("fifo.png"), kRed));
    eng::Log::Capture cap;
    EXPECT_TRUE(near(shown("folder.png"), kBlue));
    ::alarm(0);
    EXPECT_TRUE(cap.contains(folder)) << "the entry in the way is named";
    EXPECT_TRUE(std::filesystem::is_regular_file(fifo)) << "the FIFO is replaced by a real entry";
    EXPECT_TRUE(near(shown("later.png"), kGreen));
    EXPECT_EQ(entries().size(), 3u) << "later images still get their entries";
}

TEST_F(ImageCache, TheCacheKeepsWithinItsLimitEvictingTheEntryUsedLongestAgo) {
    ASSERT_NE(makeView(64, 64), nullptr);
    const std::uintmax_t entryBytes = 32 + 16 * 16 * 4;
    TextureCache::setPixelCacheLimit(3 * entryBytes + entryBytes / 2);
    auto total = [&] {
        std::uintmax_t sum = 0;
        for (const auto& e : entries()) sum += std::filesystem::file_size(e);
        return sum;
    };
    // Each image's entry, told by what appears when it is first shown.
    std::map<std::string, std::string> entryOf;
    auto showNew = [&](const std::string& name, Color4B c) {
        makePng(name, 16, 16, [c](int x, int y) { return solid(c, x, y); });
        auto before = entries();
        EXPECT_TRUE(near(shown(name), c)) << name;
        for (const auto& e : entries())
            if (std::find(before.begin(), before.end(), e) == before.end()) entryOf[name] = e;
    };
    showNew("a.png", kRed);
    showNew("b.png", kGreen);
    showNew("c.png", kBlue);
    ASSERT_EQ(entries().size(), 3u);
    // Written an hour apart, a first; then a is shown again, which counts as a use.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(entryOf["a.png"], now - std::chrono::hours(3));
    std::filesystem::last_write_time(entryOf["b.png"], now - std::chrono::hours(2));
    std::filesystem::last_write_time(entryOf["c.png"], now - std::chrono::hours(1));
    EXPECT_TRUE(near(shown("a.png"), kRed));
    // Something that is not an entry is neither counted nor removed.
    std::ofstream(pixels + "/notes.txt") << std::string(10 * entryBytes, 'x');

    showNew("d.png", kRed);
    EXPECT_FALSE(std::filesystem::exists(entryOf["b.png"])) << "the entry used longest ago goes";
    for (const char* kept : {"a.png", "c.png", "d.png"})
        EXPECT_TRUE(std::filesystem::exists(entryOf[kept])) << kept;
    EXPECT_TRUE(std::filesystem::exists(pixels + "/notes.txt"));
    std::filesystem::remove(pixels + "/notes.txt");

    // However many images follow, the bound holds and the newest entry stays.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "more" + std::to_string(i) + ".png";
        showNew(name, kBlue);
        EXPECT_LE(total(), 3 * entryBytes + entryBytes / 2) << name;
        EXPECT_TRUE(std::filesystem::exists(entryOf[name])) << name;
    }
    // An image larger than the whole cache is shown but not kept.
    makePng("big.png", 32, 32, [](int x, int y) { return solid(kGreen, x, y); });
    const auto before = entries();
    EXPECT_TRUE(near(shown("big.png"), kGreen));
    EXPECT_EQ(entries(), before);
}

TEST_F(ImageCache, PreloadedImagesAreReadyUploadedAndHeldOnlyWithinTheBudget) {
    ASSERT_NE(makeView(64, 64), nullptr);
    runScene();
    makePng("near.png", 32, 32, [](int x, int y) { return solid(kRed, x, y); });
    makePng("far.png", 32, 32, [](int x, int y) { return solid(kBlue, x, y); });
    // Room for one of the two (32 x 32 x 4 bytes each), most wanted first.
    cache()->preload({"near.png", "far.png", "missing.png"}, 32 * 32 * 4);
    waitIdle();
    Texture2D* near = cache()->getTextureForKey("near.png");
    ASSERT_NE(near, nullptr);
    EXPECT_NE(near->backendHandle, nullptr);
    EXPECT_FALSE(near->hasPixels()) << "the GPU copy is the only one kept";
    EXPECT_EQ(cache()->getTextureForKey("far.png"), nullptr);
    EXPECT_EQ(entries().size(), 2u) << "the one not held is still decoded once, for a quick read later";

    // A wanted image survives a trim; once no longer wanted it goes.
    cache()->trimUnused(0);
    EXPECT_EQ(cache()->getTextureForKey("near.png"), near);
    cache()->preload({"far.png"}, 0);
    waitIdle();
    EXPECT_EQ(cache()->getTextureForKey("near.png"), nullptr);

    // A missing file is still reported by the load that needs it.
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
}

TEST_F(ImageCache, AWishListLargerThanTheCacheIsNotDecodedAgainAtEveryVisit) {
    ASSERT_NE(makeView(64, 64), nullptr);
    runScene();
    const std::uintmax_t entryBytes = 32 + 16 * 16 * 4;
    TextureCache::setPixelCacheLimit(3 * entryBytes + entryBytes / 2);
    const std::vector<std::string> list = {"a.png", "b.png", "c.png", "d.png"};
    for (const std::string& n : list) makePng(n, 16, 16, [](int x, int y) { return solid(kRed, x, y); });
    // An entry rewritten is a new file (written aside, then renamed): a new inode.
    auto written = [&] {
        std::map<std::string, ino_t> m;
        for (const auto& e : entries()) {
            struct stat st {};
            if (::stat(e.c_str(), &st) == 0) m[e] = st.st_ino;
        }
        return m;
    };
    cache()->preload(list, 0);
    waitIdle();
    const auto first = written();
    EXPECT_EQ(first.size(), 3u) << "what the cache cannot hold beside the rest is not decoded ahead";
    // The same screen again: the entries of its list are only read, none evicted by another.
    for (int visit = 0; visit < 2; ++visit) {
        cache()->preload({"other.png"}, 0);
        cache()->preload(list, 0);
        waitIdle();
        EXPECT_EQ(written(), first) << "visit " << visit;
    }
}

TEST_F(ImageCache, AScreenFadedToUploadsItsImagesWhileTheOldOneIsStillShown) {
    ASSERT_NE(makeView(64, 64), nullptr);
    runScene(Color4B(0, 0, 255, 255));
    makePng("next.png", 64, 64, [](int x, int y) { return solid(kGreen, x, y); });
    cache()->preload({"next.png"}, 0);  // decoded ahead into its entry, as a screen before does
    waitIdle();
    // Built in the frame of the tap, as a screen is: no upload yet.
    Scene* next = Scene::create();
    auto* sp = Sprite::create("next.png");
    sp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    next->addChild(sp);
    Texture2D* t = sp->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->backendHandle, nullptr);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    step();
    EXPECT_EQ(t->backendHandle, nullptr) << "the frame that changes scenes has done its share";
    EXPECT_TRUE(near(step().at(10, 10), Color4B(0, 0, 255, 255), 60)) << "the old screen, fading";
    EXPECT_NE(t->backendHandle, nullptr) << "uploaded after a frame of the fade's first half";
    EXPECT_TRUE(near(step(70).at(10, 10), kGreen));
}

TEST_F(ImageCache, APaletteImageIsKeptLikeAnyOtherAndLeavesTheCacheOn) {
    ASSERT_NE(makeView(64, 64), nullptr);
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(p, nullptr);
    SDL_Color blue{0, 0, 255, 255};
    SDL_SetPaletteColors(p->format->palette, &blue, 0, 1);
    SDL_FillRect(p, nullptr, 0);
    ASSERT_EQ(IMG_SavePNG(p, (dir + "/palette.png").c_str()), 0);
    SDL_FreeSurface(p);
    EXPECT_TRUE(near(shown("palette.png"), kBlue));
    EXPECT_TRUE(near(shown("palette.png"), kBlue)) << "read back from its entry";
    makePng("after.png", 16, 16, [](int x, int y) { return solid(kRed, x, y); });
    EXPECT_TRUE(near(shown("after.png"), kRed));
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ImageCache, PixelsLetGoAfterUploadComeBackForANewRenderer) {
    ASSERT_NE(makeView(64, 64), nullptr);
    makePng("b.png", 64, 64, [](int x, int y) { return solid(kGreen, x, y); });
    Scene* s = runScene();
    auto* sp = Sprite::create("b.png");
    sp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->addChild(sp);
    EXPECT_TRUE(near(step().at(10, 10), kGreen));
    EXPECT_FALSE(sp->getTexture()->hasPixels());
    // The GPU copies go (as when a window is made again): the file gives the pixels back.
    dynamic_cast<SdlRenderer&>(view->renderer()).releaseTextures();
    EXPECT_TRUE(near(step().at(10, 10), kGreen));
}

TEST_F(ImageCache, ShowingAPreloadedImageLeavesItsEntrysTimesAlone) {
    // Stamping a file is a write that may wait behind the file system's journal: the frames
    // only read, and the worker keeps the entries' use.
    ASSERT_NE(makeView(64, 64), nullptr);
    makePng("b.png", 64, 64, [](int x, int y) { return solid(kGreen, x, y); });
    Scene* s = runScene();
    cache()->preload({"b.png"});
    waitIdle();
    ASSERT_EQ(entries().size(), 1u);
    const std::string entry = entries()[0];
    // Both times an hour back and equal, so a plain read would bring the access time up.
    const timespec old{::time(nullptr) - 3600, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, 0), 0);
    auto* sp = Sprite::create("b.png");
    sp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->addChild(sp);
    // Uploaded again from the entry, as after a new window.
    dynamic_cast<SdlRenderer&>(view->renderer()).releaseTextures();
    EXPECT_TRUE(near(step().at(10, 10), kGreen));
    struct stat st {};
    ASSERT_EQ(::stat(entry.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, old.tv_sec);
    EXPECT_EQ(st.st_atim.tv_sec, old.tv_sec);

    // A visit's preload is what marks it used.
    cache()->preload({"b.png"});
    waitIdle();
    ASSERT_EQ(::stat(entry.c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec, old.tv_sec);
}

}  // namespace
