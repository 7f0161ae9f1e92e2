/*
 * Keeps a table of host functions keyed by class path, method name and signature text, and calls
 * them with type-checked arguments. Registration parses the signature once into type letters. A
 * lookup copies the function and those letters into a JniMethodInfo, and invoke works from that
 * copy alone, so no lock is held while host code runs.
 */
#include "engine/services/JniHelper.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "engine/services/Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "jni";
constexpr const char* kString = "Ljava/lang/String;";

struct Registered {
    JniStaticMethod fn;
    std::vector<char> params;
    char returns;
};

using Key = std::tuple<std::string, std::string, std::string>;

std::mutex g_mutex;
std::map<Key, Registered>& registry() {
    // Built on first use, so a registration from another file's static initialiser finds the map
    // constructed.
    static std::map<Key, Registered> r;
    return r;
}

// One type at s[pos]; advances pos. 0 when unsupported.
char parseType(const std::string& s, size_t& pos) {
    // A signature that stops after ")" gets here: "()" asks for its return type at position 2 of 2
    // and is refused.
    if (pos >= s.size()) return 0;
    char c = s[pos];
    if (c == 'I' || c == 'J' || c == 'Z' || c == 'V') {
        ++pos;
        return c;
    }
    if (s.compare(pos, std::char_traits<char>::length(kString), kString) == 0) {
        pos += std::char_traits<char>::length(kString);
        return 'L';
    }
    return 0;
}

// "(ILjava/lang/String;)V" gives params 'I', 'L' and returns 'V'. The function itself is left
// empty for registerStaticMethod to fill in.
std::optional<Registered> parseSignature(const std::string& sig) {
    if (sig.empty() || sig[0] != '(') return std::nullopt;
    Registered r;
    size_t pos = 1;
    while (pos < sig.size() && sig[pos] != ')') {
        char t = parseType(sig, pos);
        if (t == 0 || t == 'V') return std::nullopt;
        r.params.push_back(t);
    }
    if (pos >= sig.size()) return std::nullopt;
    ++pos;
    r.returns = parseType(sig, pos);
    // The return type must end the text: "()VI" stops at position 3 of 4 and is refused.
    if (r.returns == 0 || pos != sig.size()) return std::nullopt;
    return r;
}

bool fits(char type, JniValue& v) {
    switch (type) {
        case 'I':
            return std::holds_alternative<std::int32_t>(v);
        case 'Z':
            return std::holds_alternative<bool>(v);
        case 'L':
            return std::holds_alternative<std::string>(v);
        case 'J':
            // Rewrites the caller's argument in place, so the host function finds an int64 in the
            // variant as its signature promises. The other way round, an int64 for 'I' is refused.
            if (const auto* i = std::get_if<std::int32_t>(&v)) v = static_cast<std::int64_t>(*i);  // widening
            return std::holds_alternative<std::int64_t>(v);
    }
    return false;
}

// Stricter than fits: nothing is widened, so a 'J' method that returns an int32 is rejected, and a
// 'V' method must return the empty variant.
bool resultFits(char type, const JniValue& v) {
    switch (type) {
        case 'V':
            return std::holds_alternative<std::monostate>(v);
        case 'I':
            return std::holds_alternative<std::int32_t>(v);
        case 'J':
            return std::holds_alternative<std::int64_t>(v);
        case 'Z':
            return std::holds_alternative<bool>(v);
        case 'L':
            return std::holds_alternative<std::string>(v);
    }
    return false;
}

}  // namespace

bool JniHelper::registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniStaticMethod fn) {
    auto parsed = parseSignature(signature);
    if (!parsed || !fn || classPath.empty() || name.empty()) {
        logLevel(LogLevel::Error, kTag,
                 "refused to register %s.%s %s: bad or unsupported signature or no function",
                 classPath.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    parsed->fn = std::move(fn);
    std::lock_guard<std::mutex> lock(g_mutex);
    // Infos looked up earlier hold their own copy and go on calling the function that was
    // replaced.
    registry()[Key{classPath, name, signature}] = std::move(*parsed);
    return true;
}

void JniHelper::unregisterAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    registry().clear();
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& out, const char* classPath, const char* name,
                                    const char* sig) {
    // Cleared first, so after a failed lookup the method is empty, which is how invoke recognises
    // "not found".
    out = JniMethodInfo{};
    if (!classPath || !name || !sig) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = registry().find(Key{classPath, name, sig});
    if (it == registry().end()) return false;
    out.classPath = classPath;
    out.methodName = name;
    out.signature = sig;
    out.method = it->second.fn;
    out.params = it->second.params;
    out.returns = it->second.returns;
    return true;
}

JniValue JniHelper::invoke(const JniMethodInfo& info, std::vector<JniValue> args) {
    if (!info.method) {
        logLevel(LogLevel::Warn, kTag, "call of %s.%s %s skipped: method not found", info.classPath.c_str(),
                 info.methodName.c_str(), info.signature.c_str());
        return {};
    }
    bool ok = args.size() == info.params.size();
    // The count is compared first and ok guards the loop, so params[i] stays in range; checking
    // stops at the first misfit.
    for (size_t i = 0; ok && i < args.size(); ++i) ok = fits(info.params[i], args[i]);
    if (!ok) {
        logLevel(LogLevel::Error, kTag, "call of %s.%s %s skipped: arguments do not match the signature",
                 info.classPath.c_str(), info.methodName.c_str(), info.signature.c_str());
        return {};
    }
    JniValue result;
    try {
        result = info.method(args);
    } catch (...) {
        logLevel(LogLevel::Error, kTag, "host method %s.%s threw", info.classPath.c_str(),
                 info.methodName.c_str());
        return {};
    }
    // Checked here because the typed call wrappers turn a wrong alternative into "", 0 or false
    // without a log line.
    if (!resultFits(info.returns, result)) {
        logLevel(LogLevel::Error, kTag, "host method %s.%s returned a value not matching %s",
                 info.classPath.c_str(), info.methodName.c_str(), info.signature.c_str());
        return {};
    }
    return result;
}

}  // namespace eng
