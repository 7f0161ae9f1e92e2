#include "engine/services/StoreMending.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace eng::store {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape at text[i], or -1.
long escapedUnit(const std::string& text, size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long unit = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// Many JSON writers turn undecodable text into a lone surrogate escape ("caf\udcff"), which
// the parser either refuses or turns into bytes that are not UTF-8. Each becomes \uFFFD,
// of the same length, so parse error offsets still point into the file as it is.
int replaceLoneSurrogates(std::string& text) {
    int replaced = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inString = !inString;
        } else if (inString && c == '\\') {
            const long unit = escapedUnit(text, i);
            if (unit < 0) {
                ++i;  // a two-character escape, \" and \\ among them
                continue;
            }
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const long next = high ? escapedUnit(text, i + 6) : -1;
            if (high && next >= 0xDC00 && next <= 0xDFFF) {
                i += 11;  // a proper pair
                continue;
            }
            if (high || (unit >= 0xDC00 && unit <= 0xDFFF)) {
                text.replace(i + 2, 4, "FFFD");
                ++replaced;
            }
            i += 5;
        }
    }
    return replaced;
}

// A number token at text[i] outside a string: its length, or 0.
size_t numberLength(const std::string& text, size_t i) {
    size_t j = i;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '-' ||
                               text[j] == '+' || text[j] == '.' || text[j] == 'e' || text[j] == 'E'))
        ++j;
    return j - i;
}

// The parser refuses a number beyond the double range (1e400, 400 digits) and with it the
// whole file. Such a number is beyond 32 bits too, so it costs only its key: each is
// rewritten in place, padded to its own length (error offsets still point into the file as
// it is), as a number the parser takes and the store reads the same way.
int tameHugeNumbers(std::string& text) {
    int tamed = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
        const size_t len = numberLength(text, i);
        const std::string token = text.substr(i, len);
        // Digits before the point and a positive exponent tell the magnitude without a
        // conversion; well below the parser's limit counts as huge.
        const size_t digits = token.find_first_not_of("-0123456789");
        const size_t intDigits = (digits == std::string::npos ? len : digits) - (token[0] == '-');
        const size_t e = token.find_first_of("eE");
        long exponent = 0;
        if (e != std::string::npos && e + 1 < len && token[e + 1] != '-') {
            for (size_t k = e + 1; k < len && exponent < 100000; ++k)
                if (std::isdigit(static_cast<unsigned char>(token[k])))
                    exponent = exponent * 10 + (token[k] - '0');
        }
        if (intDigits + size_t(exponent) > 300) {
            const double d = std::strtod(token.c_str(), nullptr);
            std::string as;
            if (d == std::trunc(d) && d >= double(INT32_MIN) && d <= double(INT32_MAX))
                as = std::to_string(static_cast<std::int32_t>(d));  // 0e400 is plainly 0
            else if (!(std::fabs(d) < 1e300))
                as = d < 0 ? "-1e300" : "1e300";
            else
                as = "0.5";  // a fraction, dropped as one
            if (as.size() <= len) {
                text.replace(i, len, as + std::string(len - as.size(), ' '));
                ++tamed;
            }
        }
        i += len - 1;
    }
    return tamed;
}

}  // namespace

// Replaces each invalid UTF-8 sequence by U+FFFD; true when the input was valid.
bool sanitizeUtf8(const std::string& in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    bool valid = true;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t len = 0;
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            valid = false;
            ++i;
        }
    }
    return valid;
}

void parseMended(std::string text, rapidjson::Document& doc, int* surrogates, int* huge) {
    const int s = replaceLoneSurrogates(text);
    const int h = tameHugeNumbers(text);
    if (surrogates) *surrogates = s;
    if (huge) *huge = h;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
}

std::string keyOf(const rapidjson::Value& name) {
    std::string key;
    sanitizeUtf8(std::string(name.GetString(), name.GetStringLength()), key);
    return key;
}

}  // namespace eng::store
