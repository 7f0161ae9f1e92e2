#pragma once
// One HTTP request for HttpClient. Main thread only, like every Ref.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, UNKNOWN };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    // Either `new HttpRequest()` (caller releases after send) or create() (autoreleased).
    HttpRequest() = default;
    static HttpRequest* create() {
        return eng::createWithInit<HttpRequest>([](HttpRequest&) { return true; });
    }

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // "Name: value" lines, sent exactly as given. Values are never logged.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(Callback cb) { _callback = std::move(cb); }
    const Callback& getResponseCallback() const { return _callback; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    Type _type = Type::GET;
    std::string _url;
    std::vector<std::string> _headers;
    std::string _tag;
    Callback _callback;
    void* _userData = nullptr;
};

}  // namespace eng
