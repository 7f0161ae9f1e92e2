// Image files as their headers tell them: only a PNG or a JPEG small enough for a texture
// is decoded, by the decoder its header names.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/nodes/PixelCache.h"
#include "engine/nodes/Texture2D.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

// A JPEG may put its comments and EXIF blocks before the frame size: this many segments
// are stepped over (each up to 64 KB), far more than any camera or editor writes.
constexpr int kMaxJpegMarkers = 4096;

bool readAt(int fd, off_t at, unsigned char* b, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
        const ssize_t r = ::pread(fd, b + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

std::size_t be16(const unsigned char* b) { return std::size_t(b[0]) << 8 | b[1]; }
std::size_t be32(const unsigned char* b) { return be16(b) << 16 | be16(b + 2); }

// A JPEG's frame size, from its SOF marker: the segments before it (comments, EXIF blocks
// of any length) are stepped over by their lengths, never read.
bool jpegSize(int fd, off_t fileSize, std::size_t& w, std::size_t& h, std::string& why) {
    off_t at = 2;  // past SOI
    for (int markers = 0; markers < kMaxJpegMarkers; ++markers) {
        unsigned char b[9];
        if (at + 4 > fileSize || !readAt(fd, at, b, 4)) break;
        if (b[0] != 0xFF) {
            why = "a damaged JPEG (no marker where one belongs)";
            return false;
        }
        const unsigned m = b[1];
        if (m == 0xFF) {  // a fill byte before the marker
            at += 1;
            continue;
        }
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (m == 0xDA || m == 0xD9) break;  // the scan (or the end) before any frame
        const std::size_t len = be16(b + 2);
        if (len < 2) {
            why = "a damaged JPEG (a segment shorter than its length field)";
            return false;
        }
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (len < 7 || !readAt(fd, at + 4, b, 5)) break;
            h = be16(b + 1);
            w = be16(b + 3);
            return true;
        }
        at += off_t(2 + len);
    }
    why = "a JPEG without a frame size among its first markers";
    return false;
}

// What the file's header says: a PNG (by its signature, its size from IHDR) or a JPEG (by
// SOI, its size from the frame marker), small enough for a texture. Anything else is not
// decoded at all: SDL_image would take an SVG or a GIF under any name and decode it whole.
bool readImageHeader(int fd, ImageHeader& hd, std::string& why) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (std::uint64_t(st.st_size) > kMaxImageFileBytes) {
        why = "a file of " + std::to_string(st.st_size) + " bytes, more than " +
              std::to_string(kMaxImageFileBytes) + " an image may have";
        return false;
    }
    unsigned char b[24];
    const bool some = st.st_size >= 24 && readAt(fd, 0, b, sizeof b);
    if (some && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) {
        if (std::memcmp(b + 12, "IHDR", 4) != 0) {
            why = "a damaged PNG (no IHDR first)";
            return false;
        }
        hd = {ImageHeader::Png, be32(b + 16), be32(b + 20)};
    } else if (some && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        hd = {ImageHeader::Jpeg, 0, 0};
        if (!jpegSize(fd, st.st_size, hd.w, hd.h, why)) return false;
    } else {
        why = "not a PNG or JPEG image";
        return false;
    }
    if (hd.w == 0 || hd.h == 0) {
        why = "an image of no pixels";
        return false;
    }
    if (hd.w > std::size_t(kMaxTextureSide) || hd.h > std::size_t(kMaxTextureSide)) {
        why = "too large (" + std::to_string(hd.w) + "x" + std::to_string(hd.h) + ", at most " +
              std::to_string(kMaxTextureSide) + " a side)";
        return false;
    }
    return true;
}

int openImage(const std::string& path) {
    // O_NONBLOCK: a FIFO put at an image's name never hangs the game.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

bool imageHeader(const std::string& path, ImageHeader& hd, std::string& why) {
    const int fd = openImage(path);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    const bool ok = readImageHeader(fd, hd, why);
    ::close(fd);
    return ok;
}

namespace pixels {

std::size_t headerBytes(const std::string& path) {
    ImageHeader hd;
    std::string why;
    return imageHeader(path, hd, why) ? hd.w * hd.h * 4 : 0;
}

// Any thread. The file is opened once: the header checked is the header of what is decoded.
SDL_Surface* decodeImage(const std::string& path) {
    const int fd = openImage(path);
    if (fd < 0) return nullptr;
    ImageHeader hd;
    std::string why;
    std::vector<unsigned char> bytes;
    struct stat st {};
    bool ok = readImageHeader(fd, hd, why) && ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(std::size_t(st.st_size));
        ok = readAt(fd, 0, bytes.data(), bytes.size());
    }
    ::close(fd);
    if (!ok) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // The decoder of the format the header names, never SDL_image's guess from the content.
    SDL_Surface* s = hd.kind == ImageHeader::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    if (s->w == int(hd.w) && s->h == int(hd.h)) return s;
    // The decoder read another size than the header said: not what was checked.
    logLevel(LogLevel::Warn, "engine", "image decoded at %dx%d, its header says %zux%zu: %s", s->w, s->h,
             hd.w, hd.h, path.c_str());
    SDL_FreeSurface(s);
    return nullptr;
}

SDL_Surface* decodeRgba(const std::string& path) {
    SDL_Surface* s = decodeImage(path);
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace pixels

}  // namespace eng
