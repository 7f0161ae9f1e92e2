#pragma once

// Entry to the host's own rewarded-video network (Smaato).
class AdSettings {
public:
    static AdSettings* shared();
    bool init() { return true; }
    // The argument has no effect.
    void playRewardedVideo(int kind);

private:
    AdSettings() = default;
};
