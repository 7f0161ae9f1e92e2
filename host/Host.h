#pragma once
// The desktop program after its command line and settings are known: view, audio,
// the game, replay and the main loop.
#include <string>

#include "host/CommandLine.h"
#include "host/Settings.h"

namespace host {

struct Paths {
    std::string dataDir, resources;
};

// Resources in the build tree next to the program, else the installed share directory.
std::string defaultResources();

// Returns the process exit code.
int runHost(const Options& opts, const Paths& paths);

}  // namespace host
