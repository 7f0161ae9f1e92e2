#include "engine/nodes/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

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

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!s) {
        if (!_missing[file]) {
            _missing[file] = true;
            logLevel(LogLevel::Warn, "engine", "image not found or unreadable: %s", file.c_str());
        }
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithSurface(s, file);
    if (!t) return nullptr;
    t->retain();
    _textures[file] = t;
    return t;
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
        if (t->getReferenceCount() == 1 && key != "<missing image>") unused.emplace_back(bytes(t), key);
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
    for (auto& [k, t] : _textures) t->release();
    _textures.clear();
    _missing.clear();
}

}  // namespace eng
