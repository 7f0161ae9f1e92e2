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

// XDG data directory ($XDG_DATA_HOME/letter-atlas or ~/.local/share/letter-atlas).
std::string defaultDataDir(const Env& env);
// Resources in the build tree next to the program, else the installed share directory.
std::string defaultResources();

// Returns the process exit code.
int runHost(const Options& opts, const Paths& paths);

}  // namespace host
