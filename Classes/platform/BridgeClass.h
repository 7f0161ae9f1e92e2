#pragma once
// Everything the game asks of the platform: the wallet in the store, the host
// activity's static methods, the game-services leaderboard and the ad networks.
#include <string>

// Class path of the host activity; its methods are looked up on it. The Smaato
// call names the same class in dotted form.
extern const char* AppActivityClassName;
extern const char* AppActivityClassNameDotted;
inline constexpr const char* kLeaderboardName = "ldb1";

class BridgeClass {
public:
    // Wallet. Hint changes are flushed at once; a coin change is saved with the store
    // half a second of frames later, one write for the changes made meanwhile (at once
    // when no director runs frames).
    static int getCoin();
    static void setCoin(int n);
    static void AddCoin(int n);
    static void DeductCoin(int n);
    static int getHint1();
    static void addHint1(int n);
    static void deductHint1(int n);
    static int getHint2();
    static void addHint2(int n);
    static void deductHint2(int n);

    // Host activity. A method the host lacks is skipped silently.
    static std::string getCashPath();
    static void exitGame();
    static void ShareAppLink();
    // Always to "ldb1", whatever the name; also logs the level event on the host.
    static void submitScore(const std::string& leaderboard, int score);
    static void showLeaderbord(const std::string& leaderboard);

    // Advertising, all behind the store's "isAdsEnable".
    static void showAd(bool home);
    static void hideAd();
    // The height the bottom banner ("home") covers now, in the scene's points; 0 without one.
    static float bottomBannerHeight();
    static void fullScreenAds();
    static void showVideoButtonAds(int kind);
    // Interstitial pacing: one step per completed level, so an interstitial comes at
    // most every second completed level.
    static void countLevelForAds();
    static bool isAdsEnabled();
};

// Asks the host to show a Smaato rewarded video.
void jniAndroidplaySmaatoVideo();
