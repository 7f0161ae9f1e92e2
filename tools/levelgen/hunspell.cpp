/*
 * Reads the affix file into Rules, then runs over the dictionary and collects each stem with the
 * forms its flags produce. The affix file has to come first, because splitting an entry's flags
 * depends on the flag type declared there and the flags are looked up among its classes. Text is
 * decoded to code points for stripping and matching, so that one accented letter counts as one
 * position, and encoded again for output. A set gathers the words, so a form reached in several
 * ways appears once.
 */
#include "hunspell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace levelgen {

namespace {

// The lead byte gives the sequence length and its low bits; each following byte adds six bits. C3
// A9 gives (0x03 << 6) | 0x29 = 0xE9. A sequence cut off by the end of the string stops there
// instead of reading past it.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(n);
    }
    return out;
}

// Reverse of decode: the number of bytes follows from the size of the code point, so 0xE9 becomes
// 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// One position of an affix condition: any letter, a set, or all but a set.
struct CondChar {
    bool any = false, negated = false;
    std::u32string set;
    bool matches(char32_t c) const {
        if (any) return true;
        // The comparison with negated flips the result for a [^...] set: a letter found in the set
        // then fails, one not found passes.
        return (set.find(c) != std::u32string::npos) != negated;
    }
};

// One rule line: remove strip from the word's edge, put add there, provided cond holds. Whether
// that edge is the start or the end is kept in the AffixClass.
struct Affix {
    std::u32string strip, add;
    std::vector<std::string> cont;  // continuation flags
    std::vector<CondChar> cond;
};

// The rules that share one flag. cross allows a form to carry a prefix and a suffix together,
// which needs it set on both classes.
struct AffixClass {
    bool prefix = false, cross = false;
    std::vector<Affix> entries;
};

// Yields one CondChar per letter position, so the result's size is also the shortest word the rule
// can take. "[^aeiou]y" gives two: a negated set of five vowels, then the set "y".
std::vector<CondChar> parseCondition(const std::u32string& c) {
    std::vector<CondChar> out;
    for (size_t i = 0; i < c.size(); ++i) {
        CondChar cc;
        if (c[i] == U'.') {
            cc.any = true;
        } else if (c[i] == U'[') {
            size_t j = i + 1;
            if (j < c.size() && c[j] == U'^') cc.negated = true, ++j;
            while (j < c.size() && c[j] != U']') cc.set += c[j++];
            // Leaves i on the closing bracket, which the loop's ++i then steps over.
            i = j;
        } else {
            cc.set = c.substr(i, 1);
        }
        out.push_back(cc);
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t sp = line.find_first_of(" \t", at);
        const size_t end = sp == std::string::npos ? line.size() : sp;
        // Runs of blanks give empty pieces, which are dropped, so columns may be aligned with
        // several spaces or tabs.
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// What the affix file declares. flagType steers split, so the FLAG line has to be read before any
// flags are split.
struct Rules {
    std::string flagType;  // "", "long", "UTF-8", "num"
    std::string needAffix, forbidden;
    std::map<std::string, AffixClass> classes;

    // Cuts a flag field into single flags: "AaBb" gives "Aa" and "Bb" for long, "12,7" gives "12"
    // and "7" for num. With long, an odd last character is dropped. Without a FLAG line each byte
    // is a flag.
    std::vector<std::string> split(const std::string& flags) const {
        std::vector<std::string> out;
        if (flagType == "long") {
            for (size_t i = 0; i + 1 < flags.size(); i += 2) out.push_back(flags.substr(i, 2));
        } else if (flagType == "UTF-8") {
            for (char32_t c : decode(flags)) out.push_back(encode(std::u32string(1, c)));
        } else if (flagType == "num") {
            size_t at = 0;
            while (at <= flags.size()) {
                size_t comma = flags.find(',', at);
                if (comma == std::string::npos) comma = flags.size();
                if (comma > at) out.push_back(flags.substr(at, comma - at));
                at = comma + 1;
            }
        } else {
            for (char c : flags) out.emplace_back(1, c);
        }
        return out;
    }
};

// Tests condition and strip at the same edge of the word: the start for a prefix, the end for a
// suffix. For "city" with strip "y" and condition "[^aeiou]y", off is 4 - 2 = 2, so 't' and 'y'
// are tested and both match. The length check comes first, as the offsets below would wrap around
// on a shorter word.
bool applies(const Affix& a, bool prefix, const std::u32string& w) {
    if (w.size() < a.cond.size() || w.size() < a.strip.size()) return false;
    if (prefix) {
        if (w.compare(0, a.strip.size(), a.strip) != 0) return false;
        for (size_t i = 0; i < a.cond.size(); ++i)
            if (!a.cond[i].matches(w[i])) return false;
    } else {
        if (w.compare(w.size() - a.strip.size(), a.strip.size(), a.strip) != 0) return false;
        const size_t off = w.size() - a.cond.size();
        for (size_t i = 0; i < a.cond.size(); ++i)
            if (!a.cond[i].matches(w[off + i])) return false;
    }
    // A stem the strip would empty makes no word.
    return w.size() > a.strip.size() || !a.add.empty();
}

// Call it after applies has returned true, since a word shorter than strip would make the size
// subtraction wrap around. Strip "y" and add "ies" turn "city" into "cit" + "ies".
std::u32string apply(const Affix& a, bool prefix, const std::u32string& w) {
    return prefix ? a.add + w.substr(a.strip.size()) : w.substr(0, w.size() - a.strip.size()) + a.add;
}

// An empty f stands for a flag the affix file never declared and matches nothing.
bool has(const std::vector<std::string>& flags, const std::string& f) {
    return !f.empty() && std::find(flags.begin(), flags.end(), f) != flags.end();
}

}  // namespace

bool expandHunspell(const std::string& dicPath, const std::string& affPath, std::vector<std::string>& words,
                    std::string& error) {
    std::ifstream aff(affPath, std::ios::binary), dic(dicPath, std::ios::binary);
    if (!aff || !dic) {
        const std::string& bad = !aff ? affPath : dicPath;
        error = "cannot read word list '" + bad + "': " + std::strerror(errno);
        return false;
    }
    Rules rules;
    std::string line;
    while (std::getline(aff, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto f = fields(line);
        if (f.size() < 2) continue;
        if (f[0] == "FLAG") rules.flagType = f[1];
        if (f[0] == "NEEDAFFIX") rules.needAffix = f[1];
        if (f[0] == "FORBIDDENWORD") rules.forbidden = f[1];
        if ((f[0] != "SFX" && f[0] != "PFX") || f.size() < 4) continue;
        AffixClass& cls = rules.classes[f[1]];
        // Set again by each line of the class, header or rule, so the class is known as prefix or
        // suffix from its first line on.
        cls.prefix = f[0] == "PFX";
        // A class header such as "SFX S Y 3" has exactly four fields and carries the cross-product
        // switch; rule lines need a fifth field, the condition.
        if (f.size() == 4 && (f[2] == "Y" || f[2] == "N")) {
            cls.cross = f[2] == "Y";
            continue;
        }
        if (f.size() < 5) continue;
        Affix a;
        // "0" stands for an empty string here and in the add field, so strip stays empty.
        if (f[2] != "0") a.strip = decode(f[2]);
        std::string add = f[3];
        const size_t slash = add.find('/');
        // The flags after the slash are cut off before the test for "0", so "0/X" adds no letters
        // but still passes its continuation flags on.
        if (slash != std::string::npos) {
            a.cont = rules.split(add.substr(slash + 1));
            add.resize(slash);
        }
        if (add != "0") a.add = decode(add);
        if (add.find('\'') != std::string::npos) continue;  // elision: never a board word
        a.cond = parseCondition(decode(f[4]));
        cls.entries.push_back(std::move(a));
    }
    if (rules.classes.empty()) {
        error = "affix file '" + affPath + "' holds no affix rules";
        return false;
    }
    std::set<std::string> out;
    bool first = true;
    while (std::getline(dic, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {  // the entry count
            first = false;
            continue;
        }
        // Whatever follows the first blank is ignored; without a blank, end is npos and substr
        // takes the whole line.
        const size_t end = line.find_first_of(" \t");
        std::string entry = line.substr(0, end);
        std::vector<std::string> flags;
        const size_t slash = entry.find('/');
        if (slash != std::string::npos) {
            flags = rules.split(entry.substr(slash + 1));
            entry.resize(slash);
        }
        if (entry.empty() || has(flags, rules.forbidden)) continue;
        const std::u32string stem = decode(entry);
        // A stem flagged NEEDAFFIX is no word by itself, but its affixed forms are still built
        // below.
        if (!has(flags, rules.needAffix)) out.insert(entry);
        std::vector<std::u32string> suffixed;  // level-1 forms from cross-product suffixes
        // Suffixes run before prefixes because the prefix pass reads the forms collected in
        // suffixed. Flags that name no class, such as the NEEDAFFIX flag, are passed over.
        for (const auto& fl : flags) {
            auto c = rules.classes.find(fl);
            if (c == rules.classes.end() || c->second.prefix) continue;
            for (const Affix& a : c->second.entries) {
                if (!applies(a, false, stem)) continue;
                const std::u32string w = apply(a, false, stem);
                // A form whose rule carries NEEDAFFIX is not listed itself, yet it still serves as
                // a base for continuations and prefixes.
                if (!has(a.cont, rules.needAffix)) out.insert(encode(w));
                if (c->second.cross) suffixed.push_back(w);
                // Continuation suffixes attach to the suffixed form w, not to the stem. Their own
                // continuation flags are not followed, which bounds the depth at two suffixes, and
                // these longer forms are not added to suffixed.
                for (const auto& cf : a.cont) {
                    auto c2 = rules.classes.find(cf);
                    if (c2 == rules.classes.end() || c2->second.prefix) continue;
                    for (const Affix& b : c2->second.entries)
                        if (applies(b, false, w)) out.insert(encode(apply(b, false, w)));
                }
            }
        }
        // With stem "lock", a suffix adding "ed" and a prefix adding "un", both cross, the first
        // pass gives "locked" and this one "unlock" and "unlocked". Without cross on the prefix
        // class, "unlocked" is left out.
        for (const auto& fl : flags) {
            auto c = rules.classes.find(fl);
            if (c == rules.classes.end() || !c->second.prefix) continue;
            for (const Affix& a : c->second.entries) {
                if (applies(a, true, stem)) out.insert(encode(apply(a, true, stem)));
                if (!c->second.cross) continue;
                for (const auto& w : suffixed)
                    if (applies(a, true, w)) out.insert(encode(apply(a, true, w)));
            }
        }
    }
    // getline also ends the loop at a normal end of file; bad() singles out a real read error, so
    // a partial list is not returned as complete.
    if (dic.bad()) {
        error = "error while reading word list '" + dicPath + "'";
        return false;
    }
    // Replaces whatever the caller had in words; the set hands them over in byte order. On the
    // failing returns above, words stays untouched.
    words.assign(out.begin(), out.end());
    return true;
}

}  // namespace levelgen
