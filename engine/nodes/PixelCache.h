#pragma once
// Decoded pixels kept on disk (internal to the textures and their cache): an image is
// decoded once per install and afterwards only read. Every function here may run on any
// thread.
#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace eng::pixels {

// A pixel-cache entry: this header, then width x height RGBA pixels, rows packed.
struct PixelHeader {
    char magic[8];
    std::uint32_t w, h;
    std::uint64_t sourceSize;
    std::int64_t sourceTime;
};

// The entry of the image file `path` in the cache folder `dir`.
std::string pixelEntry(const std::string& dir, const std::string& path);
// An open entry, just past its header, when it is whole and made from the source as it
// is now; -1 otherwise. `markUsed` stamps it as used now, a write to the file system that
// can wait behind the journal: the main thread leaves that to the worker.
int openPixelEntry(const std::string& entry, const std::string& path, PixelHeader& h, bool markUsed = true);
// The entry's pixels (RGBA32), or null when it is stale or damaged.
SDL_Surface* readPixelEntry(const std::string& entry, const std::string& path);
// The pixel cache first, else the file decoded (and kept for next time). With `keep`
// false only the entry is made and nothing is returned.
SDL_Surface* loadPixels(const std::string& path, const std::string& dir, bool keep = true);
// The entry is there and fresh (and is marked used).
bool pixelEntryFresh(const std::string& path, const std::string& dir);
// An entry can be written for it (the cache takes entries and the image fits in it).
bool entryPossible(const std::string& path);

std::uint64_t pixelCacheLimit();
void setPixelCacheLimit(std::uint64_t bytes);

// Image files, read by their own headers (ImageFile.cpp).
// The file decoded by the decoder of the format its header names; null when it is not an
// image the game may show or cannot be decoded.
SDL_Surface* decodeImage(const std::string& path);
// The same, made RGBA32.
SDL_Surface* decodeRgba(const std::string& path);
// The decoded size from the header; 0 when it cannot tell.
std::size_t headerBytes(const std::string& path);

}  // namespace eng::pixels
