// The store's file as it is read: values of odd types, mended text, and a damaged file set
// aside or kept beside the store, never lost.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/StoreMending.h"
#include "engine/services/UserDefault.h"

namespace eng {

using namespace store;

namespace {

// Limits the warnings of one load; parse() sums up the rest in a single line.
constexpr int kOddValuesNamed = 10;

// A JSON number that is a whole 32-bit integer written another way (100.0, 1e2).
std::optional<std::int32_t> wholeNumber(const rapidjson::Value& v) {
    if (!v.IsNumber()) return std::nullopt;
    const double d = v.GetDouble();
    // The range is checked before the cast, because converting a double that does not fit is
    // undefined. 100.0 gives 100, while 0.5 and 3000000000 give nothing.
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(INT32_MIN) || d > double(INT32_MAX))
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

// Only words for the log. parse() asks after bool, int and string are ruled out, so a whole number
// within 32 bits can only be one written like 100.0 or 1e2.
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
    // lstat does not follow links, so a dangling link still counts as a taken name.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Called with m_mutex held, for the first access and again for each change of directory, so all
// state of the previous load is reset first. m_loaded is set even if the load fails: the store
// then starts empty and is not read again on every access.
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
    // lstat describes a link itself, so a store.json that is a symbolic link ends up here too.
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
        // Kept even if nothing was odd: get() may later meet a value of the wrong type and need
        // the text for a copy.
        m_loadedText = std::move(text);
        // The next flush writes the store without the dropped values: keep the file as it was.
        if (m_oddValues) keepCopyLocked(m_damagedKeys);
    }
}

// Fills m_values member by member and notes in m_damagedKeys what a save would not write back as
// it was. It returns false, with why set, only when the file as a whole is unusable. Of two
// members with the same key the later readable one wins: 1 then 2 leaves 2, but 1 then null leaves
// 1.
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
            // sanitizeUtf8() stands first so that clean is filled even when the key was already
            // found invalid.
            valid = sanitizeUtf8(std::string(v.GetString(), v.GetStringLength()), clean) && valid;
            m_values[key] = std::move(clean);
        } else {
            // Hand edits and other JSON tools write 100.0 or null: such a value costs at
            // most its own key, never the rest of the progress.
            const std::optional<std::int32_t> whole = wholeNumber(v);
            if (whole) m_values[key] = *whole;
            // Counts every odd value, also those past the limit, because the summary below needs
            // the total.
            if (++odd <= kOddValuesNamed) {
                const std::string outcome = whole ? "read as " + std::to_string(*whole) : "dropped";
                logLevel(LogLevel::Warn, kTag, "store value of \"%s\" is %s; %s", key.c_str(), kindOf(v),
                         outcome.c_str());
            }
        }
        // A member whose key and value are both invalid counts once.
        if (!valid && mended++ == 0) firstMended = key;
        // A value such as 100.0 is damaged too, although it was read: a save would write it as
        // 100.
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
    // huge is needed besides odd: 0e400 is rewritten to a plain 0 before the parse and then passes
    // as an ordinary int.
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

// Moves the store to the first free name from .damaged-1 upwards. After a successful rename the
// path is free and the next flush can write a new store there; otherwise m_blocked makes flush()
// refuse, so the damaged file is not overwritten.
void UserDefault::setAside(const std::string& why) {
    const std::string path = fileLocked();
    int err = 0;
    for (int n = 1; n <= kMaxDamaged; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        // rename() would replace an existing file, and with it an earlier damaged store.
        if (pathExists(target)) continue;
        if (std::rename(path.c_str(), target.c_str()) == 0) {
            logLevel(LogLevel::Error, kTag, "damaged store %s (%s) set aside as %s; starting empty",
                     path.c_str(), why.c_str(), target.c_str());
            return;
        }
        // Taken at once, before another call can change errno. If err is still 0 after the loop,
        // all the names were taken.
        err = errno;
        break;
    }
    m_blocked = true;
    logLevel(LogLevel::Error, kTag,
             "damaged store %s (%s) could not be set aside (%s); starting empty, flush disabled to keep it",
             path.c_str(), why.c_str(), err ? std::strerror(err) : "no free name");
}

// Writes the file's text as loaded to a free .damaged-N name, unless an earlier copy already holds
// the same damage. It succeeds at most once per load; after a failure m_loadedText remains, so a
// later call can try again.
void UserDefault::keepCopyLocked(const std::set<std::string>& keys) {
    if (m_keptCopy || m_loadedText.empty()) return;
    const std::string path = fileLocked();
    // The damage is the members named, as the file holds them. A value the game only reads
    // stays in the file as it is, so every launch finds the same damage: one copy keeps it.
    rapidjson::Document now;
    // Mended just as in parse(), so the names found here match the keys passed in.
    parseMended(m_loadedText, now);
    // The pointers lead into now, which must live as long as keptIn is used.
    std::map<std::string, const rapidjson::Value*> damage;
    if (now.IsObject())
        for (const auto& m : now.GetObject()) {
            std::string key = keyOf(m.name);
            if (keys.count(key)) damage.emplace(std::move(key), &m.value);
        }
    auto keptIn = [&](const std::string& copy) {
        std::string text, why;
        // With no damage found there is nothing to compare, so no existing file counts as the copy
        // and a new one is written.
        if (damage.empty() || !readInputFile(copy, kMaxStoreBytes, text, why)) return false;
        rapidjson::Document doc;
        parseMended(std::move(text), doc);
        if (!doc.IsObject()) return false;
        // A set, so a key that occurs twice in the copy is not counted twice.
        std::set<std::string> found;
        for (const auto& m : doc.GetObject()) {
            std::string key = keyOf(m.name);
            auto d = damage.find(key);
            if (d != damage.end() && *d->second == m.value) found.insert(std::move(key));
        }
        // If "a" and "b" are damaged and the copy matches only in "a", that is 1 of 2 and the
        // search goes on.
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
        // Frees the memory; the text has no further use once a copy exists.
        m_loadedText.clear();
        return;
    }
    // Reached when a write failed or every name was taken. Unlike in setAside(), m_blocked is not
    // set, so this alone does not stop flush().
    logLevel(LogLevel::Error, kTag, "store %s: no copy of the file as loaded could be kept", path.c_str());
}

}  // namespace eng
