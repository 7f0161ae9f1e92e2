#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Replaces `path` so that a reader sees either the old or the new content, even if
// the process dies midway: temporary file in the same directory, write, fsync,
// rename, fsync the directory. Returns false (and logs why) on any failure; the
// old file is then untouched.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);
// The same, but the reason of a failure goes to `why` instead of the log, for a
// caller that words the one line the user sees.
bool writeFileAtomic(const std::string& path, const void* data, size_t size, std::string& why);

inline bool writeFileAtomic(const std::string& path, const std::string& content) {
    return writeFileAtomic(path, content.data(), content.size());
}

}  // namespace eng
