// The desktop's own folders: where they are by default, the checks a folder passes before the
// game trusts what it reads there, and the file table grown at start. The checks run as a
// real second user when the tests run as root (others' folders and links are made with chown);
// as anyone else the cases that need another owner are left out.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostMethods.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A name missing from the map gives a null pointer, as getenv does, while a name mapped to ""
// gives an empty string. The table below has rows of both kinds.
FolderEnv fakeEnv(std::map<std::string, std::string> vars, uid_t uid, std::string passwordHome) {
    FolderEnv env;
    // The lambda shares ownership of the map, so copies of env.get read one map, and the c_str()
    // pointers they hand out stay valid for as long as one copy lives.
    auto values = std::make_shared<std::map<std::string, std::string>>(std::move(vars));
    env.get = [values](const char* name) -> const char* {
        auto it = values->find(name);
        return it == values->end() ? nullptr : it->second.c_str();
    };
    env.uid = uid;
    env.passwordHome = [passwordHome] { return passwordHome; };
    return env;
}

}  // namespace

// Relative values count as unset (the XDG base directory rules, and a relative HOME the same).
TEST(DefaultFolders, FollowTheXdgRulesAndNeverARelativePath) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string passwordHome, cache, data;
    };
    // The rows walk down the cache folder's fallbacks: XDG_CACHE_HOME, HOME/.cache, the password
    // entry's home, XDG_RUNTIME_DIR, and last /tmp with the uid 4242 in the name. The data folder
    // has only the first two steps: without an absolute XDG_DATA_HOME or HOME it is "", even in
    // the row where the password home is /pw.
    const Case cases[] = {
        {{{"XDG_CACHE_HOME", "/xc"}, {"XDG_DATA_HOME", "/xd"}, {"HOME", "/h"}},
         "/pw",
         "/xc/letter-atlas",
         "/xd/letter-atlas"},
        {{{"XDG_CACHE_HOME", "xc"}, {"XDG_DATA_HOME", "xd"}, {"HOME", "/h"}},
         "/pw",
         "/h/.cache/letter-atlas",
         "/h/.local/share/letter-atlas"},
        {{{"XDG_CACHE_HOME", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "",
         "/h/.cache/letter-atlas",
         "/h/.local/share/letter-atlas"},
        {{{"HOME", "relhome"}}, "/pw", "/pw/.cache/letter-atlas", ""},
        {{{"HOME", "relhome"}, {"XDG_RUNTIME_DIR", "/run/user/4242"}}, "", "/run/user/4242/letter-atlas", ""},
        {{{"HOME", ""}, {"XDG_RUNTIME_DIR", "run"}}, "", "/tmp/letter-atlas-cache-4242", ""},
        {{}, "", "/tmp/letter-atlas-cache-4242", ""},
    };
    for (const Case& c : cases) {
        const FolderEnv env = fakeEnv(c.env, 4242, c.passwordHome);
        std::string what;
        for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
        EXPECT_EQ(defaultCacheDir(env), c.cache) << what;
        EXPECT_EQ(defaultDataDir(env), c.data) << what;
    }
}

namespace {

// A uid without an account can still own files and run a process, so nobody's real files come into
// play. 0 means that all 1000 were taken; as that is also root's uid, the caller must refuse it.
uid_t spareUid(uid_t from) {
    for (uid_t u = from; u < from + 1000; ++u)
        if (!::getpwuid(u)) return u;
    return 0;
}

// When the child gives no answer, ok is false as well, so a test that expects a refusal has to
// look at why too.
struct Verdict {
    bool ok = false;
    std::string why;
};

// makePrivateDir as `player` sees it, in a process of its own.
Verdict checkAs(uid_t player, const std::string& path) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, "no pipe"};
    // Giving up root with setresuid cannot be undone, and the parent needs root to set up the next
    // case, so the check runs in a child.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The group ids change first: once the user id is the player's, the process no longer has
        // the right to change them. When the tests run as the player already, nothing needs
        // changing.
        if (player != ::geteuid() &&
            (::setresgid(player, player, player) != 0 || ::setresuid(player, player, player) != 0))
            ::_exit(3);
        std::string why;
        // The leading digit keeps the message from being empty even when why is. "0it is a
        // symbolic link" comes back as false with the text after the digit.
        const std::string out = (makePrivateDir(path, why) ? "1" : "0") + why;
        // _exit leaves without running the exit handlers or flushing the output buffers that the
        // child copied from the test process.
        ssize_t n = ::write(pipeFds[1], out.data(), out.size());
        ::_exit(n == ssize_t(out.size()) ? 0 : 4);
    }
    ::close(pipeFds[1]);
    std::string got;
    char buf[512];
    // read returns 0 only when no write end is open, so the parent must have closed its own copy
    // above or this loop would not end. Reading before waitpid also keeps a long message from
    // blocking the child on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child exits with 3 when it could not become the player and with 4 when the write fell
    // short. The status printed is the raw one from waitpid, so exit code 3 shows as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty())
        return {false, "the check did not run (status " + std::to_string(status) + ")"};
    return {got[0] == '1', got.substr(1)};
}

}  // namespace

// Every step from the root: the folder itself the player's alone, and each folder and link on
// the way one that only root or the player can change (a folder others may write to only when
// sticky, as /tmp). Nothing is made beyond a step that fails.
TEST(FolderChecks, EveryStepFromTheRootIsThePlayersOrRootsAlone) {
    const bool root = ::geteuid() == 0;
    const uid_t player = root ? spareUid(61000) : ::geteuid();
    // The search starts one past the player's uid, so the two always differ. Without root the 0 is
    // only a filler: the cases that have a stranger in them are skipped then.
    const uid_t stranger = root ? spareUid(player + 1) : 0;
    ASSERT_TRUE(!root || (player != 0 && stranger != 0));
    TempDir dir;
    // With 0755 the player's process can pass through this folder, yet nobody but its owner can
    // write to it, so it does not itself cause a refusal.
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    enum Who { Player, Stranger, Root };
    auto uidOf = [&](Who w) { return w == Player ? player : w == Stranger ? stranger : 0; };
    // Each item as (relative name, owner, mode), or a link with its target.
    struct Item {
        std::string name;
        Who owner = Player;
        mode_t mode = 0700;
        std::string linkTo = "";  // a symbolic link when set
        bool file = false;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::string check;         // relative to the case's folder
        // Looked for as a part of why, not compared with the whole of it.
        std::string refusal;       // "" when accepted; "%" stands for the case's folder
        std::string notMade = "";  // must not exist afterwards
    };
    const std::string s = std::to_string(stranger);
    // Items are made in the order listed, so a folder comes before what lies in it. A link's
    // target is relative to the folder that holds the link: "../real" in home/cache is the case's
    // own real. The player's link is refused as the last step but followed on the way, and then
    // the folders leading to its target are checked as well, which is why ../open/real fails on
    // open.
    const std::vector<Case> cases = {
        {"missing parts are made for the player", {{"home"}}, "home/.cache/letter-atlas", ""},
        {"an existing folder of the player's", {{"home"}, {"home/c", Player, 0700}}, "home/c", ""},
        {"read by others, written by none", {{"home", Player, 0755}, {"home/c", Player, 0755}}, "home/c", ""},
        {"group may write", {{"home"}, {"home/c", Player, 0770}}, "home/c", "others may write to it"},
        {"others may write", {{"home"}, {"home/c", Player, 0707}}, "home/c", "others may write to it"},
        {"another user's",
         {{"home"}, {"home/c", Stranger, 0700}},
         "home/c",
         "it belongs to another user (uid " + s + ")"},
        {"root's, for a player who is not root",
         {{"home"}, {"home/c", Root, 0700}},
         "home/c",
         "it belongs to another user (uid 0)"},
        {"the folder itself a link of the player's",
         {{"home"}, {"real", Player, 0700}, {"home/c", Player, 0, "../real"}},
         "home/c",
         "it is a symbolic link"},
        {"the folder itself a file",
         {{"home"}, {"home/c", Player, 0600, "", true}},
         "home/c",
         "it is not a directory"},
        {"a folder on the way that others may write to",
         {{"open", Player, 0777}, {"open/c", Player, 0700}},
         "open/c",
         "%/open on the way may be changed by others"},
        {"a folder on the way that its group may write to",
         {{"open", Player, 0775}, {"open/c", Player, 0700}},
         "open/c",
         "%/open on the way may be changed by others"},
        {"nothing is made past an open folder",
         {{"open", Player, 0777}},
         "open/x/c",
         "%/open on the way may be changed by others",
         "open/x"},
        {"a sticky folder of root's on the way, as /tmp",
         {{"tmp", Root, 01777}, {"tmp/c", Player, 0700}},
         "tmp/c",
         ""},
        {"a sticky folder of another user's on the way",
         {{"tmp", Stranger, 01777}, {"tmp/c", Player, 0700}},
         "tmp/c",
         "%/tmp on the way belongs to another user (uid " + s + ")"},
        {"another user's folder on the way",
         {{"theirs", Stranger, 0755}, {"theirs/c", Player, 0700}},
         "theirs/c",
         "%/theirs on the way belongs to another user (uid " + s + ")"},
        {"a link of the player's on the way is followed",
         {{"home"}, {"real", Player, 0700}, {"home/cache", Player, 0, "../real"}},
         "home/cache/letter-atlas",
         ""},
        {"a link of root's on the way is followed",
         {{"home"}, {"real", Player, 0700}, {"home/cache", Root, 0, "../real"}},
         "home/cache/letter-atlas",
         ""},
        {"a link of another user's on the way, in a sticky folder",
         {{"tmp", Root, 01777}, {"real", Player, 0700}, {"tmp/cache", Stranger, 0, "../real"}},
         "tmp/cache/letter-atlas",
         "%/tmp/cache on the way is a link of another user (uid " + s + ")",
         "real/letter-atlas"},
        {"a link on the way into an open folder",
         {{"home"},
          {"open", Player, 0777},
          {"open/real", Player, 0700},
          {"home/cache", Player, 0, "../open/real"}},
         "home/cache/letter-atlas",
         "%/open on the way may be changed by others",
         "open/real/letter-atlas"},
        {"a file on the way",
         {{"home"}, {"home/f", Player, 0600, "", true}},
         "home/f/c",
         "%/home/f on the way is not a directory"},
    };
    int n = 0, left = 0;
    for (const Case& c : cases) {
        bool needsRoot = false;
        // One item with another owner is enough, since only root can give a file away.
        for (const Item& i : c.items) needsRoot |= i.owner != Player;
        if (needsRoot && !root) {
            ++left;
            continue;
        }
        // Each case that runs gets a numbered folder of its own, so names such as home and tmp can
        // be used again from case to case.
        const std::string at = dir / std::to_string(++n);
        ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
        // The case's folder is the player's and closed to writing by others, so the verdict
        // depends on the items alone.
        ASSERT_EQ(::chown(at.c_str(), player, player), 0);
        for (const Item& i : c.items) {
            const std::string p = at + "/" + i.name;
            if (!i.linkTo.empty())
                fs::create_symlink(i.linkTo, p);
            else if (i.file)
                std::ofstream(p) << "x";
            else
                fs::create_directory(p);
            // lchown changes the link itself. chown would follow it, and the stranger's tmp/cache
            // would hand real over to the stranger.
            ASSERT_EQ(::lchown(p.c_str(), uidOf(i.owner), uidOf(i.owner)), 0) << c.what;
            if (i.linkTo.empty()) {
                // The mode is set explicitly because the umask would take bits away from a new
                // folder, such as the write bits of 0777. Links are passed over, as chmod would
                // put their 0 on the target.
                ASSERT_EQ(::chmod(p.c_str(), i.mode), 0) << c.what;
            }
        }
        const Verdict v = checkAs(player, at + "/" + c.check);
        std::string refusal = c.refusal;
        // Only the first % is replaced, and no refusal in the table has more. In the third case to
        // run, "%/open" becomes that case's folder "3" followed by "/open".
        if (auto k = refusal.find('%'); k != std::string::npos) refusal.replace(k, 1, at);
        if (refusal.empty()) {
            EXPECT_TRUE(v.ok) << c.what << ": " << v.why;
            struct stat st {};
            ASSERT_EQ(::stat((at + "/" + c.check).c_str(), &st), 0) << c.what;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
            // The player as owner shows that the missing parts were made under the player's uid
            // and not by root.
            EXPECT_EQ(st.st_uid, player) << c.what;
        } else {
            EXPECT_FALSE(v.ok) << c.what;
            // The text must match too, or a refusal for the wrong reason, or a child that never
            // ran the check, would pass.
            EXPECT_NE(v.why.find(refusal), std::string::npos) << c.what << ": " << v.why;
        }
        if (!c.notMade.empty()) {
            // symlink_status looks at the entry itself, so even a dangling link left here would
            // count as made.
            EXPECT_FALSE(fs::exists(fs::symlink_status(at + "/" + c.notMade))) << c.what << ": " << c.notMade;
        }
    }
    Verdict relative = checkAs(player, "relative/c");
    EXPECT_FALSE(relative.ok);
    EXPECT_EQ(relative.why, "not an absolute path");
    if (left) std::printf("%d cases need a second user (root) and were left out\n", left);
}

namespace {

int fileTableSize() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FDSize:", 0) == 0) return std::stoi(line.substr(7));
    return -1;
}

}  // namespace

// The table is grown to hold descriptors 0 to 1023 (to the limit if it is lower), and no
// further: a table grown one entry too far doubles, one entry short stays where it was.
TEST(FileTable, GrowsToItsSizeForTheRunUnderAnyLimit) {
    struct rlimit lim {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
    int tried = 0;
    // 1024 is the full size itself, 4096 shows that a higher limit does not grow the table
    // further, and 600 shows that a lower limit is obeyed.
    for (rlim_t soft : {rlim_t(1024), rlim_t(4096), rlim_t(600)}) {
        // A soft limit above the hard one would be refused by setrlimit.
        if (soft > lim.rlim_max) continue;
        ++tried;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The limit and the grown table last as long as the process, so each limit is tried in a
        // new child and the test process keeps its own.
        pid_t pid = ::fork();
        if (pid == 0) {
            struct rlimit l = lim;
            l.rlim_cur = soft;
            if (::setrlimit(RLIMIT_NOFILE, &l) != 0) ::_exit(3);
            const int before = fileTableSize();
            reserveFileTable();
            const int sizes[2] = {before, fileTableSize()};
            ::_exit(::write(pipeFds[1], sizes, sizeof sizes) == sizeof sizes ? 0 : 4);
        }
        ::close(pipeFds[1]);
        int sizes[2] = {-1, -1};
        // The two ints are far below the size up to which a pipe write stays in one piece, so one
        // read gets both. A child that left early gives 0 bytes, and got is false.
        const bool got = ::read(pipeFds[0], sizes, sizeof sizes) == ssize_t(sizeof sizes);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << soft;
        const int want = int(std::min<rlim_t>(soft, 1024));
        if (sizes[0] >= want) continue;  // already as large: nothing to see
        EXPECT_GE(sizes[1], want) << "limit " << soft;
        // For limits 1024 and 4096 want is 1024, and a table grown one entry too far would be
        // 2048, which fails here. For 600 the kernel rounds up to 1024, which lies within 600 to
        // 1199.
        EXPECT_LT(sizes[1], 2 * want) << "limit " << soft;
    }
    // Without this, a run in which every limit was passed over would count as a success that
    // checked nothing.
    if (!tried) GTEST_SKIP() << "the hard limit allows none of the limits tried";
}
