#pragma once

#include <string>

namespace levelgen {

// Reads a whole file; false with a message naming the file on failure.
bool readFile(const std::string& path, std::string& text, std::string& error);
// Writes through a temporary file and a rename, so a failed run leaves no
// half-written output behind.
bool writeFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace levelgen
