#include "engine/services/UserDefault.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <type_traits>

#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

UserDefault* g_instance = nullptr;
constexpr const char* kTag = "store";
constexpr int kMaxDamaged = 1000;
// Far above what the game saves (a few kilobytes, more with many dictionary texts kept):
// a larger file is not the game's and is set aside unread.
constexpr std::size_t kMaxStoreBytes = 64u << 20;

// Replaces each invalid UTF-8 sequence by U+FFFD; true when the input was valid.
bool sanitizeUtf8(const std::string& in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    bool valid = true;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t len = 0;
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            valid = false;
            ++i;
        }
    }
    return valid;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape at text[i], or -1.
long escapedUnit(const std::string& text, size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long unit = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// Many JSON writers turn undecodable text into a lone surrogate escape ("caf\udcff"), which
// the parser either refuses or turns into bytes that are not UTF-8. Each becomes \uFFFD,
// of the same length, so parse error offsets still point into the file as it is.
int replaceLoneSurrogates(std::string& text) {
    int replaced = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inString = !inString;
        } else if (inString && c == '\\') {
            const long unit = escapedUnit(text, i);
            if (unit < 0) {
                ++i;  // a two-character escape, \" and \\ among them
                continue;
            }
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const long next = high ? escapedUnit(text, i + 6) : -1;
            if (high && next >= 0xDC00 && next <= 0xDFFF) {
                i += 11;  // a proper pair
                continue;
            }
            if (high || (unit >= 0xDC00 && unit <= 0xDFFF)) {
                text.replace(i + 2, 4, "FFFD");
                ++replaced;
            }
            i += 5;
        }
    }
    return replaced;
}

// A number token at text[i] outside a string: its length, or 0.
size_t numberLength(const std::string& text, size_t i) {
    size_t j = i;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '-' ||
                               text[j] == '+' || text[j] == '.' || text[j] == 'e' || text[j] == 'E'))
        ++j;
    return j - i;
}

// The parser refuses a number beyond the double range (1e400, 400 digits) and with it the
// whole file. Such a number is beyond 32 bits too, so it costs only its key: each is
// rewritten in place, padded to its own length (error offsets still point into the file as
// it is), as a number the parser takes and the store reads the same way.
int tameHugeNumbers(std::string& text) {
    int tamed = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
        const size_t len = numberLength(text, i);
        const std::string token = text.substr(i, len);
        // Digits before the point and a positive exponent tell the magnitude without a
        // conversion; well below the parser's limit counts as huge.
        const size_t digits = token.find_first_not_of("-0123456789");
        const size_t intDigits = (digits == std::string::npos ? len : digits) - (token[0] == '-');
        const size_t e = token.find_first_of("eE");
        long exponent = 0;
        if (e != std::string::npos && e + 1 < len && token[e + 1] != '-') {
            for (size_t k = e + 1; k < len && exponent < 100000; ++k)
                if (std::isdigit(static_cast<unsigned char>(token[k])))
                    exponent = exponent * 10 + (token[k] - '0');
        }
        if (intDigits + size_t(exponent) > 300) {
            const double d = std::strtod(token.c_str(), nullptr);
            std::string as;
            if (d == std::trunc(d) && d >= double(INT32_MIN) && d <= double(INT32_MAX))
                as = std::to_string(static_cast<std::int32_t>(d));  // 0e400 is plainly 0
            else if (!(std::fabs(d) < 1e300))
                as = d < 0 ? "-1e300" : "1e300";
            else
                as = "0.5";  // a fraction, dropped as one
            if (as.size() <= len) {
                text.replace(i, len, as + std::string(len - as.size(), ' '));
                ++tamed;
            }
        }
        i += len - 1;
    }
    return tamed;
}

// The store's text as the store reads it: lone surrogates and numbers beyond the double
// range mended first. Iterative: a deeply nested file is set aside like any other damaged
// one, never a crash. Not validated: text that is not UTF-8 is mended key by key, as a
// write mends it, so whatever loads here loads again after the store's own save.
void parseMended(std::string text, rapidjson::Document& doc, int* surrogates = nullptr, int* huge = nullptr) {
    const int s = replaceLoneSurrogates(text);
    const int h = tameHugeNumbers(text);
    if (surrogates) *surrogates = s;
    if (huge) *huge = h;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
}

// A member's name as a key of the store, without a warning (the loader gave it).
std::string keyOf(const rapidjson::Value& name) {
    std::string key;
    sanitizeUtf8(std::string(name.GetString(), name.GetStringLength()), key);
    return key;
}

std::string cleanKey(const std::string& key) {
    std::string out;
    if (!sanitizeUtf8(key, out))
        logLevel(LogLevel::Warn, kTag, "key is not valid UTF-8; invalid bytes replaced by U+FFFD");
    return out;
}

constexpr int kOddValuesNamed = 10;

// A JSON number that is a whole 32-bit integer written another way (100.0, 1e2).
std::optional<std::int32_t> wholeNumber(const rapidjson::Value& v) {
    if (!v.IsNumber()) return std::nullopt;
    const double d = v.GetDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(INT32_MIN) || d > double(INT32_MAX))
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

const char* kindOf(const rapidjson::Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsArray()) return "an array";
    if (v.IsObject()) return "an object";
    if (!v.IsNumber()) return "of an unknown kind";
    const double d = v.GetDouble();
    if (!(d >= double(INT32_MIN) && d <= double(INT32_MAX))) return "a number beyond 32 bits";
    return d == std::trunc(d) ? "a decimal number" : "a fraction";
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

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
    if (on == bool(m_writer)) return;
    if (!on) {
        stopWriter();
        return;
    }
    m_writer = std::make_unique<Writer>();
    m_writer->thread = std::thread([this, w = m_writer.get()] {
        std::unique_lock lk(w->m);
        for (;;) {
            w->wake.wait(lk, [&] { return w->stop || w->next; });
            if (!w->next) return;  // stopped, and nothing left to write
            Snapshot snap = std::move(*w->next);
            w->next.reset();
            w->busy = true;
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
    m_writer->idle.wait(lk, [&] { return !m_writer->next && !m_writer->busy; });
}

void UserDefault::stopWriter() {
    if (!m_writer) return;
    {
        std::lock_guard lk(m_writer->m);
        m_writer->stop = true;
    }
    m_writer->wake.notify_all();
    m_writer->thread.join();
    m_writer.reset();
}

void UserDefault::ensureLoaded() {
    if (m_loaded) return;
    if (m_dir.empty()) m_dir = FileUtils::getInstance()->getWritablePath();
    if (m_dir.empty()) m_dir = "./";
    loadLocked();
}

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
    return m_dir.back() == '/' ? m_dir + "store.json" : m_dir + "/store.json";
}

void UserDefault::loadLocked() {
    m_loaded = true;
    m_dirty = false;
    m_lastWriteFailed = false;
    m_blocked = false;
    m_wrongType = false;
    m_keptCopy = false;
    m_oddValues = false;
    m_damagedKeys.clear();
    m_loadedText.clear();
    m_values.clear();
    const std::string path = fileLocked();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) setAside(std::string("cannot stat: ") + std::strerror(errno));
        return;  // no file yet: a fresh store
    }
    if (!S_ISREG(st.st_mode)) {
        setAside("not a regular file");
        return;
    }
    std::string text, why;
    if (!readInputFile(path, kMaxStoreBytes, text, why)) {
        setAside("it " + why);
        return;
    }
    if (!parse(text, why)) {
        m_values.clear();
        setAside(why);
    } else {
        m_loadedText = std::move(text);
        // The next flush writes the store without the dropped values: keep the file as it was.
        if (m_oddValues) keepCopyLocked(m_damagedKeys);
    }
}

bool UserDefault::parse(const std::string& original, std::string& why) {
    int surrogates = 0, huge = 0;
    rapidjson::Document doc;
    parseMended(original, doc, &surrogates, &huge);
    if (doc.HasParseError()) {
        why = std::string("JSON error at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
              rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    if (!doc.IsObject()) {
        why = "top level is not a JSON object";
        return false;
    }
    int odd = 0;
    int mended = 0;
    std::string firstMended;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key;
        bool valid = sanitizeUtf8(std::string(it->name.GetString(), it->name.GetStringLength()), key);
        const auto& v = it->value;
        if (v.IsBool()) {
            m_values[key] = v.GetBool();
        } else if (v.IsInt()) {
            m_values[key] = static_cast<std::int32_t>(v.GetInt());
        } else if (v.IsString()) {
            std::string clean;
            valid = sanitizeUtf8(std::string(v.GetString(), v.GetStringLength()), clean) && valid;
            m_values[key] = std::move(clean);
        } else {
            // Hand edits and other JSON tools write 100.0 or null: such a value costs at
            // most its own key, never the rest of the progress.
            const std::optional<std::int32_t> whole = wholeNumber(v);
            if (whole) m_values[key] = *whole;
            if (++odd <= kOddValuesNamed) {
                const std::string outcome = whole ? "read as " + std::to_string(*whole) : "dropped";
                logLevel(LogLevel::Warn, kTag, "store value of \"%s\" is %s; %s", key.c_str(), kindOf(v),
                         outcome.c_str());
            }
        }
        if (!valid && mended++ == 0) firstMended = key;
        if (!valid || !(v.IsBool() || v.IsInt() || v.IsString())) m_damagedKeys.insert(key);
    }
    if (odd > kOddValuesNamed)
        logLevel(LogLevel::Warn, kTag, "%d more store values of an odd type read or dropped the same way",
                 odd - kOddValuesNamed);
    if (surrogates > 0)
        logLevel(LogLevel::Warn, kTag, "%d lone surrogate escapes in the store replaced by U+FFFD",
                 surrogates);
    if (mended > 0)
        logLevel(LogLevel::Warn, kTag,
                 "%d store keys or values (the first \"%s\") are not valid UTF-8; invalid bytes replaced by "
                 "U+FFFD",
                 mended, firstMended.c_str());
    m_oddValues = odd > 0 || surrogates > 0 || mended > 0 || huge > 0;
    // Lone surrogates are mended before the parse: their members are found by the U+FFFD.
    if (surrogates > 0)
        for (const auto& m : doc.GetObject()) {
            const std::string_view name(m.name.GetString(), m.name.GetStringLength());
            const bool mendedName = name.find("\xEF\xBF\xBD") != std::string_view::npos;
            const bool mendedValue =
                m.value.IsString() &&
                std::string_view(m.value.GetString(), m.value.GetStringLength()).find("\xEF\xBF\xBD") !=
                    std::string_view::npos;
            if (mendedName || mendedValue) m_damagedKeys.insert(keyOf(m.name));
        }
    return true;
}

void UserDefault::setAside(const std::string& why) {
    const std::string path = fileLocked();
    int err = 0;
    for (int n = 1; n <= kMaxDamaged; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (pathExists(target)) continue;
        if (std::rename(path.c_str(), target.c_str()) == 0) {
            logLevel(LogLevel::Error, kTag, "damaged store %s (%s) set aside as %s; starting empty",
                     path.c_str(), why.c_str(), target.c_str());
            return;
        }
        err = errno;
        break;
    }
    m_blocked = true;
    logLevel(LogLevel::Error, kTag,
             "damaged store %s (%s) could not be set aside (%s); starting empty, flush disabled to keep it",
             path.c_str(), why.c_str(), err ? std::strerror(err) : "no free name");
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
            if (b != e && *b == '+') ++b;
            auto [end, ec] = std::from_chars(b, e, n);
            if (ec == std::errc() && end == e && b != e) return n;
        }
    } else {
        if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
        if (const auto* b = std::get_if<bool>(&v)) return std::string(*b ? "true" : "false");
    }
    return std::nullopt;
}

}  // namespace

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
        m_wrongType = true;
        keepCopyLocked({k});
    }
    if (auto v = obviousForm<T>(it->second)) return *v;
    return def;
}

void UserDefault::keepCopyLocked(const std::set<std::string>& keys) {
    if (m_keptCopy || m_loadedText.empty()) return;
    const std::string path = fileLocked();
    // The damage is the members named, as the file holds them. A value the game only reads
    // stays in the file as it is, so every launch finds the same damage: one copy keeps it.
    rapidjson::Document now;
    parseMended(m_loadedText, now);
    std::map<std::string, const rapidjson::Value*> damage;
    if (now.IsObject())
        for (const auto& m : now.GetObject()) {
            std::string key = keyOf(m.name);
            if (keys.count(key)) damage.emplace(std::move(key), &m.value);
        }
    auto keptIn = [&](const std::string& copy) {
        std::string text, why;
        if (damage.empty() || !readInputFile(copy, kMaxStoreBytes, text, why)) return false;
        rapidjson::Document doc;
        parseMended(std::move(text), doc);
        if (!doc.IsObject()) return false;
        std::set<std::string> found;
        for (const auto& m : doc.GetObject()) {
            std::string key = keyOf(m.name);
            auto d = damage.find(key);
            if (d != damage.end() && *d->second == m.value) found.insert(std::move(key));
        }
        return found.size() == damage.size();
    };
    for (int n = 1; n <= kMaxDamaged; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (pathExists(target)) {
            if (!keptIn(target)) continue;
            logLevel(LogLevel::Info, kTag, "store %s: the same damage is kept already as %s", path.c_str(),
                     target.c_str());
        } else {
            if (!writeFileAtomic(target, m_loadedText)) break;
            logLevel(LogLevel::Warn, kTag, "store %s as loaded is kept as %s", path.c_str(), target.c_str());
        }
        m_keptCopy = true;
        m_loadedText.clear();
        return;
    }
    logLevel(LogLevel::Error, kTag, "store %s: no copy of the file as loaded could be kept", path.c_str());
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
    if (it != m_values.end() && it->second == value) return;
    m_values[std::move(k)] = std::move(value);
    m_dirty = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, static_cast<std::int32_t>(value));
}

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

void UserDefault::setFlushHooks(FlushHooks hooks) { flushHooks() = std::move(hooks); }

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    if (m_blocked) {
        logLevel(LogLevel::Error, kTag, "flush refused: a damaged store file is still in the way");
        return false;
    }
    if (!m_dirty && !m_lastWriteFailed) return true;
    if (flushHooks().mayWrite && !flushHooks().mayWrite()) {
        logLevel(m_flushRefused ? LogLevel::Debug : LogLevel::Warn, kTag,
                 "progress not saved: another copy of the game owns %s", fileLocked().c_str());
        m_flushRefused = true;
        return false;
    }
    m_flushRefused = false;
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
    const bool ok = flush();
    if (!m_writer) return ok;
    std::lock_guard<std::mutex> lock(m_mutex);
    waitForWriter();
    return !m_blocked && !m_lastWriteFailed;
}

bool UserDefault::writeSnapshot(const Snapshot& snap) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (const auto& [key, value] : snap.values) {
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
