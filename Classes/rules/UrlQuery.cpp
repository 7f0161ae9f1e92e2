/*
 * Copies unreserved bytes as they are and turns each other byte into %XX, so a two-byte UTF-8
 * letter becomes two escapes.
 */
#include "rules/UrlQuery.h"

#include <cstdio>

namespace urlquery {

std::string encodeQueryValue(const std::string& s) {
    std::string out;
    // Unsigned, so a byte from 0x80 up prints as two hex digits.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace urlquery
