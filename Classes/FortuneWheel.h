#pragma once
// The bonus wheel: one spin every eight hours, counted from the saved local time of
// the last spin so the cooldown runs on while the game is closed. A spin speeds up for
// two seconds, coasts, crawls and stops; the final angle picks the prize, which a
// rewarded video doubles. The prize is paid and saved when the wheel stops; Collect only
// closes the result.
#include "engine/core/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "platform/VideoAdHandler.h"
#include "rules/WheelRules.h"
#include "ui/GameScreen.h"

class FortuneWheel : public GameScreen, public VideoAdHandler {
public:
    static constexpr int kDotCount = 8;
    // Marks a dot that has already ticked the pointer in its current pass; 0 means ready.
    static constexpr int kDotUnderPointerTag = 10;
    // Opacities that also act as state: a button takes taps at exactly kActive.
    static constexpr uint8_t kActive = 255;
    static constexpr uint8_t kDimmed = 150;

    static eng::Scene* createScene() { return sceneWith<FortuneWheel>(); }
    ENG_CREATE_FUNC(FortuneWheel)
    bool init() override;

    void changeTimer();
    void dowenSpeed();
    void update(float dt) override;

    // For tests.
    eng::Sprite* getWheel() const { return wheel; }
    eng::Sprite* getSpinButton() const { return btnSpin; }
    eng::Sprite* getBackButton() const { return btnBack; }
    eng::Sprite* getWatchButton() const { return btnWatch; }
    eng::Sprite* getCollectButton() const { return btnCollect; }
    eng::Sprite* getPopup() const { return popup; }
    eng::Sprite* getPointer() const { return pointer; }
    eng::Sprite* getDot(int k) const { return k >= 0 && k < kDotCount ? dots[k] : nullptr; }
    eng::Layer* getResultLayer() const { return resultLayer; }
    eng::Label* getTimerLabel() const { return timerLabel; }
    eng::Label* getPopupText() const { return popupText; }
    bool isSpinning() const { return spinning; }
    bool isStopped() const { return stopped; }
    int getRemaining() const { return remaining; }
    double getElapsed() const { return elapsed; }
    float getSpeedFactor() const { return speedFactor; }
    bool isDoubled() const { return doubled; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;
    void onBack() override;
    void onAdMobRewardEarned() override;
    void onChartboostVideoDismissed() override;
    void onUnityVideoFinished() override;
    void onHostVideoPaid() override;

private:
    void startSpin();
    void stopWheel();
    void collect();
    void pointerTicks();
    void videoPaid();
    void pay(const wheel::Prize& p);
    bool canDouble() const;
    void showResult(const std::string& text);
    void showTimer();
    eng::Vec2 inPopup(const eng::Vec2& p) const;

    bool spinning = false;
    eng::Sprite* btnBack = nullptr;
    eng::Sprite* wheel = nullptr;
    eng::Sprite* btnTimer = nullptr;
    eng::Sprite* btnSpin = nullptr;
    eng::Sprite* pointer = nullptr;
    eng::Sprite* coinBg = nullptr;
    eng::Sprite* dots[kDotCount] = {};
    eng::Label* timerLabel = nullptr;
    eng::Speed* spinAction = nullptr;
    float speedFactor = 1.0f;
    bool slowing = false;
    bool stopped = false;
    eng::Layer* resultLayer = nullptr;
    eng::Sprite* popup = nullptr;
    eng::Label* popupText = nullptr;
    eng::Sprite* btnWatch = nullptr;
    eng::Sprite* btnCollect = nullptr;
    wheel::Prize prize;
    bool doubled = false;
    bool collected = false;
    // Seconds left, starting at 8 x 3600.
    int remaining = 28800;
    // Seconds since the last spin as found by init(); it doesn't advance while the screen is open.
    double elapsed = 0;
};
