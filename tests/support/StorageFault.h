#pragma once
// Makes the next saves fail the way a device does, while alive:
// - FullDisk: files may not grow past `room` bytes (RLIMIT_FSIZE, as ENOSPC would
//   stop a write midway; SIGXFSZ is ignored so the write itself fails with EFBIG);
// - ReadOnlyDir: nothing can be made, renamed or removed in the data directory, as in a
//   read-only one (mode 0555; root ignores modes, so for root the folder is made
//   immutable, which binds root too). The lock file is made beforehand: a program
//   started inside the fault still starts, as on a directory that turned read-only.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class StorageFault {
public:
    enum Kind { FullDisk, ReadOnlyDir };
    StorageFault(Kind kind, const std::string& dataDir, rlim_t room = 8) : _kind(kind), _dir(dataDir) {
        if (kind == FullDisk) {
            _oldSignal = ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &_old);
            rlimit tight = _old;
            tight.rlim_cur = room;
            ::setrlimit(RLIMIT_FSIZE, &tight);
        } else {
            std::ofstream(_dir + "/.letter-atlas.lock", std::ios::app);
            struct stat st {};
            ::stat(_dir.c_str(), &st);
            _oldMode = st.st_mode & 07777;
            ::chmod(_dir.c_str(), 0555);
            if (::geteuid() == 0) setImmutable(true);
        }
    }
    ~StorageFault() {
        if (_kind == FullDisk) {
            ::setrlimit(RLIMIT_FSIZE, &_old);
            ::signal(SIGXFSZ, _oldSignal);
        } else {
            if (::geteuid() == 0) setImmutable(false);
            ::chmod(_dir.c_str(), _oldMode);
        }
    }
    StorageFault(const StorageFault&) = delete;
    StorageFault& operator=(const StorageFault&) = delete;
    static const char* name(Kind k) { return k == FullDisk ? "full disk" : "read-only directory"; }

private:
    void setImmutable(bool on) {
        const int fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    Kind _kind;
    std::string _dir;
    rlimit _old{};
    sighandler_t _oldSignal = SIG_DFL;
    mode_t _oldMode = 0700;
};
