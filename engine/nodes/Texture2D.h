#pragma once
// Pixels of one image file (or of rendered text), shared by every sprite that shows it.
// The backend turns the pixels into its own texture on first draw and keeps the handle here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Surface;

namespace eng {

// No texture is made larger than this on a side (every GL renderer we meet allows it);
// what would be larger is cut.
inline constexpr int kMaxTextureSide = 4096;
// No image file is read that is larger than this (the game's largest is 300 KB).
inline constexpr std::uint64_t kMaxImageFileBytes = 32u << 20;

// An image file as its header tells it.
struct ImageHeader {
    enum Kind { Png, Jpeg } kind = Png;
    std::size_t w = 0, h = 0;
};
// Only a PNG or a JPEG is an image, told by its magic bytes whatever its name, of at most
// kMaxImageFileBytes and kMaxTextureSide pixels a side; false with `why` for anything else.
// Reads the header and nothing more (a JPEG's markers are stepped over to its frame size).
bool imageHeader(const std::string& path, ImageHeader& header, std::string& why);

class Texture2D : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA32).
    static Texture2D* createWithSurface(SDL_Surface* s, const std::string& key = "");
    // Of a known size, its pixels still on disk (see setPixelEntry).
    static Texture2D* createSized(int w, int h, const std::string& key);
    ~Texture2D() override;
    int getPixelsWide() const { return _w; }
    int getPixelsHigh() const { return _h; }
    Size getContentSize() const { return Size(float(_w), float(_h)); }
    // The pixels; for an image file whose pixels were let go after upload, the file
    // decoded again (null if it cannot be).
    SDL_Surface* getSurface();
    bool hasPixels() const { return _surface != nullptr; }
    const std::string& getPath() const { return _key; }
    // Pixels changed: the backend uploads them again.
    void markDirty() {
        ++_version;
        _partFrom = 0;
    }
    // Only the pixels of this box changed: a backend holding the version before the
    // first such change uploads just the boxes' union.
    void markDirty(int x, int y, int w, int h);
    // The box changed since version `partFrom()` (0: no such box, upload it all).
    unsigned partFrom() const { return _partFrom; }
    void changedPart(int& x, int& y, int& w, int& h) const {
        x = _partX0, y = _partY0, w = _partX1 - _partX0, h = _partY1 - _partY0;
    }
    // The backend's copy is whole again: later boxes start afresh.
    void partUploaded() { _partFrom = 0; }
    unsigned version() const { return _version; }
    // An image read from `path` can drop its pixels once the backend holds a copy:
    // the file gives them back if they are ever needed again.
    void setSourceFile(const std::string& path) { _source = path; }
    // Its decoded pixels in the pixel cache: uploads read them from there in strips.
    void setPixelEntry(const std::string& entry) { _entry = entry; }
    bool canStream() const { return _surface || (!_entry.empty() && !_source.empty()); }
    // Hands the pixels to `sink` top to bottom, some rows at a time (first row, rows,
    // pixels, pitch); false when they cannot be had that way or the sink refused.
    bool streamPixels(const std::function<bool(int, int, const void*, int)>& sink);
    void releasePixels();

    void* backendHandle = nullptr;
    unsigned backendVersion = 0;
    // Set by the backend so a texture can free its handle when it dies.
    static inline std::function<void(void*)> releaseBackendHandle;

private:
    friend struct Creation;
    Texture2D() = default;
    SDL_Surface* _surface = nullptr;
    int _w = 0, _h = 0;
    std::string _key;
    std::string _source;
    std::string _entry;
    unsigned _version = 1;
    unsigned _partFrom = 0;
    int _partX0 = 0, _partY0 = 0, _partX1 = 0, _partY1 = 0;
};

}  // namespace eng
