#pragma once
// HTTP. The client keeps the queues and the main-thread side; its transfers run on one
// worker thread through a transport (services/HttpTransport.h): on the desktop libcurl's
// multi interface (backend/curl), which is not linked: the worker opens it when the first
// request is sent. When it cannot be loaded, every request fails with an error naming it,
// as if no server answered. In the browser, backend/web implements this class on fetch.
// Every callback runs on the main thread, posted through Director::postToMainThread.
// All calls are main-thread only.
//
// send() queues: queued requests go out one at a time, in order. sendImmediate()
// starts at once, in parallel with the queue and with other immediate requests.
// The client retains each request until its callback has run (or it is cancelled
// or dropped at destroyInstance()), so callers may release theirs right after sending.
//
// Only http and https are allowed, also on redirects; TLS is verified; bodies
// above kMaxResponseBytes fail; every transfer has a connect and a total time-out.
// Log lines carry the method, the URL without query or credentials, the status and
// the error text, never header values.
//
// A callback whose owner may be gone: cancel(tag) before the owner dies, or capture
// a liveness flag in the callback.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace eng {

class HttpClient {
public:
    static constexpr std::size_t kMaxResponseBytes = 4 * 1024 * 1024;

    static HttpClient* getInstance();
    // Aborts transfers in flight, drops queued ones, joins the worker; no callback
    // runs afterwards. Also run at process exit. Safe without a Director.
    static void destroyInstance();
    // Tests only: the library to open instead of libcurl.so.4; before the first getInstance().
    static void setLibraryForTesting(const std::string& name);

    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);
    // Drops every request with this tag, wherever it is (queued, in flight, answered
    // but not yet delivered): its callback never runs. Returns how many were dropped.
    int cancel(const std::string& tag);

    // Total time for the whole transfer, in seconds; values below 1 become 1 so nothing
    // waits forever. Applies to later sends.
    void setTimeoutForRead(int seconds);

    struct Impl;

private:
    HttpClient();
    ~HttpClient();
    void enqueue(HttpRequest* request, bool immediate);

    std::shared_ptr<Impl> _impl;
};

}  // namespace eng
