#pragma once
// What the game's benchmarks share: a store of their own beside the generated art, and
// an offscreen renderer for the frame timings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace bench {

// The store in <temp>/<name>, emptied first when `fresh`, and the game's art on the
// search path.
inline void useDataDirectory(const char* name, bool fresh = false) {
    const std::string data = (std::filesystem::temp_directory_path() / name).string();
    if (fresh) std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::getInstance()->addSearchPath(LA_RESOURCES_DIR);
    eng::UserDefault::getInstance()->setDataDirectory(data);
}

// Draws the driver's frames offscreen. False, with the benchmark marked skipped, on a
// machine with no renderer for it.
inline bool attachOffscreenView(eng::HeadlessDriver& d, benchmark::State& state) {
    eng::SdlViewOptions o;
    o.offscreen = true;
    eng::SdlView* view = eng::SdlView::create(o);
    if (!view) {
        state.SkipWithError("no offscreen renderer");
        return false;
    }
    d.director()->setOpenGLView(view);
    return true;
}

}  // namespace bench
