// Dictionary answers as a web service might send them: text or nothing, never a crash.
#include <cstdint>
#include <string>

#include "rules/DictionaryText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    auto text = dictionary::definitionsText(body);
    if (text && text->rfind("\n\n ", 0) != 0) __builtin_trap();
    // The same bytes as a word in the request path.
    std::string url = dictionary::definitionsUrl("https://example.invalid", body);
    if (url.find_first_of(" \r\n/?#", std::string("https://example.invalid/v4/word.json/").size()) <
        url.size() - std::string("/definitions").size())
        __builtin_trap();
    return 0;
}
