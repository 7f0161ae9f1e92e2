// The studio's more-games answers: a list with paired entries or nothing, and a
// package id never adds to the request's query or to the store page it opens.
#include <cstdint>
#include <string>

#include "SettingScreen.h"
#include "rules/MoreGames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    auto list = moregames::parseAnswer(body);
    if (list && list->images.size() != list->packages.size()) __builtin_trap();
    // The same bytes as the package id a setting or an answer gives.
    const std::string url = moregames::requestUrl("https://example.invalid/", body);
    const std::string head = std::string("https://example.invalid") + moregames::kPath + "?package_name=";
    if (url.rfind(head, 0) != 0 || url.find_first_of("&#? \r\n", head.size()) != std::string::npos)
        __builtin_trap();
    const std::string page = SettingScreen::storePageURL("https://store.invalid/app", body);
    if (page.find_first_of("&#? \r\n", std::string("https://store.invalid/app?id=").size()) !=
        std::string::npos)
        __builtin_trap();
    return 0;
}
