#include "rules/MoreGames.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace moregames {

namespace {

std::string encodeQueryValue(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::string requestUrl(const std::string& baseUrl, const std::string& packageId) {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return "";
    return base + kPath + "?package_name=" + encodeQueryValue(packageId);
}

std::optional<List> parseAnswer(const std::string& body) {
    rapidjson::Document doc;
    // Iterative: a hostile answer nested a million deep must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    List list;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsArray()) return list;
    for (const auto& game : data->value.GetArray()) {
        if (!game.IsObject()) continue;
        auto image = game.FindMember("image_name");
        auto package = game.FindMember("package_name");
        if (image == game.MemberEnd() || package == game.MemberEnd() || !image->value.IsString() ||
            !package->value.IsString())
            continue;
        list.images.emplace_back(image->value.GetString(), image->value.GetStringLength());
        list.packages.emplace_back(package->value.GetString(), package->value.GetStringLength());
    }
    return list;
}

}  // namespace moregames
