/*
 * Scales each level's difficulty and its neighbours' mean to a fixed canvas, paints them into an
 * in-memory pixel buffer and returns that buffer as PNG bytes. curvePng does the scaling and
 * drawing through Image, then encode compresses the rows with zlib and chunk frames each part of
 * the file. Later drawing covers earlier drawing, so the order is bands, grid and axis, lines,
 * then dots.
 */
#include "curveplot.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace levelgen {

namespace {

// Pixels lie row by row, three bytes each in the order red, green, blue, and start white. Every
// drawing method ends in set, which drops points outside the picture, so callers may draw over the
// edge.
struct Image {
    int w, h;
    std::vector<uint8_t> rgb;
    Image(int width, int height) : w(width), h(height), rgb(static_cast<size_t>(width * height * 3), 255) {}
    void set(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t i = static_cast<size_t>((y * w + x) * 3);
        rgb[i] = static_cast<uint8_t>(c >> 16);
        rgb[i + 1] = static_cast<uint8_t>(c >> 8);
        rgb[i + 2] = static_cast<uint8_t>(c);
    }
    // x1 and y1 are excluded, so fill(x, y, x + 2, y + 2, c) paints four pixels.
    void fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
    void line(double x0, double y0, double x1, double y1, uint32_t c) {
        // Two samples per pixel of the longer axis leave no gaps, and the + 1 keeps a zero-length
        // line from dividing by zero. From (0,0) to (3,1) gives 3 * 2 + 1 = 7 steps.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            fill(x, y, x + 2, y + 2, c);
        }
    }
};

// Appends one PNG chunk: big-endian length, four-letter type, data, CRC. The length counts the
// data alone, while the CRC covers type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((n >> s) & 0xFF);
    std::string body = std::string(type, 4) + data;
    out += body;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((crc >> s) & 0xFF);
}

std::string encode(const Image& img) {
    std::string raw;
    raw.reserve(static_cast<size_t>((img.w * 3 + 1) * img.h));
    for (int y = 0; y < img.h; ++y) {
        // Each PNG row starts with a filter byte; 0 means the row is stored unfiltered.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&img.rgb[static_cast<size_t>(y * img.w * 3)]),
                   static_cast<size_t>(img.w * 3));
    }
    // size goes in as the buffer's capacity and comes back as the compressed length, hence the
    // resize after the call.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    z.resize(size);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    for (uint32_t v : {static_cast<uint32_t>(img.w), static_cast<uint32_t>(img.h)})
        for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>((v >> s) & 0xFF);
    // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace

std::string curvePng(const std::vector<double>& d, const std::vector<double>& mean, double margin) {
    const int left = 40, right = 20, top = 20, bottom = 30, plotW = 1000, plotH = 360;
    Image img(left + plotW + right, top + plotH + bottom);
    double top_value = 0;
    // mean is read at d's indexes, so it needs at least as many entries. The margin line counts
    // towards the maximum too, which is then rounded up to a multiple of 5: 23.1 becomes 25.
    for (size_t i = 0; i < d.size(); ++i) top_value = std::max({top_value, d[i], mean[i] * (1 + margin)});
    top_value = std::ceil(top_value / 5) * 5;
    const size_t n = std::max<size_t>(d.size(), 1);
    // Centre of level i's slot: with 1000 levels a slot is one pixel wide and level index 0 lands
    // at 40.5.
    auto px = [&](size_t i) {
        return left + (static_cast<double>(i) + 0.5) * plotW / static_cast<double>(n);
    };
    // Pixel rows grow downwards, so the value is subtracted: 0 maps to row 380, top_value to row
    // 20.
    auto py = [&](double v) { return top + plotH - v / top_value * plotH; };
    // every other region shaded, a tick every 5 points
    for (size_t r = 0; r * 100 < n; r += 2)
        img.fill(static_cast<int>(px(r * 100)), top, static_cast<int>(px(std::min(n, r * 100 + 100))),
                 top + plotH, 0xF0F0F4);
    for (double v = 0; v <= top_value + 1e-9; v += 5) {
        const int y = static_cast<int>(std::lround(py(v)));
        img.fill(left, y, left + plotW, y + 1, v == 0 ? 0x404040 : 0xD8D8D8);
        img.fill(left - 8, y, left, y + 1, 0x404040);
    }
    img.fill(left - 1, top, left, top + plotH, 0x404040);
    for (size_t r = 0; r <= n / 100; ++r) {
        const int x = static_cast<int>(px(std::min(n, r * 100)));
        img.fill(x, top + plotH, x + 1, top + plotH + 8, 0x404040);
    }
    for (size_t i = 1; i < n && i < d.size(); ++i) {
        img.line(px(i - 1), py(mean[i - 1] * (1 + margin)), px(i), py(mean[i] * (1 + margin)), 0xD03030);
        img.line(px(i - 1), py(mean[i - 1]), px(i), py(mean[i]), 0x303030);
    }
    for (size_t i = 0; i < d.size(); ++i) {
        const int x = static_cast<int>(std::lround(px(i))), y = static_cast<int>(std::lround(py(d[i])));
        img.fill(x - 1, y - 1, x + 2, y + 2, 0x2A6FD6);
    }
    return encode(img);
}

}  // namespace levelgen
