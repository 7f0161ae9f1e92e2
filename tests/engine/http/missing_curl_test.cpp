// Without libcurl on the system every web request fails the way an unreachable server
// does, with one log line naming the library, and nothing else of the client changes.
// Its own program: the library is opened once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ReadFile.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

const std::string kAbsent = "libcurl-absent-for-tests.so.4";

using testsupport::mapped;

struct Outcome {
    bool called = false, ok = true;
    long code = 0;
    std::string error;
};

std::shared_ptr<Outcome> send(const std::string& url, bool immediate, const std::string& tag = "") {
    auto out = std::make_shared<Outcome>();
    auto r = RefPtr<HttpRequest>::adopt(new HttpRequest());
    r->setUrl(url);
    r->setRequestType(HttpRequest::Type::GET);
    r->setHeaders({"api_key:0123456789abcdef"});
    r->setTag(tag);
    r->setResponseCallback([out](HttpClient*, HttpResponse* resp) {
        out->called = true;
        out->ok = resp->isSucceed();
        out->code = resp->getResponseCode();
        out->error = resp->getErrorBuffer();
    });
    if (immediate)
        HttpClient::getInstance()->sendImmediate(r.get());
    else
        HttpClient::getInstance()->send(r.get());
    return out;
}

}  // namespace

TEST(MissingCurl, RequestsFailClearlyAndNothingReachesTheServer) {
    ASSERT_FALSE(mapped("libcurl")) << "the program links libcurl instead of opening it at first use";
    HttpClient::setLibraryForTesting(kAbsent);
    HeadlessDriver driver;
    testhttp::Server server([](const std::string&) { return testhttp::Reply{200, "[]"}; });
    Log::Capture log;

    const std::string secretUrl =
        "http://user:hunter2@" + server.base().substr(7) + "/words?key=topsecretquery#frag";
    auto queued = send(secretUrl, false);
    auto immediate = send(server.url("/now"), true);
    auto cancelled = send(server.url("/never"), false, "gone");
    EXPECT_EQ(HttpClient::getInstance()->cancel("gone"), 1);
    // Answers come on a frame, never inside send().
    EXPECT_FALSE(queued->called);

    auto end = std::chrono::steady_clock::now() + 60s;
    while (!(queued->called && immediate->called) && std::chrono::steady_clock::now() < end) {
        driver.step();
        std::this_thread::sleep_for(1ms);
    }
    for (const auto* o : {queued.get(), immediate.get()}) {
        ASSERT_TRUE(o->called);
        EXPECT_FALSE(o->ok);
        EXPECT_EQ(o->code, -1);
        EXPECT_NE(o->error.find(kAbsent), std::string::npos) << o->error;
    }
    EXPECT_FALSE(cancelled->called);
    EXPECT_TRUE(server.received().empty());

    // One line per request, as for a server that does not answer; no secret of the URL.
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(log.contains("GET " + server.url("/words") + " failed: cannot load " + kAbsent));
    for (const auto& line : lines) {
        EXPECT_NE(line.find(kAbsent), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("topsecretquery"), std::string::npos) << line;
        EXPECT_EQ(line.find("frag"), std::string::npos) << line;
    }
    HttpClient::destroyInstance();
}
