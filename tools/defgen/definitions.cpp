#include "definitions.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace defgen {

namespace {

bool isWord(const rapidjson::Value& v) {
    if (!v.IsString() || v.GetStringLength() == 0) return false;
    for (rapidjson::SizeType i = 0; i < v.GetStringLength(); ++i) {
        const char c = v.GetString()[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

std::string lower(const rapidjson::Value& v) {
    std::string s(v.GetString(), v.GetStringLength());
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool contentWords(const std::string& levelsJson, const std::string& extraJson,
                  std::vector<std::string>& words, std::string& error) {
    words.clear();
    rapidjson::Document levels;
    levels.Parse(levelsJson.c_str());
    if (levels.HasParseError() || !levels.IsObject()) {
        error = "the level file is not a JSON object";
        return false;
    }
    for (auto m = levels.MemberBegin(); m != levels.MemberEnd(); ++m) {
        if (!m->value.IsObject()) continue;
        auto spell = m->value.FindMember("SPELL");
        if (spell == m->value.MemberEnd() || !spell->value.IsArray()) continue;
        for (const auto& w : spell->value.GetArray())
            if (isWord(w)) words.push_back(lower(w));
    }
    rapidjson::Document extra;
    extra.Parse(extraJson.c_str());
    auto list = extra.IsObject() ? extra.FindMember("extra") : rapidjson::Value::MemberIterator();
    if (extra.HasParseError() || !extra.IsObject() || list == extra.MemberEnd() || !list->value.IsArray()) {
        error = "the extra-word file has no \"extra\" list";
        return false;
    }
    for (const auto& w : list->value.GetArray())
        if (isWord(w)) words.push_back(lower(w));
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return true;
}

std::string definitionsFile(const WordNet& wordnet, const std::vector<std::string>& words, size_t* defined) {
    std::string out =
        "# Letter Atlas definitions from WordNet 3.0 (see licenses/WordNet.txt): word, then its senses\n";
    size_t count = 0;
    for (const std::string& w : words) {
        const std::vector<WordNet::Sense> senses = wordnet.senses(w, 2);
        if (senses.empty()) continue;
        out += w;
        // An inflected form that reads exactly as its base points at the base's line.
        const std::string& base = senses[0].base;
        bool sameAsBase =
            !base.empty() && std::binary_search(words.begin(), words.end(), base) &&
            std::all_of(senses.begin(), senses.end(), [&](const auto& s) { return s.base == base; });
        if (sameAsBase) {
            std::vector<WordNet::Sense> own = wordnet.senses(base, 2);
            sameAsBase = own.size() == senses.size();
            for (size_t i = 0; sameAsBase && i < own.size(); ++i)
                sameAsBase = own[i].base.empty() && own[i].text == senses[i].text;
        }
        if (sameAsBase) {
            out.append("\t=").append(base);
        } else {
            for (const auto& s : senses) {
                out += '\t';
                if (!s.base.empty()) out.append("(").append(s.base).append(") ");
                out += s.text;
            }
        }
        out += "\n";
        ++count;
    }
    if (defined) *defined = count;
    return out;
}

}  // namespace defgen
