#include "engine/nodes/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <system_error>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/PixelCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

using namespace pixels;

namespace {

std::size_t bytesOf(const Texture2D* t) {
    return std::size_t(t->getPixelsWide()) * std::size_t(t->getPixelsHigh()) * 4;
}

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

void TextureCache::setPixelCacheLimit(std::uint64_t bytes) { pixels::setPixelCacheLimit(bytes); }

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
    const std::uint64_t cacheRoom = pixelCacheLimit() / 10 * 9;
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
