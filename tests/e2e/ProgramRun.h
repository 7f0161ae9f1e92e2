#pragma once
// Runs the real letter-atlas binary in a home of its own, and what its scripts need:
// the levels as the build wrote them, swipes over the wheel, taps on the screens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/MapMarkers.h"
#include "rules/PuzzleRules.h"
#include "tests/support/ReadFile.h"
#include "tests/support/StorageFault.h"
#include "tests/support/TempDir.h"

using testsupport::slurp;

struct Result {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Each run gets its own empty config and data homes so no real settings leak in.
inline Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                  const std::string& cwd = "") {
    TempDir home;
    std::string outFile = home / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(LA_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(LA_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.output = slurp(outFile);
    return r;
}

struct Level {
    std::vector<std::string> words;
    std::string wheel;
};

inline Level levelFromResources(int n) {
    rapidjson::Document doc;
    std::string text = slurp(std::string(LA_RESOURCES) + "/level_2.json");
    doc.Parse(text.c_str());
    Level l;
    std::string key = "LEVEL_" + std::to_string(n);
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(key.c_str())) return l;
    for (const auto& w : doc[key.c_str()]["SPELL"].GetArray()) l.words.emplace_back(w.GetString());
    l.wheel = doc[key.c_str()]["WORDS"].GetString();
    return l;
}

// "swipe" over the wheel letters of the word, in design coordinates of a 768 × 1024 window.
inline std::string swipeLine(const Level& l, const std::string& word) {
    auto slots = puzzle::letterSlots(static_cast<int>(l.wheel.size()));
    std::ostringstream o;
    o << "swipe";
    for (char c : word) {
        auto k = l.wheel.find(c);
        if (k == std::string::npos || k >= slots.size()) return "";
        o << " " << 384 - 206 + slots[k].x << " " << 272.62 - 206 + slots[k].y;
    }
    o << " over 0.4\n";
    return o.str();
}

inline Result replay(const TempDir& dir, int level, const std::string& script,
                     const std::map<std::string, std::string>& env = {}) {
    dir.write("r.txt", script);
    return run({"--headless", "--window", "768x1024", "--scene", "PlayAreaWord", "--level",
                std::to_string(level), "--replay", "r.txt", "--data-dir", dir / "data"},
               env, dir.path);
}

// A swipe over distinct wheel slots spelling the word; `first` (if set) is the slot the
// first letter must start on (the first level's tutorial allows only one).
inline std::string swipeOverSlots(const Level& l, const std::string& word, int first = -1) {
    auto slots = puzzle::letterSlots(static_cast<int>(l.wheel.size()));
    std::vector<bool> used(l.wheel.size(), false);
    std::ostringstream o;
    o << "swipe";
    for (std::size_t i = 0; i < word.size(); ++i) {
        int k = -1;
        if (i == 0 && first >= 0 && l.wheel[first] == word[0]) k = first;
        for (std::size_t s = 0; k < 0 && s < l.wheel.size(); ++s)
            if (!used[s] && l.wheel[s] == word[i]) k = static_cast<int>(s);
        if (k < 0 || k >= static_cast<int>(slots.size())) return "";
        used[k] = true;
        o << " " << 384 - 206 + slots[k].x << " " << 272.62 - 206 + slots[k].y;
    }
    o << " over 0.4\n";
    return o.str();
}

// Where the screens put what the journey taps, in 768 x 1024 design points.
inline constexpr const char* kPlay = "tap 384 470.5\n";
inline constexpr const char* kNextLevel = "tap 384 169\n";
inline constexpr const char* kChest = "tap 453 653\n";
// Region 0's marker: the map (1536 x 1500) is centred at (768, 512), so its bottom edge
// is at -238; the marker's foot stands 35 below its point, and we tap 30 above the foot.
inline std::string regionZeroTap() {
    const auto& p = map_markers::kPoints[0];
    std::ostringstream o;
    o << "tap " << p.x << " " << (map_markers::kMapHeight - p.y - 35 + 30 - 238) << "\n";
    return o.str();
}
// The first level button of an open stage: banner k stands at 1933 - 130 k in a list
// 2048 high shown from its top in an 800-point view, the button 110 + 56.02 below the
// banner's centre and 92.02 from its left.
inline std::string firstLevelOfStageTap(int stage) {
    std::ostringstream o;
    o << "tap 92.02 " << (1933 - 130 * stage - (2048 - 800) - 110 - 56.02) << "\n";
    return o.str();
}

// Swipes every word of level n, then waits for the level-complete screen's next button.
inline std::string solveLevel(int n) {
    Level l = levelFromResources(n);
    std::string s;
    for (std::size_t i = 0; i < l.words.size(); ++i) {
        std::string swipe = swipeOverSlots(l, l.words[i], n == 1 ? static_cast<int>(i) + 1 : -1);
        if (swipe.empty()) return "";
        // The word bubble's own animation takes no new swipe until it ends.
        s += swipe + "wait 1.2\n";
    }
    return s;
}

inline bool storeHas(const std::string& store, const std::string& keyAndValue) {
    return store.find(keyAndValue) != std::string::npos;
}

// Whether the process holds a flock() on the file ("N: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE ...").
inline bool holdsFlock(pid_t pid, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino);
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string n, kind, mode, access, owner, where;
        in >> n >> kind >> mode >> access >> owner >> where;
        if (kind == "FLOCK" && owner == std::to_string(pid) && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

// A store in which the first level (and its tutorial) is done.
inline void pastTutorial(const TempDir& dir) {
    std::filesystem::create_directories(dir / "data");
    dir.write("data/store.json", "{\"isHintEnable\": true}");
}

// One "key" line per letter of the word, then Return.
inline std::string typeLines(const std::string& word) {
    std::string s;
    for (char c : word) s += std::string("key ") + c + "\n";
    return s + "key return\n";
}
