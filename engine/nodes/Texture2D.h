#pragma once
// Pixels of one image file (or of rendered text), shared by every sprite that shows it.
// The backend turns the pixels into its own texture on first draw and keeps the handle here.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Surface;

namespace eng {

// No texture is made larger than this on a side (every GL renderer we meet allows it);
// what would be larger is cut.
inline constexpr int kMaxTextureSide = 4096;

class Texture2D : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA32).
    static Texture2D* createWithSurface(SDL_Surface* s, const std::string& key = "");
    ~Texture2D() override;
    int getPixelsWide() const { return _w; }
    int getPixelsHigh() const { return _h; }
    Size getContentSize() const { return Size(float(_w), float(_h)); }
    SDL_Surface* getSurface() const { return _surface; }
    const std::string& getPath() const { return _key; }
    // Pixels changed: the backend uploads them again.
    void markDirty() { ++_version; }
    unsigned version() const { return _version; }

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
    unsigned _version = 1;
};

// One texture per image file. Images are found through FileUtils' search paths.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Null when the file is missing or cannot be decoded (logged once per name).
    Texture2D* addImage(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    // What a sprite shows for an image it cannot load: a 64 x 64 magenta and black
    // checker, plain to see, never mistaken for art.
    Texture2D* placeholder();
    void removeAllTextures();
    // Drops textures no node holds any more, largest first, until the images kept
    // take at most `budgetBytes` (decoded size); the director calls it as a scene
    // leaves, so memory follows the screens shown, not every screen ever shown.
    void trimUnused(std::size_t budgetBytes);
    std::size_t size() const { return _textures.size(); }

private:
    std::unordered_map<std::string, Texture2D*> _textures;
    std::unordered_map<std::string, bool> _missing;
};

}  // namespace eng
