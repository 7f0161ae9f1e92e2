#pragma once
// The definitions shipped with the game (definitions.txt, built by tools/defgen): one
// line per word, "word<TAB>sense[<TAB>sense]", or "word<TAB>=base" for an inflected
// form that reads as its base. Lines starting with "#" are comments.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dictionary {

class BundledDefinitions {
public:
    // Takes the file's text. Lines that are not a lower-case word and at least one sense
    // are skipped; of two lines for one word the first counts.
    explicit BundledDefinitions(std::string text = {});

    // The popup's text for a lower-case word, as a web answer's would be: "\n\n " and
    // each of at most three senses; a base's senses read "(base) sense". Nothing when the
    // word has no line, or its base has none of its own. At most kMaxTextBytes, cut as
    // a web answer is.
    std::optional<std::string> text(const std::string& word) const;

    size_t size() const { return _lines.size(); }

private:
    std::string_view find(std::string_view word) const;

    std::string _text;
    std::vector<std::pair<std::string_view, std::string_view>> _lines;  // word, senses; sorted
};

}  // namespace dictionary
