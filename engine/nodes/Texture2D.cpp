#include "engine/nodes/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

// Safe on any thread: the worker and the main thread decode alike.
SDL_Surface* decodeRgba(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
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
    Texture2D* t = createWithInit<Texture2D>([&](Texture2D& t) {
        t._surface = rgba;
        t._w = rgba->w;
        t._h = rgba->h;
        t._key = key;
        return true;
    });
    if (!t) SDL_FreeSurface(rgba);
    return t;
}

Texture2D::~Texture2D() {
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* Texture2D::getSurface() {
    if (!_surface && !_source.empty()) {
        _surface = decodeRgba(_source);
        if (!_surface) logLevel(LogLevel::Warn, "engine", "image no longer readable: %s", _source.c_str());
    }
    return _surface;
}

void Texture2D::releasePixels() {
    if (_source.empty() || !_surface) return;
    SDL_FreeSurface(_surface);
    _surface = nullptr;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::~TextureCache() { stopWorker(); }

Texture2D* TextureCache::adopt(const std::string& file, const std::string& path, SDL_Surface* s) {
    Texture2D* t = Texture2D::createWithSurface(s, file);
    if (!t) return nullptr;
    t->setSourceFile(path);
    t->retain();
    _textures[file] = t;
    return t;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    {
        std::unique_lock lk(_lock);
        // Still queued: decoded here and now instead. Being decoded: that is the
        // quicker way to it.
        auto q = std::find_if(_queue.begin(), _queue.end(), [&](const auto& e) { return e.first == file; });
        if (q != _queue.end()) _queue.erase(q);
        _doneOne.wait(lk, [&] { return _inFlight.count(file) == 0; });
    }
    takeDecoded();
    it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    SDL_Surface* s = path.empty() ? nullptr : decodeRgba(path);
    if (!s) {
        if (!_missing[file]) {
            _missing[file] = true;
            logLevel(LogLevel::Warn, "engine", "image not found or unreadable: %s", file.c_str());
        }
        return nullptr;
    }
    return adopt(file, path, s);
}

void TextureCache::preload(const std::vector<std::string>& files) {
    _wanted = std::unordered_set<std::string>(files.begin(), files.end());
    std::deque<std::pair<std::string, std::string>> queue;
    {
        std::lock_guard lk(_lock);
        for (const std::string& f : files) {
            if (auto it = _textures.find(f); it != _textures.end()) {
                if (!it->second->backendHandle) _toUpload.push_back(f);
                continue;
            }
            if (_inFlight.count(f) || _missing.count(f)) continue;
            bool listed =
                std::any_of(queue.begin(), queue.end(), [&](const auto& e) { return e.first == f; });
            if (listed) continue;
            auto old =
                std::find_if(_queue.begin(), _queue.end(), [&](const auto& e) { return e.first == f; });
            if (old != _queue.end()) {
                queue.push_back(*old);
                continue;
            }
            std::string path = FileUtils::getInstance()->fullPathForFilename(f);
            if (!path.empty()) queue.emplace_back(f, path);
        }
        _queue.swap(queue);  // what is no longer wanted is not decoded
        if (!_queue.empty() && !_worker.joinable()) _worker = std::thread([this] { work(); });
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
        auto [file, path] = _queue.front();
        _queue.pop_front();
        _inFlight.insert(file);
        lk.unlock();
        SDL_Surface* s = decodeRgba(path);
        lk.lock();
        _inFlight.erase(file);
        _done.push_back({file, path, s});
        _doneOne.notify_all();
    }
}

void TextureCache::takeDecoded() {
    std::vector<Decoded> done;
    {
        std::lock_guard lk(_lock);
        done.swap(_done);
    }
    for (Decoded& d : done) {
        // A file the worker could not read is left for addImage to report.
        if (!d.surface) continue;
        if (_textures.count(d.file)) {
            SDL_FreeSurface(d.surface);
            continue;
        }
        if (adopt(d.file, d.path, d.surface) && _wanted.count(d.file)) _toUpload.push_back(d.file);
    }
}

void TextureCache::pump(Renderer& r, double budgetMs) {
    takeDecoded();
    if (_toUpload.empty()) return;
    auto start = std::chrono::steady_clock::now();
    std::size_t i = 0;
    while (i < _toUpload.size()) {
        const std::string& f = _toUpload[i++];
        auto it = _textures.find(f);
        if (it == _textures.end() || !_wanted.count(f)) continue;
        r.prepare(it->second);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms >= budgetMs) break;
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
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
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
    t->retain();
    _textures[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(file);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::trimUnused(std::size_t budgetBytes) {
    auto bytes = [](const Texture2D* t) {
        return std::size_t(t->getPixelsWide()) * std::size_t(t->getPixelsHigh()) * 4;
    };
    std::size_t total = 0;
    std::vector<std::pair<std::size_t, std::string>> unused;
    for (const auto& [key, t] : _textures) {
        total += bytes(t);
        if (t->getReferenceCount() == 1 && key != "<missing image>" && !_wanted.count(key))
            unused.emplace_back(bytes(t), key);
    }
    if (total <= budgetBytes) return;
    std::sort(unused.begin(), unused.end(), std::greater<>());
    for (const auto& [size, key] : unused) {
        if (total <= budgetBytes) break;
        auto it = _textures.find(key);
        it->second->release();
        _textures.erase(it);
        total -= size;
    }
}

void TextureCache::removeAllTextures() {
    stopWorker();
    _wanted.clear();
    _toUpload.clear();
    for (auto& [k, t] : _textures) t->release();
    _textures.clear();
    _missing.clear();
}

}  // namespace eng
