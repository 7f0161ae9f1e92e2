#pragma once
#include <string>

#include "engine/core/Application.h"

// The engine's entry into the game: launch, background and foreground.
class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override = default;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Title of the desktop window, and the window made when the host made none.
    static constexpr const char* kAppTitle = "Letter Atlas";
    static constexpr float kDefaultWindowWidth = 768, kDefaultWindowHeight = 1024;
};

// What the platform calls when it loads the game library: makes the one
// application delegate (replacing one made earlier) and keeps it for the process.
AppDelegate* gameLibraryLoaded();
