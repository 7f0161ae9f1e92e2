/*
 * Builds the request address for a list of games and reads the JSON answer into two parallel lists
 * of image and package names.
 */
#include "rules/MoreGames.h"

#include <rapidjson/document.h>

#include "rules/UrlQuery.h"

namespace moregames {

std::string requestUrl(const std::string& baseUrl, const std::string& packageId) {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return "";
    return base + kPath + "?package_name=" + urlquery::encodeQueryValue(packageId);
}

std::optional<List> parseAnswer(const std::string& body) {
    rapidjson::Document doc;
    // Iterative: a hostile answer nested a million deep must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    List list;
    auto data = doc.FindMember("data");
    // An object without a "data" array still counts as an answer, so the result is an empty list
    // rather than nullopt.
    if (data == doc.MemberEnd() || !data->value.IsArray()) return list;
    for (const auto& game : data->value.GetArray()) {
        if (!game.IsObject()) continue;
        auto image = game.FindMember("image_name");
        auto package = game.FindMember("package_name");
        // Both members are checked before either list grows; adding one name alone would shift the
        // later pairs.
        if (image == game.MemberEnd() || package == game.MemberEnd() || !image->value.IsString() ||
            !package->value.IsString())
            continue;
        // The explicit length keeps a name whole even if it contains a NUL.
        list.images.emplace_back(image->value.GetString(), image->value.GetStringLength());
        list.packages.emplace_back(package->value.GetString(), package->value.GetStringLength());
    }
    return list;
}

}  // namespace moregames
