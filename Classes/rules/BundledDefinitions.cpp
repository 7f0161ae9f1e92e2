/*
 * Turns the shipped definitions text into a sorted index once, then answers each lookup with a
 * binary search and formats the senses it finds. The index holds views into the stored text
 * instead of copies, so that text must stay unchanged for as long as the index is used. A lookup
 * follows at most one link from an inflected form to its base before building the result.
 */
#include "rules/BundledDefinitions.h"

#include <algorithm>

#include "rules/DictionaryText.h"

namespace dictionary {

namespace {

// What defgen writes: the commonest two or three senses.
constexpr size_t kMaxSenses = 3;

bool isWord(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

BundledDefinitions::BundledDefinitions(std::string text) : _text(std::move(text)) {
    std::string_view all = _text;
    while (!all.empty()) {
        size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 on a last line with no newline, and the
        // loop would never end.
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string_view::npos) continue;
        std::string_view word = line.substr(0, tab), senses = line.substr(tab + 1);
        if (!isWord(word) || senses.empty()) continue;
        _lines.emplace_back(word, senses);
    }
    // A stable sort keeps lines for the same word in file order, so the unique step below keeps
    // the earliest one.
    std::stable_sort(_lines.begin(), _lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _lines.erase(std::unique(_lines.begin(), _lines.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 _lines.end());
}

std::string_view BundledDefinitions::find(std::string_view word) const {
    auto it = std::lower_bound(_lines.begin(), _lines.end(), word,
                               [](const auto& line, std::string_view w) { return line.first < w; });
    // lower_bound may stop at the next larger word, hence the equality check. An empty view can
    // mean "not found" because the constructor stores no line with empty senses.
    return it != _lines.end() && it->first == word ? it->second : std::string_view{};
}

std::optional<std::string> BundledDefinitions::text(const std::string& word) const {
    std::string_view senses = find(word), base;
    if (!senses.empty() && senses[0] == '=') {
        // One step only: a base that points on again (or at itself) has nothing to show.
        base = senses.substr(1);
        senses = isWord(base) ? find(base) : std::string_view{};
        if (!senses.empty() && senses[0] == '=') senses = {};
    }
    std::string out;
    size_t shown = 0;
    // Bounded as a web answer is: one huge sense must not cost seconds and a huge label.
    while (!senses.empty() && shown < kMaxSenses && out.size() <= kMaxTextBytes) {
        const size_t tab = senses.find('\t');
        std::string_view sense = senses.substr(0, tab);
        senses.remove_prefix(tab == std::string_view::npos ? senses.size() : tab + 1);
        if (sense.empty()) continue;
        out += "\n\n ";
        if (!base.empty()) out.append("(").append(base).append(") ");
        // The extra byte lets an overlong sense push the text past the limit, so boundedText sees
        // that it must cut.
        out += sense.substr(0, kMaxTextBytes + 1);
        ++shown;
    }
    // Senses made of tabs alone get this far with nothing shown.
    if (!shown) return std::nullopt;
    return boundedText(std::move(out));
}

}  // namespace dictionary
