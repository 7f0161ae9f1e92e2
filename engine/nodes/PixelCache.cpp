#include "engine/nodes/PixelCache.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/nodes/TextureCache.h"
#include "engine/services/Log.h"

namespace eng::pixels {

namespace {

constexpr char kPixelMagic[8] = {'L', 'A', 'P', 'I', 'X', '1', 0, 0};
// Beyond what a texture may be, an entry is not trusted (it would only cost memory).
constexpr std::uint32_t kMaxCachedSide = kMaxTextureSide;

bool sourceStamp(const std::string& path, std::uint64_t& size, std::int64_t& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    size = std::uint64_t(st.st_size);
    time = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

std::string pixelEntry(const std::string& dir, const std::string& path) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(h));
    return dir + "/" + name;
}

int openPixelEntry(const std::string& entry, const std::string& path, PixelHeader& h, bool markUsed) {
    std::uint64_t size = 0;
    std::int64_t time = 0;
    if (!sourceStamp(path, size, time)) return -1;
    // Whoever could write the cache folder may have put anything at the name: a link is
    // not followed, and a FIFO or device neither blocks the open nor is read. Reading
    // leaves the access time alone (the eviction goes by the modification time); a file
    // someone else owns refuses that, and is opened the plain way.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(entry.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(entry.c_str(), kFlags);
    if (fd < 0) return -1;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, &h, sizeof h) == ssize_t(sizeof h) &&
              std::memcmp(h.magic, kPixelMagic, sizeof h.magic) == 0 && h.w >= 1 && h.h >= 1 &&
              h.w <= kMaxCachedSide && h.h <= kMaxCachedSide && h.sourceSize == size &&
              h.sourceTime == time && std::uint64_t(st.st_size) == sizeof h + std::uint64_t(h.w) * h.h * 4;
    // Used now: the entry's time is what the eviction goes by (least recently used first).
    if (ok && markUsed) ::futimens(fd, nullptr);
    if (ok) return fd;
    ::close(fd);
    return -1;
}

SDL_Surface* readPixelEntry(const std::string& entry, const std::string& path) {
    PixelHeader h{};
    int fd = openPixelEntry(entry, path, h);
    if (fd < 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(h.w), int(h.h), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        auto* row = static_cast<char*>(s->pixels);
        const std::size_t packed = std::size_t(h.w) * 4;
        for (std::uint32_t y = 0; s && y < h.h; ++y, row += s->pitch) {
            if (::read(fd, row, packed) != ssize_t(packed)) {
                SDL_FreeSurface(s);
                s = nullptr;
            }
        }
    }
    ::close(fd);
    return s;
}

namespace {

std::atomic<std::uint64_t> g_pixelCacheLimit{kPixelCacheBytes};

// What the entries of the one cache directory in use take, as this process last counted
// them and has written since; other games on the same cache are counted at the next scan.
struct PixelCacheUse {
    std::mutex lock;
    std::string dir;
    std::uint64_t bytes = 0;
    bool counted = false;
} g_pixelUse;

bool isPixelEntryName(const char* name) {
    const std::size_t n = std::strlen(name);
    return n > 5 && std::strcmp(name + n - 5, ".rgba") == 0;
}

// Scans the cache and removes the entries used longest ago until the rest fit in the
// limit. Only the cache's own names are touched (entries, and their temporary files once
// they are an hour old: left by a killed run); links and other files are left alone.
void evictPixelEntries(PixelCacheUse& use) {
    struct Found {
        std::string name;
        std::int64_t used;
        std::uint64_t bytes;
    };
    std::vector<Found> found;
    std::uint64_t total = 0;
    DIR* d = ::opendir(use.dir.c_str());
    if (!d) return;
    const int dfd = ::dirfd(d);
    const std::int64_t hourAgo = std::int64_t(::time(nullptr)) - 3600;
    while (const dirent* e = ::readdir(d)) {
        const bool entry = isPixelEntryName(e->d_name);
        const bool temp = !entry && std::strstr(e->d_name, ".rgba.tmp.") != nullptr;
        struct stat st {};
        if ((!entry && !temp) || ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (temp) {
            if (st.st_mtim.tv_sec < hourAgo) ::unlinkat(dfd, e->d_name, 0);
            continue;
        }
        total += std::uint64_t(st.st_size);
        found.push_back({e->d_name, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         std::uint64_t(st.st_size)});
    }
    const std::uint64_t limit = g_pixelCacheLimit;
    if (total > limit) {
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.used < b.used; });
        for (const Found& f : found) {
            if (total <= limit) break;
            // Gone already (another game evicted it) counts as removed.
            if (::unlinkat(dfd, f.name.c_str(), 0) == 0 || errno == ENOENT) total -= f.bytes;
        }
    }
    ::closedir(d);
    use.bytes = total;
    use.counted = true;
}

// An entry of `bytes` was just written to `dir`: the cache is kept within its limit.
void notePixelEntryWritten(const std::string& dir, std::uint64_t bytes) {
    std::lock_guard lk(g_pixelUse.lock);
    if (g_pixelUse.dir != dir) {
        g_pixelUse.dir = dir;
        g_pixelUse.counted = false;
    }
    g_pixelUse.bytes += bytes;
    if (!g_pixelUse.counted || g_pixelUse.bytes > g_pixelCacheLimit) evictPixelEntries(g_pixelUse);
}

std::atomic<bool> g_pixelWritesFailed{false};

void writePixelEntry(const std::string& entry, const std::string& path, SDL_Surface* s) {
    if (g_pixelWritesFailed) return;
    // A palette is made RGBA whole (row conversion knows no palettes); it is small anyway.
    SDL_Surface* whole = nullptr;
    if (SDL_ISPIXELFORMAT_INDEXED(s->format->format)) {
        whole = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        if (!whole) return;
        s = whole;
    }
    struct FreeWhole {
        SDL_Surface* s;
        ~FreeWhole() { SDL_FreeSurface(s); }
    } freeWhole{whole};
    PixelHeader h{};
    std::memcpy(h.magic, kPixelMagic, sizeof h.magic);
    h.w = std::uint32_t(s->w);
    h.h = std::uint32_t(s->h);
    const std::uint64_t bytes = sizeof h + std::uint64_t(h.w) * h.h * 4;
    // An image larger than the whole cache would only push every other entry out.
    if (bytes > g_pixelCacheLimit) return;
    if (!sourceStamp(path, h.sourceSize, h.sourceTime)) return;
    // Written aside and renamed: a reader never sees half an entry.
    // Named for this process and thread: games on other data directories share the cache.
    std::string tmp = entry + ".tmp." + std::to_string(::getpid()) + "." +
                      std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
    ::unlink(tmp.c_str());  // left by a killed run of the same process id
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = fd >= 0 && ::write(fd, &h, sizeof h) == ssize_t(sizeof h);
    bool converted = true;
    // Any decoded format, made RGBA a strip at a time (no second whole image in memory).
    const auto* row = static_cast<const char*>(s->pixels);
    const std::size_t packed = std::size_t(s->w) * 4;
    const bool rgba = s->format->format == SDL_PIXELFORMAT_RGBA32;
    if (ok && rgba && std::size_t(s->pitch) == packed) {
        ok = ::write(fd, row, packed * std::size_t(s->h)) == ssize_t(packed * std::size_t(s->h));
    } else {
        constexpr int kRows = 64;
        std::vector<char> strip(packed * kRows);
        for (int y = 0; ok && y < s->h; y += kRows, row += std::ptrdiff_t(s->pitch) * kRows) {
            int rows = std::min(kRows, s->h - y);
            converted = SDL_ConvertPixels(s->w, rows, s->format->format, row, s->pitch,
                                          SDL_PIXELFORMAT_RGBA32, strip.data(), int(packed)) == 0;
            ok = converted &&
                 ::write(fd, strip.data(), packed * std::size_t(rows)) == ssize_t(packed * std::size_t(rows));
        }
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), entry.c_str()) == 0) {
        notePixelEntryWritten(entry.substr(0, entry.find_last_of('/')), bytes);
        return;
    }
    const int err = errno;
    ::unlink(tmp.c_str());
    if (!converted) return;  // this image only
    if (ok) {
        // Written whole, but the name is taken by something else (a folder): only this
        // image goes without an entry.
        logLevel(LogLevel::Warn, "engine",
                 "pixel cache entry %s cannot be replaced (%s); %s is decoded each time", entry.c_str(),
                 std::strerror(err), path.c_str());
        return;
    }
    // A full disk: images still load, only slower; one line, not one per image.
    if (!g_pixelWritesFailed.exchange(true))
        logLevel(LogLevel::Debug, "engine", "cannot keep decoded images in %s; decoding them each time",
                 entry.substr(0, entry.find_last_of('/')).c_str());
}

// Any thread. The pixel cache first, else the file decoded (and kept for next time).
}  // namespace

SDL_Surface* loadPixels(const std::string& path, const std::string& dir, bool keep) {
    if (dir.empty()) return keep ? decodeRgba(path) : nullptr;
    std::string entry = pixelEntry(dir, path);
    if (keep)
        if (SDL_Surface* s = readPixelEntry(entry, path)) return s;
    SDL_Surface* s = decodeImage(path);
    if (!s) return nullptr;
    writePixelEntry(entry, path, s);
    if (!keep) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    // Another format (a JPEG's RGB): the entry just written gives RGBA with only one image
    // in memory at a time.
    SDL_FreeSurface(s);
    if (SDL_Surface* back = readPixelEntry(entry, path)) return back;
    return decodeRgba(path);
}

bool pixelEntryFresh(const std::string& path, const std::string& dir) {
    PixelHeader h{};
    int fd = openPixelEntry(pixelEntry(dir, path), path, h);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

bool entryPossible(const std::string& path) {
    return !g_pixelWritesFailed && headerBytes(path) + sizeof(PixelHeader) <= g_pixelCacheLimit;
}

std::uint64_t pixelCacheLimit() { return g_pixelCacheLimit; }

void setPixelCacheLimit(std::uint64_t bytes) {
    g_pixelCacheLimit = bytes;
    std::lock_guard lk(g_pixelUse.lock);
    g_pixelUse.counted = false;  // held to the new limit at the next write
}

}  // namespace eng::pixels
