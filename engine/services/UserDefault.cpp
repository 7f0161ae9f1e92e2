/*
 * Keeps settings as typed values in memory and saves them as one JSON file. The first access loads
 * the file; getters and setters then work on the map, and setters only mark it dirty. flush()
 * copies the map and writes the copy, either at once or through a background thread. m_mutex
 * guards the map, while the Writer's own mutex guards the hand-over, so with the thread on a
 * getter need not wait for the disk after a plain flush().
 */
#include "engine/services/UserDefault.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <thread>
#include <type_traits>

#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/StoreMending.h"

namespace eng {

using namespace store;

namespace {

UserDefault* g_instance = nullptr;

// Used by reads and writes alike, so a key with invalid bytes still finds the value that was set
// under it.
std::string cleanKey(const std::string& key) {
    std::string out;
    if (!sanitizeUtf8(key, out))
        logLevel(LogLevel::Warn, kTag, "key is not valid UTF-8; invalid bytes replaced by U+FFFD");
    return out;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    // The destructor waits for a write already handed over. A later getInstance() makes a new
    // store.
    delete g_instance;
    g_instance = nullptr;
}

// m guards next, busy and stop. next has room for one snapshot: of three flushes during a slow
// write, only the last is written after it. busy covers the time when a snapshot has left next but
// is not yet on disk.
struct UserDefault::Writer {
    std::mutex m;
    std::condition_variable wake, idle;
    std::optional<Snapshot> next;  // the newest copy not yet taken
    bool busy = false;
    bool stop = false;
    std::thread thread;
};

// What was flushed before is still written: only unflushed writes die with the store.
UserDefault::~UserDefault() { stopWriter(); }

void UserDefault::setBackgroundWrites(bool on) {
    // There is no separate flag: background writes are on exactly while m_writer exists.
    if (on == bool(m_writer)) return;
    if (!on) {
        stopWriter();
        return;
    }
    m_writer = std::make_unique<Writer>();
    // The raw pointer w stays valid because stopWriter() joins the thread before it frees the
    // Writer.
    m_writer->thread = std::thread([this, w = m_writer.get()] {
        std::unique_lock lk(w->m);
        for (;;) {
            w->wake.wait(lk, [&] { return w->stop || w->next; });
            // Tests next and not stop, so a snapshot still waiting at the stop is written first
            // and the thread ends on the following round.
            if (!w->next) return;  // stopped, and nothing left to write
            Snapshot snap = std::move(*w->next);
            // Moving out of an optional leaves it engaged, so without the reset the same slot
            // would be taken again.
            w->next.reset();
            w->busy = true;
            // Unlocked during the write, so flush() can leave a newer snapshot without waiting for
            // the disk.
            lk.unlock();
            writeSnapshot(snap);
            lk.lock();
            w->busy = false;
            w->idle.notify_all();
        }
    });
}

void UserDefault::waitForWriter() {
    if (!m_writer) return;
    std::unique_lock lk(m_writer->m);
    // Both tests are needed: next is already empty while the last snapshot is being written.
    m_writer->idle.wait(lk, [&] { return !m_writer->next && !m_writer->busy; });
}

void UserDefault::stopWriter() {
    if (!m_writer) return;
    {
        // Set under the lock, or the thread could miss the wake-up between its check and its wait.
        std::lock_guard lk(m_writer->m);
        m_writer->stop = true;
    }
    m_writer->wake.notify_all();
    m_writer->thread.join();
    m_writer.reset();
}

// Called with m_mutex held. It also makes sure that m_dir is not empty, which fileLocked() relies
// on.
void UserDefault::ensureLoaded() {
    if (m_loaded) return;
    if (m_dir.empty()) m_dir = FileUtils::getInstance()->getWritablePath();
    if (m_dir.empty()) m_dir = "./";
    loadLocked();
}

// Changes not yet flushed are dropped, since loadLocked() clears the map.
void UserDefault::setDataDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    waitForWriter();  // the old directory's last save lands before the new one is read
    m_dir = dir.empty() ? std::string("./") : dir;
    loadLocked();
}

std::string UserDefault::getDataDirectory() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    return m_dir;
}

std::string UserDefault::storePath() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    return fileLocked();
}

std::string UserDefault::fileLocked() const {
    // "saves" and "saves/" both give "saves/store.json". back() needs a non-empty m_dir.
    return m_dir.back() == '/' ? m_dir + "store.json" : m_dir + "/store.json";
}

namespace {

// A value of another type read in the form it plainly has ("true", "999", 1); nothing
// for anything else.
template <typename T>
std::optional<T> obviousForm(const std::variant<bool, std::int32_t, std::string>& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            if (*s == "true") return true;
            if (*s == "false") return false;
        }
        if (const auto* i = std::get_if<std::int32_t>(&v))
            if (*i == 0 || *i == 1) return *i == 1;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            std::int32_t n = 0;
            const char* b = s->data();
            const char* e = b + s->size();
            // from_chars accepts no leading plus sign, so "+5" is read from the 5.
            if (b != e && *b == '+') ++b;
            auto [end, ec] = std::from_chars(b, e, n);
            // The whole text must be the number: "12abc" stops before the end and "99999999999" is
            // out of range, so both give nothing.
            if (ec == std::errc() && end == e && b != e) return n;
        }
    } else {
        if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
        if (const auto* b = std::get_if<bool>(&v)) return std::string(*b ? "true" : "false");
    }
    return std::nullopt;
}

}  // namespace

// Tries the exact type, then the obvious form, then def. A stored "7" asked for as an integer
// gives 7, "seven" gives def. The entry itself is not converted, so a save writes it with the type
// it had.
template <typename T>
T UserDefault::get(const std::string& key, const T& def) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    const std::string k = cleanKey(key);
    auto it = m_values.find(k);
    if (it == m_values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    // Written by hand or by another program: never let the type cost the player progress.
    if (!m_wrongType) {
        logLevel(LogLevel::Warn, kTag, "\"%s\" holds a value of another type", k.c_str());
        // One warning and one request for a copy per load, for the first such key; loadLocked()
        // resets the flag.
        m_wrongType = true;
        keepCopyLocked({k});
    }
    if (auto v = obviousForm<T>(it->second)) return *v;
    return def;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) { return get<bool>(key, def); }

int UserDefault::getIntegerForKey(const std::string& key, int def) {
    return get<std::int32_t>(key, static_cast<std::int32_t>(def));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    return get<std::string>(key, def);
}

void UserDefault::set(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    // The same value again (every launch forces ads on) is no reason to write the file.
    std::string k = cleanKey(key);
    auto it = m_values.find(k);
    // Variants are equal only if their types are too, so true set over a stored 1 is a change and
    // is saved.
    if (it != m_values.end() && it->second == value) return;
    m_values[std::move(k)] = std::move(value);
    m_dirty = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, static_cast<std::int32_t>(value));
}

// Cleaned before set() compares, so setting the same invalid text twice does not mark the store
// dirty again.
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::string clean;
    if (!sanitizeUtf8(value, clean))
        logLevel(LogLevel::Warn, kTag, "value of \"%s\" is not valid UTF-8; invalid bytes replaced by U+FFFD",
                 key.c_str());
    set(key, std::move(clean));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    // Deleting a key that is not there changes nothing and causes no write.
    if (m_values.erase(cleanKey(key)) > 0) m_dirty = true;
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    return m_values.count(cleanKey(key)) > 0;
}

static UserDefault::FlushHooks& flushHooks() {
    static UserDefault::FlushHooks hooks;
    return hooks;
}

// The hooks are static and outlive the store. mayWrite runs with m_mutex held, as does written
// without a background thread, so a hook must not call the store's locking methods. With the
// thread on, written runs there.
void UserDefault::setFlushHooks(FlushHooks hooks) { flushHooks() = std::move(hooks); }

// With background writes on, true says only that no failure is known so far, not that this save
// has reached the disk; flushAndWait() waits for that.
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    if (m_blocked) {
        logLevel(LogLevel::Error, kTag, "flush refused: a damaged store file is still in the way");
        return false;
    }
    // m_dirty is cleared when the copy is taken, before the write is known to succeed, so
    // m_lastWriteFailed is what makes a later flush try again.
    if (!m_dirty && !m_lastWriteFailed) return true;
    if (flushHooks().mayWrite && !flushHooks().mayWrite()) {
        // Only the first refusal in a row warns; repeats go to the debug level. m_dirty stays set,
        // so the changes are still due.
        logLevel(m_flushRefused ? LogLevel::Debug : LogLevel::Warn, kTag,
                 "progress not saved: another copy of the game owns %s", fileLocked().c_str());
        m_flushRefused = true;
        return false;
    }
    m_flushRefused = false;
    // A full copy, so later setters cannot alter what is being written.
    Snapshot snap{m_dir, fileLocked(), m_values};
    m_dirty = false;
    if (!m_writer) return writeSnapshot(snap);
    {
        std::lock_guard lk(m_writer->m);
        m_writer->next = std::move(snap);  // an older copy not yet taken is only older
    }
    m_writer->wake.notify_one();
    return !m_lastWriteFailed;
}

bool UserDefault::flushAndWait() {
    // flush() takes and releases m_mutex itself; locking it before this call would lock it twice
    // in one thread.
    const bool ok = flush();
    if (!m_writer) return ok;
    std::lock_guard<std::mutex> lock(m_mutex);
    // writeSnapshot() does not take m_mutex, so the writer can finish while it is held here.
    waitForWriter();
    return !m_blocked && !m_lastWriteFailed;
}

// Runs in flush() or on the writer's thread, and takes the values from snap and not from m_values,
// which may have changed since.
bool UserDefault::writeSnapshot(const Snapshot& snap) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (const auto& [key, value] : snap.values) {
        // The length is passed so that a key with a zero byte inside is not cut short.
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (const bool* b = std::get_if<bool>(&value))
            writer.Bool(*b);
        else if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
            writer.Int(*i);
        else {
            const auto& s = std::get<std::string>(value);
            writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';
    FileUtils::getInstance()->createDirectory(snap.dir);
    std::string why;
    if (!writeFileAtomic(snap.path, text.data(), text.size(), why)) {
        // Only the first failure in a row is logged as an error; the first success after it
        // reports that saving works again.
        logLevel(m_flushFailing ? LogLevel::Debug : LogLevel::Error, kTag,
                 "could not save progress to %s (%s); the game plays on, the last saved file stays as "
                 "it was, and every later save tries again with all of it",
                 snap.path.c_str(), why.c_str());
        m_flushFailing = true;
        m_lastWriteFailed = true;
        return false;
    }
    if (m_flushFailing) logLevel(LogLevel::Info, kTag, "progress saved again to %s", snap.path.c_str());
    m_flushFailing = false;
    m_lastWriteFailed = false;
    if (flushHooks().written) flushHooks().written(snap.path);
    return true;
}

}  // namespace eng
