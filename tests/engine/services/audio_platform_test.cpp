/*
 * Drives the static audio and platform front ends against their headless backends, then reads back
 * what those recorded. Both tests pass null to setBackend and cast the resulting backend to its
 * recorder type before making calls. Log output is captured as well, since a missing sound and a
 * refused address show up there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SimpleAudioEngine.h"
#include "tests/support/TempDir.h"

using namespace eng;

TEST(Audio, HeadlessRecorderKeepsEveryCall) {
    TempDir dir;
    // Only this sound exists on disk. The other file names are unknown to FileUtils, which is how
    // the test tells a resolved path from an unresolved one.
    std::ofstream(dir / "btn_click.mp3") << "x";
    FileUtils::getInstance()->setSearchPaths({dir.path});
    SimpleAudioEngine::setBackend(nullptr);
    auto* audio = SimpleAudioEngine::getInstance();
    auto* rec = dynamic_cast<HeadlessAudio*>(SimpleAudioEngine::backend());
    ASSERT_NE(rec, nullptr);

    // The capture has to be in place before the missing effect is played, because its log line is
    // checked further down.
    Log::Capture cap;
    unsigned a = audio->playEffect("btn_click.mp3");
    // A missing file still gets the next id, 2, so the stopEffect call below has a valid target to
    // record.
    unsigned b = audio->playEffect("missing.mp3", true, 1.5f, -0.5f, 0.25f);
    audio->stopEffect(b);
    audio->stopAllEffects();
    audio->setEffectsVolume(3.0f);  // clamped
    audio->playBackgroundMusic("bg.mp3", true);
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    ASSERT_EQ(rec->effects().size(), 2u);
    const auto& e0 = rec->effects()[0];
    EXPECT_EQ(e0.path, dir / "btn_click.mp3");
    // These four values are the defaults for a call that passes only a name: no loop, pitch 1, pan
    // 0 and gain 1.
    EXPECT_FALSE(e0.loop);
    EXPECT_EQ(e0.pitch, 1.0f);
    EXPECT_EQ(e0.pan, 0.0f);
    EXPECT_EQ(e0.gain, 1.0f);
    const auto& e1 = rec->effects()[1];
    EXPECT_EQ(e1.file, "missing.mp3");  // still recorded
    // The empty path marks a file that was not found, while the name asked for is kept in file.
    EXPECT_EQ(e1.path, "");
    EXPECT_TRUE(e1.loop);
    EXPECT_EQ(e1.pitch, 1.5f);
    EXPECT_EQ(e1.pan, -0.5f);
    EXPECT_EQ(e1.gain, 0.25f);
    EXPECT_TRUE(cap.contains("missing.mp3"));
    // Stopping all effects is counted separately and adds no ids, so only the single explicit stop
    // appears here.
    EXPECT_EQ(rec->stoppedIds(), std::vector<unsigned>{2});
    EXPECT_EQ(rec->stopAllCount(), 1);
    // The request for 3.0 comes back as 1.0, the top of the range.
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(rec->music().file, "bg.mp3");
    EXPECT_TRUE(rec->music().loop);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // FileUtils is shared by the whole process, so the search path is reset before the temporary
    // directory it names is deleted.
    FileUtils::getInstance()->setSearchPaths({});
}

TEST(Platform, OpensOnlyWebUrlsAndRecordsBoxesAndClipboard) {
    Platform::setBackend(nullptr);
    auto* rec = dynamic_cast<HeadlessPlatform*>(Platform::backend());
    ASSERT_NE(rec, nullptr);
    // The scheme check ignores case, so HTTP passes. Other schemes, a space or line break anywhere
    // in the address, a scheme with no host after it and the empty string are all refused.
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/app?id=1", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {"https://", false},
        {"", false},
    };
    Log::Capture cap;
    std::vector<std::string> expected;
    for (auto c : cases) {
        EXPECT_EQ(Platform::openURL(c.url), c.opened) << c.url;
        if (c.opened) expected.push_back(c.url);
    }
    // Refused addresses must not reach the backend at all, so its list holds just the accepted
    // ones, unchanged and in call order.
    EXPECT_EQ(rec->urls(), expected);
    EXPECT_TRUE(cap.contains("refused"));

    rec->setOpenURLResult(false);
    // A valid address can still fail: false here comes from the backend and not from the check on
    // the address.
    EXPECT_FALSE(Platform::openURL("https://example.org"));  // the backend's answer is passed on

    Platform::messageBox("No network", "Error");
    Platform::setClipboardText("link");
    ASSERT_EQ(rec->boxes().size(), 1u);
    // The message comes first in the call and the title second; swapping them would compile, as
    // both are strings.
    EXPECT_EQ(rec->boxes()[0].msg, "No network");
    EXPECT_EQ(rec->boxes()[0].title, "Error");
    EXPECT_EQ(rec->clipboard(), std::vector<std::string>{"link"});
}
