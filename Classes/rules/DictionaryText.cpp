/*
 * Prepares a word for a web lookup and turns the answer into text for display. definitionsUrl
 * encodes the word as a path segment, definitionsText collects the definitions from the JSON body
 * and passes them through boundedText, and displayText strips markup and indentation. The
 * functions share no changing state.
 */
#include "rules/DictionaryText.h"

#include <rapidjson/document.h>

namespace dictionary {

std::string toLowerWord(const std::string& word) {
    std::string out = word;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string encodePathSegment(const std::string& segment) {
    static const char* hex = "0123456789ABCDEF";
    // A segment ".." would be read as a step to the parent path, so its dots become %2E; "a.b"
    // keeps its dot.
    const bool onlyDots = !segment.empty() && segment.find_first_not_of('.') == std::string::npos;
    std::string out;
    // Unsigned, because a byte of 0x80 or more could be negative as a plain char and index outside
    // hex.
    for (unsigned char c : segment) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '~' || (c == '.' && !onlyDots);
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string definitionsUrl(const std::string& baseUrl, const std::string& word) {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/v4/word.json/" + encodePathSegment(word) + "/definitions";
}

std::vector<std::string> requestHeaders(const std::string& apiKey) {
    return {"Content-Type:application/json; charset=utf-8", "Accept:application/json", "api_key:" + apiKey};
}

std::string boundedText(std::string text) {
    if (text.size() <= kMaxTextBytes) return text;
    // Leaves room for the three dots. text[cut] is the first byte dropped: if a three-byte
    // character starts at 4092, cut steps back from 4093 to 4092 and the result is 4095 bytes
    // long.
    std::size_t cut = kMaxTextBytes - 3;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...";
}

std::optional<std::string> definitionsText(const std::string& body) {
    rapidjson::Document doc;
    // A NUL-terminated copy: the body ends at its first NUL byte. Iterative, so a deeply
    // nested answer cannot overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str());
    if (doc.HasParseError() || !doc.IsArray()) return std::nullopt;
    std::string text;
    bool any = false;
    // Stops collecting at the limit; the last piece may overshoot it, which boundedText then
    // trims.
    for (rapidjson::SizeType i = 0; i < doc.Size() && text.size() < kMaxTextBytes; ++i) {
        const auto& e = doc[i];
        if (!e.IsObject()) continue;
        auto m = e.FindMember("text");
        if (m == e.MemberEnd() || !m->value.IsString()) continue;
        text += "\n\n ";
        text.append(m->value.GetString(), m->value.GetStringLength());
        any = true;
    }
    if (!any) return std::nullopt;
    return boundedText(std::move(text));
}

namespace {

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of a markup tag at text[i] ("<xref>", "</em>", "<a href=...>"), 0 when there is none.
std::size_t tagLength(const std::string& text, std::size_t i) {
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '/') ++j;
    if (j >= text.size() || !asciiLetter(text[j])) return 0;
    while (j < text.size() && text[j] != '>') {
        // Another '<' or a line end before the '>' means that the first '<' was plain text, so it
        // is kept.
        if (text[j] == '<' || text[j] == '\n') return 0;
        ++j;
    }
    return j < text.size() ? j - i + 1 : 0;
}

}  // namespace

std::string displayText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            if (std::size_t n = tagLength(text, i)) {
                // The loop's own ++i steps past the closing '>'. lineStart is left alone, so
                // spaces after a tag that opens a line are dropped too.
                i += n - 1;
                continue;
            }
        }
        if (lineStart && (c == ' ' || c == '\t')) continue;
        // Control characters (a NUL would end the drawn text there) show as nothing.
        if (c != '\n' && c != '\t' && static_cast<unsigned char>(c) < 0x20) continue;
        out += c == '\t' ? ' ' : c;
        lineStart = c == '\n';
    }
    return out;
}

}  // namespace dictionary
