#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that a test starts
// and stops. Each connection gets one answer from the handler; paths can be held back
// until released, so a test decides when an answer leaves without sleeping, and a
// reply can carry a delay (a slow server) and extra header lines (redirects).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

struct Reply {
    Reply(int s = 200, std::string b = {}, std::chrono::milliseconds d = {}, std::vector<std::string> h = {})
        : status(s), body(std::move(b)), delay(d), headers(std::move(h)) {}
    int status;
    std::string body;
    std::chrono::milliseconds delay;
    std::vector<std::string> headers;
};

struct Received {
    std::string requestLine;
    std::string path;
    std::vector<std::string> headers;
};

class Server {
public:
    using Handler = std::function<Reply(const std::string& path)>;

    explicit Server(Handler handler) : _handler(std::move(handler)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(_listen, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { acceptLoop(); });
    }

    ~Server() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _cv.notify_all();
        _acceptor.join();
        for (auto& t : _connections) t.join();
        ::close(_listen);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string url(const std::string& path) const { return base() + path; }

    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    bool wasAsked(const std::string& path) const {
        for (const auto& r : received())
            if (r.path == path) return true;
        return false;
    }
    // Whether a client has read a whole answer for this path and hung up.
    bool answerTaken(const std::string& path) const {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::find(_taken.begin(), _taken.end(), path) != _taken.end();
    }

    // Answers for this path wait until release (or the server stops).
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _held.insert(path);
    }
    void release(const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _held.erase(path);
        }
        _cv.notify_all();
    }

private:
    void acceptLoop() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            _connections.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    // Until the socket is ready or the server stops. A client slowed down by a busy machine
    // is waited for as long as it takes; only the end of the test ends the wait.
    bool ready(int fd, short events) const {
        while (!_stop) {
            pollfd p{fd, events, 0};
            int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
        return false;
    }

    void serve(int fd) {
        std::string in;
        char buf[4096];
        while (in.find("\r\n\r\n") == std::string::npos && in.size() < 65536) {
            if (!ready(fd, POLLIN)) return;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
        }
        Received r;
        size_t pos = 0;
        for (size_t eol; (eol = in.find("\r\n", pos)) != std::string::npos && eol != pos; pos = eol + 2) {
            std::string line = in.substr(pos, eol - pos);
            if (r.requestLine.empty())
                r.requestLine = line;
            else
                r.headers.push_back(line);
        }
        r.path = r.requestLine.substr(r.requestLine.find(' ') + 1);
        r.path = r.path.substr(0, r.path.find(' '));
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _received.push_back(r);
            _cv.wait(lock, [&] { return _stop.load() || !_held.count(r.path); });
            if (_stop) return;
        }
        Reply reply = _handler(r.path);
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_cv.wait_for(lock, reply.delay, [this] { return _stop.load(); })) return;
        }
        // A reply with the header "Transfer-Encoding: chunked" goes out in chunks, its
        // length told nowhere in advance.
        const bool chunked = std::find(reply.headers.begin(), reply.headers.end(),
                                       "Transfer-Encoding: chunked") != reply.headers.end();
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
        if (!chunked) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const auto& h : reply.headers) out += h + "\r\n";
        out += "\r\n";
        if (chunked) {
            constexpr size_t kChunk = 64 * 1024;
            char size[32];
            for (size_t at = 0; at < reply.body.size(); at += kChunk) {
                const size_t n = std::min(kChunk, reply.body.size() - at);
                std::snprintf(size, sizeof size, "%zx\r\n", n);
                out += size + reply.body.substr(at, n) + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            out += reply.body;
        }
        for (size_t sent = 0; sent < out.size();) {
            if (!ready(fd, POLLOUT)) return;
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
        // The client hangs up once it has read the whole answer (Connection: close).
        while (ready(fd, POLLIN)) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) continue;
            if (n == 0) {
                std::lock_guard<std::mutex> lock(_mutex);
                _taken.push_back(r.path);
            }
            return;
        }
    }

    Handler _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};  // set under _mutex so the waits see it
    mutable std::mutex _mutex;
    std::condition_variable _cv;
    std::set<std::string> _held;
    std::thread _acceptor;
    std::vector<std::thread> _connections;  // acceptor thread only until joined
    std::vector<Received> _received;
    std::vector<std::string> _taken;
};

// A port nothing listens on: bound, then closed.
inline int deadPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace testhttp
