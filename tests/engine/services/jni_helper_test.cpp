/*
 * Exercises a registry of host methods that are found by class, name and JNI signature and then
 * called with typed arguments. The fixture registers three handlers on one class, and two of them
 * record the arguments they receive. A test looks a method up into a JniMethodInfo, calls through
 * it, and compares the result and the recorded arguments. Bad lookups, arguments, results and
 * signatures must end in an empty result or a refusal.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/services/JniHelper.h"
#include "engine/services/Log.h"

using eng::JniHelper;
using eng::JniMethodInfo;
using eng::JniValue;

namespace {

constexpr const char* kHost = "org/letteratlas/HostActivity";

class JniTest : public ::testing::Test {
protected:
    // Argument lists as the handlers saw them, in call order. getCashPath does not record, so
    // calling it leaves the count alone.
    std::vector<std::vector<JniValue>> calls;
    void SetUp() override {
        // The registry is static and outlives a fixture, so each test starts by emptying it.
        JniHelper::unregisterAll();
        ASSERT_TRUE(
            JniHelper::registerStaticMethod(kHost, "getCashPath", "()Ljava/lang/String;",
                                            [](const auto&) { return JniValue{std::string("/cache")}; }));
        ASSERT_TRUE(
            JniHelper::registerStaticMethod(kHost, "logAchievedLevelEvent", "(I)V", [this](const auto& a) {
                calls.push_back(a);
                return JniValue{};
            }));
        ASSERT_TRUE(
            JniHelper::registerStaticMethod(kHost, "mix", "(Ljava/lang/String;ZJ)I", [this](const auto& a) {
                calls.push_back(a);
                return JniValue{std::int32_t{7}};
            }));
    }
    // Two handlers hold this fixture's address, so they must leave the registry before the fixture
    // is destroyed.
    void TearDown() override { JniHelper::unregisterAll(); }
};

}  // namespace

TEST_F(JniTest, LookupNeedsClassNameAndExactSignature) {
    struct Case {
        const char *cls, *name, *sig;
        bool found;
    } cases[] = {
        {kHost, "getCashPath", "()Ljava/lang/String;", true},
        {kHost, "getCashPath", "()V", false},
        {kHost, "getCashPath", "(I)Ljava/lang/String;", false},
        {kHost, "getcashpath", "()Ljava/lang/String;", false},
        {"org/other/Activity", "getCashPath", "()Ljava/lang/String;", false},
        {kHost, "exitGame", "()V", false},
        {nullptr, "getCashPath", "()Ljava/lang/String;", false},
    };
    for (auto c : cases) {
        JniMethodInfo info;
        EXPECT_EQ(JniHelper::getStaticMethodInfo(info, c.cls, c.name, c.sig), c.found) << c.name << c.sig;
        // A failed lookup must also leave the method empty, so that a caller can test either one.
        EXPECT_EQ(static_cast<bool>(info.method), c.found);
    }
}

TEST_F(JniTest, CallsPassArgumentsAndResultsThroughTheSignature) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "getCashPath", "()Ljava/lang/String;"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(info), "/cache");

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "logAchievedLevelEvent", "(I)V"));
    JniHelper::callStaticVoidMethod(info, 12);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "mix", "(Ljava/lang/String;ZJ)I"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(info, "link", true, 5), 7);  // int widens to long

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<JniValue>{std::int32_t{12}}));
    // The signature decides the stored types: Z stays a bool, and the int 5 arrives as a 64-bit
    // value because of J.
    EXPECT_EQ(calls[1], (std::vector<JniValue>{std::string("link"), true, std::int64_t{5}}));
}

TEST_F(JniTest, MismatchesAndFailuresGiveEmptyResultsNotCrashes) {
    eng::Log::Capture cap;
    JniMethodInfo missing;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(missing, kHost, "exitGame", "()V"));
    // Calling through an info whose lookup failed must be harmless: nothing runs, and a string
    // result is empty.
    JniHelper::callStaticVoidMethod(missing);
    EXPECT_EQ(JniHelper::callStaticStringMethod(missing), "");

    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "mix", "(Ljava/lang/String;ZJ)I"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(info, "link", 1, 5), 0);         // int where Z is wanted
    EXPECT_EQ(JniHelper::callStaticIntMethod(info, "link"), 0);               // too few
    EXPECT_EQ(JniHelper::callStaticStringMethod(info, "link", true, 5), "");  // result type differs
    // The first two calls are turned down before the handler runs. In the third the arguments fit,
    // so the handler runs, and only its int result is refused as a string.
    EXPECT_EQ(calls.size(), 1u);  // only the last call reached the host

    ASSERT_TRUE(JniHelper::registerStaticMethod(
        kHost, "boom", "()V", [](const auto&) -> JniValue { throw std::runtime_error("host failure"); }));
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "boom", "()V"));
    // The exception must stop inside the call and become a log line; if it escaped, the test would
    // fail here.
    JniHelper::callStaticVoidMethod(info);
    EXPECT_TRUE(cap.contains("threw"));

    // In order: empty, no return type, void as a parameter, a class other than String, a class
    // name without its semicolon, and text after the return type.
    for (const char* bad : {"", "()", "(V)V", "(Ljava/lang/Object;)V", "()Ljava/lang/String", "(I)VV"})
        EXPECT_FALSE(JniHelper::registerStaticMethod(kHost, "bad", bad, [](const auto&) {
            return JniValue{};
        })) << bad;
}
