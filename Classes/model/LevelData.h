#pragma once
// The two content files, parsed once per process: the levels ("LEVEL_%d" with
// "SPELL" and "WORDS") and the extra words, upper-cased at load.
#include <string>
#include <vector>

struct LevelContent {
    std::vector<std::string> spell;  // layout order, at most 20 words
    std::string wheel;               // 3 to 8 letters
};

class LevelData {
public:
    static const LevelData& shared();
    // Reads and parses the files on a worker; the first shared() waits for it (a scene
    // build then finds them ready). Safe to call again. Main thread only, like the rest.
    static void preload();
    // For tests: forget the parsed files.
    static void reset();
    // For tests: the shared instance parses these texts instead of the packaged files.
    static void setForTests(const std::string& levelsJson, const std::string& extraJson);

    // False (and a log line) when the level is missing or malformed; `out` then holds
    // a small valid level so the screen still works.
    bool level(int number, LevelContent& out) const;
    bool isExtraWord(const std::string& upperWord) const;
    int levelCount() const { return static_cast<int>(_levels.size()) - 1; }
    bool loaded() const { return _ok; }

    // Parses the two documents from text (the files' contents).
    bool parse(const std::string& levelsJson, const std::string& extraJson);

private:
    std::vector<LevelContent> _levels;  // index = level number; [0] unused
    std::vector<bool> _valid;
    std::vector<std::string> _extraList;
    std::vector<std::string> _extraSorted;  // binary search: cheaper to build than a hash set
    bool _ok = false;
};
