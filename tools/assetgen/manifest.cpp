/*
 * Turns the manifest text into checked entries and expands those into concrete files. loadManifest
 * reads the file and hands the text to parseManifest, which works line by line and gives up at the
 * first bad one. Manifest::items and Manifest::covers rely on what parsing has established: one
 * range for each %d, with the low end no greater than the high end. formatName goes from a pattern
 * and numbers to a name, and matchFamily goes the opposite way for covers.
 */
#include "manifest.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {
namespace {

const std::set<std::string>& knownKinds() {
    static const std::set<std::string> kinds = {"image",    "texture", "font",  "bmfont",
                                                "particle", "file",    "sound", "level"};
    return kinds;
}

// Has to find the same %d's that formatName replaces, since parseManifest compares this count with
// the number of ranges.
int countFormats(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '%' && s[i + 1] == 'd') {
            ++n;
            ++i;
        }
    }
    return n;
}

// Accepts the text only if all of it is a number: 12a stops at the a and fails, and so does a
// value too big for int. A minus sign is allowed, a plus sign or leading space is not.
bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Matches name against pattern, each %d standing for a decimal number with
// no leading zeros; collects the numbers.
bool matchFamily(const std::string& pattern, const std::string& name, std::vector<int>& values) {
    // p walks the pattern and n the name. Pattern pic%d.png against pic12.png gives the single
    // value 12. n never passes name.size(), which compare needs in order not to throw.
    size_t p = 0, n = 0;
    values.clear();
    while (p < pattern.size()) {
        if (pattern[p] == '%' && p + 1 < pattern.size() && pattern[p + 1] == 'd') {
            if (name.compare(n, 2, "%d") == 0) {  // the code's own format string: any value
                // Parsed digits are never negative, so covers can take -1 to mean any value.
                values.push_back(-1);
                p += 2;
                n += 2;
                continue;
            }
            size_t start = n;
            while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[n]))) ++n;
            // At most nine digits are accepted, so the number fits in an int and parseInt cannot
            // fail. The digits are taken greedily: in a %d%d pattern the first would swallow them
            // all and the second would find none.
            if (n == start || n - start > 9) return false;
            if (name[start] == '0' && n - start > 1) return false;
            int v = 0;
            parseInt(std::string_view(name).substr(start, n - start), v);
            values.push_back(v);
            p += 2;
        } else {
            if (n >= name.size() || name[n] != pattern[p]) return false;
            ++p;
            ++n;
        }
    }
    // Text left over after the pattern is used up means no match.
    return n == name.size();
}

}  // namespace

bool isImageKind(const std::string& kind) { return kind == "image" || kind == "texture"; }

std::string formatName(const std::string& pattern, const std::vector<int>& index) {
    std::string out;
    size_t k = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // If there are fewer values than %d's, the remaining ones are copied as they stand.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && k < index.size()) {
            out += std::to_string(index[k++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::optional<Manifest> parseManifest(const std::string& text, std::string& error) {
    Manifest m;
    // Holds names as written, so a repeated pattern is caught but a literal that is also a member
    // of some family is not.
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Gives back std::nullopt, so return fail(...) both sets the message and leaves the parser.
    auto fail = [&](const std::string& why) {
        error = "manifest line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // loadManifest opens the file in binary mode, so CRLF line ends arrive with their carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = 0;
        auto skipSpace = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        };
        skipSpace();
        if (i >= line.size() || line[i] == '#') continue;

        Entry e;
        e.line = lineNo;
        size_t ks = i;
        while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
        e.kind = line.substr(ks, i - ks);
        if (!knownKinds().count(e.kind)) return fail("unknown kind '" + e.kind + "'");
        skipSpace();
        if (i >= line.size() || line[i] != '"') return fail("expected a quoted name");
        // There are no escapes: the name runs to the next quote, and a # before that quote is part
        // of the name.
        size_t close = line.find('"', i + 1);
        if (close == std::string::npos) return fail("unterminated name");
        e.name = line.substr(i + 1, close - i - 1);
        if (e.name.empty()) return fail("empty name");
        if (e.name.find("..") != std::string::npos || e.name.front() == '/')
            return fail("name must stay inside the resources folder");
        i = close + 1;

        while (true) {
            skipSpace();
            if (i >= line.size() || line[i] == '#') break;
            size_t ts = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            std::string tok = line.substr(ts, i - ts);
            size_t dots = tok.find("..");
            size_t x = tok.find('x');
            // Ranges and size may come in any order, as in 1..20 or 640x480. Ranges pair with the
            // %d's from left to right.
            if (dots != std::string::npos) {
                Range r;
                if (!parseInt(std::string_view(tok).substr(0, dots), r.lo) ||
                    !parseInt(std::string_view(tok).substr(dots + 2), r.hi) || r.lo > r.hi)
                    return fail("bad range '" + tok + "'");
                e.ranges.push_back(r);
            } else if (x != std::string::npos) {
                if (!parseInt(std::string_view(tok).substr(0, x), e.width) ||
                    !parseInt(std::string_view(tok).substr(x + 1), e.height) || e.width <= 0 || e.height <= 0)
                    return fail("bad size '" + tok + "'");
            } else {
                return fail("unexpected '" + tok + "'");
            }
        }
        // items and covers index ranges by %d position without a bounds check, so a mismatch must
        // stop here.
        if (countFormats(e.name) != static_cast<int>(e.ranges.size()))
            return fail("'" + e.name + "' needs one range per %d");
        if (isImageKind(e.kind) && e.width == 0) return fail("image '" + e.name + "' needs a size");
        if (!seen.insert(e.name).second) return fail("'" + e.name + "' listed twice");
        m.entries.push_back(std::move(e));
    }
    return m;
}

std::optional<Manifest> loadManifest(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read manifest " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseManifest(ss.str(), error);
}

std::vector<Item> Manifest::items() const {
    std::vector<Item> out;
    for (const Entry& e : entries) {
        std::vector<int> idx;
        for (const Range& r : e.ranges) idx.push_back(r.lo);
        while (true) {
            Item it{e.kind, formatName(e.name, idx), e.name, idx, e.width, e.height};
            out.push_back(std::move(it));
            // Odometer over the ranges, last %d fastest.
            int k = static_cast<int>(idx.size()) - 1;
            while (k >= 0 && idx[k] == e.ranges[k].hi) {
                idx[k] = e.ranges[k].lo;
                --k;
            }
            // For ranges 1..2 and 0..1 the order is (1,0), (1,1), (2,0), (2,1); then both places
            // wrap, k reaches -1 and the entry is done. An entry without ranges starts with k at
            // -1 and so yields exactly one item.
            if (k < 0) break;
            ++idx[k];
        }
    }
    return out;
}

bool Manifest::covers(const std::string& name) const {
    std::vector<int> values;
    for (const Entry& e : entries) {
        // Also accepts a family pattern spelled exactly as in the manifest.
        if (e.name == name) return true;
        if (e.ranges.empty()) continue;
        if (!matchFamily(e.name, name, values)) continue;
        bool inRange = true;
        for (size_t k = 0; k < values.size(); ++k)
            inRange = inRange && (values[k] < 0 || values[k] >= e.ranges[k].lo) &&
                      (values[k] < 0 || values[k] <= e.ranges[k].hi);
        // A number outside the range does not end the search, as a later entry may still cover the
        // name.
        if (inRange) return true;
    }
    return false;
}

}  // namespace assetgen
