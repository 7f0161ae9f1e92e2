#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Reads a file given from outside (a command-line argument): only a regular file of at
// most `maxBytes` is read. On refusal `why` says what it is ("is a directory", ...).
bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why);

// Takes the process's exclusive lock on `dir` (a lock file inside it, held until the
// process ends), so two programs never write the same store. False, with `why` naming
// the reason: another process holds it ("another letter-atlas is already using DIR"),
// or the lock file cannot be had (no permission, a link or a folder in its place).
bool lockDirectory(const std::string& dir, std::string& why);

// A name that stays inside the directory it is taken from: relative, no ".." part, no
// backslash, no NUL. For names that resource files give for other resource files.
bool isInsideName(const std::string& name);

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Stored with a trailing slash; a path already present is not added twice
    // (with front=true it moves to the front).
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    // A language's own versions of resources ("fr": art with French words in it): each
    // search path's "fr/NAME" is tried before its "NAME". "" (the default) tries none.
    // Only a plain folder name is taken; anything else is refused and clears it.
    void setLanguageFolder(const std::string& folder);
    std::string getLanguageFolder() const;

    // Absolute names pass through if they exist; relative names are looked up in the
    // search paths in order. Names that climb out with ".." are refused. "" if not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // No file is read whole that is larger than this, unless its reader allows more:
    // twenty times the largest the game ships (its 3 MB of definitions).
    static constexpr std::size_t kMaxWholeFileBytes = 64u << 20;

    // Whole file through fullPathForFilename; empty (and a warning) when missing, or when
    // larger than `maxBytes` (the file is then not read at all).
    std::string getStringFromFile(const std::string& name, std::size_t maxBytes = kMaxWholeFileBytes) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name,
                                              std::size_t maxBytes = kMaxWholeFileBytes) const;

    // `path` is used as given; the file is replaced atomically.
    bool writeStringToFile(const std::string& content, const std::string& path) const;

    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    bool createDirectory(const std::string& path) const;

private:
    FileUtils();
    bool readWhole(const std::string& name, std::size_t maxBytes, std::string& out) const;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::string m_languageFolder;
    std::string m_writablePath;
};

}  // namespace eng
