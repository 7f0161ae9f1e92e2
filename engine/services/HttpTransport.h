#pragma once
// Between HttpClient (the interface, its queues and the main-thread side) and the worker
// that carries transfers out (backend/curl on the desktop). Not for callers of the client.
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/HttpRequest.h"

namespace eng {

// One request's journey. The request (held until its answer or a cancel lets it go) and
// `tag` belong to the main thread; the snapshot is read by the worker; the result is
// written by the worker before the job is handed back under the queues' mutex.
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
    // Redirects are followed by the transport, never by its library, which would send
    // every custom header (an API key) to whichever host the Location names.
    int redirects = 0;
    std::string next;  // a redirect to follow, set when the answer is one

    void dropRequest() { request.reset(); }
};

using HttpJobPtr = std::shared_ptr<HttpJob>;

// What the client shares with its worker, under `mutex`: the main thread fills the
// queues, the worker takes from them and hands every job back, answered or failed.
struct HttpQueues {
    std::mutex mutex;
    std::deque<HttpJobPtr> queued;     // send(): one at a time, in order
    std::vector<HttpJobPtr> incoming;  // sendImmediate(): at once
    std::vector<HttpJobPtr> done;
    std::atomic<bool> stop{false};
    // Set when the worker cannot send at all: every request fails at once with `failure`.
    bool broken = false;
    std::string failure;

    std::vector<HttpJobPtr> takeImmediate();
    HttpJobPtr takeQueued();  // the next queued job, or none
    void handBack(HttpJobPtr job);
    void failEverything(const std::string& why);
    static void failUnstarted(HttpJob& job, const std::string& why);
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // The worker thread's whole life: runs the queues' jobs until `stop`, then aborts
    // whatever is still in flight.
    virtual void run(HttpQueues& queues) = 0;
    // Main thread: cuts the worker's wait short (a new job, a cancel, the stop).
    virtual void wake() = 0;
};

// The desktop's transport (backend/curl). Created on the main thread before its worker.
std::unique_ptr<HttpTransport> makeHttpTransport();
// Tests only: the library the transport opens instead of its usual one.
void setHttpTransportLibrary(const std::string& name);

}  // namespace eng
