/*
 * Cuts a URL down to what may be logged by plain string search, and matches a header line's name,
 * in any letter case, against two fixed names.
 */
#include "engine/services/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace eng {

std::string urlForLogByHand(const std::string& url) {
    std::size_t start = url.find("://");
    if (start == std::string::npos) return "<unparsable url>";
    start += 3;
    std::size_t pathAt = std::min(url.find_first_of("/?#", start), url.size());
    std::string authority = url.substr(start, pathAt - start);
    authority.erase(0, authority.rfind('@') + 1);  // npos + 1 == 0: nothing to drop
    std::size_t pathEnd = std::min(url.find_first_of("?#", pathAt), url.size());
    return url.substr(0, start) + authority + url.substr(pathAt, pathEnd - pathAt);
}

bool isPlainHeader(const std::string& h) {
    std::string name = h.substr(0, h.find(':'));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "accept" || name == "content-type";
}

}  // namespace eng
