/*
 * Collects the words of the game's JSON content, writes the text of the definitions file for them
 * and measures what that file shows. The word list comes out sorted and free of duplicates, and
 * the writer relies on that order when it looks up base words. Senses come from a small built-in
 * table first and from WordNet otherwise. The measuring step reads the finished text back through
 * BundledDefinitions, so its figures describe what that reader returns and not what the writer
 * meant. The only state kept between calls is the constant gloss table.
 */
#include "definitions.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>

#include "rules/BundledDefinitions.h"

namespace defgen {

namespace {

// Accepts only non-empty strings of ASCII letters, so "don't", "ice cream" and any accented letter
// fail. A value of another JSON type is refused before its string is touched, which lets callers
// pass array elements unchecked.
bool isWord(const rapidjson::Value& v) {
    if (!v.IsString() || v.GetStringLength() == 0) return false;
    for (rapidjson::SizeType i = 0; i < v.GetStringLength(); ++i) {
        const char c = v.GetString()[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// Needs a string value, which isWord has checked at both calls. Only A to Z change, whatever the
// locale: 'Q' becomes 'q'.
std::string lower(const rapidjson::Value& v) {
    std::string s(v.GetString(), v.GetStringLength());
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool contentWords(const std::string& levelsJson, const std::string& extraJson,
                  std::vector<std::string>& words, std::string& error) {
    // Earlier content of the list is dropped even when parsing then fails. If only the second
    // document is bad, the list is left holding the level words, unsorted and possibly repeated,
    // so use it only after a true result.
    words.clear();
    rapidjson::Document levels;
    levels.Parse(levelsJson.c_str());
    if (levels.HasParseError() || !levels.IsObject()) {
        error = "the level file is not a JSON object";
        return false;
    }
    for (auto m = levels.MemberBegin(); m != levels.MemberEnd(); ++m) {
        // Members that are not objects, or have no SPELL array, are passed over without an error.
        // Entries that are not plain words are skipped the same way, so a misspelled key shows up
        // only as missing words.
        if (!m->value.IsObject()) continue;
        auto spell = m->value.FindMember("SPELL");
        if (spell == m->value.MemberEnd() || !spell->value.IsArray()) continue;
        for (const auto& w : spell->value.GetArray())
            if (isWord(w)) words.push_back(lower(w));
    }
    rapidjson::Document extra;
    extra.Parse(extraJson.c_str());
    // FindMember may only be called on an object, so any other root gets an empty iterator. The
    // test below checks IsObject before it compares that iterator with MemberEnd, and this order
    // must stay.
    auto list = extra.IsObject() ? extra.FindMember("extra") : rapidjson::Value::MemberIterator();
    if (extra.HasParseError() || !extra.IsObject() || list == extra.MemberEnd() || !list->value.IsArray()) {
        error = "the extra-word file has no \"extra\" list";
        return false;
    }
    for (const auto& w : list->value.GetArray())
        if (isWord(w)) words.push_back(lower(w));
    // std::unique removes only neighbours that are equal, so the sort has to come first. A word
    // found in two levels and in the extra list ends up here once. The sorted order is also what
    // the binary search in definitionsFile needs.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return true;
}

// The table is built on the first call and never changes, so the returned pointer stays valid for
// the rest of the program. Entries are used whole, without a cut to kSensesShown, so keep them
// within that number. Texts must hold no tab or line break, since those separate senses and words
// in the file.
const std::vector<WordNet::Sense>* ownGlosses(const std::string& word) {
    using S = WordNet::Sense;
    // Plain words for a family game; a base in the first field reads "(base) ...".
    static const std::map<std::string, std::vector<S>> glosses = {
        {"against", {{"", "In opposition to."}, {"", "Touching or leaning on."}}},
        {"although", {{"", "In spite of the fact that; even though."}}},
        {"amid", {{"", "In the middle of; surrounded by."}}},
        {"and", {{"", "Used to join words or ideas that belong together."}}},
        {"anything", {{"", "Any thing at all, whatever it is."}}},
        {"anyone", {{"", "Any person at all."}}},
        {"aye", {{"", "Yes; a vote in favor."}}},
        {"beside", {{"", "At the side of; next to."}}},
        {"but",
         {{"", "Used to add something that goes against what came before."}, {"", "Except; other than."}}},
        {"can", {{"", "Be able to."}, {"", "A metal container for food or drink."}}},
        {"cannot", {{"", "Be unable to."}}},
        {"circa", {{"", "About; used before a year, as in circa 1900."}}},
        {"deeded", {{"deed", "Handed property over to someone with a signed paper."}}},
        {"despite", {{"", "In spite of; even though something is so."}}},
        {"during", {{"", "Throughout the time of, or at some point in it."}}},
        {"eked", {{"eke", "Made a small amount last, or got it with effort."}}},
        {"eking", {{"eke", "Making a small amount last, or getting it with effort."}}},
        {"else", {{"", "Other or different; besides."}}},
        {"flied", {{"fly", "Hit a ball high into the air in baseball."}}},
        {"for", {{"", "Meant to be given to or used by."}, {"", "Because of; in favor of."}}},
        {"from", {{"", "Starting at, or coming out of, a place, time or person."}}},
        {"gee", {{"", "A word that shows surprise."}, {"", "A call that tells a horse to turn right."}}},
        {"her", {{"", "The woman or girl already talked about."}, {"", "Belonging to her."}}},
        {"herself", {{"", "Her own self."}}},
        {"hey", {{"", "A call to get someone's attention, or to say hello."}}},
        {"him", {{"", "The man or boy already talked about."}}},
        {"himself", {{"", "His own self."}}},
        {"his", {{"", "Belonging to him."}}},
        {"how", {{"", "In what way."}, {"", "To what amount or degree."}}},
        {"huh", {{"", "A sound that shows surprise or asks a question."}}},
        {"ins", {{"", "The small details, as in the ins and outs."}}},
        {"into", {{"", "To the inside of."}, {"", "So as to become."}}},
        {"its", {{"", "Belonging to it."}}},
        {"itself", {{"", "Its own self."}}},
        {"kilning", {{"kiln", "Drying or baking in a kiln, a very hot oven."}}},
        {"kneed", {{"knee", "Pushed or hit with the knee."}}},
        {"lest", {{"", "So as to stop something from happening; for fear that."}}},
        {"may", {{"", "Be allowed to."}, {"", "Used to say that something could happen."}}},
        {"might", {{"", "Used to say that something could happen."}, {"", "Great strength or power."}}},
        {"mine",
         {{"", "The one or ones belonging to me."},
          {"", "A deep hole dug to take out coal, gold or other minerals."}}},
        {"must", {{"", "Have to; need to."}, {"", "Something that should not be missed."}}},
        {"nor", {{"", "And not; used after neither or not."}}},
        {"onto", {{"", "To a place on top of."}}},
        {"others", {{"", "Other people or things."}}},
        {"ought", {{"", "Should; used to say what is right or wise."}}},
        {"our", {{"", "Belonging to us."}}},
        {"ours", {{"", "The one or ones belonging to us."}}},
        {"pended", {{"pend", "Waited to be decided."}}},
        {"pends", {{"pend", "Waits to be decided."}}},
        {"per", {{"", "For each, as in one ticket per person."}}},
        {"piking", {{"pike", "Backing out of a plan at the last moment."}}},
        {"pooped", {{"", "Very tired; worn out."}}},
        {"shall", {{"", "Will; used to talk about the future or to make an offer."}}},
        {"she", {{"", "The woman or girl already talked about."}}},
        {"since", {{"", "From a time in the past until now."}, {"", "Because."}}},
        {"than", {{"", "Used to compare, as in taller than a tree."}}},
        {"that", {{"", "The one there, or the one already talked about."}}},
        {"the", {{"", "Used before a word to point to a certain person or thing."}}},
        {"thee", {{"", "You; an old word found in poems and prayers."}}},
        {"their", {{"", "Belonging to them."}}},
        {"them", {{"", "The people or things already talked about."}}},
        {"these", {{"", "The ones here, or the ones just talked about."}}},
        {"they", {{"", "The people or things already talked about."}}},
        {"this", {{"", "The one here, or the one just talked about."}}},
        {"those", {{"", "The ones there, or the ones already talked about."}}},
        {"thou", {{"", "You; an old word found in poems and prayers."}}},
        {"thy", {{"", "Your; an old word found in poems and prayers."}}},
        {"till", {{"", "Until."}, {"", "Dig and turn over soil to grow crops."}}},
        {"tong", {{"", "Pick up or hold with tongs."}}},
        {"toward", {{"", "In the direction of."}}},
        {"towards", {{"", "In the direction of."}}},
        {"ugh", {{"", "A sound that shows dislike or disgust."}}},
        {"unless", {{"", "Except if; if not."}}},
        {"unset", {{"", "Not yet set or fixed in place."}}},
        {"until", {{"", "Up to the time that."}}},
        {"unto", {{"", "To; an old word."}}},
        {"upon", {{"", "On, or on top of."}}},
        {"via", {{"", "By way of; through."}}},
        {"vised", {{"vise", "Held tight in a vise, a clamp on a workbench."}}},
        {"what", {{"", "Which thing, or which kind of thing."}, {"", "The thing that."}}},
        {"when", {{"", "At what time."}, {"", "At the time that."}}},
        {"where", {{"", "In or to what place."}, {"", "In or to the place that."}}},
        {"whereby", {{"", "By which; through which."}}},
        {"whether", {{"", "Used to give a choice, as in whether or not."}}},
        {"whilst", {{"", "While; during the time that."}}},
        {"who", {{"", "What person, or which people."}}},
        {"whom", {{"", "Which person; used after words such as to, for and with."}}},
        {"whose", {{"", "Belonging to which person, or to whom."}}},
        {"will", {{"", "Used to talk about the future."}, {"", "The power to choose what you do."}}},
        {"with", {{"", "Together with; having."}, {"", "By using."}}},
        {"wot", {{"", "Know; an old word."}}},
        {"you", {{"", "The person or people being spoken to."}}},
        {"your", {{"", "Belonging to you."}}},
    };
    // The match is exact and the keys are lower case: "the" is found, "The" is not.
    auto it = glosses.find(word);
    return it == glosses.end() ? nullptr : &it->second;
}

std::vector<WordNet::Sense> wordSenses(const WordNet& wordnet, const std::string& word) {
    // A table entry replaces WordNet's senses completely; the two are not merged. So "can" shows
    // its two glosses here and nothing else. For a word in neither source the result is empty.
    if (const auto* own = ownGlosses(word)) return *own;
    return wordnet.senses(word, kSensesShown);
}

// Lines follow the order of the given words, which must be sorted ascending, or the lookup of
// bases below can miss.
std::string definitionsFile(const WordNet& wordnet, const std::vector<std::string>& words, size_t* defined) {
    std::string out =
        "# Letter Atlas definitions from WordNet 3.0 (see licenses/WordNet.txt): word, then its senses\n";
    size_t count = 0;
    for (const std::string& w : words) {
        const std::vector<WordNet::Sense> senses = wordSenses(wordnet, w);
        // A word without senses gets no line and is not counted; measure later lists such board
        // words as missing.
        if (senses.empty()) continue;
        out += w;
        // An inflected form that reads exactly as its base points at the base's line.
        const std::string& base = senses[0].base;
        // The short form needs a base on the first sense, the same base on all others, and that
        // base among the words, since otherwise the pointer would lead to no line. With senses
        // from two bases, or one of the word's own, the line is written in full.
        bool sameAsBase =
            !base.empty() && std::binary_search(words.begin(), words.end(), base) &&
            std::all_of(senses.begin(), senses.end(), [&](const auto& s) { return s.base == base; });
        if (sameAsBase) {
            // The base's senses are fetched by the same route that writes its line, so the
            // comparison is with what the file will really hold. They must agree in number, order
            // and text.
            std::vector<WordNet::Sense> own = wordSenses(wordnet, base);
            sameAsBase = own.size() == senses.size();
            // The loop runs only while the sizes are known to be equal, which keeps senses[i] in
            // range. Requiring an empty base in the base's own senses means its line is written in
            // full, so a pointer never leads to another pointer.
            for (size_t i = 0; sameAsBase && i < own.size(); ++i)
                sameAsBase = own[i].base.empty() && own[i].text == senses[i].text;
        }
        if (sameAsBase) {
            // For "cats" with exactly the senses of "cat" the line is the word, a tab and "=cat".
            out.append("\t=").append(base);
        } else {
            // Every sense gets a tab in front, and a base goes in brackets before its text: "eked"
            // with the base "eke" gives "(eke) Made a small amount last, or got it with effort."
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

// Goes through the board words one by one and splits the text the reader returns back into senses.
// A word given twice is counted twice.
Figures measure(const WordNet& wordnet, const std::vector<std::string>& boardWords,
                const std::string& fileText) {
    Figures f;
    const dictionary::BundledDefinitions defs(fileText);
    for (const std::string& w : boardWords) {
        ++f.boardWords;
        const bool irregular = !wordnet.exceptionBases(w).empty();
        // The bool adds 0 or 1. This is counted before the lookup, so irregular forms without a
        // definition are included, and the number of covered words plus the length of the missing
        // list equals boardWords.
        f.irregular += irregular;
        const std::optional<std::string> text = defs.text(w);
        if (!text) {
            f.missing.push_back(w);
            continue;
        }
        ++f.covered;
        // "\n\n sense\n\n sense"; a base's sense reads "(base) text".
        const std::string sep = "\n\n ";
        // The separator stands before each sense, the first included, and whatever precedes it is
        // ignored. For "\n\n A.\n\n B." the first hit is at 0 and the next at 5, so the sense has
        // 5 - 0 - 3 = 2 characters, "A.". The last sense runs to the end of the text.
        size_t at = text->find(sep);
        for (bool first = true; at != std::string::npos; first = false) {
            const size_t next = text->find(sep, at + sep.size());
            const std::string sense =
                text->substr(at + sep.size(), next == std::string::npos ? next : next - at - sep.size());
            at = next;
            std::string lemma = w, gloss = sense;
            // Only lower-case letters between the brackets count as a base, so a label with a
            // space, such as "(of animals)", stays part of the gloss. In "(eke) Made" the bracket
            // closes at 4: the lemma is the 3 characters from 1, and the gloss starts at 6.
            const size_t close = sense.find(") ");
            if (!sense.empty() && sense[0] == '(' && close != std::string::npos &&
                std::all_of(sense.begin() + 1, sense.begin() + static_cast<long>(close),
                            [](char c) { return c >= 'a' && c <= 'z'; })) {
                lemma = sense.substr(1, close - 1);
                gloss = sense.substr(close + 2);
                // Only the first sense decides these two figures, so each word adds at most 1 to
                // either.
                if (first) {
                    ++f.baseFirst;
                    f.irregularBaseFirst += irregular;
                }
            }
            // isCrude compares the text with the lemma's WordNet definitions character by
            // character. That is why the base must be split off first and looked up in place of
            // the board word.
            if (wordnet.isCrude(lemma, gloss)) {
                ++f.crudeSenses;
                f.crudeFirst += first;
                // Senses of one word come one after another, so comparing with the last entry is
                // enough to list the word once, while crudeSenses still counts every such sense.
                if (f.crude.empty() || f.crude.back() != w) f.crude.push_back(w);
            }
        }
    }
    return f;
}

// Builds one line for a message, without a line break at the end. The words in brackets are
// samples of the missing and the crude lists.
std::string describe(const Figures& f) {
    // The first few words of a list, for a message.
    auto some = [](const std::vector<std::string>& words) {
        std::string out;
        // At most ten words are shown. Two words give " (aye, gee)", twelve give the first ten and
        // then ", ...)", and an empty list gives nothing, not even brackets.
        for (size_t i = 0; i < words.size() && i < 10; ++i) out += (i ? ", " : " (") + words[i];
        if (!words.empty()) out += words.size() > 10 ? ", ...)" : ")";
        return out;
    };
    return "board words " + std::to_string(f.boardWords) + ": defined " + std::to_string(f.covered) +
           some(f.missing) + "; irregular forms " + std::to_string(f.irregular) + ", base first " +
           std::to_string(f.irregularBaseFirst) + "; any base first " + std::to_string(f.baseFirst) +
           "; crude senses " + std::to_string(f.crudeSenses) + some(f.crude) + ", crude first " +
           std::to_string(f.crudeFirst);
}

}  // namespace defgen
