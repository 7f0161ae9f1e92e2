#pragma once
// Makes the next saves fail the way a device does, while alive:
// - FullDisk: files may not grow past `room` bytes (RLIMIT_FSIZE, as ENOSPC would
//   stop a write midway; SIGXFSZ is ignored so the write itself fails with EFBIG);
// - ReadOnlyDir: the store's temporary file cannot be created, as in a read-only
//   data directory (the tests run as root, which ignores modes, so a folder takes
//   the temporary file's name instead).
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

class StorageFault {
public:
    enum Kind { FullDisk, ReadOnlyDir };
    StorageFault(Kind kind, const std::string& dataDir, rlim_t room = 8) : _kind(kind) {
        if (kind == FullDisk) {
            _oldSignal = ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &_old);
            rlimit tight = _old;
            tight.rlim_cur = room;
            ::setrlimit(RLIMIT_FSIZE, &tight);
        } else {
            _blocker = dataDir + "/store.json.tmp";
            std::filesystem::create_directories(_blocker + "/x");
        }
    }
    ~StorageFault() {
        if (_kind == FullDisk) {
            ::setrlimit(RLIMIT_FSIZE, &_old);
            ::signal(SIGXFSZ, _oldSignal);
        } else {
            std::error_code ec;
            std::filesystem::remove_all(_blocker, ec);
        }
    }
    StorageFault(const StorageFault&) = delete;
    StorageFault& operator=(const StorageFault&) = delete;
    static const char* name(Kind k) { return k == FullDisk ? "full disk" : "read-only directory"; }

private:
    Kind _kind;
    rlimit _old{};
    sighandler_t _oldSignal = SIG_DFL;
    std::string _blocker;
};
