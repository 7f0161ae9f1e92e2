#pragma once
// The dictionary lookup's rules without the engine: the word as held, the request
// for the web service, and the text built from its answer.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dictionary {

// ASCII letters to lower case, one byte at a time; other bytes stay as they are.
std::string toLowerWord(const std::string& word);

// One URL path segment: RFC 3986 unreserved characters pass through, every other
// byte becomes %XX. A segment of only dots is encoded too, so it cannot climb the path.
std::string encodePathSegment(const std::string& segment);

// <base>/v4/word.json/<word>/definitions; trailing slashes of the base are dropped.
std::string definitionsUrl(const std::string& baseUrl, const std::string& word);

// The three header lines, the key last.
std::vector<std::string> requestHeaders(const std::string& apiKey);

// The text shown for an answer body: "\n\n " and the `text` of each element, in order,
// at most kMaxTextBytes (see boundedText). Nothing when the body is not JSON, not an
// array, or holds no element with a string `text` member.
std::optional<std::string> definitionsText(const std::string& body);

// A few screens of definitions are plenty; more would only cost memory (and a huge label).
inline constexpr std::size_t kMaxTextBytes = 4096;
// Longer text is cut at a character boundary and ends with "...".
std::string boundedText(std::string text);

// The text as the popup shows it: no spaces or tabs at the start of any line (each sense
// begins with one), no markup tags (the service marks cross references as <xref>...</xref>),
// no carriage returns or other control characters; the blank lines before each sense stay.
// The cached text keeps its own form.
std::string displayText(const std::string& text);

}  // namespace dictionary
