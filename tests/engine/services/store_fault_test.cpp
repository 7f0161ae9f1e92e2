// Saves that fail (full disk, read-only data directory): the previous file stays
// whole, one error line says so, memory keeps every write, and the next save that
// works writes all of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "tests/support/ReadFile.h"
#include "tests/support/StorageFault.h"
#include "tests/support/TempDir.h"

using eng::UserDefault;

namespace {

using testsupport::slurp;

int errorLines(const eng::Log::Capture& cap) {
    int n = 0;
    for (const auto& e : cap.entries())
        if (e.level == eng::LogLevel::Error) ++n;
    return n;
}

}  // namespace

TEST(StoreFault, FailedSavesKeepTheOldFileSayItOnceAndTheNextSaveWritesEverything) {
    // Written by the caller, or by the store's writer thread (each save then waited for).
    for (bool background : {false, true})
        for (auto kind : {StorageFault::FullDisk, StorageFault::ReadOnlyDir}) {
            SCOPED_TRACE(StorageFault::name(kind) + std::string(background ? ", background" : ""));
            TempDir dir;
            UserDefault::destroyInstance();
            UserDefault* store = UserDefault::getInstance();
            store->setDataDirectory(dir.path);
            store->setBackgroundWrites(background);
            auto save = [&] { return background ? store->flushAndWait() : store->flush(); };
            store->setIntegerForKey("TotalCoin", 500);
            store->setBoolForKey("region_0", true);
            ASSERT_TRUE(save());
            const std::string before = slurp(dir / "store.json");
            {
                eng::Log::Capture cap;
                StorageFault fault(kind, dir.path);
                store->setIntegerForKey("TotalCoin", 525);
                store->setStringForKey("cw_1", "CAT");
                EXPECT_FALSE(save());
                store->setIntegerForKey("hint1", 2);
                EXPECT_FALSE(save());
                EXPECT_FALSE(save());
                EXPECT_EQ(slurp(dir / "store.json"), before);
                EXPECT_EQ(errorLines(cap), 1);
                EXPECT_TRUE(cap.contains("could not save progress to " + dir / "store.json"))
                    << cap.lines()[0];
                // The game reads what it wrote, saved or not.
                EXPECT_EQ(store->getIntegerForKey("TotalCoin"), 525);
            }
            EXPECT_FALSE(std::filesystem::exists(dir / "store.json.tmp"));
            eng::Log::Capture cap;
            EXPECT_TRUE(save());
            EXPECT_TRUE(cap.contains("progress saved again"));
            UserDefault::destroyInstance();
            store = UserDefault::getInstance();
            store->setDataDirectory(dir.path);
            EXPECT_EQ(store->getIntegerForKey("TotalCoin"), 525);
            EXPECT_EQ(store->getStringForKey("cw_1"), "CAT");
            EXPECT_EQ(store->getIntegerForKey("hint1"), 2);
            EXPECT_TRUE(store->getBoolForKey("region_0"));
            UserDefault::destroyInstance();
        }
}
