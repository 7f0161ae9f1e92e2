/*
 * Feeds hand-made SDL events and small generated sound files to the SDL view and audio back ends,
 * and checks what comes out at the other end. The input tests push events onto SDL's own queue,
 * call pollEvents() once or more, and compare what listeners or callbacks recorded with a list
 * worked out by hand. The audio tests choose an SDL driver through an environment variable, which
 * has to be set before SdlAudio::create(), and then judge by ids, playing state, captured log
 * lines or the mixed samples themselves. Expected results depend on the order of the pushes, since
 * later events build on the state earlier ones left.
 */
#include <cmath>
#include <cstring>
#include <fstream>

#include "SdlFixture.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/nodes/ScrollView.h"
#include "engine/services/Log.h"

using namespace sdltest;

namespace {

// One listener call, flattened so that touches and keys share a single ordered list. Key entries
// leave the position at its default, and the comparison expects that too.
struct Seen {
    std::string what;  // "began 0", "moved 1", "key down", ...
    Vec2 at;           // GL coordinates (y up)
};

// SDL_Event is a union, so the member filled in has to match the type: motion for moves, button
// for presses and releases. Positions are window pixels with y down. A move made here claims the
// left button is held even when no press came before it.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1 with y down, unlike the pixels of
// mouse(). The id may be any number; the view is expected to turn it into a small touch id.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// A held key is sent as a further SDL_KEYDOWN with repeat set, which is how the tests tell a real
// press from auto-repeat.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// The id is passed in so that a test can also send an event that belongs to another window.
SDL_Event window(unsigned id, SDL_WindowEventID ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = ev;
    return e;
}

// A 0.2 s 440 Hz mono 16-bit WAV.
void writeWav(const std::string& path, int amplitude = 8000) {
    // 22050 / 5 = 4410 samples, which at 2 bytes each makes 8820 bytes of sound data.
    const int rate = 22050, n = rate / 5;
    std::vector<int16_t> s(n);
    for (int i = 0; i < n; ++i) s[i] = int16_t(amplitude * std::sin(2 * M_PI * 440 * i / rate));
    // Writes the bytes in the machine's own order, which matches WAV's on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header + 8820 of data
    // = 8856. The format chunk is 16 bytes long and says PCM (1) and one channel (1).
    o.write("RIFF", 4), u32(o, 36 + n * 2), o.write("WAVEfmt ", 8), u32(o, 16), u16(o, 1), u16(o, 1);
    // Byte rate is 22050 * 2 = 44100, then 2 bytes per frame and 16 bits per sample. These have to
    // agree with the mono int16_t samples written below.
    u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16), o.write("data", 4), u32(o, n * 2);
    o.write(reinterpret_cast<char*>(s.data()), n * 2);
}

// Sets an environment variable for the length of a scope, then puts the old value back or unsets
// it. Objects declared after it in the same scope are destroyed first, so they still see the value
// while they shut down.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const std::string& value) : name(variable) {
        // The old value is copied into a string before setenv(), because the pointer from getenv()
        // may no longer be valid once the variable changes.
        if (const char* o = getenv(name)) old = o, had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name;
    std::string old;
    // Tells a variable that was set to an empty string from one that was not set at all, as the
    // two are restored differently.
    bool had = false;
};

// SDL reads this variable when its audio starts, so declare one before SdlAudio::create().
struct ScopedAudioDriver : ScopedEnv {
    explicit ScopedAudioDriver(const char* drv) : ScopedEnv("SDL_AUDIODRIVER", drv) {}
};

}  // namespace

using Input = SdlFixture;

// Gives the number as the key listeners write it after "down " or "up ", so the expected list can
// name keys instead of repeating their values.
static std::string code(EventKeyboard::KeyCode k) { return std::to_string(static_cast<int>(k)); }

// Window and design size differ in shape on purpose: EXACT_FIT scales each axis by itself, x by
// 1024 / 1200 and y by 768 / 600, so a mixed-up axis or a missed flip of y shows in the numbers.
TEST_F(Input, MouseFingersAndKeysReachTheDirectorInDesignPoints) {
    ASSERT_NE(makeView(1200, 600), nullptr);
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    runScene();
    std::vector<Seen> seen;
    auto* touch = EventListenerTouchOneByOne::create();
    // Makes a handler that records under the given word. The word is captured by value because the
    // handler outlives this call, while the list is captured by reference so that all handlers
    // fill the same one.
    auto note = [&](const char* w) {
        return [&seen, w](Touch* t, Event*) {
            seen.push_back({std::string(w) + " " + std::to_string(t->getID()), t->getLocation()});
        };
    };
    // Returning true claims the touch; the moved, ended and cancelled handlers depend on that.
    touch->onTouchBegan = [&](Touch* t, Event* e) {
        note("began")(t, e);
        return true;
    };
    touch->onTouchMoved = note("moved");
    touch->onTouchEnded = note("ended");
    touch->onTouchCancelled = note("cancelled");
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back({"down " + std::to_string(int(k)), {}});
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back({"up " + std::to_string(int(k)), {}});
    };
    auto* ev = Director::getInstance()->getEventDispatcher();
    ev->addEventListenerWithFixedPriority(touch, 1);
    ev->addEventListenerWithFixedPriority(keys, 1);
    step();

    // Of these 21 events 16 should be heard. The five that leave no trace are the move after the
    // release, the two repeats, Ctrl+Q and F1. That move still carries the left-button mask, so it
    // is the earlier release that must silence it.
    SDL_Event events[] = {
        mouse(SDL_MOUSEBUTTONDOWN, 300, 450),
        mouse(SDL_MOUSEMOTION, 600, 300),
        mouse(SDL_MOUSEBUTTONUP, 600, 300),
        mouse(SDL_MOUSEMOTION, 10, 10),  // no button held: nothing
        finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
        finger(SDL_FINGERDOWN, 12345, 0.25f, 0.5f),
        finger(SDL_FINGERUP, 77, 0.5f, 0.25f),
        finger(SDL_FINGERUP, 12345, 0.25f, 0.5f),
        key(SDL_KEYDOWN, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_ESCAPE, true),
        key(SDL_KEYUP, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_BACKSPACE),
        key(SDL_KEYDOWN, SDLK_AC_BACK),
        key(SDL_KEYDOWN, SDLK_a),
        key(SDL_KEYUP, SDLK_z),
        key(SDL_KEYDOWN, SDLK_q, false, KMOD_LCTRL),  // a shortcut, not typing
        key(SDL_KEYDOWN, SDLK_a, true),
        key(SDL_KEYDOWN, SDLK_RETURN),
        key(SDL_KEYDOWN, SDLK_KP_ENTER),
        key(SDL_KEYDOWN, SDLK_SPACE),
        key(SDL_KEYDOWN, SDLK_F1),
    };
    // SDL_PushEvent() returns 1 only when the event was queued; a filtered or failed push would
    // otherwise look like input the view ignored.
    for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    view->pollEvents();

    // The press at pixel (300, 450) becomes x = 300 * 1024 / 1200 = 256 and y = (600 - 450) * 768
    // / 600 = 192. The finger at (0.5, 0.25) becomes 512 and (1 - 0.25) * 768 = 576. The mouse has
    // touch id 0, fingers 77 and 12345 get 1 and 2, and Escape and the Android back key both
    // arrive as 6.
    std::vector<Seen> want = {
        {"began 0", {256, 192}},
        {"moved 0", {512, 384}},
        {"ended 0", {512, 384}},
        {"began 1", {512, 576}},
        {"began 2", {256, 384}},
        {"ended 1", {512, 576}},
        {"ended 2", {256, 384}},
        {"down 6", {}},
        {"up 6", {}},
        {"down " + code(EventKeyboard::KeyCode::KEY_BACKSPACE), {}},
        {"down 6", {}},
        {"down " + code(EventKeyboard::KeyCode::KEY_A), {}},
        {"up " + code(EventKeyboard::KeyCode::KEY_Z), {}},
        {"down " + code(EventKeyboard::KeyCode::KEY_RETURN), {}},
        {"down " + code(EventKeyboard::KeyCode::KEY_ENTER), {}},
        {"down " + code(EventKeyboard::KeyCode::KEY_SPACE), {}},
    };
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same count.
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen[i].what, want[i].what) << i;
        EXPECT_NEAR(seen[i].at.x, want[i].at.x, 0.01) << seen[i].what;
        EXPECT_NEAR(seen[i].at.y, want[i].at.y, 0.01) << seen[i].what;
    }
}

// The mouse wheel scrolls the list under the pointer, never past its ends; elsewhere it
// does nothing.
TEST_F(Input, TheMouseWheelScrollsTheListUnderThePointer) {
    ASSERT_NE(makeView(600, 800), nullptr);
    Scene* scene = runScene();
    auto* list = ScrollView::create();
    list->setContentSize(Size(600, 400));  // the window's lower half
    // 1200 points of content in a 400 point view leave 800 to scroll, the distance the last turn
    // expects.
    list->setInnerContainerSize(Size(600, 1200));
    scene->addChild(list);
    step();
    // Fills both the whole-notch field and the precise one, as SDL does, so the view may read
    // either. Pointer y counts down from the window's top: 700 lies in the list, 100 above it.
    auto wheel = [](int x, int y, float notches, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = x, e.wheel.mouseY = y;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    const float top = list->getInnerContainerPosition().y;
    struct Turn {
        SDL_Event e;
        float moved;  // from the top, in points
    };
    // Each distance is measured from the top after all turns so far, not for the turn alone: 2
    // steps, still 2, back to 1, then 2 again since a flipped +1 counts as -1. The 40-notch turns
    // overshoot to test both ends; the last one needs a step of at least 20 points to cover the
    // 800.
    Turn turns[] = {
        {wheel(300, 700, -2), 2 * ScrollView::kWheelStep},       // toward the user: further down
        {wheel(300, 100, -2), 2 * ScrollView::kWheelStep},       // above the list: nothing
        {wheel(300, 700, 1), 1 * ScrollView::kWheelStep},        // away: back up
        {wheel(300, 700, 1, true), 2 * ScrollView::kWheelStep},  // a flipped wheel the other way
        {wheel(300, 700, 40), 0},                                // stops at the top
        {wheel(300, 700, -40), 800},                             // and at the bottom
    };
    for (Turn& t : turns) {
        ASSERT_EQ(SDL_PushEvent(&t.e), 1) << SDL_GetError();
        view->pollEvents();
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y - top, t.moved);
    }
}

// Losing focus and being minimized are two events for one change, so together they give a single
// B, and restored plus focus gained a single F. The last pair shows that focus alone is enough
// each way.
TEST_F(Input, BackgroundAndForegroundOncePerChangeAndQuit) {
    ASSERT_NE(makeView(100, 100), nullptr);
    std::string log;
    view->onEnterBackground = [&] { log += "B"; };
    view->onEnterForeground = [&] { log += "F"; };
    view->onQuit = [&] { log += "Q"; };
    unsigned id = view->windowId();
    SDL_Event events[] = {
        window(id, SDL_WINDOWEVENT_FOCUS_LOST),    window(id, SDL_WINDOWEVENT_MINIMIZED),
        window(id + 99, SDL_WINDOWEVENT_RESTORED),  // another window
        window(id, SDL_WINDOWEVENT_RESTORED),      window(id, SDL_WINDOWEVENT_FOCUS_GAINED),
        window(id, SDL_WINDOWEVENT_FOCUS_LOST),    window(id, SDL_WINDOWEVENT_FOCUS_GAINED)};
    for (auto& e : events) SDL_PushEvent(&e);
    view->pollEvents();
    EXPECT_EQ(log, "BFBF");
    EXPECT_FALSE(view->windowShouldClose());
    // Quit is sent in a poll of its own, so the check above can show that going to the background
    // does not ask the window to close.
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    view->pollEvents();
    EXPECT_EQ(log, "BFBFQ");
    EXPECT_TRUE(view->windowShouldClose());
}

// The cancel must come with the loss of focus, and the release that follows must find no touch
// left to end: "bc", with no "e" after it.
TEST_F(Input, FocusLossCancelsAHeldMouseTouch) {
    ASSERT_NE(makeView(100, 100), nullptr);
    runScene();
    std::string log;
    auto* touch = EventListenerTouchOneByOne::create();
    // The comma expression appends the letter and then returns true, which claims the touch.
    touch->onTouchBegan = [&](Touch*, Event*) { return log += "b", true; };
    touch->onTouchCancelled = [&](Touch*, Event*) { log += "c"; };
    touch->onTouchEnded = [&](Touch*, Event*) { log += "e"; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);
    SDL_Event events[] = {mouse(SDL_MOUSEBUTTONDOWN, 5, 5),
                          window(view->windowId(), SDL_WINDOWEVENT_FOCUS_LOST),
                          mouse(SDL_MOUSEBUTTONUP, 5, 5)};
    for (auto& e : events) SDL_PushEvent(&e);
    view->pollEvents();
    EXPECT_EQ(log, "bc");
}

// F11 and Alt+Return take the window to full screen and back; the view follows the size the
// window really has each way, and neither key reaches the game (Alt+Return is no Return).
TEST_F(Input, F11AndAltReturnToggleFullScreenAndTheViewFollowsTheWindow) {
    // Has to precede SdlView::create(), as SDL picks its video driver when video starts. The view
    // is built by hand here and so must also be given to the Director.
    ScopedEnv drv("SDL_VIDEODRIVER", "offscreen");  // a window, drawn where nobody sees it
    SdlViewOptions o;
    o.width = 600;
    o.height = 800;
    view = SdlView::create(o);
    ASSERT_NE(view, nullptr);
    Director::getInstance()->setOpenGLView(view);
    runScene();
    std::vector<int> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) { keys.push_back(int(k)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    SDL_Window* w = SDL_GetWindowFromID(view->windowId());
    ASSERT_NE(w, nullptr);
    SDL_DisplayMode screen{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0);
    // Compares the view's size with the real pixel size of the SDL window, so a toggle that
    // changes only one of the two fails.
    auto frameIsWindow = [&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(w, &ww, &wh);
        return view->getFrameSize().width == float(ww) && view->getFrameSize().height == float(wh);
    };
    struct Step {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreen;
    };
    // Each step starts from the state the one before left, beginning windowed, so the order
    // matters. Between them they cover both Alt keys, and Return as well as the keypad's Enter.
    for (Step s : {Step{SDLK_F11, KMOD_NONE, true}, Step{SDLK_F11, KMOD_NONE, false},
                   Step{SDLK_RETURN, KMOD_LALT, true}, Step{SDLK_KP_ENTER, KMOD_RALT, false}}) {
        // If the repeat counted as a press, it would toggle straight back and the state checked
        // below would be the wrong one.
        SDL_Event down = key(SDL_KEYDOWN, s.key, false, s.mod), again = key(SDL_KEYDOWN, s.key, true, s.mod),
                  up = key(SDL_KEYUP, s.key, false, s.mod);
        for (SDL_Event* e : {&down, &again, &up}) SDL_PushEvent(e);  // a held key toggles once
        view->pollEvents();
        EXPECT_EQ(view->isFullscreen(), s.fullscreen) << s.key;
        // SDL's desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test
        // holds for either kind of full screen.
        EXPECT_EQ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0, s.fullscreen) << s.key;
        EXPECT_TRUE(frameIsWindow()) << s.key << ": view " << view->getFrameSize().width << "x"
                                     << view->getFrameSize().height;
        const Size want = s.fullscreen ? Size(float(screen.w), float(screen.h)) : Size(600, 800);
        EXPECT_FLOAT_EQ(view->getFrameSize().width, want.width) << s.key;
        EXPECT_FLOAT_EQ(view->getFrameSize().height, want.height) << s.key;
    }
    EXPECT_TRUE(keys.empty()) << keys.size() << " keys reached the game";
}

using Audio = SdlFixture;

TEST_F(Audio, WithoutADeviceItIsSilentAndStillAnswersIds) {
    // SDL knows no driver of this name, so opening the audio fails on any machine, with or without
    // a sound card.
    ScopedAudioDriver drv("no-such-driver");
    Log::Capture cap;
    auto a = SdlAudio::create();
    auto* sdl = dynamic_cast<SdlAudio*>(a.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_FALSE(sdl->hasDevice());
    EXPECT_TRUE(cap.contains("no audio device"));
    writeWav(dir + "/beep.wav");
    unsigned x = a->playEffect("beep.wav", true, 1.3f, 0.5f, 0.5f);
    // Even a missing file with a NaN pitch and out-of-range values gets an id that is not 0 and
    // differs from the last, so callers need no special case for failure.
    unsigned y = a->playEffect("missing.wav", false, NAN, 7, -1);
    EXPECT_NE(x, 0u);
    EXPECT_NE(y, 0u);
    EXPECT_NE(x, y);
    EXPECT_TRUE(cap.contains("missing.wav"));
    a->stopEffect(x);
    a->stopAllEffects();
    a->setEffectsVolume(2);
    // The volume is clamped to 1, so 2 reads back as 1.
    EXPECT_EQ(a->getEffectsVolume(), 1.0f);
    a->playBackgroundMusic("beep.wav", true);
    a->setBackgroundMusicVolume(0.1f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.1f);
    // Without a device the music is still tracked as playing, paused or stopped, so game logic
    // that asks gets consistent answers.
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
}

// SDL_mixer is opened, not linked: a system without it plays on in silence, saying why once.
TEST_F(Audio, WithoutSdlMixerItIsSilentWithOneLineNamingIt) {
    ScopedAudioDriver drv("dummy");
    const std::string absent = "libSDL2_mixer-absent-for-tests.so.0";
    SdlAudio::setMixerLibraryForTesting(absent);
    Log::Capture cap;
    auto a = SdlAudio::create();
    // Put back as soon as create() has tried the absent name, so that the second create() below
    // and later tests load the usual library.
    SdlAudio::setMixerLibraryForTesting("libSDL2_mixer-2.0.so.0");
    auto* sdl = dynamic_cast<SdlAudio*>(a.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_FALSE(sdl->hasDevice());
    // Stops the test unless there is exactly one line, because the next check reads the first. The
    // count is taken again after the plays, to show they add no lines of their own.
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find("cannot load " + absent), std::string::npos) << cap.lines()[0];
    writeWav(dir + "/beep.wav");
    unsigned id = a->playEffect("beep.wav", false, 1, 0, 1);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(sdl->isEffectPlaying(id));
    a->playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_EQ(cap.lines().size(), 1u);
    a.reset();
    // The real one still opens afterwards.
    auto b = SdlAudio::create();
    // Comes last so that a machine without the dummy driver skips only after the silent case has
    // been checked in full.
    if (!dynamic_cast<SdlAudio*>(b.get())->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
}

TEST_F(Audio, DummyDevicePlaysLoopsPitchesAndStopsById) {
    ScopedAudioDriver drv("dummy");
    auto a = SdlAudio::create();
    auto* sdl = dynamic_cast<SdlAudio*>(a.get());
    ASSERT_NE(sdl, nullptr);
    if (!sdl->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    writeWav(dir + "/beep.wav");
    Log::Capture cap;
    // More loops than the first channel allocation holds, at rising pitches.
    std::vector<unsigned> ids;
    // Pitches run from 1.0 to 2.9. The sounds loop because a 0.2 s beep could end by itself before
    // the checks below ask whether it is playing.
    for (int i = 0; i < 20; ++i)
        ids.push_back(a->playEffect("beep.wav", true, 1.0f + 0.1f * float(i), -0.5f, 0.8f));
    for (unsigned id : ids) EXPECT_TRUE(sdl->isEffectPlaying(id)) << id;
    EXPECT_FALSE(cap.contains("pitch")) << "every pitch resampled";
    EXPECT_FALSE(cap.contains("no free channel"));
    // The neighbour must go on playing: stopping by id may touch only the channel that id stands
    // for.
    a->stopEffect(ids[3]);
    EXPECT_FALSE(sdl->isEffectPlaying(ids[3]));
    EXPECT_TRUE(sdl->isEffectPlaying(ids[4]));
    a->setEffectsVolume(0.5f);
    a->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(sdl->isEffectPlaying(id));
    a->playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
}

// Uses no fixture, so no view is made first; both calls must return and leave their text or a note
// in the log.
TEST(SdlPlatformTest, MessageBoxAndClipboardWithoutADisplayOnlyLog) {
    Log::Capture cap;
    SdlPlatform p;
    p.messageBox("No network", "Oops");
    p.setClipboardText("x");
    EXPECT_TRUE(cap.contains("No network"));
    EXPECT_TRUE(cap.contains("clipboard"));
}

// A damaged sound file (music or effect) is silence and one warning per file, never a crash.
TEST_F(Audio, DamagedSoundsAreSilentWithOneWarningPerFile) {
    ScopedAudioDriver drv("dummy");
    auto a = SdlAudio::create();
    auto* sdl = dynamic_cast<SdlAudio*>(a.get());
    ASSERT_NE(sdl, nullptr);
    if (!sdl->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // Starts like an MP3 tag but holds no audio. The \x03 escape ends before the "g", which is not
    // a hex digit.
    std::ofstream(dir + "/broken.mp3") << "ID3\x03garbage that is no audio";
    std::ofstream(dir + "/empty.wav");
    Log::Capture cap;
    // Three rounds over two files, plus the music below, make seven failed plays that may log only
    // two warnings.
    for (int i = 0; i < 3; ++i) {
        for (const char* f : {"broken.mp3", "empty.wav"}) {
            unsigned id = a->playEffect(f, false, 1.0f, 0, 1);
            EXPECT_FALSE(sdl->isEffectPlaying(id)) << f;
        }
    }
    a->playBackgroundMusic("broken.mp3", true);
    // Unlike the case with no device, music whose file cannot be decoded does not count as
    // playing.
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    int warnings = 0;
    for (const auto& e : cap.entries()) warnings += e.level == LogLevel::Warn;
    EXPECT_EQ(warnings, 2) << "broken.mp3 and empty.wav, however often played";
}

// A coin word fires a burst of coin sounds 0.05 s apart. Through the real mixer (SDL's disk
// driver writes what a sound card would get) ten of them never reach full scale, while one
// quiet effect alone comes out exactly as loud as it was made.
TEST_F(Audio, ABurstOfTenCoinSoundsNeverClips) {
    const std::string coin = std::string(LA_TEST_RESOURCES_DIR) + "/collect_coin.mp3";
    ASSERT_TRUE(std::filesystem::exists(coin)) << coin;
    // Copied beside the generated sounds because effects are named relative to the test's own
    // folder.
    std::filesystem::copy_file(coin, dir + "/collect_coin.mp3");
    writeWav(dir + "/soft.wav", 16000);
    const std::string out = dir + "/mix.raw";
    // The disk driver and its output path are both read when the audio opens, so both must be set
    // before create().
    ScopedAudioDriver drv("disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out);
    auto a = SdlAudio::create();
    auto* sdl = dynamic_cast<SdlAudio*>(a.get());
    ASSERT_NE(sdl, nullptr);
    if (!sdl->hasDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";

    const std::size_t kFrame = 2 * sizeof(float);  // stereo float, as the mixer opens it
    // The size of the output file serves as the clock: it tells how many stereo frames the mixer
    // has delivered, at 8 bytes each.
    auto frames = [&] {
        std::error_code ec;
        return std::size_t(std::filesystem::file_size(out, ec)) / kFrame;
    };
    // Polls every 2 ms and gives up after 60 s, so a stalled mixer fails the test instead of
    // hanging it. The unsigned subtraction stays right even if the tick counter wraps.
    auto waitFor = [](const std::function<bool()>& done) {
        for (Uint32 start = SDL_GetTicks(); !done();) {
            if (SDL_GetTicks() - start > 60000) return false;
            SDL_Delay(2);
        }
        return true;
    };
    unsigned soft = a->playEffect("soft.wav", false, 1, 0, 1);
    // The quiet effect must finish before the burst starts, or the two peaks could not be told
    // apart in the recording.
    ASSERT_TRUE(waitFor([&] { return !sdl->isEffectPlaying(soft); }));
    const std::size_t burstAt = frames();
    std::vector<unsigned> ids;
    for (int i = 0; i < 10; ++i) {
        const std::size_t at = frames();
        ids.push_back(a->playEffect("collect_coin.mp3", false, 1, 0, 1));
        // 44100 / 20 = 2205 frames, or 0.05 s at 44100 Hz. Waiting on written frames rather than
        // on the wall clock keeps the spacing right in the recording, however fast the disk driver
        // runs.
        ASSERT_TRUE(waitFor([&] { return frames() >= at + 44100 / 20; }));
    }
    ASSERT_TRUE(waitFor([&] {
        for (unsigned id : ids)
            if (sdl->isEffectPlaying(id)) return false;
        return true;
    }));
    const std::size_t end = frames();
    // Lets another 4096 frames reach the file, so the end of the last coin is in it before the
    // device closes.
    ASSERT_TRUE(waitFor([&] { return frames() > end + 4096; }));
    a.reset();  // closes the file

    std::vector<float> samples(frames() * 2);
    std::ifstream(out, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    ASSERT_GT(samples.size(), 2 * burstAt);
    float softPeak = 0, burstPeak = 0;
    int fullScale = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = std::fabs(samples[i]);
        // Samples are interleaved left and right, so the frame count at the start of the burst is
        // doubled to split the recording into its two parts.
        float& peak = i < 2 * burstAt ? softPeak : burstPeak;
        peak = std::max(peak, v);
        // Written as "not below" so that a NaN counts as a failure too; std::max above would keep
        // the old peak and hide it.
        fullScale += !(v < 32767.f / 32768.f);
    }
    EXPECT_EQ(fullScale, 0) << "samples at full scale; burst peak " << burstPeak;
    EXPECT_GT(burstPeak, 0.8f) << "the burst is limited, not silenced";
    // An amplitude of 16000 out of 32768 is about 0.488, so any gain or limiting applied to a lone
    // effect shows here.
    EXPECT_NEAR(softPeak, 16000.f / 32768.f, 0.01f) << "a lone effect passes untouched";
}
