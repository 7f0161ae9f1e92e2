#include "engine/services/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/services/HttpUrl.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

constexpr const char* kLogTag = "HttpClient";
constexpr long kMaxRedirects = 5;

HttpClient* g_instance = nullptr;

// libcurl brings some sixty libraries with it (TLS, HTTP/2, LDAP, Kerberos, SSH...): the
// dynamic linker's work for them (and their exit hooks) was a good part of start-up and
// exit, so the client's worker opens it when the first request is sent, beside the main
// thread's frames. Its headers still give every type.
#define LA_CURL_FUNCTIONS(X) \
    X(global_init)           \
    X(free)                  \
    X(url)                   \
    X(url_set)               \
    X(url_get)               \
    X(url_cleanup)           \
    X(slist_append)          \
    X(slist_free_all)        \
    X(easy_init)             \
    X(easy_setopt)           \
    X(easy_getinfo)          \
    X(easy_strerror)         \
    X(easy_cleanup)          \
    X(multi_init)            \
    X(multi_add_handle)      \
    X(multi_remove_handle)   \
    X(multi_perform)         \
    X(multi_info_read)       \
    X(multi_poll)            \
    X(multi_wakeup)          \
    X(multi_cleanup)

struct CurlApi {
#define LA_CURL_POINTER(fn) decltype(&::curl_##fn) fn = nullptr;
    LA_CURL_FUNCTIONS(LA_CURL_POINTER)
#undef LA_CURL_POINTER
};

// Written once by the first worker (loadCurlOnce); read-only afterwards, and only by
// workers, or by the main thread once a worker has published its multi handle.
CurlApi curl;
bool g_curlLoaded = false;
std::string g_curlError;  // why it is not loaded
std::string g_curlLibrary = "libcurl.so.4";

// Never closed: curl and its TLS library keep exit hooks and thread state.
void loadCurl() {
    const std::string& file = g_curlLibrary;
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        g_curlError = "cannot load " + file + " (" + (why ? why : "unknown error") + ")";
        return;
    }
#define LA_CURL_RESOLVE(fn)                                                 \
    curl.fn = reinterpret_cast<decltype(curl.fn)>(dlsym(lib, "curl_" #fn)); \
    if (!curl.fn) {                                                         \
        g_curlError = file + " lacks curl_" #fn;                            \
        return;                                                             \
    }
    LA_CURL_FUNCTIONS(LA_CURL_RESOLVE)
#undef LA_CURL_RESOLVE
    if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        g_curlError = file + " cannot start";
        return;
    }
    g_curlLoaded = true;
}

void loadCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        loadCurl();
        // After curl's (and its TLS library's) own exit hooks, so it runs before them.
        if (g_curlLoaded) std::atexit(&HttpClient::destroyInstance);
    });
}

const char* methodName(HttpRequest::Type type) { return type == HttpRequest::Type::GET ? "GET" : "?"; }

// Scheme, host, port and path only: queries and credentials may carry secrets.
std::string urlForLog(const std::string& url) {
    std::string out = "<unparsable url>";
    CURLU* u = curl.url();
    if (!u) return out;
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (CURLUPart part :
             {CURLUPART_QUERY, CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS})
            curl.url_set(u, part, nullptr, 0);
        char* s = nullptr;
        if (curl.url_get(u, CURLUPART_URL, &s, 0) == CURLUE_OK && s) out = s;
        curl.free(s);
    }
    curl.url_cleanup(u);
    return out;
}

struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

bool originOf(const std::string& url, Origin& o) {
    CURLU* u = curl.url();
    if (!u) return false;
    bool ok = curl.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &o.scheme}, std::pair{CURLUPART_HOST, &o.host},
                             std::pair{CURLUPART_PORT, &o.port}}) {
        char* v = nullptr;
        if (ok && curl.url_get(u, part, &v, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) == CURLUE_OK &&
            v)
            *out = v;
        else
            ok = false;
        curl.free(v);
    }
    curl.url_cleanup(u);
    for (char& c : o.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : o.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ok;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// One request's journey. The request (held until its answer or a cancel lets it go) and
// `tag` belong to the main thread; the snapshot is read by the worker; the result is
// written by the worker before the job is handed back under the client's mutex.
struct HttpJob {
    RefPtr<HttpRequest> request;
    std::string tag;
    std::string logUrl;

    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<std::string> headers;
    long connectTimeout = 10, totalTimeout = 15;
    bool immediate = false;

    std::atomic<bool> cancelled{false};

    bool ok = false;
    long code = -1;
    std::vector<char> data;
    std::string error;
    // Redirects are followed here, not by curl, which would send every custom header
    // (an API key) to whichever host the Location names.
    int redirects = 0;
    std::string next;  // set by finish() when the answer is a redirect to follow

    void dropRequest() { request.reset(); }
};

struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
    using JobPtr = std::shared_ptr<HttpJob>;

    explicit Impl(HttpClient* o) : owner(o) {}

    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::deque<JobPtr> queued;
    std::vector<JobPtr> incoming;
    std::vector<JobPtr> done;
    std::atomic<bool> stop{false};
    // Set when the worker has no libcurl: every request fails at once with `failure`.
    bool broken = false;
    std::string failure;

    HttpClient* owner;
    std::atomic<CURLM*> multi{nullptr};  // created by the worker
    std::thread worker;
    std::atomic<int> connectTimeout{10}, totalTimeout{15};

    // Main thread only.
    std::vector<JobPtr> outstanding;
    bool armed = false;
    bool stopped = false;

    void start() {
        worker = std::thread([this] { run(); });
    }
    // Before the multi handle exists the worker is not waiting yet; it reads the queues first.
    void wake() {
        if (CURLM* m = multi) curl.multi_wakeup(m);
    }
    void submit(JobPtr job);
    void arm(Director* director);
    void pump();
    void shutdown();
    int cancel(const std::string& tag);

    // Worker side.
    struct Transfer {
        JobPtr job;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char errbuf[CURL_ERROR_SIZE] = {};
        bool overCap = false;
    };
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    HttpJob* activeQueued = nullptr;

    void run();
    void begin(JobPtr job);
    void finish(Transfer& t, CURLcode rc);
    void followRedirect(JobPtr job);
    void discard(CURL* easy);
    void handBack(JobPtr job) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(job));
    }
    static void failUnstarted(HttpJob& job, const std::string& why) {
        job.error = why;
        job.logUrl = urlForLogByHand(job.url);
    }
    void failEverything(const std::string& why);
    static size_t onData(char* data, size_t size, size_t count, void* user);
};

// A posted pump that the Director drops unrun (it was purged) must not leave the
// client believing a pump is still on its way.
struct PumpGuard {
    std::weak_ptr<HttpClient::Impl> impl;
    bool ran = false;
    ~PumpGuard() {
        if (ran) return;
        if (auto s = impl.lock()) s->armed = false;
    }
};

void HttpClient::Impl::submit(JobPtr job) {
    if (!worker.joinable()) start();  // a client only asked to cancel never opens curl
    outstanding.push_back(job);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (broken) {
            failUnstarted(*job, failure);
            done.push_back(job);
        } else if (job->immediate)
            incoming.push_back(job);
        else
            queued.push_back(job);
    }
    wake();
    arm(Director::getInstance());
}

// Polls once a frame, on the main thread, while answers are outstanding.
void HttpClient::Impl::arm(Director* director) {
    if (armed || stopped || !director) return;
    armed = true;
    auto guard = std::make_shared<PumpGuard>();
    guard->impl = weak_from_this();
    director->postToMainThread([guard] {
        guard->ran = true;
        if (auto s = guard->impl.lock()) s->pump();
    });
}

void HttpClient::Impl::pump() {
    auto keep = shared_from_this();  // a callback may destroy the client
    armed = false;
    std::vector<JobPtr> ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready.swap(done);
    }
    for (auto& job : ready) {
        if (stopped) return;
        auto it = std::find(outstanding.begin(), outstanding.end(), job);
        if (it != outstanding.end()) outstanding.erase(it);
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
    stopped = true;
    stop = true;
    wake();
    if (worker.joinable()) worker.join();
    if (CURLM* m = multi.exchange(nullptr)) curl.multi_cleanup(m);
    std::vector<JobPtr> left;
    left.swap(outstanding);
    {
        std::lock_guard<std::mutex> lock(mutex);
        queued.clear();
        incoming.clear();
        done.clear();
    }
    // Releasing may run callers' destructors; the client is already closed to them.
    for (auto& job : left) job->dropRequest();
}

size_t HttpClient::Impl::onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& body = t->job->data;
    if (body.size() + n > kMaxResponseBytes) {
        t->overCap = true;
        return 0;  // curl fails the transfer
    }
    body.insert(body.end(), data, data + n);
    return n;
}

void HttpClient::Impl::begin(JobPtr job) {
    if (job->logUrl.empty()) job->logUrl = urlForLog(job->url);  // the first URL, also after redirects
    for (const auto& h : job->headers) {
        if (h.find_first_of("\r\n") != std::string::npos) {
            // A line break would smuggle extra headers or a second request.
            job->error = "header line contains a line break";
            handBack(std::move(job));
            return;
        }
    }
    auto t = std::make_unique<Transfer>();
    t->job = job;
    t->easy = curl.easy_init();
    if (!t->easy) {
        job->error = "cannot create a transfer";
        handBack(std::move(job));
        return;
    }
    for (const auto& h : job->headers) {
        curl_slist* next = curl.slist_append(t->headers, h.c_str());
        if (next) t->headers = next;
    }
    CURL* e = t->easy;
    curl.easy_setopt(e, CURLOPT_URL, job->url.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT, job->connectTimeout);
    curl.easy_setopt(e, CURLOPT_TIMEOUT, job->totalTimeout);
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxResponseBytes));
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onData);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (t->headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl.multi_add_handle(multi, e) != CURLM_OK) {
        job->error = "cannot start the transfer";
        curl.slist_free_all(t->headers);
        curl.easy_cleanup(e);
        handBack(std::move(job));
        return;
    }
    if (!job->immediate) activeQueued = job.get();
    active.emplace(e, std::move(t));
}

void HttpClient::Impl::finish(Transfer& t, CURLcode rc) {
    HttpJob& job = *t.job;
    job.next.clear();
    if (rc == CURLE_OK) {
        long status = 0;
        curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        job.code = status;
        job.ok = status >= 200 && status < 300;
        char* location = nullptr;
        if (isRedirect(status) && curl.easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location) {
            if (job.redirects >= kMaxRedirects) {
                job.code = -1;
                job.data.clear();
                job.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
                return;
            }
            job.next = location;
        }
    } else {
        job.code = -1;
        job.ok = false;
        job.data.clear();
        if (t.overCap)
            job.error = "response body larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        else
            job.error = t.errbuf[0] ? t.errbuf : curl.easy_strerror(rc);
    }
}

void HttpClient::Impl::followRedirect(JobPtr job) {
    Origin from, to;
    const bool known = originOf(job->url, from) && originOf(job->next, to);
    // Another host, port or scheme (an https answer sending us to http above all) gets
    // only the harmless headers.
    if (!known || !(from == to)) {
        std::erase_if(job->headers, [](const std::string& h) { return !isPlainHeader(h); });
    }
    job->url = std::move(job->next);
    job->next.clear();
    job->data.clear();
    job->code = -1;
    job->ok = false;
    ++job->redirects;
    begin(std::move(job));
}

void HttpClient::Impl::discard(CURL* easy) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    if (activeQueued == it->second->job.get()) activeQueued = nullptr;
    curl.multi_remove_handle(multi, easy);
    curl.easy_cleanup(easy);
    curl.slist_free_all(it->second->headers);
    active.erase(it);
}

void HttpClient::Impl::failEverything(const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex);
    broken = true;
    failure = why;
    auto fail = [&](auto& jobs) {
        for (auto& job : jobs) {
            failUnstarted(*job, why);
            done.push_back(std::move(job));
        }
        jobs.clear();
    };
    fail(incoming);
    fail(queued);
}

void HttpClient::Impl::run() {
    loadCurlOnce();
    CURLM* m = g_curlLoaded ? curl.multi_init() : nullptr;
    if (!m) {
        failEverything(g_curlLoaded ? "cannot start the web client" : g_curlError);
        return;
    }
    multi = m;
    while (!stop) {
        std::vector<JobPtr> starting;
        {
            std::lock_guard<std::mutex> lock(mutex);
            starting.swap(incoming);
        }
        for (auto& job : starting)
            if (!job->cancelled) begin(std::move(job));
        // The queue: one transfer at a time; one that fails to start makes room for the next.
        for (;;) {
            JobPtr next;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (activeQueued || queued.empty()) break;
                next = std::move(queued.front());
                queued.pop_front();
            }
            if (!next->cancelled) begin(std::move(next));
        }

        std::vector<CURL*> dropped;
        for (auto& [easy, t] : active)
            if (t->job->cancelled) dropped.push_back(easy);
        for (CURL* easy : dropped) discard(easy);

        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        bool finished = false;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            finish(*it->second, msg->data.result);
            JobPtr job = it->second->job;
            discard(msg->easy_handle);
            finished = true;
            if (!job->next.empty() && !job->cancelled) {
                followRedirect(std::move(job));
                continue;
            }
            handBack(std::move(job));
        }
        if (stop) break;
        if (finished) continue;  // the queue may start its next transfer now
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Abort whatever is still in flight.
    std::vector<CURL*> all;
    for (auto& [easy, t] : active) all.push_back(easy);
    for (CURL* easy : all) discard(easy);
}

HttpClient* HttpClient::getInstance() {
    if (!g_instance) {
        static std::once_flag once;
        // Also when the process ends before the worker has opened curl (which then adds
        // the hook that runs before curl's own).
        std::call_once(once, [] { std::atexit(&HttpClient::destroyInstance); });
        g_instance = new HttpClient();
    }
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = g_instance;
    g_instance = nullptr;
    delete c;
}

void HttpClient::setLibraryForTesting(const std::string& name) { g_curlLibrary = name; }

HttpClient::HttpClient() : _impl(std::make_shared<Impl>(this)) {}

HttpClient::~HttpClient() { _impl->shutdown(); }

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }

void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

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
    if (job->type != HttpRequest::Type::GET) {
        Impl::failUnstarted(*job, "unsupported request type");
        _impl->outstanding.push_back(job);
        _impl->handBack(job);
        _impl->arm(Director::getInstance());
        return;
    }
    _impl->submit(std::move(job));
}

int HttpClient::cancel(const std::string& tag) { return _impl->cancel(tag); }

void HttpClient::setTimeoutForConnect(int seconds) { _impl->connectTimeout = std::max(1, seconds); }
int HttpClient::getTimeoutForConnect() const { return _impl->connectTimeout; }
void HttpClient::setTimeoutForRead(int seconds) { _impl->totalTimeout = std::max(1, seconds); }
int HttpClient::getTimeoutForRead() const { return _impl->totalTimeout; }

}  // namespace eng
