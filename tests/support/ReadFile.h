#pragma once
// Small reads tests make of files and of the test process itself.
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether a mapping of this process names `fragment` (a shared library, say).
inline bool mapped(const std::string& fragment) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
