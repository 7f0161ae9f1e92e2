#pragma once
// The studio's more-games list: the request address and the answer, without the engine.
#include <optional>
#include <string>
#include <vector>

namespace moregames {

inline constexpr const char* kPath = "/moregame/index.php/webservices/Api/getMoreGames";
inline constexpr const char* kHeader = "Content-Type: application/json; charset=utf-8";

// <base>/moregame/index.php/webservices/Api/getMoreGames?package_name=<id>, the id
// percent-encoded so a setting cannot add query keys; trailing slashes of the base
// are dropped. "" when the base is empty: there is nothing to ask.
std::string requestUrl(const std::string& baseUrl, const std::string& packageId);

// Entry i of one list belongs to entry i of the other.
struct List {
    std::vector<std::string> images;    // "image_name"
    std::vector<std::string> packages;  // "package_name"
};

// Nothing when the body is not a JSON object. A missing or non-array "data" gives an
// empty list; entries that are not objects or lack either string are skipped whole,
// so the two lists always have the same length.
std::optional<List> parseAnswer(const std::string& body);

}  // namespace moregames
