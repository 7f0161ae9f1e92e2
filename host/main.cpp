#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "host/CommandLine.h"
#include "host/Host.h"
#include "host/HostMethods.h"
#include "host/Settings.h"

namespace {

int usage(const std::string& message) {
    std::fprintf(stderr, "letter-atlas: %s\nTry 'letter-atlas --help' for the options.\n", message.c_str());
    return host::kUsageExit;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts.
    reserveFileTable();
    // Images and their GPU copies are large and short-lived: blocks of a megabyte or more come
    // straight from the system and go back to it when freed, instead of staying in a heap that
    // only grows. (Smaller blocks stay in the heap: mapping each costs more than it saves.)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParseResult parsed = host::parseCommandLine(args);
    if (!parsed.ok()) return usage(parsed.error);
    const host::Options& o = parsed.options;
    if (o.help) {
        std::fputs(host::helpText("letter-atlas").c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::fputs(host::versionText().c_str(), stdout);
        return 0;
    }

    host::Env env = [](const char* name) -> const char* { return std::getenv(name); };
    host::SettingsResult settings = host::Settings::load(o.settingsFile, env);
    if (!settings.ok()) {
        std::fprintf(stderr, "letter-atlas: %s\n", settings.error.c_str());
        return host::kUsageExit;
    }
    eng::LogLevel level = eng::LogLevel::Info;
    eng::Log::parseLevel(settings.values["log"], level);
    eng::Log::setTerminalLevel(o.verbose ? eng::LogLevel::Debug : level);
    for (const auto& w : settings.warnings) eng::logLevel(eng::LogLevel::Warn, "settings", "%s", w.c_str());
    eng::AppSettings::setAll(settings.values);

    host::Paths paths;
    paths.dataDir = o.dataDir.empty() ? defaultDataDir(processFolderEnv()) : o.dataDir;
    if (paths.dataDir.empty()) {
        std::fprintf(stderr,
                     "letter-atlas: no data directory: set HOME or XDG_DATA_HOME to an absolute path, or "
                     "pass --data-dir\n");
        return 1;
    }
    if (!o.resources.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(o.resources, ec))
            return usage("--resources: '" + o.resources + "' is not a directory");
        paths.resources = o.resources;
    } else {
        paths.resources = host::defaultResources();
    }
    return host::runHost(o, paths);
}
