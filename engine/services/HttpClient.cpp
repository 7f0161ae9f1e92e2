/*
 * Turns each request into a job, hands it to one worker thread and runs the callback on the main
 * thread once the job comes back. enqueue() copies the request's fields into the job; submit()
 * lists it in `outstanding`, puts it on a shared queue and arms a pump; pump() collects finished
 * jobs and builds their responses. The queues are shared under their mutex, while `outstanding`,
 * `armed` and `stopped` have no lock and belong to the main thread. Shutdown has to join the
 * worker before it releases the transport the worker runs.
 */
#include "engine/services/HttpClient.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/services/HttpTransport.h"
#include "engine/services/HttpUrl.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

constexpr const char* kLogTag = "HttpClient";

HttpClient* g_instance = nullptr;

const char* methodName(HttpRequest::Type type) { return type == HttpRequest::Type::GET ? "GET" : "?"; }

}  // namespace

// Swaps the whole list out, so the jobs can be started without the lock and the next call sees
// only what came since.
std::vector<HttpJobPtr> HttpQueues::takeImmediate() {
    std::vector<HttpJobPtr> out;
    std::lock_guard<std::mutex> lock(mutex);
    out.swap(incoming);
    return out;
}

HttpJobPtr HttpQueues::takeQueued() {
    std::lock_guard<std::mutex> lock(mutex);
    if (queued.empty()) return nullptr;
    HttpJobPtr next = std::move(queued.front());
    queued.pop_front();
    return next;
}

void HttpQueues::handBack(HttpJobPtr job) {
    std::lock_guard<std::mutex> lock(mutex);
    done.push_back(std::move(job));
}

// Leaves `ok` false and `code` at -1, which pump() reads as a failed transfer. It touches no
// queue: the caller still has to put the job on `done`.
void HttpQueues::failUnstarted(HttpJob& job, const std::string& why) {
    job.error = why;
    job.logUrl = urlForLogByHand(job.url);
}

// `broken` is set under the lock submit() tests it under, so a job is either moved to `done` here
// or failed there, and none is left on a queue.
void HttpQueues::failEverything(const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex);
    broken = true;
    failure = why;
    auto fail = [&](auto& jobs) {
        for (auto& job : jobs) {
            failUnstarted(*job, why);
            done.push_back(std::move(job));
        }
        // The moves left null pointers behind, which a later take would hand out as jobs.
        jobs.clear();
    };
    fail(incoming);
    fail(queued);
}

struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
    explicit Impl(HttpClient* o) : owner(o) {}

    HttpQueues queues;  // shared with the worker
    HttpClient* owner;
    std::unique_ptr<HttpTransport> transport;  // made with the worker
    std::thread worker;
    std::atomic<int> connectTimeout{10}, totalTimeout{15};

    // Main thread only.
    std::vector<HttpJobPtr> outstanding;
    // True from the posting of a pump until it runs or is dropped, so at most one is on its way.
    bool armed = false;
    bool stopped = false;

    void start() {
        transport = makeHttpTransport();
        // The thread uses a bare `this`, so shutdown() must join it before the Impl goes.
        worker = std::thread([this] { transport->run(queues); });
    }
    void wake() {
        if (transport) transport->wake();
    }
    void submit(HttpJobPtr job);
    void arm(Director* director);
    void pump();
    void shutdown();
    int cancel(const std::string& tag);
};

// A posted pump that the Director drops unrun (it was purged) must not leave the
// client believing a pump is still on its way.
struct PumpGuard {
    std::weak_ptr<HttpClient::Impl> impl;
    bool ran = false;
    ~PumpGuard() {
        // After a run the flag belongs to pump(), which may have armed the next one already;
        // clearing it here would let a second pump be posted.
        if (ran) return;
        if (auto s = impl.lock()) s->armed = false;
    }
};

void HttpClient::Impl::submit(HttpJobPtr job) {
    if (!worker.joinable()) start();  // a client only asked to cancel never opens its library
    outstanding.push_back(job);
    {
        std::lock_guard<std::mutex> lock(queues.mutex);
        if (queues.broken) {
            HttpQueues::failUnstarted(*job, queues.failure);
            // Even a job that fails at once goes through `done`, so its callback comes from a pump
            // like the others.
            queues.done.push_back(job);
        } else if (job->immediate)
            queues.incoming.push_back(job);
        else
            queues.queued.push_back(job);
    }
    wake();
    arm(Director::getInstance());
}

// Polls once a frame, on the main thread, while answers are outstanding.
void HttpClient::Impl::arm(Director* director) {
    if (armed || stopped || !director) return;
    armed = true;
    auto guard = std::make_shared<PumpGuard>();
    // Weak, so a pump still waiting in the Director does not keep a destroyed client's state
    // alive.
    guard->impl = weak_from_this();
    director->postToMainThread([guard] {
        guard->ran = true;
        if (auto s = guard->impl.lock()) s->pump();
    });
}

void HttpClient::Impl::pump() {
    auto keep = shared_from_this();  // a callback may destroy the client
    // Cleared before the callbacks, so a send() made in one can arm the next pump; the arm() at
    // the end then does nothing.
    armed = false;
    std::vector<HttpJobPtr> ready;
    {
        std::lock_guard<std::mutex> lock(queues.mutex);
        // Taken in one swap, because callbacks run unlocked: a send() inside one locks this same
        // mutex.
        ready.swap(queues.done);
    }
    for (auto& job : ready) {
        // A callback that destroyed the client ends the delivery: the remaining answers are
        // dropped.
        if (stopped) return;
        auto it = std::find(outstanding.begin(), outstanding.end(), job);
        if (it != outstanding.end()) outstanding.erase(it);
        // This also covers a cancel made during this loop: if the first of three callbacks cancels
        // the third's tag, the third job is still in `ready` but has lost its request.
        if (!job->request) continue;  // cancelled

        const char* method = methodName(job->type);
        if (job->code < 0)
            logLevel(LogLevel::Warn, kLogTag, "%s %s failed: %s", method, job->logUrl.c_str(),
                     job->error.c_str());
        else
            logLevel(job->ok ? LogLevel::Debug : LogLevel::Warn, kLogTag, "%s %s -> %ld", method,
                     job->logUrl.c_str(), job->code);

        auto response = RefPtr<HttpResponse>::adopt(new HttpResponse(job->request.get()));
        HttpRequest* request = response->getHttpRequest();
        job->request.reset();  // the response holds it now
        response->setSucceed(job->ok);
        response->setResponseCode(job->code);
        response->setResponseData(std::move(job->data));
        response->setErrorBuffer(std::move(job->error));
        // A copy: the callback may replace itself on the request.
        if (auto cb = request->getResponseCallback()) cb(owner, response.get());
    }
    if (!stopped && !outstanding.empty()) arm(Director::peekInstance());
}

// Takes jobs off `outstanding` but not off the shared queues: a cancelled job still comes back
// through `done`, where pump() skips it for want of a request.
int HttpClient::Impl::cancel(const std::string& tag) {
    int n = 0;
    for (auto it = outstanding.begin(); it != outstanding.end();) {
        if ((*it)->tag == tag) {
            (*it)->cancelled = true;
            (*it)->dropRequest();
            it = outstanding.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    if (n) wake();
    return n;
}

void HttpClient::Impl::shutdown() {
    // Both flags come before the wake: `stopped` bars further pumps, and a worker woken before
    // `stop` was set could go back to waiting and hold up the join.
    stopped = true;
    queues.stop = true;
    wake();
    if (worker.joinable()) worker.join();
    transport.reset();  // after the worker: its wake-up handle goes with it
    std::vector<HttpJobPtr> left;
    left.swap(outstanding);
    {
        std::lock_guard<std::mutex> lock(queues.mutex);
        queues.queued.clear();
        queues.incoming.clear();
        queues.done.clear();
    }
    // Releasing may run callers' destructors; the client is already closed to them.
    for (auto& job : left) job->dropRequest();
}

HttpClient* HttpClient::getInstance() {
    if (!g_instance) {
        static std::once_flag once;
        // Also when the process ends before the worker has opened its library (which then
        // adds the hook that runs before the library's own).
        std::call_once(once, [] { std::atexit(&HttpClient::destroyInstance); });
        g_instance = new HttpClient();
    }
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = g_instance;
    // Cleared before the delete, so a destructor that runs during shutdown is not given the dying
    // client. A second call deletes null, which does nothing.
    g_instance = nullptr;
    delete c;
}

void HttpClient::setLibraryForTesting(const std::string& name) { setHttpTransportLibrary(name); }

HttpClient::HttpClient() : _impl(std::make_shared<Impl>(this)) {}

// The Impl can outlive this call: when a callback destroys the client, pump() still holds a
// reference.
HttpClient::~HttpClient() { _impl->shutdown(); }

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }

void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

// The worker gets copies of the request's fields, so later changes to the request do not reach
// this job. The callback is not copied: pump() reads it from the request at delivery.
void HttpClient::enqueue(HttpRequest* request, bool immediate) {
    if (!request) return;
    auto job = std::make_shared<HttpJob>();
    job->request = request;
    job->tag = request->getTag();
    job->type = request->getRequestType();
    job->url = request->getUrl();
    job->headers = request->getHeaders();
    job->connectTimeout = _impl->connectTimeout;
    job->totalTimeout = _impl->totalTimeout;
    job->immediate = immediate;
    // Fails without starting the worker, yet is listed and handed back like a sent job, so
    // cancel() can still find it.
    if (job->type != HttpRequest::Type::GET) {
        HttpQueues::failUnstarted(*job, "unsupported request type");
        _impl->outstanding.push_back(job);
        _impl->queues.handBack(job);
        _impl->arm(Director::getInstance());
        return;
    }
    _impl->submit(std::move(job));
}

int HttpClient::cancel(const std::string& tag) { return _impl->cancel(tag); }

void HttpClient::setTimeoutForRead(int seconds) { _impl->totalTimeout = std::max(1, seconds); }

}  // namespace eng
