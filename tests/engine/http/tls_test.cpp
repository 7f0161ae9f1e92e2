// TLS certificates are checked: a server whose certificate no authority signed gets no
// request through, so a game on a hostile network never sends its API key to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/services/HttpClient.h"
#include "tests/support/TempDir.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

// Runs a program (no shell) and waits for it.
int runProgram(std::vector<std::string> args) {
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// openssl s_server with a self-signed certificate, on a port the system picks; the
// port is read from its "ACCEPT host:port" line, so the test waits for it, not a time.
class SelfSignedServer {
public:
    explicit SelfSignedServer(const TempDir& dir) {
        const std::string key = dir / "key.pem", cert = dir / "cert.pem";
        if (runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                        cert, "-subj", "/CN=127.0.0.1", "-days", "2"}) != 0)
            return;
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::freopen("/dev/null", "w", stderr);
            execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert.c_str(), "-key",
                   key.c_str(), "-www", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256];
        while (f && std::fgets(line, sizeof line, f)) {
            int port = 0;
            if (std::sscanf(line, "ACCEPT 127.0.0.1:%d", &port) == 1) {
                _port = port;
                break;
            }
        }
        _out = f;
    }
    ~SelfSignedServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        if (_out) std::fclose(_out);
    }
    int port() const { return _port; }

private:
    pid_t _pid = -1;
    int _port = 0;
    FILE* _out = nullptr;
};

}  // namespace

TEST(Tls, SelfSignedCertificateIsRefused) {
    HeadlessDriver driver;
    TempDir dir;
    SelfSignedServer server(dir);
    ASSERT_GT(server.port(), 0) << "openssl s_server did not start (scripts/setup installs openssl)";
    struct Outcome {
        bool called = false, ok = false;
        std::string error;
    };
    auto out = std::make_shared<Outcome>();
    auto r = RefPtr<HttpRequest>::adopt(new HttpRequest());
    r->setUrl("https://127.0.0.1:" + std::to_string(server.port()) + "/");
    r->setRequestType(HttpRequest::Type::GET);
    r->setHeaders({"api_key:0123456789abcdef"});
    r->setResponseCallback([out](HttpClient*, HttpResponse* resp) {
        out->called = true;
        out->ok = resp->isSucceed();
        out->error = resp->getErrorBuffer();
    });
    HttpClient::getInstance()->send(r.get());
    r.reset();  // the client keeps it alive
    auto end = std::chrono::steady_clock::now() + 20s;
    while (!out->called && std::chrono::steady_clock::now() < end) {
        driver.step();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(out->called);
    EXPECT_FALSE(out->ok);
    EXPECT_NE(out->error.find("certificate"), std::string::npos) << out->error;
    HttpClient::destroyInstance();
}
