/*
 * Gives a test its own directory under the system's temporary path, made by the constructor and
 * deleted with its contents by the destructor.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A fresh directory per fixture, removed afterwards.
struct TempDir {
    std::string path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "la-services-XXXXXX").string();
        // mkdtemp replaces the X characters in tmpl itself, so tmpl then holds the real name; on
        // failure path is empty.
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
