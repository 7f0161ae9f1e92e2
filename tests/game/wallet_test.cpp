// Coin changes reach the disk within a second of frames, one write for a burst.
#include <rapidjson/document.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

#include "PuzzleFixture.h"
#include "ShopScreen.h"
#include "app/AppDelegate.h"
#include "platform/BridgeClass.h"
#include "tests/support/ReadFile.h"

namespace {

// Counts the store's saves as the file system sees them: each is a rename onto store.json.
class StoreSaves {
public:
    explicit StoreSaves(const std::string& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) inotify_add_watch(m_fd, dir.c_str(), IN_MOVED_TO);
    }
    ~StoreSaves() {
        if (m_fd >= 0) close(m_fd);
    }
    StoreSaves(const StoreSaves&) = delete;
    StoreSaves& operator=(const StoreSaves&) = delete;
    bool ok() const { return m_fd >= 0; }
    // The kernel queues the event before rename() returns, so nothing is missed here; it
    // merges an event into a same one not yet read, so count after each save.
    int count() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(m_fd, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len > 0 && std::strcmp(e->name, "store.json") == 0) ++m_count;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

// What a process started now would read as the balance; INT_MIN when the file has none.
int coinsOnDisk(const std::string& dir) {
    rapidjson::Document doc;
    doc.Parse(testsupport::slurp(dir + "/store.json").c_str());
    if (!doc.IsObject() || !doc.HasMember("TotalCoin") || !doc["TotalCoin"].IsInt()) return INT_MIN;
    return doc["TotalCoin"].GetInt();
}

}  // namespace

class WalletSave : public PuzzleFixture {
protected:
    // Frames until the file shows `coins`, at most a second of them; how many it took, or -1.
    int framesUntilSaved(int coins) {
        for (int frame = 0; frame <= 60; ++frame) {
            if (coinsOnDisk(dir) == coins) return frame;
            driver->step();
        }
        return -1;
    }
};

TEST_F(WalletSave, SpentAndEarnedCoinsAreOnDiskWithinASecondWhileTheScreenStays) {
    struct Case {
        const char* what;
        int coins, after;
        std::function<void()> act;
        std::function<bool()> stillThere;
    };
    const Case cases[] = {
        {"three hints bought in the puzzle", 501, 201,
         [&] {
             useLevels(R"({"LEVEL_1": {"SPELL": ["SAW", "WAS"], "WORDS": "ASW"}})", R"({"extra": []})");
             ASSERT_TRUE(openPuzzle(1));
             for (int i = 0; i < 3; ++i) {
                 driver->tap({715, 404.5f});  // the first hint button
                 driver->stepSeconds(0.7f);   // the revealed letter lands
             }
         },
         [&] { return runningIs<PlayAreaWord>(*driver); }},
        {"the shop's video", 23, 73,
         [&] {
             ASSERT_TRUE(open<ShopScreen>());
             driver->stepSeconds(1.0f);  // settled
             ads->setUnityReady("rewardedVideo", true);
             seedForLowBit(0);            // Unity Ads
             driver->tap({515.3f, 555});  // "Watch video", the scroll area at its top
             ads->fireUnityFinished("rewardedVideo", 2);
         },
         [&] { return runningIs<ShopScreen>(*driver); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start({768, 1024});
        store()->setBoolForKey(keys::IsHintEnable, true);
        store()->setBoolForKey(keys::IsAdsEnable, true);
        store()->setIntegerForKey(keys::TotalCoin, c.coins);
        ASSERT_TRUE(store()->flush());
        c.act();
        ASSERT_EQ(BridgeClass::getCoin(), c.after);
        const int frames = framesUntilSaved(c.after);
        EXPECT_GE(frames, 0) << "on disk: " << coinsOnDisk(dir);
        EXPECT_LE(frames, 31) << "half a second of frames";
        EXPECT_TRUE(c.stillThere()) << "saved without leaving the screen";
        reopenStore();  // a kill now
        EXPECT_EQ(BridgeClass::getCoin(), c.after);
    }
}

TEST_F(WalletSave, ABurstOfChangesIsOneWriteAndTheBackgroundSavesAtOnce) {
    BridgeClass::setCoin(100);
    ASSERT_TRUE(store()->flush());
    driver->step(60);
    StoreSaves saves(dir);
    ASSERT_TRUE(saves.ok());
    // A coin word pays a coin a letter, 0.05 s apart.
    for (int i = 0; i < 7; ++i) {
        BridgeClass::AddCoin(1);
        driver->step(3);
    }
    BridgeClass::DeductCoin(2);
    EXPECT_EQ(saves.count(), 0) << "still inside the burst";
    EXPECT_GE(framesUntilSaved(105), 0);
    driver->step(120);
    EXPECT_EQ(saves.count(), 1);

    BridgeClass::addHint1(1);  // hints are saved at once, and a pending coin change with them
    EXPECT_EQ(saves.count(), 2);

    // Going to the background writes at once and returns only once it is on disk, also when
    // saves are written by the store's own thread (as the desktop host has them). A store of
    // a few megabytes makes that write long enough that a save merely handed over shows.
    for (bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "background writes" : "writes on the caller's thread");
        store()->setBackgroundWrites(writer);
        if (writer) {
            for (int i = 0; i < 20000; ++i)
                store()->setStringForKey("dist_w" + std::to_string(i), std::string(200, 'd'));
            ASSERT_TRUE(store()->flushAndWait());
        }
        const int before = saves.count(), coins = BridgeClass::getCoin() + 10;
        AppDelegate app;
        BridgeClass::AddCoin(10);
        app.applicationDidEnterBackground();  // no frame runs from here on
        EXPECT_EQ(coinsOnDisk(dir), coins) << "on disk when the app is in the background";
        EXPECT_EQ(saves.count(), before + 1);
        app.applicationWillEnterForeground();
        driver->step(60);
        EXPECT_EQ(saves.count(), before + 1) << "nothing left to save";
    }
    store()->setBackgroundWrites(false);
    reopenStore();
    EXPECT_EQ(BridgeClass::getCoin(), 125);
    EXPECT_EQ(BridgeClass::getHint1(), 1);
}

// A change that goes on and on (a chest counting up for seconds) is still saved every half
// second, not once it stops, and never at every change.
TEST_F(WalletSave, AStreamOfChangesIsSavedEveryHalfSecondWhileItLasts) {
    BridgeClass::setCoin(0);
    ASSERT_TRUE(store()->flush());
    StoreSaves saves(dir);
    ASSERT_TRUE(saves.ok());
    int lastSaved = -1;
    for (int frame = 1; frame <= 120; ++frame) {  // two seconds, a coin every 3 frames
        if (frame % 3 == 1) BridgeClass::AddCoin(1);
        driver->step();
        saves.count();
        if (frame == 45) lastSaved = coinsOnDisk(dir);
    }
    EXPECT_GE(lastSaved, 10) << "the stream's first half second is on disk after three quarters";
    EXPECT_GE(saves.count(), 3);
    EXPECT_LE(saves.count(), 4);
}

// Without a frame loop (no director: a host that has none yet, or none any more) there is
// nothing to wait for: each change is saved at once.
TEST_F(WalletSave, WithNoFramesToWaitForEachChangeIsSavedAtOnce) {
    driver.reset();
    StoreSaves saves(dir);
    ASSERT_TRUE(saves.ok());
    BridgeClass::setCoin(40);
    EXPECT_EQ(coinsOnDisk(dir), 40);
    EXPECT_EQ(saves.count(), 1);
    BridgeClass::DeductCoin(15);
    EXPECT_EQ(coinsOnDisk(dir), 25);
    EXPECT_EQ(saves.count(), 2);
}
