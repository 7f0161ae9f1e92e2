#pragma once
// The answer to one HttpRequest, handed to its callback on the main thread.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/HttpRequest.h"

namespace eng {

class HttpResponse : public Ref {
public:
    // Keeps the request alive as long as the response lives.
    explicit HttpResponse(HttpRequest* request) : _request(request) {}

    HttpRequest* getHttpRequest() const { return _request.get(); }
    // True only for a completed transfer with an HTTP status 2xx.
    bool isSucceed() const { return _succeed; }
    // The HTTP status of the final answer; -1 when the transfer itself failed
    // (refused, DNS, time-out, TLS, bad URL or header, body over the size cap, aborted).
    long getResponseCode() const { return _code; }
    // The body as received (also for 4xx/5xx); empty after a transfer failure.
    std::vector<char>* getResponseData() { return &_data; }
    // curl's error text for a transfer failure; empty otherwise.
    const char* getErrorBuffer() const { return _error.c_str(); }

    void setSucceed(bool ok) { _succeed = ok; }
    void setResponseCode(long code) { _code = code; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setErrorBuffer(std::string error) { _error = std::move(error); }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed = false;
    long _code = -1;
    std::vector<char> _data;
    std::string _error;
};

}  // namespace eng
