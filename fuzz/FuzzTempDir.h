#pragma once
// One fresh directory per fuzz process (mkdtemp), removed when the process exits, so
// runs never share files or leave them behind.
#include <stdlib.h>

#include <filesystem>
#include <string>

inline const std::filesystem::path& fuzzTempDir() {
    struct Dir {
        std::filesystem::path path;
        Dir() {
            std::string t = (std::filesystem::temp_directory_path() / "la_fuzz_XXXXXX").string();
            if (::mkdtemp(t.data())) path = t;
        }
        ~Dir() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Dir dir;
    return dir.path;
}
