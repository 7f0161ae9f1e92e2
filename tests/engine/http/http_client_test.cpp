// HttpClient against a small HTTP/1.1 server on 127.0.0.1 that each test starts and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/services/HttpClient.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ReadFile.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

using testhttp::deadPort;
using testhttp::Received;
using testhttp::Reply;
using LocalServer = testhttp::Server;

const std::string kJson = R"([{"text":"a round fruit"}])";
// The length is given because the text holds a zero byte; without it the string would stop after
// 14 of its 19 bytes, and no test could tell whether a body is cut there.
const std::string kNotJson("<html>not json\0tail", 19);

// Maps a path to a fixed answer: status, body, delay and extra header lines. Unknown paths end in
// an empty 404, so a mistyped path in a test shows up as a wrong status.
Reply route(const std::string& path) {
    // The second test lets /ok carry a query, which other tests use to tell requests apart or to
    // plant text that must not be logged.
    if (path == "/ok" || path.rfind("/ok?", 0) == 0) return {200, kJson, 0ms, {}};
    if (path == "/missing") return {404, "no such word", 0ms, {}};
    if (path == "/broken") return {500, "oops", 0ms, {}};
    if (path == "/html") return {200, kNotJson, 0ms, {}};
    if (path == "/moved") return {302, "", {}, {"Location: /ok"}};
    if (path == "/tofile") return {302, "", {}, {"Location: file:///etc/hostname"}};
    // One byte above the cap, so a limit that is off by one shows up.
    if (path == "/huge") return {200, std::string(HttpClient::kMaxResponseBytes + 1, 'x'), 0ms, {}};
    // No length told in advance: only the client's own count of what arrives can stop these.
    if (path == "/chunked-huge")
        return {
            200, std::string(HttpClient::kMaxResponseBytes + 1, 'x'), 0ms, {"Transfer-Encoding: chunked"}};
    if (path == "/chunked-full")
        return {200, std::string(HttpClient::kMaxResponseBytes, 'x'), 0ms, {"Transfer-Encoding: chunked"}};
    // Answers only long after any test has finished waiting: no test outcome can hang on
    // how fast a busy machine runs (the server's end cuts the wait short).
    if (path == "/slow") return {200, kJson, 1h, {}};
    return {404, "", 0ms, {}};
}

// What a callback saw, copied out while the response was at hand. It is held by shared pointer,
// and the callback keeps one share, so the use count tells a test whether the request has been
// released.
struct Outcome {
    bool called = false;
    bool ok = false;
    long code = 0;
    std::string body;
    std::string error;
    std::thread::id thread;
    std::string tag;
    void* userData = nullptr;
};

// The caller's reference is released at once, as game code does; the client keeps it alive.
void request(const std::string& url, const std::shared_ptr<Outcome>& out, bool immediate = false,
             const std::string& tag = "", const std::vector<std::string>& headers = {}) {
    auto r = RefPtr<HttpRequest>::adopt(new HttpRequest());
    r->setUrl(url);
    r->setRequestType(HttpRequest::Type::GET);
    r->setHeaders(headers);
    r->setTag(tag);
    // A plain pointer that adds no share; only the callback below holds one, so the count falls
    // back to 1 when the request and its callback are gone.
    r->setUserData(out.get());
    r->setResponseCallback([out](HttpClient*, HttpResponse* resp) {
        out->called = true;
        out->ok = resp->isSucceed();
        out->code = resp->getResponseCode();
        // Copied by range and not as a C string, so zero bytes in the body survive.
        out->body.assign(resp->getResponseData()->begin(), resp->getResponseData()->end());
        out->error = resp->getErrorBuffer();
        out->thread = std::this_thread::get_id();
        out->tag = resp->getHttpRequest()->getTag();
        out->userData = resp->getHttpRequest()->getUserData();
    });
    if (immediate)
        HttpClient::getInstance()->sendImmediate(r.get());
    else
        HttpClient::getInstance()->send(r.get());
}

class HttpClientTest : public ::testing::Test {
protected:
    // The client is shared by the whole process. Destroying it here, while the driver still
    // exists, keeps unfinished requests and changed time-outs out of the next test.
    void TearDown() override { HttpClient::destroyInstance(); }

    // Steps frames until `done`. The limit only turns a fault into a failure instead of a
    // hang; it is far beyond what any answer takes, however busy the machine.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Answers are handed over only while a frame runs, so waiting without stepping would
            // never see a callback.
            driver.step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Waits without stepping any frame, which lets a test hold the state in which an answer has
    // arrived but has not been delivered.
    template <class Pred>
    static bool waitFor(Pred pred, std::chrono::milliseconds limit = 60s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    HeadlessDriver driver;
};

using testsupport::mapped;

// libcurl and its sixty libraries cost start-up and exit time: a menu that only cancels
// (nothing to ask for) never opens it.
TEST_F(HttpClientTest, LibcurlIsOpenedByTheFirstRequestOnly) {
    if (mapped("libcurl"))
        GTEST_SKIP() << "an earlier test of this process opened it (ctest runs each alone)";
    // Nothing was sent, so nothing is dropped and the count is 0. Neither this call nor the idle
    // frames after it may load the library.
    EXPECT_EQ(HttpClient::getInstance()->cancel("more-games"), 0);
    for (int i = 0; i < 3; ++i) driver.step();
    EXPECT_FALSE(mapped("libcurl"));
    LocalServer server(route);
    auto out = std::make_shared<Outcome>();
    request(server.url("/ok"), out);
    ASSERT_TRUE(pumpUntil([&] { return out->called; }));
    EXPECT_TRUE(out->ok) << out->error;
    EXPECT_TRUE(mapped("libcurl"));
}

TEST_F(HttpClientTest, OutcomesByCase) {
    LocalServer server(route);
    struct Case {
        const char* name;
        std::string url;
        bool ok;
        long code;  // -1: transport failure, error text expected
        std::string body;
    };
    const std::vector<Case> cases = {
        {"success", server.url("/ok"), true, 200, kJson},
        {"not found keeps body", server.url("/missing"), false, 404, "no such word"},
        {"server error", server.url("/broken"), false, 500, "oops"},
        {"non-JSON body as is", server.url("/html"), true, 200, kNotJson},
        {"redirect followed", server.url("/moved"), true, 200, kJson},
        {"redirect to file refused", server.url("/tofile"), false, -1, ""},
        {"body over the cap", server.url("/huge"), false, -1, ""},
        {"chunked body over the cap", server.url("/chunked-huge"), false, -1, ""},
        {"chunked body at the cap", server.url("/chunked-full"), true, 200,
         std::string(HttpClient::kMaxResponseBytes, 'x')},
        {"connection refused", "http://127.0.0.1:" + std::to_string(deadPort()) + "/ok", false, -1, ""},
        {"file URL refused", "file:///etc/hostname", false, -1, ""},
        {"empty URL", "", false, -1, ""},
    };
    std::vector<std::shared_ptr<Outcome>> outs;
    // All requests are sent before any is awaited, and outcomes match their cases by index alone,
    // so the two lists must stay in step.
    for (const auto& c : cases) {
        outs.push_back(std::make_shared<Outcome>());
        request(c.url, outs.back());
    }
    // Lists the cases without an answer, so that a time-out names them instead of only failing.
    auto pending = [&] {
        std::string names;
        for (size_t i = 0; i < cases.size(); ++i)
            if (!outs[i]->called) names += std::string(cases[i].name) + "; ";
        return names;
    };
    ASSERT_TRUE(pumpUntil([&] { return pending().empty(); })) << pending();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Outcome& o = *outs[i];
        EXPECT_EQ(o.ok, cases[i].ok);
        EXPECT_EQ(o.code, cases[i].code);
        // Compared as a plain condition because a failing EXPECT_EQ would print both bodies, and
        // these can be 4 MiB long.
        EXPECT_TRUE(o.body == cases[i].body) << o.body.size() << " bytes";
        // Error text belongs to transport failures only. A 404 or 500 did bring an answer, so its
        // error stays empty and its body is kept.
        EXPECT_EQ(o.error.empty(), cases[i].code != -1) << o.error;
        // The exact text shows that the client's own byte count ended this one, as 4 * 1024 * 1024
        // = 4194304, and not some other transport error with the same code.
        if (std::string(cases[i].name) == "chunked body over the cap") {
            EXPECT_EQ(o.error, "response body larger than 4194304 bytes");
        }
    }
}

TEST_F(HttpClientTest, HeadersArriveAsSentAndSecretsNeverLogged) {
    LocalServer server(route);
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0";
    const std::vector<std::string> headers = {"Content-Type:application/json; charset=utf-8",
                                              "Accept:application/json", "api_key:" + key};
    // Capturing starts before the first request, so lines written while sending are checked too.
    Log::Capture log;
    auto ok = std::make_shared<Outcome>(), missing = std::make_shared<Outcome>(),
         refused = std::make_shared<Outcome>(), injected = std::make_shared<Outcome>();
    // Between them the requests take both ways of sending, and the planted query appears in one
    // that succeeds and one that fails, since each outcome writes its own log line.
    request(server.url("/ok?package_name=topsecretquery"), ok, true, "w", headers);
    request(server.url("/missing"), missing, false, "w", headers);
    request("http://127.0.0.1:" + std::to_string(deadPort()) + "/x?k=topsecretquery", refused, false, "w",
            headers);
    // Passed on as it is, this value would reach the server as two headers. The client has to
    // refuse the whole request, which ends as a transport failure with code -1.
    request(server.url("/ok"), injected, false, "w", {"X-A: b\r\nX-Smuggled: 1"});
    ASSERT_TRUE(
        pumpUntil([&] { return ok->called && missing->called && refused->called && injected->called; }));

    auto got = server.received();
    ASSERT_EQ(got.size(), 2u);  // the header with a line break never left the client
    // Each header must arrive exactly once and letter for letter, without a space added after the
    // colon.
    for (const auto& r : got)
        for (const auto& h : headers) EXPECT_EQ(std::count(r.headers.begin(), r.headers.end(), h), 1) << h;
    EXPECT_FALSE(injected->ok);
    EXPECT_EQ(injected->code, -1);

    auto lines = log.lines();
    // The expected line shows the address without its query, while the request above did carry
    // one.
    EXPECT_TRUE(log.contains("GET " + server.url("/ok") + " -> 200"));
    EXPECT_TRUE(log.contains("/missing -> 404"));
    EXPECT_TRUE(log.contains("/x failed: "));
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("topsecretquery"), std::string::npos) << line;
    }
}

TEST_F(HttpClientTest, CallbackRunsOnMainThreadOnlyWhenFramesStep) {
    LocalServer server(route);
    auto out = std::make_shared<Outcome>();
    request(server.url("/ok"), out, false, "apple");
    ASSERT_TRUE(waitFor([&] { return server.answerTaken("/ok"); }));  // the answer is in; no frame has run
    EXPECT_FALSE(out->called);

    ASSERT_TRUE(pumpUntil([&] { return out->called; }));
    // The pump steps frames on the test's own thread, so this shows that the callback ran there
    // and not on a thread that did the transfer.
    EXPECT_EQ(out->thread, std::this_thread::get_id());
    EXPECT_EQ(out->tag, "apple");
    EXPECT_EQ(out->userData, out.get());
    EXPECT_TRUE(out->ok);
}

TEST_F(HttpClientTest, ImmediateIsNotHeldBehindTheQueue) {
    LocalServer server(route);
    auto slow = std::make_shared<Outcome>(), queuedFast = std::make_shared<Outcome>(),
         immediate = std::make_shared<Outcome>();
    request(server.url("/slow"), slow);
    // The slow one holds the queue once the server has it; only then is the rest sent.
    ASSERT_TRUE(waitFor([&] { return server.wasAsked("/slow"); }));
    request(server.url("/ok"), queuedFast);  // waits for the slow one
    request(server.url("/ok"), immediate, true);
    // The slow answer takes an hour, so if the immediate request had to wait behind it, the pump
    // would reach its limit and fail here.
    ASSERT_TRUE(pumpUntil([&] { return immediate->called; }));
    EXPECT_TRUE(immediate->ok);
    EXPECT_FALSE(slow->called);
    EXPECT_FALSE(queuedFast->called);
    // The server has seen /slow and the immediate /ok. The queued one has not even left the
    // client.
    EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASlowAnswer) {
    LocalServer server(route);
    // One second, set before the request is sent. The server would stay silent for an hour, so
    // only this limit can end the wait.
    HttpClient::getInstance()->setTimeoutForRead(1);
    auto out = std::make_shared<Outcome>();
    request(server.url("/slow"), out);
    ASSERT_TRUE(pumpUntil([&] { return out->called; }));
    EXPECT_FALSE(out->ok);
    EXPECT_EQ(out->code, -1);
    EXPECT_NE(out->error.find("timed out"), std::string::npos) << out->error;
}

TEST_F(HttpClientTest, DestroyAbortsInFlightDropsQueuedAndDeliversNothing) {
    LocalServer server(route);
    HttpClient::getInstance()->setTimeoutForRead(600);  // a destroy that waited would wait this long
    auto a = std::make_shared<Outcome>(), b = std::make_shared<Outcome>(), c = std::make_shared<Outcome>();
    request(server.url("/slow"), a);        // in flight
    request(server.url("/ok"), b);          // queued behind it
    request(server.url("/slow"), c, true);  // in flight beside it
    // Two arrivals mean that both slow requests are in flight while the middle one still sits in
    // the queue, so the destroy below meets each of these states.
    ASSERT_TRUE(waitFor([&] { return server.received().size() == 2; }));
    driver.step(2);

    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // The 60 s bound lies far above a prompt abort and far below the 600 s read limit, so it
    // separates the two even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    // Extra frames give a callback that wrongly survived the chance to run and be noticed.
    driver.step(10);
    for (auto* o : {&a, &b, &c}) {
        EXPECT_FALSE((*o)->called);
        EXPECT_EQ(o->use_count(), 1);  // each request, with its callback, was released
    }

    // Asking for the instance after a destroy has to give a working client again.
    auto again = std::make_shared<Outcome>();
    request(server.url("/ok"), again);
    ASSERT_TRUE(pumpUntil([&] { return again->called; }));
    EXPECT_TRUE(again->ok);
}

TEST_F(HttpClientTest, CancelByTagDropsOnlyThatTag) {
    LocalServer server(route);
    auto inFlight = std::make_shared<Outcome>(), answered = std::make_shared<Outcome>(),
         kept = std::make_shared<Outcome>();
    request(server.url("/slow"), inFlight, true, "gone");
    request(server.url("/ok"), answered, true, "gone");
    // No frame is stepped while waiting here, so the /ok answer stays undelivered and the cancel
    // has to find it there.
    ASSERT_TRUE(waitFor([&] { return server.received().size() == 2 && server.answerTaken("/ok"); }));
    // The quick one is answered but not delivered.
    EXPECT_EQ(HttpClient::getInstance()->cancel("gone"), 2);
    request(server.url("/ok"), kept, true, "kept");
    ASSERT_TRUE(pumpUntil([&] { return kept->called; }));
    // The frames after the cancel would bring out any callback that was still to come.
    driver.step(5);
    EXPECT_FALSE(inFlight->called);
    EXPECT_FALSE(answered->called);
    EXPECT_EQ(inFlight.use_count(), 1);
    EXPECT_EQ(answered.use_count(), 1);
}

TEST_F(HttpClientTest, SurvivesTheDirectorGoingAway) {
    LocalServer server(route);
    auto lost = std::make_shared<Outcome>(), later = std::make_shared<Outcome>();
    request(server.url("/slow"), lost);
    {
        HeadlessDriver next;  // purges the Director and the frame hook with it
        // Sent past the queue, because the slow request from before still holds it.
        request(server.url("/ok"), later, true);
        // The wait is written out here because pumpUntil steps the fixture's driver, while the
        // frames now have to come from the new one.
        auto end = std::chrono::steady_clock::now() + 60s;
        while (!later->called && std::chrono::steady_clock::now() < end) {
            next.step();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(later->ok);
    }
    ASSERT_EQ(Director::peekInstance(), nullptr);
    // Abandoning the transfer must not need a Director. TearDown destroys the client once more
    // after this, so a second call with nothing left has to be harmless.
    HttpClient::destroyInstance();  // request still in flight, no Director at all
    EXPECT_FALSE(lost->called);
    EXPECT_EQ(lost.use_count(), 1);
}

}  // namespace

TEST_F(HttpClientTest, SecretHeadersNeverFollowARedirectToAnotherHost) {
    std::string other;  // the same server under another host name: another origin
    // The handler refers to `other` instead of copying it, because the port is known only once the
    // server runs. The value is filled in below, before the first request.
    LocalServer server([&](const std::string& path) -> Reply {
        // The queries mark which redirect led to /ok, so the two arrivals can be told apart in the
        // server's records.
        if (path == "/away") return {301, "", {}, {"Location: " + other + "/ok?away"}};
        if (path == "/near") return {302, "", {}, {"Location: /ok?near"}};
        if (path == "/loop") return {302, "", {}, {"Location: /loop"}};
        return route(path);
    });
    other = "http://localhost:" + server.base().substr(server.base().rfind(':') + 1);
    const std::string key = "api_key:0123456789abcdef";
    const std::vector<std::string> headers = {"Accept:application/json", key};
    auto away = std::make_shared<Outcome>(), near = std::make_shared<Outcome>(),
         loop = std::make_shared<Outcome>();
    request(server.url("/away"), away, true, "a", headers);
    request(server.url("/near"), near, true, "n", headers);
    request(server.url("/loop"), loop, true, "l", headers);
    ASSERT_TRUE(pumpUntil([&] { return away->called && near->called && loop->called; }));
    EXPECT_TRUE(away->ok);
    EXPECT_TRUE(near->ok);
    EXPECT_FALSE(loop->ok);
    EXPECT_EQ(loop->code, -1);
    auto headersOf = [&](const std::string& path) {
        for (const auto& r : server.received())
            if (r.path == path) return r.headers;
        // A path that was never asked for must fail by itself: the empty list returned would
        // otherwise satisfy the check that the key is absent.
        ADD_FAILURE() << path << " never asked";
        return std::vector<std::string>{};
    };
    auto has = [](const std::vector<std::string>& hs, const std::string& h) {
        return std::find(hs.begin(), hs.end(), h) != hs.end();
    };
    EXPECT_TRUE(has(headersOf("/away"), key));
    EXPECT_FALSE(has(headersOf("/ok?away"), key)) << "the key went to another host";
    // Only the secret is held back; an ordinary header still goes along to the other host.
    EXPECT_TRUE(has(headersOf("/ok?away"), "Accept:application/json"));
    EXPECT_TRUE(has(headersOf("/ok?near"), key)) << "the same origin keeps it";
    auto all = server.received();
    // The first request and five followed redirects make six. After that the client gives up,
    // which counts as a transport failure and not as a 302 answer.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Received& r) { return r.path == "/loop"; }), 6);
}
