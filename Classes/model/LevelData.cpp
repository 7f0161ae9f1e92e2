#include "model/LevelData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "rules/PuzzleRules.h"

namespace {
std::unique_ptr<LevelData>& instance() {
    static std::unique_ptr<LevelData> data;
    return data;
}

// A parse started by preload() on a worker; its result becomes the instance at the
// first read. First used after `instance`, so at exit it is waited for before that goes.
std::future<std::unique_ptr<LevelData>>& pending() {
    static std::future<std::unique_ptr<LevelData>> parse;
    return parse;
}

// FileUtils is safe from any thread: the worker reads the files too.
std::unique_ptr<LevelData> parseFiles() {
    auto* fu = eng::FileUtils::getInstance();
    std::string levels = fu->getStringFromFile("level_2.json");
    std::string extra = fu->getStringFromFile("extrawords.json");
    if (levels.empty() || extra.empty())
        eng::logLevel(eng::LogLevel::Error, "game", "level files missing from the resources or unreadable");
    auto d = std::make_unique<LevelData>();
    d->parse(levels, extra);
    return d;
}

// A parse still running belongs to files a test is about to replace: finish and drop it.
void dropPending() {
    if (pending().valid()) pending().get();
}
}  // namespace

const LevelData& LevelData::shared() {
    auto& d = instance();
    if (!d && pending().valid()) d = pending().get();
    if (!d) d = parseFiles();
    return *d;
}

// The extra words are 800 KB of JSON: parsed beside the first screen's build and frame.
void LevelData::preload() {
    if (instance() || pending().valid()) return;
    try {
        // Where no thread can be started at all (a browser page), std::async would wait
        // forever for the task it could not start: a plain thread finds that out first.
        std::thread([] {}).join();
        pending() = std::async(std::launch::async, parseFiles);
    } catch (const std::system_error&) {
        // No thread to be had: the first reader parses.
    }
}

void LevelData::reset() {
    dropPending();
    instance().reset();
}

void LevelData::setForTests(const std::string& levelsJson, const std::string& extraJson) {
    dropPending();
    instance() = std::make_unique<LevelData>();
    instance()->parse(levelsJson, extraJson);
}

bool LevelData::parse(const std::string& levelsJson, const std::string& extraJson) {
    _levels.assign(1, LevelContent{});
    _valid.assign(1, false);
    _extraList.clear();
    _extraSorted.clear();
    _ok = true;

    rapidjson::Document extra;
    extra.Parse<rapidjson::kParseIterativeFlag>(extraJson.c_str(), extraJson.size());
    if (!extra.HasParseError() && extra.IsObject() && extra.HasMember("extra") && extra["extra"].IsArray()) {
        const auto& arr = extra["extra"];
        _extraList.reserve(arr.Size());
        for (const auto& v : arr.GetArray()) {
            if (!v.IsString()) continue;
            _extraList.push_back(puzzle::upperAscii(std::string(v.GetString(), v.GetStringLength())));
        }
        _extraSorted = _extraList;
        if (!std::is_sorted(_extraSorted.begin(), _extraSorted.end()))
            std::sort(_extraSorted.begin(), _extraSorted.end());
    } else {
        eng::logLevel(eng::LogLevel::Error, "game", "extrawords.json is malformed; no extra words");
        _ok = false;
    }

    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(levelsJson.c_str(), levelsJson.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        eng::logLevel(eng::LogLevel::Error, "game", "level_2.json is malformed");
        return _ok = false;
    }
    // One pass over the members: looking each "LEVEL_%d" up by name would be quadratic.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const char* name = it->name.GetString();
        if (std::strncmp(name, "LEVEL_", 6) != 0) continue;
        char* end = nullptr;
        long n = std::strtol(name + 6, &end, 10);
        if (*end != '\0' || n < 1 || n > 100000) continue;
        if (static_cast<long>(_levels.size()) <= n) {
            _levels.resize(n + 1);
            _valid.resize(n + 1, false);
        }
        LevelContent content;
        bool ok = it->value.IsObject();
        if (ok) {
            auto sp = it->value.FindMember("SPELL");
            auto wd = it->value.FindMember("WORDS");
            ok = sp != it->value.MemberEnd() && sp->value.IsArray() && wd != it->value.MemberEnd() &&
                 wd->value.IsString();
            if (ok) {
                for (const auto& w : sp->value.GetArray())
                    if (w.IsString()) content.spell.emplace_back(w.GetString(), w.GetStringLength());
                content.wheel.assign(wd->value.GetString(), wd->value.GetStringLength());
                // Found words are saved under 20 slots; a longer list could never be kept.
                if (content.spell.size() > 20) content.spell.resize(20);
                // A level no one can finish is treated as one that is not there.
                ok = puzzle::levelPlayable(content.spell, content.wheel);
            }
        }
        _levels[n] = std::move(content);
        _valid[n] = ok;
    }
    return _ok;
}

bool LevelData::isExtraWord(const std::string& upperWord) const {
    return std::binary_search(_extraSorted.begin(), _extraSorted.end(), upperWord);
}

bool LevelData::level(int number, LevelContent& out) const {
    if (number >= 1 && number < static_cast<int>(_levels.size()) && _valid[number]) {
        out = _levels[number];
        return true;
    }
    eng::logLevel(eng::LogLevel::Error, "game", "level %d is missing or malformed; showing a stand-in level",
                  number);
    out.spell = {"ACT", "CAT"};
    out.wheel = "TCA";
    return false;
}
