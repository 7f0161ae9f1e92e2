/*
 * Finds game files by name in an ordered list of folders, reads them whole under a size cap, and
 * offers standalone helpers that check names, lock a folder and read an input file. A read by name
 * first resolves to a full path, trying the language folder inside each search folder, and then
 * opens and checks that path. The search list, language folder and writable path share one mutex.
 * Their getters return copies, so a lookup touches the disk without holding it.
 */
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/services/AtomicFile.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

FileUtils* g_instance = nullptr;

// An empty path stays empty, since adding a slash would turn it into the root folder. "data"
// becomes "data/", and "data/" is left alone.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat follows links, so a link to a regular file counts; a folder, a FIFO or a missing path does
// not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares whole segments between slashes: "a/../b" is caught at its second segment, while
// "a..b/c" passes because the dots are only part of a name.
bool climbsOut(const std::string& name) {
    size_t start = 0;
    // The last segment sets end to the name's size, so start becomes size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool isInsideName(const std::string& name) {
    // The length of 2 is given so that the zero byte joins the backslash in the set; without it
    // the string would end before that byte.
    return !name.empty() && name[0] != '/' &&
           name.find_first_of(std::string("\\\0", 2)) == std::string::npos && !climbsOut(name);
}

// The folder must already exist. A second call for the same folder fails even within this process,
// because each open gets its own descriptor and flock treats the two as rivals.
bool lockDirectory(const std::string& dir, std::string& why) {
    const std::string path = withSlash(dir) + ".letter-atlas.lock";
    // Never through a link, never blocked by a FIFO; a lock file only we may not write
    // (left read-only) still takes a lock, as flock needs no write access.
    constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags, 0600);
    if (fd < 0) {
        // Saved at once, as the stat call below may overwrite errno.
        const int err = errno;
        struct stat st {};
        if (err == ELOOP || err == EMLINK)
            why = path + " is a symbolic link, not a lock file; not following it";
        else if (err == EISDIR)
            why = path + " is a directory, not a lock file";
        else if (err == EACCES || err == EPERM)
            why = "no permission to open the lock file " + path + " (" + std::strerror(err) + ")";
        else if (err == ENOENT && ::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            why = dir + " is not a directory";
        else
            why = "cannot open the lock file " + path + ": " + std::strerror(err);
        return false;
    }
    struct stat st {};
    // With O_NONBLOCK a FIFO can open without error, so the type is checked on the descriptor
    // itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + " is not a regular file, so it cannot serve as the lock file";
        ::close(fd);
        return false;
    }
    // LOCK_NB makes a held lock an immediate failure instead of a wait for the other process to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? "another letter-atlas is already using " + dir
                                   : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;  // the descriptor stays open: the lock lasts as long as the process
}

// On failure `out` is empty and `why` holds a phrase without the path, for the caller to put after
// the file's name. A file of exactly `maxBytes` is accepted.
bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    // Opened first and checked on the descriptor, so the file checked is the file read;
    // O_NONBLOCK keeps a FIFO from hanging the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        why = std::string("cannot be read: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = "is a directory", ok = false;
    else if (!S_ISREG(st.st_mode))
        why = "is not a regular file", ok = false;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        why = "is larger than " + std::to_string(maxBytes) + " bytes", ok = false;
    char buf[65536];
    // Skipped when a check above failed, so every outcome after the open reaches the single close
    // below.
    while (ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "is larger than " + std::to_string(maxBytes) + " bytes";  // it grew meanwhile
            ok = false;
        } else {
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// Pointers obtained earlier are invalid after this; the next getInstance builds a new object.
void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    m_writablePath = ec ? std::string("./") : withSlash(cwd.string());
}

// Order is priority. With "a/" and "b/" listed, adding "b" at the front gives "b/", "a/", while
// adding it at the back changes nothing. The slash is added before comparing, so "b" and "b/"
// count as one folder.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string p = withSlash(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_searchPaths.begin(), m_searchPaths.end(), p);
    if (it != m_searchPaths.end()) {
        if (!front) return;
        m_searchPaths.erase(it);  // asked for the front: it moves there
    }
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), p);
    else
        m_searchPaths.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_searchPaths.clear();
    }
    // The lock is released by now because addSearchPath takes it again, and a std::mutex locked
    // twice by one thread would deadlock. Empty and repeated paths are dropped there.
    for (const auto& p : paths) addSearchPath(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

// For "ui/a.png" with language "fr" and folders "x/" and "y/", the order is x/fr/ui/a.png,
// x/ui/a.png, y/fr/ui/a.png, y/ui/a.png. A plain file in an earlier folder therefore wins over a
// translated one in a later folder. Empty means not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // A zero byte would cut the name short in c_str(), so the file tested would not be the one
    // named.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    // Absolute names bypass the search folders and the language folder.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    if (climbsOut(name)) {
        logLevel(LogLevel::Warn, "file", "refused file name outside the search paths: \"%s\"", name.c_str());
        return {};
    }
    const std::string lang = getLanguageFolder();
    for (const auto& dir : getSearchPaths()) {
        if (!lang.empty()) {
            std::string own = dir + lang + "/" + name;
            if (isRegularFile(own)) return own;
        }
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

// The folder is joined into paths unchecked later, so it must be a single plain segment. A refused
// value clears the setting rather than keeping the previous one.
void FileUtils::setLanguageFolder(const std::string& folder) {
    bool plain = !folder.empty() && folder != "." && folder != ".." &&
                 folder.find_first_of("/\\") == std::string::npos && folder.find('\0') == std::string::npos;
    if (!folder.empty() && !plain)
        logLevel(LogLevel::Warn, "file", "refused language folder \"%s\"", folder.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_languageFolder = plain ? folder : std::string();
}

std::string FileUtils::getLanguageFolder() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_languageFolder;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// The result tells an empty file (true) from a failure (false), as `out` is empty in both cases.
bool FileUtils::readWhole(const std::string& name, std::size_t maxBytes, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logLevel(LogLevel::Warn, "file", "file not found: \"%s\"", name.c_str());
        return false;
    }
    // A FIFO put in place of a file after the lookup must not hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logLevel(LogLevel::Warn, "file", "cannot open \"%s\"%s", path.c_str(),
                 fd < 0 ? "" : ": not a regular file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Far above what the game ships: whatever is this large is not the game's, and reading
    // it would take seconds and gigabytes for nothing.
    auto tooLarge = [&] {
        logLevel(LogLevel::Error, "file", "\"%s\" is larger than the %zu bytes it may have; not read",
                 path.c_str(), maxBytes);
        out.clear();
        ::close(fd);
        return false;
    };
    // Checked before the reserve, so the size of the file cannot demand more memory than the cap.
    if (std::uint64_t(st.st_size) > maxBytes) return tooLarge();
    out.reserve(std::size_t(st.st_size));
    // In blocks, not a character at a time: the level files are a megabyte.
    char block[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) {
                logLevel(LogLevel::Warn, "file", "read error in \"%s\"", path.c_str());
                out.clear();
            }
            ::close(fd);
            return n == 0;
        }
        if (out.size() + std::size_t(n) > maxBytes) return tooLarge();  // it grew meanwhile
        out.append(block, std::size_t(n));
    }
}

// A failed read and an empty file both give an empty string; only the log tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name, std::size_t maxBytes) const {
    std::string out;
    readWhole(name, maxBytes, out);
    return out;
}

// The bytes are copied from the string, so for a moment the content is held twice.
std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name, std::size_t maxBytes) const {
    std::string out;
    if (!readWhole(name, maxBytes, out)) return {};
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

// The path is used as given, with no search folders or writable path applied.
bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    return writeFileAtomic(path, content);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The folder's presence decides, not the result of create_directories, which is also false
    // when the folder already existed.
    if (std::filesystem::is_directory(path, ec)) return true;
    logLevel(LogLevel::Error, "file", "cannot create directory \"%s\"", path.c_str());
    return false;
}

}  // namespace eng
