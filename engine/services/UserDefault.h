#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>

namespace eng {

// Key-value store of booleans, 32-bit integers and strings kept in
// `<data dir>/store.json`. Writes stay in memory until flush(), which replaces the
// file atomically. A file that is not a JSON object is set aside (renamed, never
// deleted) and the store starts empty; a value of an odd type costs only its own key.
// Text that is not valid Unicode (a lone surrogate escape, bytes that are not UTF-8) is
// read with U+FFFD in its place, as a write mends it, so the store's own save loads again.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();  // drops unflushed writes, like a process exit

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // Invalid UTF-8 is replaced by U+FFFD (with a warning) so the file always parses.
    void setStringForKey(const std::string& key, const std::string& value);

    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Writes the whole store. On failure the previous file stays as it was, what is in
    // memory stays to be written by the next flush, and one error line says so (the
    // repeats while it keeps failing are debug lines). With background writes it hands
    // a copy of the store to the writer and returns at once (false when the last write
    // it finished had failed).
    bool flush();
    // A flush, then waits until everything flushed is in the file: for exit and for
    // going to the background. False when the store could not be saved.
    bool flushAndWait();
    // Flushes are written by a thread of the store's own, so no save costs a frame:
    // each flush hands it a copy, a burst of flushes writes only the newest (each copy
    // holds the whole store), and the file is replaced as a flush on the caller's thread
    // replaces it. Off by default, and for a host without threads; switching waits for
    // the writer. Call from the main thread.
    void setBackgroundWrites(bool on);
    ~UserDefault();

    // Loads `<dir>/store.json` at once, dropping what is in memory. Until called, the
    // writable path of FileUtils is used.
    void setDataDirectory(const std::string& dir);
    std::string getDataDirectory();
    std::string storePath();

    // What a host adds around each flush: `mayWrite` false refuses it (another running
    // copy of the game owns the store; what is in memory stays unsaved), `written` runs
    // after the file was replaced (where a rename alone is not yet durable, it makes it so;
    // on the writer thread when writes are in the background).
    struct FlushHooks {
        std::function<bool()> mayWrite;
        std::function<void(const std::string& path)> written;
    };
    static void setFlushHooks(FlushHooks hooks);

private:
    using Value = std::variant<bool, std::int32_t, std::string>;

    struct Snapshot {
        std::string dir, path;
        std::map<std::string, Value> values;
    };
    struct Writer;

    UserDefault() = default;
    bool writeSnapshot(const Snapshot& snap);
    void waitForWriter();
    void stopWriter();
    void ensureLoaded();
    std::string fileLocked() const;
    void loadLocked();
    bool parse(const std::string& text, std::string& why);
    void setAside(const std::string& why);
    void keepCopyLocked(const std::set<std::string>& keys);
    void set(const std::string& key, Value value);
    template <typename T>
    T get(const std::string& key, const T& def);

    std::mutex m_mutex;
    std::map<std::string, Value> m_values;  // ordered: the file's key order is stable
    std::string m_dir;
    bool m_loaded = false;
    bool m_dirty = false;
    // Set when a damaged file could not be moved away: flushing would overwrite it.
    bool m_blocked = false;
    // A value was read as another type than the file holds: the file as it was loaded
    // is kept as store.json.damaged-<n>, once.
    bool m_wrongType = false;
    bool m_keptCopy = false;
    // The file held values of an odd type (100.0, null, an array): read as the integer
    // they plainly are or dropped, and the file as loaded kept beside it.
    bool m_oddValues = false;
    std::string m_loadedText;
    // The keys of those values (mended text among them): what a kept copy must hold.
    std::set<std::string> m_damagedKeys;
    // Saving fails (full disk, read-only directory): said once, not at every flush.
    // Touched only by whoever writes (the writer thread, when there is one).
    bool m_flushFailing = false;
    // The last write failed: the next flush writes the store even if nothing changed.
    std::atomic<bool> m_lastWriteFailed{false};
    std::unique_ptr<Writer> m_writer;
    bool m_flushRefused = false;
};

}  // namespace eng
