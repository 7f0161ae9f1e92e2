/*
 * Moves whole files between disk and memory as raw bytes, reporting failure by returning false
 * with a message in error. Reading replaces text only on success; writing fills a sibling file
 * ending in .tmp, then renames it over the target.
 */
#include "fileio.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace levelgen {

bool readFile(const std::string& path, std::string& text, std::string& error) {
    // An ifstream can open a directory on Linux, so that case is turned away before the open.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot read '" + path + "': is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "error while reading '" + path + "'";
        return false;
    }
    // An empty file sets failbit on ss, not on in, so it succeeds with empty text.
    text = ss.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write '" + tmp + "': " + std::strerror(errno);
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "error while writing '" + tmp + "'";
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename '" + tmp + "' to '" + path + "': " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace levelgen
