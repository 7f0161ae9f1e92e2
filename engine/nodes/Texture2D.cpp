#include "engine/nodes/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

SDL_Surface* decodeImage(const std::string& path);

SDL_Surface* decodeRgba(const std::string& path) {
    SDL_Surface* s = decodeImage(path);
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// A pixel-cache entry: this header, then width x height RGBA pixels, rows packed.
struct PixelHeader {
    char magic[8];
    std::uint32_t w, h;
    std::uint64_t sourceSize;
    std::int64_t sourceTime;
};
constexpr char kPixelMagic[8] = {'L', 'A', 'P', 'I', 'X', '1', 0, 0};
// Beyond what a texture may be, an entry is not trusted (it would only cost memory).
constexpr std::uint32_t kMaxCachedSide = kMaxTextureSide;

std::string pixelEntry(const std::string& dir, const std::string& path) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(h));
    return dir + "/" + name;
}

bool sourceStamp(const std::string& path, std::uint64_t& size, std::int64_t& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    size = std::uint64_t(st.st_size);
    time = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// An open entry, just past its header, when it is whole and made from the source as it
// is now; -1 otherwise. `markUsed` stamps it as used now, a write to the file system that
// can wait behind the journal: the main thread leaves that to the worker.
int openPixelEntry(const std::string& entry, const std::string& path, PixelHeader& h, bool markUsed = true) {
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
SDL_Surface* loadPixels(const std::string& path, const std::string& dir, bool keep = true) {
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

// A JPEG may put its comments and EXIF blocks before the frame size: this many segments
// are stepped over (each up to 64 KB), far more than any camera or editor writes.
constexpr int kMaxJpegMarkers = 4096;

bool readAt(int fd, off_t at, unsigned char* b, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
        const ssize_t r = ::pread(fd, b + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

std::size_t be16(const unsigned char* b) { return std::size_t(b[0]) << 8 | b[1]; }
std::size_t be32(const unsigned char* b) { return be16(b) << 16 | be16(b + 2); }

// A JPEG's frame size, from its SOF marker: the segments before it (comments, EXIF blocks
// of any length) are stepped over by their lengths, never read.
bool jpegSize(int fd, off_t fileSize, std::size_t& w, std::size_t& h, std::string& why) {
    off_t at = 2;  // past SOI
    for (int markers = 0; markers < kMaxJpegMarkers; ++markers) {
        unsigned char b[9];
        if (at + 4 > fileSize || !readAt(fd, at, b, 4)) break;
        if (b[0] != 0xFF) {
            why = "a damaged JPEG (no marker where one belongs)";
            return false;
        }
        const unsigned m = b[1];
        if (m == 0xFF) {  // a fill byte before the marker
            at += 1;
            continue;
        }
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (m == 0xDA || m == 0xD9) break;  // the scan (or the end) before any frame
        const std::size_t len = be16(b + 2);
        if (len < 2) {
            why = "a damaged JPEG (a segment shorter than its length field)";
            return false;
        }
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (len < 7 || !readAt(fd, at + 4, b, 5)) break;
            h = be16(b + 1);
            w = be16(b + 3);
            return true;
        }
        at += off_t(2 + len);
    }
    why = "a JPEG without a frame size among its first markers";
    return false;
}

// What the file's header says: a PNG (by its signature, its size from IHDR) or a JPEG (by
// SOI, its size from the frame marker), small enough for a texture. Anything else is not
// decoded at all: SDL_image would take an SVG or a GIF under any name and decode it whole.
bool readImageHeader(int fd, ImageHeader& hd, std::string& why) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (std::uint64_t(st.st_size) > kMaxImageFileBytes) {
        why = "a file of " + std::to_string(st.st_size) + " bytes, more than " +
              std::to_string(kMaxImageFileBytes) + " an image may have";
        return false;
    }
    unsigned char b[24];
    const bool some = st.st_size >= 24 && readAt(fd, 0, b, sizeof b);
    if (some && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) {
        if (std::memcmp(b + 12, "IHDR", 4) != 0) {
            why = "a damaged PNG (no IHDR first)";
            return false;
        }
        hd = {ImageHeader::Png, be32(b + 16), be32(b + 20)};
    } else if (some && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        hd = {ImageHeader::Jpeg, 0, 0};
        if (!jpegSize(fd, st.st_size, hd.w, hd.h, why)) return false;
    } else {
        why = "not a PNG or JPEG image";
        return false;
    }
    if (hd.w == 0 || hd.h == 0) {
        why = "an image of no pixels";
        return false;
    }
    if (hd.w > std::size_t(kMaxTextureSide) || hd.h > std::size_t(kMaxTextureSide)) {
        why = "too large (" + std::to_string(hd.w) + "x" + std::to_string(hd.h) + ", at most " +
              std::to_string(kMaxTextureSide) + " a side)";
        return false;
    }
    return true;
}

int openImage(const std::string& path) {
    // O_NONBLOCK: a FIFO put at an image's name never hangs the game.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

bool imageHeader(const std::string& path, ImageHeader& hd, std::string& why) {
    const int fd = openImage(path);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    const bool ok = readImageHeader(fd, hd, why);
    ::close(fd);
    return ok;
}

namespace {

// The decoded size from the header; 0 when it cannot tell.
std::size_t headerBytes(const std::string& path) {
    ImageHeader hd;
    std::string why;
    return imageHeader(path, hd, why) ? hd.w * hd.h * 4 : 0;
}

// Any thread. The file is opened once: the header checked is the header of what is decoded.
SDL_Surface* decodeImage(const std::string& path) {
    const int fd = openImage(path);
    if (fd < 0) return nullptr;
    ImageHeader hd;
    std::string why;
    std::vector<unsigned char> bytes;
    struct stat st {};
    bool ok = readImageHeader(fd, hd, why) && ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(std::size_t(st.st_size));
        ok = readAt(fd, 0, bytes.data(), bytes.size());
    }
    ::close(fd);
    if (!ok) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // The decoder of the format the header names, never SDL_image's guess from the content.
    SDL_Surface* s = hd.kind == ImageHeader::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    if (s->w == int(hd.w) && s->h == int(hd.h)) return s;
    // The decoder read another size than the header said: not what was checked.
    logLevel(LogLevel::Warn, "engine", "image decoded at %dx%d, its header says %zux%zu: %s", s->w, s->h,
             hd.w, hd.h, path.c_str());
    SDL_FreeSurface(s);
    return nullptr;
}

// An entry can be written for it (the cache takes entries and the image fits in it).
bool entryPossible(const std::string& path) {
    return !g_pixelWritesFailed && headerBytes(path) + sizeof(PixelHeader) <= g_pixelCacheLimit;
}

std::size_t bytesOf(const Texture2D* t) {
    return std::size_t(t->getPixelsWide()) * std::size_t(t->getPixelsHigh()) * 4;
}

}  // namespace

Texture2D* Texture2D::createWithSurface(SDL_Surface* s, const std::string& key) {
    if (!s) return nullptr;
    SDL_Surface* rgba = s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return nullptr;
    }
    Texture2D* t = createWithInit<Texture2D>([&](Texture2D& made) {
        made._surface = rgba;
        made._w = rgba->w;
        made._h = rgba->h;
        made._key = key;
        return true;
    });
    if (!t) SDL_FreeSurface(rgba);
    return t;
}

Texture2D::~Texture2D() {
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

Texture2D* Texture2D::createSized(int w, int h, const std::string& key) {
    return createWithInit<Texture2D>([&](Texture2D& t) {
        t._w = w;
        t._h = h;
        t._key = key;
        return true;
    });
}

bool Texture2D::streamPixels(const std::function<bool(int, int, const void*, int)>& sink) {
    if (_surface) return sink(0, _h, _surface->pixels, _surface->pitch);
    if (_entry.empty() || _source.empty()) return false;
    PixelHeader h{};
    // Marked used when it was preloaded or held.
    int fd = openPixelEntry(_entry, _source, h, false);
    if (fd < 0) return false;
    bool ok = int(h.w) == _w && int(h.h) == _h;
    // A strip at a time: the whole image is never in memory beside its GPU copy.
    constexpr int kRows = 128;
    const std::size_t packed = std::size_t(_w) * 4;
    std::vector<char> strip(packed * kRows);
    for (int y = 0; ok && y < _h; y += kRows) {
        int rows = std::min(kRows, _h - y);
        ok = ::read(fd, strip.data(), packed * rows) == ssize_t(packed * rows) &&
             sink(y, rows, strip.data(), int(packed));
    }
    ::close(fd);
    return ok;
}

SDL_Surface* Texture2D::getSurface() {
    if (!_surface && !_entry.empty()) _surface = readPixelEntry(_entry, _source);
    if (!_surface && !_source.empty()) {
        _surface = decodeRgba(_source);
        if (!_surface) logLevel(LogLevel::Warn, "engine", "image no longer readable: %s", _source.c_str());
    }
    return _surface;
}

void Texture2D::markDirty(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (_partFrom == 0) {
        _partFrom = _version;
        _partX0 = x, _partY0 = y, _partX1 = x + w, _partY1 = y + h;
    } else {
        _partX0 = std::min(_partX0, x), _partY0 = std::min(_partY0, y);
        _partX1 = std::max(_partX1, x + w), _partY1 = std::max(_partY1, y + h);
    }
    ++_version;
}

void Texture2D::releasePixels() {
    if (_source.empty() || !_surface) return;
    SDL_FreeSurface(_surface);
    _surface = nullptr;
}

namespace {
// Images no screen shows or wants next are not kept: the screens name what comes next
// (TextureCache::preload), and memory is the scarcer of the two on small devices.
constexpr std::size_t kKeptImageBytes = 0;
// Uploads of preloaded images after a frame stop after this long (an upload of the
// largest image takes about this on a software renderer).
constexpr double kPreloadMsPerFrame = 4.0;
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = [] {
        static TextureCache c;
        Director::setFrameHousekeeping({[] { c.trimUnused(kKeptImageBytes); },
                                        [](Renderer& r) {
                                            // A frame that changed scenes has built one.
                                            Director* d = Director::peekInstance();
                                            c.pump(r, kPreloadMsPerFrame, !(d && d->sceneChangedThisFrame()));
                                        }});
        return &c;
    }();
    return cache;
}

TextureCache::~TextureCache() {
    stopWorker();
    // At exit the renderer and SDL that the images belong to may be gone already: the images
    // go with the process, never through a release here.
    for (auto& entry : _textures) (void)entry.second.detach();
}

Texture2D* TextureCache::adopt(const std::string& file, const std::string& path, SDL_Surface* s,
                               bool uploadNow) {
    Texture2D* t = Texture2D::createWithSurface(s, file);
    return t ? hold(file, path, t, uploadNow) : nullptr;
}

Texture2D* TextureCache::hold(const std::string& file, const std::string& path, Texture2D* t,
                              bool uploadNow) {
    std::string dir;
    {
        std::lock_guard lk(_lock);
        dir = _pixelDir;
    }
    t->setSourceFile(path);
    if (!dir.empty()) t->setPixelEntry(pixelEntry(dir, path));
    _textures[file] = t;
    if (t->hasPixels() && uploadNow) {
        // Into the GPU at once, so the pixels are let go before the next image is read: a
        // screen's images are never all held twice at the same time.
        if (Director* d = Director::peekInstance(); d && d->getOpenGLView())
            d->getOpenGLView()->renderer().prepare(t);
    } else {
        // Streamed from its entry after the coming frames (a fade's first half draws only
        // the screen before), or at its first draw if that comes sooner.
        _toUpload.push_back(file);
    }
    return t;
}

Texture2D* TextureCache::holdFromEntry(const std::string& file, const std::string& path,
                                       const std::string& dir, bool markUsed) {
    PixelHeader header{};
    int fd = openPixelEntry(pixelEntry(dir, path), path, header, markUsed);
    if (fd < 0) return nullptr;
    ::close(fd);
    Texture2D* t = Texture2D::createSized(int(header.w), int(header.h), file);
    return t ? hold(file, path, t) : nullptr;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second.get();
    {
        std::unique_lock lk(_lock);
        // Still queued: decoded here and now instead. Being decoded: that is the
        // quicker way to it.
        _queue.erase(std::remove_if(_queue.begin(), _queue.end(),
                                    [&](const Job& e) { return e.file == file && !e.touch; }),
                     _queue.end());
        _doneOne.wait(lk, [&] { return _inFlight.count(file) == 0; });
    }
    takeDecoded();
    it = _textures.find(file);
    if (it != _textures.end()) return it->second.get();
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    ImageHeader header;
    std::string why;
    if (!path.empty() && !imageHeader(path, header, why)) {
        if (!_missing[file]) {
            _missing[file] = true;
            logLevel(LogLevel::Warn, "engine", "image refused (%s): %s", why.c_str(), file.c_str());
        }
        return nullptr;
    }
    std::string dir;
    {
        std::lock_guard lk(_lock);
        dir = _pixelDir;
    }
    // Already decoded once: only its size is read now, the pixels go from the file to the
    // GPU after a frame or on the first draw.
    if (!path.empty() && !dir.empty()) {
        if (Texture2D* t = holdFromEntry(file, path, dir)) return t;
        // Not there (never shown, or evicted): decoded into a new entry and let go, so this
        // image too is never whole in memory beside its GPU copy.
        if (entryPossible(path)) {
            loadPixels(path, dir, false);
            if (Texture2D* t = holdFromEntry(file, path, dir)) return t;
        }
    }
    SDL_Surface* s = path.empty() ? nullptr : loadPixels(path, dir);
    if (!s) {
        if (!_missing[file]) {
            _missing[file] = true;
            logLevel(LogLevel::Warn, "engine", "image not found or unreadable: %s", file.c_str());
        }
        return nullptr;
    }
    return adopt(file, path, s);
}

void TextureCache::setPixelCacheDirectory(const std::string& dir) {
    std::lock_guard lk(_lock);
    _pixelDir = dir;
}

void TextureCache::setPixelCacheLimit(std::uint64_t bytes) {
    g_pixelCacheLimit = bytes;
    std::lock_guard lk(g_pixelUse.lock);
    g_pixelUse.counted = false;  // held to the new limit at the next write
}

void TextureCache::preload(const std::vector<std::string>& files, std::size_t keepBytes) {
    std::string dir;
    {
        std::lock_guard lk(_lock);
        dir = _pixelDir;
    }
    std::unordered_set<std::string> wanted, seen;
    std::vector<Job> touches, jobs;
    std::size_t kept = 0;
    auto fits = [&](std::size_t bytes) {
        if (kept + bytes > keepBytes) return false;
        kept += bytes;
        return true;
    };
    // The pixel cache keeps what the list names, in order, only while it all fits: a list
    // larger than the cache would have its own entries evicted by its later ones, and every
    // visit would decode again.
    // Some room is left for what a tap decodes that no list had room for.
    const std::uint64_t cacheRoom = g_pixelCacheLimit / 10 * 9;
    std::uint64_t cached = 0;
    auto inCache = [&](std::uint64_t bytes) {
        if (cached + bytes + sizeof(PixelHeader) > cacheRoom) return false;
        cached += bytes + sizeof(PixelHeader);
        return true;
    };
    for (const std::string& f : files) {
        if (!seen.insert(f).second) continue;
        if (auto it = _textures.find(f); it != _textures.end()) {
            // Shown now (held by a node), or within what may be held for later.
            if (it->second->getReferenceCount() > 1 || fits(bytesOf(it->second.get()))) {
                wanted.insert(f);
                if (!it->second->backendHandle) _toUpload.push_back(f);
            }
            // Its entry is marked used, for the next visit.
            if (!dir.empty() && inCache(bytesOf(it->second.get())))
                touches.push_back({f, FileUtils::getInstance()->fullPathForFilename(f), false, true});
            continue;
        }
        if (_missing.count(f)) continue;
        std::string path = FileUtils::getInstance()->fullPathForFilename(f);
        if (path.empty()) continue;
        const std::size_t bytes = headerBytes(path);
        bool keep = fits(bytes);
        if (keep) wanted.insert(f);
        if (dir.empty()) {
            if (keep) jobs.push_back({f, path, true, false});
        } else if (inCache(bytes)) {
            touches.push_back({f, path, false, true});
            jobs.push_back({f, path, keep, false});
        } else if (keep) {
            jobs.push_back({f, path, true, false});
        }
    }
    // Every entry the list keeps is marked used before any new one is written (and evicts),
    // the most wanted last: what has to go first is what is least likely needed.
    jobs.insert(jobs.begin(), touches.rbegin(), touches.rend());
    _wanted.swap(wanted);
    {
        std::lock_guard lk(_lock);
        std::deque<Job> queue;
        for (Job& j : jobs)
            if (!_inFlight.count(j.file)) queue.push_back(std::move(j));
        _queue.swap(queue);  // what is no longer wanted is not decoded
        if (!_queue.empty() && !_worker.joinable() && !_noWorker) {
            // The image library sets its decoders up on first use: here, not on two threads at once.
            IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
            try {
                _worker = std::thread([this] { work(); });
            } catch (const std::system_error&) {
                _noWorker = true;  // a process without threads (a browser page): pump decodes
            }
        }
    }
    _wake.notify_one();
    // What the screens before wanted and nothing shows goes now, not at the next screen.
    trimUnused(0);
}

void TextureCache::work() {
    std::unique_lock lk(_lock);
    for (;;) {
        _wake.wait(lk, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        decodeNext(lk);
    }
}

// Takes the first job and decodes it with the lock let go meanwhile.
void TextureCache::decodeNext(std::unique_lock<std::mutex>& lk) {
    Job job = std::move(_queue.front());
    _queue.pop_front();
    const std::string dir = _pixelDir;
    if (job.touch) {
        lk.unlock();
        if (!dir.empty() && !job.path.empty()) pixelEntryFresh(job.path, dir);
        lk.lock();
        return;
    }
    _inFlight.insert(job.file);
    lk.unlock();
    SDL_Surface* s = nullptr;
    bool entry = false;
    if (!dir.empty() && (!job.keep || entryPossible(job.path))) {
        // Decoded once so that showing it only reads; one held streams from the entry, so
        // its pixels are never whole in memory beside the GPU copy.
        entry = pixelEntryFresh(job.path, dir);
        if (!entry) {
            loadPixels(job.path, dir, false);
            entry = pixelEntryFresh(job.path, dir);
        }
    }
    if (job.keep && !entry) s = loadPixels(job.path, dir);
    lk.lock();
    _inFlight.erase(job.file);
    _done.push_back({job.file, job.path, s, job.keep && entry});
    _doneOne.notify_all();
}

void TextureCache::takeDecoded() {
    std::vector<Decoded> done;
    {
        std::lock_guard lk(_lock);
        done.swap(_done);
    }
    std::string dir;
    {
        std::lock_guard lk(_lock);
        dir = _pixelDir;
    }
    for (Decoded& d : done) {
        // Taken already, or no longer wanted (a newer wish list): the pixel cache has it
        // now anyway. A file the worker could not read is left for addImage to report.
        if (_textures.count(d.file) || !_wanted.count(d.file)) {
            if (d.surface) SDL_FreeSurface(d.surface);
            continue;
        }
        if (d.surface)
            adopt(d.file, d.path, d.surface, false);
        else if (d.entry && !dir.empty())
            holdFromEntry(d.file, d.path, dir, false);  // the worker has just marked it used
    }
}

void TextureCache::pump(Renderer& r, double budgetMs, bool upload) {
    auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    if (_noWorker) {
        // No worker: the decoding happens here, between frames, within the same budget.
        std::unique_lock lk(_lock);
        while (!_queue.empty() && spent() < budgetMs) decodeNext(lk);
    }
    takeDecoded();
    // After the frame every image shown is held by a node: a closed popup's images go now.
    trimUnused(0);
    if (_toUpload.empty() || !upload) return;
    // What nodes show first (a screen being faded to), then what is held for later.
    std::stable_partition(_toUpload.begin(), _toUpload.end(), [&](const std::string& f) {
        auto it = _textures.find(f);
        return it != _textures.end() && it->second->getReferenceCount() > 1;
    });
    std::size_t i = 0;
    while (i < _toUpload.size()) {
        const std::string& f = _toUpload[i++];
        auto it = _textures.find(f);
        if (it == _textures.end() || (!_wanted.count(f) && it->second->getReferenceCount() == 1)) continue;
        if (it->second->backendHandle && it->second->backendVersion == it->second->version()) continue;
        r.prepare(it->second.get());
        if (spent() >= budgetMs) break;
    }
    _toUpload.erase(_toUpload.begin(), _toUpload.begin() + std::ptrdiff_t(i));
}

bool TextureCache::preloadIdle() const {
    std::lock_guard lk(_lock);
    return _queue.empty() && _inFlight.empty() && _done.empty() && _toUpload.empty();
}

void TextureCache::stopWorker() {
    {
        std::lock_guard lk(_lock);
        _stop = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    std::lock_guard lk(_lock);
    _stop = false;
    for (Decoded& d : _done)
        if (d.surface) SDL_FreeSurface(d.surface);
    _done.clear();
}

Texture2D* TextureCache::placeholder() {
    const std::string key = "<missing image>";
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();
    constexpr int kSide = 64, kCell = 16;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x)
            row[x] = ((x / kCell + y / kCell) % 2) ? SDL_MapRGBA(s->format, 255, 0, 255, 255)
                                                   : SDL_MapRGBA(s->format, 0, 0, 0, 255);
    }
    Texture2D* t = Texture2D::createWithSurface(s, key);
    if (!t) return nullptr;
    _textures[key] = t;
    return t;
}

std::vector<std::string> TextureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : _textures) out.push_back(name);
    return out;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(file);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::trimUnused(std::size_t budgetBytes) {
    auto bytes = bytesOf;
    std::size_t total = 0;
    std::vector<std::pair<std::size_t, std::string>> unused;
    for (const auto& [key, t] : _textures) {
        total += bytes(t.get());
        if (t->getReferenceCount() == 1 && key != "<missing image>" && !_wanted.count(key))
            unused.emplace_back(bytes(t.get()), key);
    }
    if (total <= budgetBytes) return;
    std::sort(unused.begin(), unused.end(), std::greater<>());
    for (const auto& [size, key] : unused) {
        if (total <= budgetBytes) break;
        auto it = _textures.find(key);
        _textures.erase(it);
        total -= size;
    }
}

void TextureCache::removeAllTextures() {
    stopWorker();
    _wanted.clear();
    _toUpload.clear();
    _textures.clear();
    _missing.clear();
}

}  // namespace eng
