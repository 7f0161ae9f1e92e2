#pragma once
// Pixels of one image file (or of rendered text), shared by every sprite that shows it.
// The backend turns the pixels into its own texture on first draw and keeps the handle here.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Surface;

namespace eng {

class Renderer;

// No texture is made larger than this on a side (every GL renderer we meet allows it);
// what would be larger is cut.
inline constexpr int kMaxTextureSide = 4096;
// The decoded-pixel cache on disk holds at most this much, twice the size of the game's
// resources: the screens of a tour mostly read instead of decoding, and the entries used
// longest ago make room for new ones.
inline constexpr std::uint64_t kPixelCacheBytes = 45'000'000;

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

// One texture per image file. Images are found through FileUtils' search paths.
//
// Screens name the images of the screens one tap away (`preload`): a worker decodes
// them while the current screen plays, and `pump`, called after every frame, hands
// them to the backend a few at a time, so a screen's first frame finds its images
// ready instead of decoding them itself.
class TextureCache {
public:
    static TextureCache* getInstance();
    ~TextureCache();
    // Null when the file is missing or cannot be decoded (logged once per name).
    Texture2D* addImage(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    // What a sprite shows for an image it cannot load: a 64 x 64 magenta and black
    // checker, plain to see, never mistaken for art.
    Texture2D* placeholder();
    void removeAllTextures();
    // Drops textures no node holds any more and no preload wants, largest first, until
    // the images kept take at most `budgetBytes` (decoded size); the director calls it
    // as a scene leaves, so memory follows the screens shown, not every screen ever shown.
    void trimUnused(std::size_t budgetBytes);
    std::size_t size() const { return _textures.size(); }
    // The names of the images held, in no order.
    std::vector<std::string> names() const;

    // The images wanted next, most needed first; replaces the previous wish list. Up
    // to `keepBytes` of them that no node shows yet are held decoded and uploaded; the
    // rest are only made quick to load (see setPixelCacheDirectory). Missing files are
    // left for `addImage` to report.
    void preload(const std::vector<std::string>& files, std::size_t keepBytes = SIZE_MAX);
    // Where decoded pixels are kept on disk, so an image is decoded once per install
    // and afterwards only read (an empty name keeps nothing). Entries name their
    // source file's size and time and are checked against it and against their own
    // length before use; a bad or stale one is decoded again and rewritten.
    // The cache is kept within `kPixelCacheBytes` (or what `setPixelCacheLimit` says):
    // after each entry written, the entries used longest ago (their file times, set at
    // every use) go until the rest fit. An image larger than the limit is not kept.
    void setPixelCacheDirectory(const std::string& dir);
    static void setPixelCacheLimit(std::uint64_t bytes);
    // Takes in what the worker decoded and uploads images through `r` until about
    // `budgetMs` have passed (at least one upload when any is waiting): first those
    // that nodes show and that were not drawn yet, then those wanted. No uploads when
    // `upload` is false (a frame that is long already).
    void pump(Renderer& r, double budgetMs, bool upload = true);
    // Nothing queued, decoding or waiting for upload.
    bool preloadIdle() const;
    bool isWanted(const std::string& file) const { return _wanted.count(file) != 0; }

private:
    struct Job {
        std::string file;
        std::string path;
        bool keep;   // false: only make sure the pixel cache has it
        bool touch;  // only mark its entry used (if it is there)
    };
    struct Decoded {
        std::string file;
        std::string path;
        SDL_Surface* surface;
        bool entry;  // no surface: its pixel-cache entry is ready to stream from
    };
    Texture2D* adopt(const std::string& file, const std::string& path, SDL_Surface* s, bool uploadNow = true);
    Texture2D* hold(const std::string& file, const std::string& path, Texture2D* t, bool uploadNow = true);
    Texture2D* holdFromEntry(const std::string& file, const std::string& path, const std::string& dir,
                             bool markUsed = true);
    void takeDecoded();
    void stopWorker();
    void work();
    void decodeNext(std::unique_lock<std::mutex>& lk);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::unordered_map<std::string, bool> _missing;
    std::unordered_set<std::string> _wanted;
    std::vector<std::string> _toUpload;

    // Shared with the worker, under `_lock`.
    mutable std::mutex _lock;
    std::condition_variable _wake, _doneOne;
    std::deque<Job> _queue;
    std::string _pixelDir;
    std::unordered_set<std::string> _inFlight;
    std::vector<Decoded> _done;
    bool _stop = false;
    bool _noWorker = false;  // no thread could be started: pump() decodes
    std::thread _worker;
};

}  // namespace eng
