#pragma once
// The settings popup: share, rate, the sound and music switches, close. The switches
// act on the audio volumes and are kept in the store, so the next start begins with them
// as the player left them.
#include <string>

#include "engine/nodes/ImageButton.h"
#include "ui/GameScreen.h"

// True at start, then what the store holds once applySavedSwitches has run.
extern bool isSound;
extern bool isMusic;

class SettingScreen : public GameScreen {
public:
    enum ButtonTag { kShare = 1, kRate = 2, kSound = 3, kMusic = 4, kClose = 5 };
    static constexpr float kEffectsOn = 1.0f, kMusicOn = 0.1f;

    ENG_CREATE_FUNC(SettingScreen)
    static eng::Scene* createScene() { return sceneWith<SettingScreen>(); }
    bool init() override;
    // At launch: the switches as the store keeps them (on when never set), on the volumes.
    static void applySavedSwitches();
    // Click handler of the five buttons.
    void callBackFun(eng::Ref* sender);

    // Share, rate, sound, music, close.
    eng::ImageButton* getButton(int tag) const;
    // The image a switch button shows now ("on.png" or "off.png").
    const std::string& getSwitchImage(int tag) const { return tag == kSound ? soundImage : musicImage; }

    // The store page of the game: the store page URL with `id` = the package
    // identifier; "" when the store page URL is not set.
    static std::string storePageURL(const std::string& base, const std::string& packageId);

private:
    void showSwitch(int tag, bool on);

    eng::ImageButton* buttons[5] = {};
    std::string soundImage, musicImage;
};
