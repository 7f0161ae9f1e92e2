// The real binary and the files it keeps beside its resources, as another local user or a
// careless tool may leave them: a cache folder planted in /tmp, odd lock files, input files
// at their size limit.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ReadFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::slurp;

namespace {

constexpr int kCannotSetUp = 77;  // the game never exits with it

struct Result {
    int code = -1;
    std::string output;
};

// A uid with no password entry, from `from` on: a second local user when the tests run as root.
uid_t spareUid(uid_t from) {
    for (uid_t u = from; u < from + 1000; ++u)
        if (!::getpwuid(u)) return u;
    return 0;
}

struct As {
    uid_t uid = 0;           // root stays: runs as the tests themselves
    std::string privateTmp;  // mounted on /tmp for this run alone
};

// The binary with `env` over an environment that names no home, config, data or cache folder.
Result run(const As& as, const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
           const std::string& cwd = "") {
    TempDir out;
    const std::string outFile = out / "output.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (!as.privateTmp.empty() &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount(as.privateTmp.c_str(), "/tmp", nullptr, MS_BIND, nullptr) != 0))
            ::_exit(kCannotSetUp);
        if (as.uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(as.uid, as.uid, as.uid) != 0 ||
                            ::setresuid(as.uid, as.uid, as.uid) != 0))
            ::_exit(kCannotSetUp);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR", "MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"})
            ::unsetenv(name);
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(kCannotSetUp);
        std::vector<char*> argv{const_cast<char*>(LA_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LA_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.output = slurp(outFile);
    return r;
}

void mkdirOwned(const std::string& path, uid_t uid, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(::chown(path.c_str(), uid, uid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Every name under `dir` with its kind, owner and mode: what a run must leave as it was.
std::string listing(const std::string& dir) {
    std::string out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        out += it->path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) +
               " " + std::to_string(st.st_size) + "\n";
    }
    return out;
}

}  // namespace

// With no usable home the cache used to be a fixed folder in /tmp, taken whoever made it. Now
// the player's own folder there is checked: one made by another user, one anybody may write
// to, or a link, is refused and nothing in it is read or written; with nothing in the way the
// game makes it for the player alone. Each run has a /tmp of its own.
TEST(SharedTmp, ACacheFolderThatIsNotThePlayersAloneIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two local users";
    // Each run mounts a /tmp of its own, which would hide a build that lies in /tmp.
    if (std::string(LA_BINARY).rfind("/tmp/", 0) == 0) GTEST_SKIP() << "the build is in /tmp";
    const uid_t player = spareUid(60000), stranger = spareUid(player + 1);
    ASSERT_NE(player, 0u);
    ASSERT_NE(stranger, 0u);
    TempDir dir;
    const std::string tmp = dir / "tmp";
    mkdirOwned(tmp, 0, 01777);
    mkdirOwned(tmp + "/data", player, 0700);
    std::ofstream(tmp + "/data/profile") << "keep\n";
    ASSERT_EQ(::chown((tmp + "/data/profile").c_str(), player, player), 0);
    const std::string name = "letter-atlas-cache-" + std::to_string(player);
    const std::string cache = tmp + "/" + name;
    const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", "/tmp/data"},
                                                    {"XDG_CONFIG_HOME", "/tmp/data/config"}};
    // Long enough for the resources to be reported unpacked and the menu to load its images.
    const std::vector<std::string> args = {"--headless", "--frames", "120"};

    // What another user leaves: the old fixed folder and the player's own name, each with a
    // stranger's resources, a log linked to the player's files and a FIFO among the pixels.
    auto plant = [&](const std::string& at) {
        mkdirOwned(at, stranger, 0755);
        mkdirOwned(at + "/evil", stranger, 0755);
        fs::create_directory_symlink("/tmp/" + fs::path(at).filename().string() + "/evil", at + "/Resources");
        fs::create_symlink("/tmp/data/profile", at + "/analytics.log");
        mkdirOwned(at + "/pixels", stranger, 0777);
        ASSERT_EQ(::mkfifo((at + "/pixels/0123456789abcdef.rgba").c_str(), 0666), 0);
    };
    plant(tmp + "/letter-atlas-cache");
    plant(cache);
    const std::string oldBefore = listing(tmp + "/letter-atlas-cache"), ownBefore = listing(cache);
    Result r = run({player, tmp}, args, env);
    if (r.code == kCannotSetUp) GTEST_SKIP() << "cannot make a private /tmp or switch users here";
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cache directory /tmp/" + name + " refused: it belongs to another user (uid " +
                            std::to_string(stranger) + "); running without a cache"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(listing(cache), ownBefore) << "nothing planted is touched";
    EXPECT_EQ(listing(tmp + "/letter-atlas-cache"), oldBefore);
    EXPECT_EQ(slurp(tmp + "/data/profile"), "keep\n");

    // The player's own folder, but open to everyone; or a link to a folder of the player's.
    fs::remove_all(cache);
    mkdirOwned(cache, player, 0777);
    r = run({player, tmp}, args, env);
    EXPECT_NE(r.output.find("cache directory /tmp/" + name + " refused: others may write to it"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_empty(cache));
    fs::remove_all(cache);
    mkdirOwned(tmp + "/data/elsewhere", player, 0700);
    fs::create_directory_symlink("/tmp/data/elsewhere", cache);
    r = run({player, tmp}, args, env);
    EXPECT_NE(r.output.find("cache directory /tmp/" + name + " refused: it is a symbolic link"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_empty(tmp + "/data/elsewhere"));

    // Nothing in the way: made for the player alone, and used.
    fs::remove(cache);
    r = run({player, tmp}, args, env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("refused"), std::string::npos) << r.output;
    struct stat st {};
    ASSERT_EQ(::lstat(cache.c_str(), &st), 0) << r.output;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, player);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(fs::read_symlink(cache + "/Resources"), fs::path(LA_RESOURCES));
    EXPECT_FALSE(fs::is_empty(cache + "/pixels")) << "decoded images are kept";
}

// A lock that cannot be taken says why, and a lock file left read-only still locks. Run as
// an unprivileged player (root ignores file modes).
TEST(DataLock, EveryLockFailureNamesItsOwnReason) {
    const bool root = ::geteuid() == 0;
    const uid_t player = root ? spareUid(60000) : ::geteuid();
    const uid_t stranger = root ? spareUid(player + 1) : 0;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> make;
        int code;
        std::string says;  // "" for a start that goes on
        bool needsSecondUser = false;
    };
    const std::string target = dir / "target";
    const Case cases[] = {
        {"a link", [&](const std::string& lock) { fs::create_symlink(target, lock); }, 1,
         "is a symbolic link, not a lock file; not following it"},
        {"a folder", [](const std::string& lock) { fs::create_directories(lock + "/x"); }, 1,
         "is a directory, not a lock file"},
        {"a FIFO",
         [&](const std::string& lock) {
             ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
             ASSERT_EQ(::chown(lock.c_str(), player, player), 0);
         },
         1, "is not a regular file"},
        {"read-only",
         [&](const std::string& lock) {
             std::ofstream(lock) << "";
             ASSERT_EQ(::chown(lock.c_str(), player, player), 0);
             ASSERT_EQ(::chmod(lock.c_str(), 0400), 0);
         },
         0, ""},
        {"another user's",
         [&](const std::string& lock) {
             std::ofstream(lock) << "";
             ASSERT_EQ(::chown(lock.c_str(), stranger, stranger), 0);
             ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
         },
         1, "no permission to open the lock file", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.needsSecondUser && !root) continue;
        const std::string data = dir / ("data" + std::to_string(++n));
        mkdirOwned(data, player, 0700);
        c.make(data + "/.letter-atlas.lock");
        Result r = run({root ? player : 0, ""}, {"--headless", "--frames", "3", "--data-dir", data},
                       {{"XDG_CONFIG_HOME", data + "/config"}});
        if (r.code == kCannotSetUp) GTEST_SKIP() << "cannot switch users here";
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.output;
        if (c.says.empty()) {
            EXPECT_EQ(r.output.find("cannot lock"), std::string::npos) << c.what << ": " << r.output;
        } else {
            EXPECT_NE(r.output.find("letter-atlas: cannot lock the data directory: "), std::string::npos)
                << c.what << ": " << r.output;
            EXPECT_NE(r.output.find(data + "/.letter-atlas.lock"), std::string::npos)
                << c.what << ": " << r.output;
            EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << ": " << r.output;
            EXPECT_EQ(r.output.find("another letter-atlas"), std::string::npos) << c.what << ": " << r.output;
        }
    }
    EXPECT_FALSE(fs::exists(target)) << "the link was not followed";
}

// Settings and replay files are read up to 4 MiB: a file of exactly that size is taken.
TEST(InputFiles, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsNot) {
    TempDir dir;
    constexpr std::size_t kLimit = 4u << 20;
    auto padded = [](const std::string& head, const std::string& tail, std::size_t size) {
        return head + std::string(size - head.size() - tail.size(), ' ') + tail;
    };
    struct Case {
        std::string option, head, tail;
    } cases[] = {{"--settings", "{", "}"}, {"--replay", "#", "\nwait 0.05\n"}};
    for (const Case& c : cases) {
        const std::string at = dir.write("at", padded(c.head, c.tail, kLimit));
        const std::string over = dir.write("over", padded(c.head, c.tail, kLimit + 1));
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir / "d", c.option};
        args.push_back(at);
        Result r = run({}, args, {{"XDG_CONFIG_HOME", dir / "config"}});
        EXPECT_EQ(r.code, 0) << c.option << ": " << r.output;
        args.back() = over;
        r = run({}, args, {{"XDG_CONFIG_HOME", dir / "config"}});
        EXPECT_EQ(r.code, 2) << c.option << ": " << r.output;
        EXPECT_NE(r.output.find(over), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("is larger than 4194304 bytes"), std::string::npos) << r.output;
    }
}

namespace {

bool isEmptyDir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec)) && fs::is_empty(path, ec);
}

}  // namespace

// The data folder passes the cache folder's checks: one that fails them ends the start with
// one line and exit status 1, and nothing in it or on the way is written. A relative HOME is
// no home (a folder of whoever owns the working directory).
TEST(DataFolder, AFolderThatIsNotThePlayersAloneIsNeverReadNorWritten) {
    const bool root = ::geteuid() == 0;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> make;  // the case's folder, made 0755
        std::vector<std::string> args;                    // "%" stands for the case's folder
        std::map<std::string, std::string> env;
        std::string says;
        bool needsRoot = false;
    };
    const uid_t stranger = root ? spareUid(62000) : 0;
    auto withStore = [](const std::string& data, mode_t mode) {
        mkdirOwned(data, ::geteuid(), mode);
        std::ofstream(data + "/store.json") << "{\"TotalCoin\": 7}";
    };
    const Case cases[] = {
        {"open to everyone",
         [&](const std::string& at) { withStore(at + "/data", 0777); },
         {"--data-dir", "%/data"},
         {},
         "letter-atlas: data directory %/data refused: others may write to it (chmod go-w to use it)\n"},
        {"group may write",
         [&](const std::string& at) { withStore(at + "/data", 0770); },
         {"--data-dir", "%/data"},
         {},
         "letter-atlas: data directory %/data refused: others may write to it (chmod go-w to use it)\n"},
        {"in a folder others may write to",
         [&](const std::string& at) {
             mkdirOwned(at + "/open", ::geteuid(), 0777);
             withStore(at + "/open/letter-atlas", 0700);
         },
         {},
         {{"XDG_DATA_HOME", "%/open"}},
         "letter-atlas: data directory %/open/letter-atlas refused: %/open on the way may be changed by "
         "others (it is writable by group or others)\n"},
        {"a link",
         [&](const std::string& at) {
             withStore(at + "/real", 0700);
             fs::create_directory_symlink(at + "/real", at + "/data");
         },
         {"--data-dir", "%/data"},
         {},
         "letter-atlas: data directory %/data refused: it is a symbolic link\n"},
        {"another user's",
         [&](const std::string& at) {
             withStore(at + "/data", 0700);
             ASSERT_EQ(::chown((at + "/data").c_str(), stranger, stranger), 0);
         },
         {"--data-dir", "%/data"},
         {},
         "letter-atlas: data directory %/data refused: it belongs to another user (uid " +
             std::to_string(stranger) + ")\n",
         true},
        {"a relative HOME",
         [&](const std::string& at) { withStore(at + "/relhome/.local/share/letter-atlas", 0777); },
         {},
         {{"HOME", "relhome"}},
         "letter-atlas: no data directory: set HOME or XDG_DATA_HOME to an absolute path, or pass "
         "--data-dir\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        const std::string at = dir / std::to_string(++n);
        mkdirOwned(at, ::geteuid(), 0755);
        c.make(at);
        auto fill = [&](std::string text) {
            for (auto k = text.find('%'); k != std::string::npos; k = text.find('%', k + at.size()))
                text.replace(k, 1, at);
            return text;
        };
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        for (const auto& a : c.args) args.push_back(fill(a));
        std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", dir / "config"},
                                                  {"XDG_CACHE_HOME", at + "/cache"}};
        for (const auto& [k, v] : c.env) env[k] = fill(v);
        const std::string before = listing(at);
        Result r = run({}, args, env, at);
        EXPECT_EQ(r.code, 1) << c.what << ": " << r.output;
        EXPECT_EQ(r.output, fill(c.says)) << c.what;
        EXPECT_EQ(listing(at), before) << c.what << ": nothing is made or written";
    }
}

// Only the checked cache folder is used, and only checked folders inside it: the decoded
// pixels, and the shader cache of the GL driver in the game's process (Mesa would read a
// planted one under XDG_CACHE_HOME). Without a cache folder the driver keeps none at all.
TEST(CacheFolder, PixelsAndShadersAreKeptOnlyInCheckedFolders) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const uid_t me = ::geteuid();
    struct Case {
        const char* what;
        mode_t xdgMode;      // XDG_CACHE_HOME itself
        std::string pixels;  // "open", "link" or "" (made by the game)
        std::string says;    // "%" stands for XDG_CACHE_HOME
        bool cacheUsed;
    };
    const Case cases[] = {
        {"pixels open to everyone", 0700, "open",
         "W [host] pixel cache %/letter-atlas/pixels refused: others may write to it", true},
        {"pixels a link", 0700, "link",
         "W [host] pixel cache %/letter-atlas/pixels refused: it is a symbolic link", true},
        {"XDG_CACHE_HOME open to everyone", 0777, "",
         "W [host] cache directory %/letter-atlas refused: % on the way may be changed by others", false},
        {"all checked", 0700, "", "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string at = dir / std::to_string(++n), xdg = at + "/xdg", cache = xdg + "/letter-atlas";
        mkdirOwned(at, me, 0755);
        mkdirOwned(xdg, me, c.xdgMode);
        mkdirOwned(cache, me, 0700);
        mkdirOwned(at + "/elsewhere", me, 0700);
        // Where Mesa keeps its shaders unless told otherwise: planted, for anyone to fill.
        mkdirOwned(xdg + "/mesa_shader_cache", me, 0777);
        if (c.pixels == "open") mkdirOwned(cache + "/pixels", me, 0777);
        if (c.pixels == "link") fs::create_directory_symlink(at + "/elsewhere", cache + "/pixels");
        Result r = run(
            {}, {"--headless", "--frames", "120"},
            {{"XDG_CONFIG_HOME", at + "/config"}, {"XDG_DATA_HOME", at + "/data"}, {"XDG_CACHE_HOME", xdg}});
        EXPECT_EQ(r.code, 0) << c.what << ": " << r.output;
        std::string says = c.says;
        for (auto k = says.find('%'); k != std::string::npos; k = says.find('%', k + xdg.size()))
            says.replace(k, 1, xdg);
        if (says.empty()) {
            EXPECT_EQ(r.output.find("refused"), std::string::npos) << c.what << ": " << r.output;
        } else {
            EXPECT_NE(r.output.find(says), std::string::npos) << c.what << ": " << r.output;
        }
        EXPECT_TRUE(isEmptyDir(xdg + "/mesa_shader_cache"))
            << c.what << ": the planted shader cache is not used";
        EXPECT_TRUE(isEmptyDir(at + "/elsewhere")) << c.what;
        if (c.pixels == "open") {
            EXPECT_TRUE(isEmptyDir(cache + "/pixels")) << c.what;
        }
        if (!c.cacheUsed) {
            EXPECT_TRUE(isEmptyDir(cache)) << c.what << ": a refused cache is left as it was";
            continue;
        }
        EXPECT_EQ(fs::read_symlink(cache + "/Resources"), fs::path(LA_RESOURCES))
            << c.what << ": " << r.output;
        if (c.pixels.empty()) {
            EXPECT_FALSE(isEmptyDir(cache + "/pixels")) << c.what;
        }
        // Mesa's cache, where the GL renderer is Mesa's, goes inside the checked folder.
        if (r.output.find("renderer opengl") != std::string::npos) {
            EXPECT_FALSE(isEmptyDir(cache + "/mesa_shader_cache")) << c.what << ": " << r.output;
        }
    }
}
