// HttpClient in a browser page: the transfers are the browser's fetch, started from the
// main thread and answered on it, so there is no worker and no lock. The rules are the
// desktop client's: http and https only, no line breaks in headers, bodies above
// kMaxResponseBytes fail, a total time-out, answers delivered at the start of a frame
// through Director::postToMainThread, queued requests one at a time. A request carrying
// anything but plain headers (an API key) follows no redirect: fetch would send every
// header to wherever the redirect points.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpUrl.h"
#include "engine/services/Log.h"

// clang-format off
EM_JS(void, la_fetch_start, (int id, const char* url, const char* headers, int timeoutMs, int maxBytes,
                             int followRedirects), {
    var fetches = Module.laFetches || (Module.laFetches = {});
    var controller = new AbortController();
    var state = {controller : controller, why : ""};
    fetches[id] = state;
    var finish = function(status, bytes, error) {
        // The entry under this id doubles as the "not yet answered" flag. Whichever path gets here
        // first deletes it, so a later one, such as a rejection after an abort, returns here and
        // reports nothing more.
        if (!fetches[id]) return;
        delete fetches[id];
        clearTimeout(state.timer);
        var data = 0, size = 0, err = 0;
        // An empty or absent body is passed as a null pointer with size 0. Otherwise the bytes are
        // copied into the program's heap, and the C++ side must free both this block and the error
        // text.
        if (bytes && bytes.length) {
            size = bytes.length;
            data = _malloc(size);
            HEAPU8.set(bytes, data);
        }
        if (error) err = allocateUTF8(error);
        _la_fetch_done(id, status, data, size, err);
    };
    state.timer = setTimeout(function() {
        // The reason is stored before the abort, because abort just makes the pending promise
        // reject with the browser's own message. The catch below prefers state.why, so 15000 ms
        // reads "timed out after 15 s".
        state.why = "timed out after " + Math.round(timeoutMs / 1000) + " s";
        controller.abort();
    }, timeoutMs);
    var init = {method : "GET", signal : controller.signal, credentials : "omit", cache : "no-store",
                redirect : followRedirects ? "follow" : "manual", headers : []};
    var lines = UTF8ToString(headers).split("\n");
    for (var i = 0; i < lines.length; ++i) {
        // Splits at the first colon, so a value may contain more of them. The list ends in a
        // newline, which leaves an empty last line; colon > 0 drops it.
        var colon = lines[i].indexOf(":");
        if (colon > 0) init.headers.push([ lines[i].substring(0, colon).trim(), lines[i].substring(colon + 1).trim() ]);
    }
    fetch(UTF8ToString(url), init).then(function(response) {
        if (response.type === "opaqueredirect") {
            finish(-1, null, "redirect not followed: the request carries credentials");
            return;
        }
        // An early way out when the server announces the size. A missing header counts as 0 and
        // passes, and a compressed body can unpack to more than announced, so the pump below
        // counts the real bytes too.
        var length = Number(response.headers.get("Content-Length") || 0);
        if (length > maxBytes) {
            state.why = "response body larger than " + maxBytes + " bytes";
            controller.abort();
            finish(-1, null, state.why);
            return;
        }
        var chunks = [], total = 0;
        var reader = response.body ? response.body.getReader() : null;
        var done = function() {
            // Joins the chunks in order of arrival: with chunks of 3 and 5 bytes, the second is
            // copied to offset 3 of an 8-byte array.
            var all = new Uint8Array(total), at = 0;
            for (var k = 0; k < chunks.length; ++k) { all.set(chunks[k], at); at += chunks[k].length; }
            finish(response.status, all, "");
        };
        if (!reader) { done(); return; }
        // Reads one chunk per call and returns the next call's promise, so a read that fails
        // midway still ends in the catch below. The total is checked before a chunk is kept.
        var pump = function() {
            return reader.read().then(function(part) {
                if (part.done) { done(); return; }
                total += part.value.length;
                if (total > maxBytes) {
                    state.why = "response body larger than " + maxBytes + " bytes";
                    controller.abort();
                    finish(-1, null, state.why);
                    return;
                }
                chunks.push(part.value);
                return pump();
            });
        };
        return pump();
    }).catch(function(e) {
        finish(-1, null, state.why || ("fetch failed: " + (e && e.message ? e.message : String(e))));
    });
});

// Drops a transfer without an answer. The entry is deleted before the abort, since the rejection
// that follows calls finish, which reports nothing once the id is gone.
EM_JS(void, la_fetch_abort, (int id), {
    var fetches = Module.laFetches || {};
    var state = fetches[id];
    if (!state) return;
    delete fetches[id];
    clearTimeout(state.timer);
    state.controller.abort();
});
// clang-format on

namespace eng {

namespace {

constexpr const char* kLogTag = "HttpClient";
HttpClient* g_instance = nullptr;

bool allowedScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

// One request on its way through the client. Url, headers and tag are copied when it is sent, and
// an emptied request pointer marks the job as cancelled wherever it still sits in a list.
struct HttpJob {
    int id = 0;
    RefPtr<HttpRequest> request;  // held until delivered or dropped
    std::string tag, url, logUrl;
    std::vector<std::string> headers;
    bool immediate = false;
    int totalTimeout = 15;
    bool started = false;

    bool ok = false;
    // Below zero means no HTTP answer at all. fail() relies on this default, as it sets just the
    // error text.
    long code = -1;
    std::vector<char> data;
    std::string error;

    void dropRequest() { request.reset(); }
};

// Holds the client's state. A job enters outstanding, goes through running (after queued, for
// send()), then done, and pump() hands it to the callback. It is shared so that a pump in progress
// can outlive the client.
struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
    using JobPtr = std::shared_ptr<HttpJob>;
    explicit Impl(HttpClient* o) : owner(o) {}

    HttpClient* owner;
    int connectTimeout = 10, totalTimeout = 15;
    int nextId = 1;
    std::map<int, JobPtr> running;    // in the browser's hands
    std::deque<JobPtr> queued;        // send(): one at a time
    JobPtr queuedRunning;             // the queued one now in flight
    std::vector<JobPtr> done;         // answered, waiting for the frame
    std::vector<JobPtr> outstanding;  // everything not yet delivered or dropped
    // While armed, a pump is already posted and further answers share it. Once stopped is set,
    // nothing more is posted or delivered.
    bool armed = false, stopped = false;

    void submit(JobPtr job) {
        outstanding.push_back(job);
        if (job->immediate)
            start(job);
        else {
            queued.push_back(job);
            startQueued();
        }
    }
    void start(const JobPtr& job) {
        job->started = true;
        // These checks come before the job is put in running, so a refused request never reaches
        // fetch. A line break would also split one header into two in the newline-joined list
        // below.
        for (const auto& h : job->headers)
            if (h.find_first_of("\r\n") != std::string::npos)
                return fail(job, "header line contains a line break");
        if (!allowedScheme(job->url)) return fail(job, "only http and https are allowed");
        std::string lines;
        // One header that is not plain is enough to turn redirects off for the whole request; with
        // no headers they are followed.
        bool plain = true;
        for (const auto& h : job->headers) {
            lines += h + "\n";
            plain = plain && isPlainHeader(h);
        }
        running[job->id] = job;
        la_fetch_start(job->id, job->url.c_str(), lines.c_str(), job->totalTimeout * 1000,
                       int(kMaxResponseBytes), plain ? 1 : 0);
    }
    void startQueued() {
        // A loop, because start() can fail on the spot: answered() then clears queuedRunning and
        // the next job gets its turn. For that, queuedRunning must be set before start() is
        // called.
        while (!queuedRunning && !queued.empty()) {
            JobPtr next = queued.front();
            queued.pop_front();
            if (!next->request) continue;  // cancelled while waiting
            queuedRunning = next;
            start(next);
        }
    }
    // Refusals take the same road as real answers, so the callback runs from a later pump and not
    // from inside the caller's send().
    void fail(const JobPtr& job, const std::string& why) {
        job->error = why;
        answered(job);
    }
    void answered(const JobPtr& job) {
        running.erase(job->id);
        if (queuedRunning == job) queuedRunning = nullptr;
        done.push_back(job);
        arm();
    }
    void arm() {
        Director* director = Director::peekInstance();
        if (armed || stopped || !director) return;
        armed = true;
        // The posted call may run after the client is gone, so it holds a weak pointer and then
        // does nothing.
        std::weak_ptr<Impl> weak = weak_from_this();
        director->postToMainThread([weak] {
            if (auto s = weak.lock()) s->pump();
        });
    }
    void pump() {
        auto keep = shared_from_this();  // a callback may destroy the client
        // Cleared before the callbacks run, so a request that fails inside one can post the next
        // pump. The swap below sends such answers to a fresh list instead of the one being walked.
        armed = false;
        std::vector<JobPtr> ready;
        ready.swap(done);
        for (auto& job : ready) {
            // Set when an earlier callback in this loop destroyed the client; owner must not be
            // used after that.
            if (stopped) return;
            // Removed before its callback, so a cancel() of the same tag from there does not count
            // this job. Jobs later in the list are still outstanding and can be cancelled, which
            // the next line notices.
            std::erase(outstanding, job);
            if (!job->request) continue;
            if (job->code < 0)
                logLevel(LogLevel::Warn, kLogTag, "GET %s failed: %s", job->logUrl.c_str(),
                         job->error.c_str());
            else
                logLevel(job->ok ? LogLevel::Debug : LogLevel::Warn, kLogTag, "GET %s -> %ld",
                         job->logUrl.c_str(), job->code);
            auto response = RefPtr<HttpResponse>::adopt(new HttpResponse(job->request.get()));
            HttpRequest* request = job->request.get();
            job->request.reset();  // the response holds it now
            response->setSucceed(job->ok);
            response->setResponseCode(job->code);
            response->setResponseData(std::move(job->data));
            response->setErrorBuffer(std::move(job->error));
            if (auto cb = request->getResponseCallback()) cb(owner, response.get());
        }
        startQueued();
    }
    // Drops all undelivered jobs with this tag, without calling their callbacks, and returns how
    // many. Jobs waiting in queued or done stay there with an empty request and are skipped when
    // reached.
    int cancel(const std::string& tag) {
        int n = 0;
        for (auto it = outstanding.begin(); it != outstanding.end();) {
            if ((*it)->tag != tag) {
                ++it;
                continue;
            }
            JobPtr job = *it;
            it = outstanding.erase(it);
            job->dropRequest();
            if (running.erase(job->id)) la_fetch_abort(job->id);
            // Cancelling the queued job in flight frees the slot, so startQueued() below can move
            // on at once.
            if (queuedRunning == job) queuedRunning = nullptr;
            ++n;
        }
        if (n) startQueued();
        return n;
    }
    void shutdown() {
        stopped = true;
        for (auto& [id, job] : running) la_fetch_abort(id);
        running.clear();
        queued.clear();
        done.clear();
        queuedRunning = nullptr;
        std::vector<JobPtr> left;
        left.swap(outstanding);
        for (auto& job : left) job->dropRequest();
    }
    void onDone(int id, int status, char* data, int size, char* error) {
        // An id that is no longer running belongs to a dropped job: its answer is ignored, but the
        // buffers are freed all the same.
        auto it = running.find(id);
        if (it != running.end()) {
            JobPtr job = it->second;
            job->code = status;
            // 204 is a success; 304 or 404 is not, though its code and body are still delivered.
            job->ok = status >= 200 && status < 300;
            if (data && size > 0) job->data.assign(data, data + size);
            if (error && *error) job->error = error;
            if (status < 0) job->data.clear();
            answered(job);
        }
        std::free(data);
        std::free(error);
    }
};

namespace {
// The browser calls back a plain C function with just an id, and this is how it finds the client.
// Being weak, it does not keep a destroyed one alive.
std::weak_ptr<HttpClient::Impl> g_live;
}

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void la_fetch_done(int id, int status, char* data, int size, char* error) {
    if (auto impl = eng::g_live.lock())
        impl->onDone(id, status, data, size, error);
    else {
        std::free(data);
        std::free(error);
    }
}

namespace eng {

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = g_instance;
    // Cleared before the delete, so code run by the destructor cannot get the dying client from
    // getInstance().
    g_instance = nullptr;
    delete c;
}

void HttpClient::setLibraryForTesting(const std::string&) {}

HttpClient::HttpClient() : _impl(std::make_shared<Impl>(this)) { g_live = _impl; }

// Needed besides releasing the pointer: a running pump() may still hold the Impl, and shutdown()
// makes it stop.
HttpClient::~HttpClient() { _impl->shutdown(); }

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }

void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

void HttpClient::enqueue(HttpRequest* request, bool immediate) {
    if (!request) return;
    auto job = std::make_shared<HttpJob>();
    job->id = _impl->nextId++;
    job->request = request;
    job->tag = request->getTag();
    job->url = request->getUrl();
    job->logUrl = urlForLogByHand(job->url);
    job->headers = request->getHeaders();
    job->immediate = immediate;
    // Taken at sending time, so setTimeoutForRead() affects later requests and not those already
    // queued.
    job->totalTimeout = _impl->totalTimeout;
    if (request->getRequestType() != HttpRequest::Type::GET) {
        // submit() is bypassed here, so the job is listed by hand; it can then be cancelled by tag
        // before its failure is delivered.
        _impl->outstanding.push_back(job);
        _impl->fail(job, "unsupported request type");
        return;
    }
    _impl->submit(std::move(job));
}

int HttpClient::cancel(const std::string& tag) { return _impl->cancel(tag); }

// Zero or a negative number becomes one second.
void HttpClient::setTimeoutForRead(int seconds) { _impl->totalTimeout = std::max(1, seconds); }

}  // namespace eng
