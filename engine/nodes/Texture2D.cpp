/*
 * Keeps an image's size while its pixels come and go between memory and disk. Uploads take the
 * pixels from the surface or in strips from the pixel entry, and getSurface can bring a whole
 * surface back. A version number and a changed box tell the backend how much of its copy is out of
 * date.
 */
#include "engine/nodes/Texture2D.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/nodes/PixelCache.h"
#include "engine/services/Log.h"

namespace eng {

using namespace pixels;

// The surface is used up on failure too, so the caller must not touch or free it after the call.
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
    // An entry whose size differs from this texture's is refused before any row reaches the sink.
    bool ok = int(h.w) == _w && int(h.h) == _h;
    // A strip at a time: the whole image is never in memory beside its GPU copy.
    constexpr int kRows = 128;
    const std::size_t packed = std::size_t(_w) * 4;
    std::vector<char> strip(packed * kRows);
    // A height of 300 goes out as 128, 128 and 44 rows. A short read or a refusal ends the loop,
    // so false can come after some rows were already delivered.
    for (int y = 0; ok && y < _h; y += kRows) {
        int rows = std::min(kRows, _h - y);
        ok = ::read(fd, strip.data(), packed * rows) == ssize_t(packed * rows) &&
             sink(y, rows, strip.data(), int(packed));
    }
    ::close(fd);
    return ok;
}

// The surface stays owned by the texture and is valid until releasePixels or destruction. The
// pixel entry is tried first, as it saves decoding the file.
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
    // Versions start at 1, which leaves 0 free to mean no box. Boxes from (0, 0) to (10, 10) and
    // from (20, 5) to (30, 15) merge into one from (0, 0) to (30, 15).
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
    // Without a source file, as with rendered text, the pixels could not be had again, so they are
    // kept.
    if (_source.empty() || !_surface) return;
    SDL_FreeSurface(_surface);
    _surface = nullptr;
}

}  // namespace eng
