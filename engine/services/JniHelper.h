#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Stands in for JNI: the host registers static methods by class path, name and JNI
// signature; the game looks them up exactly as it would on the device, and "not
// found" is a normal answer. Supported types: I (int32), J (int64), Z (bool),
// Ljava/lang/String; (string), and V as return type.
using JniValue = std::variant<std::monostate, std::int32_t, std::int64_t, bool, std::string>;
using JniStaticMethod = std::function<JniValue(const std::vector<JniValue>& args)>;

struct JniMethodInfo {
    std::string classPath, methodName, signature;
    JniStaticMethod method;
    std::vector<char> params;  // one type letter per parameter ('L' = string)
    char returns = 0;
};

class JniHelper {
public:
    // Registration happens at start-up. A bad signature is refused (false, logged);
    // the same class, name and signature again replaces the method.
    static bool registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniStaticMethod fn);
    static void unregisterAll();

    static bool getStaticMethodInfo(JniMethodInfo& out, const char* classPath, const char* name,
                                    const char* sig);

    // Calls from the main thread. Arguments that do not fit the signature, an info
    // that was not found, or a method that throws, give the empty result and a log line.
    template <typename... Args>
    static void callStaticVoidMethod(const JniMethodInfo& info, Args&&... args) {
        invoke(info, {toJni(std::forward<Args>(args))...});
    }
    template <typename... Args>
    static std::string callStaticStringMethod(const JniMethodInfo& info, Args&&... args) {
        JniValue v = invoke(info, {toJni(std::forward<Args>(args))...});
        const std::string* s = std::get_if<std::string>(&v);
        return s ? *s : std::string();
    }
    template <typename... Args>
    static int callStaticIntMethod(const JniMethodInfo& info, Args&&... args) {
        JniValue v = invoke(info, {toJni(std::forward<Args>(args))...});
        const std::int32_t* i = std::get_if<std::int32_t>(&v);
        return i ? *i : 0;
    }

    static JniValue invoke(const JniMethodInfo& info, std::vector<JniValue> args);

    // Explicit conversions: a string literal must not become a bool.
    static JniValue toJni(const char* s) { return std::string(s ? s : ""); }
    static JniValue toJni(const std::string& s) { return s; }
    static JniValue toJni(bool b) { return b; }
    static JniValue toJni(std::int32_t i) { return i; }
    static JniValue toJni(std::int64_t i) { return i; }
    static JniValue toJni(JniValue v) { return v; }
};

}  // namespace eng
