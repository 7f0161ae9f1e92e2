#pragma once
#include "engine/core/GLView.h"

namespace eng {

// The game's delegate: the host calls these hooks on the main thread.
class Application {
public:
    virtual ~Application() = default;
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    static Application* getInstance() { return _instance; }

protected:
    Application() { _instance = this; }

private:
    static inline Application* _instance = nullptr;
};

}  // namespace eng
