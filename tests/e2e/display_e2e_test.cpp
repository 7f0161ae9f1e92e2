// The real binary on a real X server (Xvfb, when installed): every start opens its window.
#include <gtest/gtest.h>
#include <signal.h>

#include "ProgramRun.h"

namespace {

// An X server of the test's own, which logs each client's connection with the client's pid.
class Xserver {
public:
    Xserver() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(fds[0]);
            int log = ::open(_log.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, 1);
            ::dup2(log, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", "-audit", "2", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~Xserver() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    // Connections the process made.
    int connections(pid_t pid) const {
        const std::string log = slurp(_log.path), mark = "connected from local host ( uid=";
        const std::string who = " pid=" + std::to_string(pid) + " )";
        int n = 0;
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            const std::size_t end = log.find('\n', at);
            if (log.substr(at, end - at).find(who) != std::string::npos) ++n;
        }
        return n;
    }
    std::string display;  // "" when no server could start

private:
    struct LogFile {
        TempDir dir;
        std::string path = dir / "xvfb.log";
    } _log;
    pid_t _pid = -1;
};

struct Start {
    int code = -1;
    std::string output;
    pid_t pid = 0;
};

Start start(const std::string& display, const std::vector<std::string>& extra) {
    TempDir home;
    const std::string outFile = home / "output.txt";
    Start s;
    s.pid = ::fork();
    if (s.pid == 0) {
        int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        std::vector<std::string> args = {LA_BINARY, "--frames", "3", "--data-dir", home / "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(LA_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    s.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    s.output = slurp(outFile);
    return s;
}

}  // namespace

// A start without --window sizes its window to the screen (3:4, as large as fits 1280x1024)
// with the video it opens the window with: started twice, SDL could settle on its invisible
// driver the second time and the start failed. It connects to the X server as often as a
// start with a size of its own does, and every start opens its window.
TEST(Display, EveryStartOpensItsWindowSizedToTheScreenWithOneVideoStart) {
    Xserver x;
    if (x.display.empty()) GTEST_SKIP() << "no Xvfb here";
    const Start sized = start(x.display, {"--window", "600x800"});
    ASSERT_EQ(sized.code, 0) << sized.output;
    EXPECT_NE(sized.output.find("view 600x800 px"), std::string::npos) << sized.output;
    const int perStart = x.connections(sized.pid);
    ASSERT_GT(perStart, 0) << "the server logs no connections";
    for (int i = 0; i < 5; ++i) {
        const Start fitted = start(x.display, {});
        ASSERT_EQ(fitted.code, 0) << "start " << i << ": " << fitted.output;
        EXPECT_NE(fitted.output.find("view 705x940 px"), std::string::npos) << fitted.output;
        EXPECT_NE(fitted.output.find("video x11"), std::string::npos) << fitted.output;
        EXPECT_EQ(x.connections(fitted.pid), perStart) << "start " << i << ": video started more than once";
    }
}
