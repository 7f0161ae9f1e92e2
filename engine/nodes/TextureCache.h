#pragma once
// The textures of image files, one each, and the images decoded ahead of the screens that
// show them (a worker thread, or between frames where there are no threads).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/nodes/Texture2D.h"

struct SDL_Surface;

namespace eng {

class Renderer;

// The decoded-pixel cache on disk holds at most this much, twice the size of the game's
// resources: the screens of a tour mostly read instead of decoding, and the entries used
// longest ago make room for new ones.
inline constexpr std::uint64_t kPixelCacheBytes = 45'000'000;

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
    // Whether a file is asked for (readied or queued); tests check what a language change readies.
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
