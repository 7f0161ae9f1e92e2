#pragma once
// The settings popup: sound, music and the player's options (larger text, reduced motion,
// colour-safe colours, vibration, left-handed), share, rate, close. Every switch is kept
// in the store, so the next start begins with them as the player left them. A row takes
// its tap across its whole width, on release inside the row it was pressed in.
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "model/Options.h"
#include "ui/GameScreen.h"

// True at start, then what the store holds once applySavedSwitches has run.
extern bool isSound;
extern bool isMusic;

class SettingScreen : public GameScreen {
public:
    enum ButtonTag {
        kShare = 1,
        kRate = 2,
        kSound = 3,
        kMusic = 4,
        kClose = 5,
        kLargerText = 6,
        kReducedMotion = 7,
        kColourSafe = 8,
        kHaptics = 9,
        kLeftHanded = 10
    };
    static constexpr int kButtons = 10;
    static constexpr float kEffectsOn = 1.0f, kMusicOn = 0.1f;
    // The panel art's size; the rows stand in its space.
    static constexpr float kPanelW = 600, kPanelH = 920;

    ENG_CREATE_FUNC(SettingScreen)
    static eng::Scene* createScene() { return sceneWith<SettingScreen>(); }
    bool init() override;
    // At launch: the switches as the store keys them (on when never set), on the volumes.
    static void applySavedSwitches();
    // What a tap on the button (a row, share, rate, close) does.
    void press(int tag);

    // The node that takes the button's taps (a switch's whole row), in the panel's space.
    eng::Node* getButton(int tag) const;
    eng::Node* getPanel() const { return panel; }
    // The image a switch shows now ("on.png" or "off.png").
    std::string getSwitchImage(int tag) const;

    // The store page of the game: the store page URL with `id` = the package
    // identifier; "" when the store page URL is not set.
    static std::string storePageURL(const std::string& base, const std::string& packageId);

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;

private:
    void addRow(int tag, const char* name, float y, bool on);
    bool switchState(int tag) const;

    eng::Node* panel = nullptr;
    eng::Node* buttons[kButtons] = {};
    eng::Sprite* switches[kButtons] = {};
    bool closing = false;
};
