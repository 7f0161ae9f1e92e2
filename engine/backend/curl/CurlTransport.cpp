// The desktop's web transfers: libcurl's multi interface on the client's worker thread.
// libcurl is not linked: the worker opens it when the first request is sent.
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/HttpTransport.h"
#include "engine/services/HttpUrl.h"

namespace eng {

namespace {

constexpr long kMaxRedirects = 5;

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

class CurlTransport : public HttpTransport {
public:
    ~CurlTransport() override {
        if (CURLM* m = multi_.exchange(nullptr)) curl.multi_cleanup(m);
    }
    void run(HttpQueues& queues) override;
    // Before the multi handle exists the worker is not waiting yet; it reads the queues first.
    void wake() override {
        if (CURLM* m = multi_) curl.multi_wakeup(m);
    }

private:
    struct Transfer {
        HttpJobPtr job;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char errbuf[CURL_ERROR_SIZE] = {};
        bool overCap = false;
    };

    void begin(HttpJobPtr job);
    void finish(Transfer& t, CURLcode rc);
    void followRedirect(HttpJobPtr job);
    void discard(CURL* easy);
    static size_t onData(char* data, size_t size, size_t count, void* user);

    std::atomic<CURLM*> multi_{nullptr};  // created by the worker
    HttpQueues* queues_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
    HttpJob* activeQueued_ = nullptr;
};

size_t CurlTransport::onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& body = t->job->data;
    if (body.size() + n > HttpClient::kMaxResponseBytes) {
        t->overCap = true;
        return 0;  // curl fails the transfer
    }
    body.insert(body.end(), data, data + n);
    return n;
}

void CurlTransport::begin(HttpJobPtr job) {
    if (job->logUrl.empty()) job->logUrl = urlForLog(job->url);  // the first URL, also after redirects
    for (const auto& h : job->headers) {
        if (h.find_first_of("\r\n") != std::string::npos) {
            // A line break would smuggle extra headers or a second request.
            job->error = "header line contains a line break";
            queues_->handBack(std::move(job));
            return;
        }
    }
    auto t = std::make_unique<Transfer>();
    t->job = job;
    t->easy = curl.easy_init();
    if (!t->easy) {
        job->error = "cannot create a transfer";
        queues_->handBack(std::move(job));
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
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::kMaxResponseBytes));
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::onData);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (t->headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl.multi_add_handle(multi_, e) != CURLM_OK) {
        job->error = "cannot start the transfer";
        curl.slist_free_all(t->headers);
        curl.easy_cleanup(e);
        queues_->handBack(std::move(job));
        return;
    }
    if (!job->immediate) activeQueued_ = job.get();
    active_.emplace(e, std::move(t));
}

void CurlTransport::finish(Transfer& t, CURLcode rc) {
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
            job.error =
                "response body larger than " + std::to_string(HttpClient::kMaxResponseBytes) + " bytes";
        else
            job.error = t.errbuf[0] ? t.errbuf : curl.easy_strerror(rc);
    }
}

void CurlTransport::followRedirect(HttpJobPtr job) {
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

void CurlTransport::discard(CURL* easy) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    if (activeQueued_ == it->second->job.get()) activeQueued_ = nullptr;
    curl.multi_remove_handle(multi_, easy);
    curl.easy_cleanup(easy);
    curl.slist_free_all(it->second->headers);
    active_.erase(it);
}

void CurlTransport::run(HttpQueues& queues) {
    queues_ = &queues;
    loadCurlOnce();
    CURLM* m = g_curlLoaded ? curl.multi_init() : nullptr;
    if (!m) {
        queues.failEverything(g_curlLoaded ? "cannot start the web client" : g_curlError);
        return;
    }
    multi_ = m;
    while (!queues.stop) {
        for (auto& job : queues.takeImmediate())
            if (!job->cancelled) begin(std::move(job));
        // The queue: one transfer at a time; one that fails to start makes room for the next.
        while (!activeQueued_) {
            HttpJobPtr next = queues.takeQueued();
            if (!next) break;
            if (!next->cancelled) begin(std::move(next));
        }

        std::vector<CURL*> dropped;
        for (auto& [easy, t] : active_)
            if (t->job->cancelled) dropped.push_back(easy);
        for (CURL* easy : dropped) discard(easy);

        int running = 0;
        curl.multi_perform(multi_, &running);
        int left = 0;
        bool finished = false;
        while (CURLMsg* msg = curl.multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active_.find(msg->easy_handle);
            if (it == active_.end()) continue;
            finish(*it->second, msg->data.result);
            HttpJobPtr job = it->second->job;
            discard(msg->easy_handle);
            finished = true;
            if (!job->next.empty() && !job->cancelled) {
                followRedirect(std::move(job));
                continue;
            }
            queues.handBack(std::move(job));
        }
        if (queues.stop) break;
        if (finished) continue;  // the queue may start its next transfer now
        curl.multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Abort whatever is still in flight.
    std::vector<CURL*> all;
    for (auto& [easy, t] : active_) all.push_back(easy);
    for (CURL* easy : all) discard(easy);
}

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<CurlTransport>(); }

void setHttpTransportLibrary(const std::string& name) { g_curlLibrary = name; }

}  // namespace eng
