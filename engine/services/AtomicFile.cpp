#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/services/Log.h"

namespace eng {

namespace {

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // May take fewer bytes than asked: if 4 of 10 go, `p` moves on 4 and 6 remain.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// "a.txt" gives ".", "/a.txt" gives "/", "/d/a.txt" gives "/d".
std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool writeFileAtomic(const std::string& path, const void* data, size_t size) {
    std::string why;
    if (writeFileAtomic(path, data, size, why)) return true;
    logLevel(LogLevel::Error, "file", "atomic write of %s failed: %s", path.c_str(), why.c_str());
    return false;
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size, std::string& why) {
    if (path.empty() || path.back() == '/') {
        why = "not a file path";
        return false;
    }
    // One fixed name per target: a leftover from a killed write is simply replaced. Made
    // anew, never opened through whatever stands there (a link, a FIFO).
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Something no unlink removes stands there (a folder): a name of its own, so that
        // one thing in the way does not stop every write for good.
        std::string unique = tmp + ".XXXXXX";
        fd = ::mkostemp(unique.data(), O_CLOEXEC);
        if (fd < 0) {
            why = tmp + " is in the way, and no other temporary file can be made: " + std::strerror(errno);
            return false;
        }
        tmp = unique;
    }
    if (fd < 0) {
        why = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        why = std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the rename itself durable; the data is already safe from a process death.
    int dfd = ::open(dirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (::fsync(dfd) != 0 && errno != EINVAL)
            logLevel(LogLevel::Warn, "file", "fsync of directory of %s failed: %s", path.c_str(),
                     std::strerror(errno));
        ::close(dfd);
    }
    return true;
}

}  // namespace eng
