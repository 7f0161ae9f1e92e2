#pragma once
// Every text a player reads, in each of the game's languages: the screens' messages, the
// region, stage, month and weekday names, and the words baked into the generated art
// (tools/assetgen reads them from here too). UTF-8 throughout. A text may hold numbered
// places "{1}".."{9}" that `format` fills, so a translation can put them in its own order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

enum class Lang { En, Fr, Es };
inline constexpr int kLangCount = 3;

struct LangInfo {
    Lang lang;
    const char* code;  // ISO 639-1, as stored and as locales spell it
    const char* name;  // in its own language, for a language switch
};
// In the order a language switch lists them; English first.
const std::vector<LangInfo>& languages();
const char* code(Lang lang);
const char* nativeName(Lang lang);
// A language from a stored code or a locale / browser tag: "fr", "fr_FR.UTF-8", "es-419",
// "FR-ca". Nothing for "C", "POSIX", "", other languages or malformed tags.
std::optional<Lang> fromTag(std::string_view tag);

enum class Id {
    // Messages.
    LevelDataMissing,
    AlreadyFound,
    NoWordsFound,
    WatchVideo,
    WorldMap,
    LevelTitle,     // {1} level number
    StageProgress,  // {1} levels done, {2} levels in the stage
    StageName,      // {1} stage number in its region, {2} place
    WheelNothing,
    WheelOffer,
    WheelWonCoins,        // {1}
    WheelWonRandomHint,   // one
    WheelWonRandomHints,  // {1}, more than one
    WheelWonChosenHint,
    WheelWonChosenHints,  // {1}
    WheelDouble,
    SudokuNotEnoughCoins,
    SudokuAllCorrect,
    SudokuNothingEntered,
    SudokuMarkedWrong,
    SudokuDate,  // {1} weekday, {2} day of the month
    // The puzzle's first-time tips.
    TipSwipe,
    TipExtra,
    TipBulb,
    TipLettered,
    TipRevealBox,
    // Settings: the switches' rows, the language row and its choice of following the device.
    SettingsSound,
    SettingsMusic,
    SettingsLargerText,
    SettingsReducedMotion,
    SettingsColourSafe,
    SettingsVibration,
    SettingsLeftHanded,
    Language,
    LanguageOfDevice,
    // Baked into the art (upper case where the art letters so).
    ArtPlay,
    ArtDailyPuzzle,
    ArtExtraWords,
    ArtExtra,
    ArtSettings,
    ArtOn,
    ArtOff,
    ArtShare,
    ArtRateUs,
    ArtEnjoying,
    ArtRateNow,
    ArtLater,
    ArtLoading,
    ArtNext,
    ArtShop,
    ArtCoinsForVideo,
    ArtCoinsBuyHints,
    ArtRevealLetter,
    ArtRevealPicked,
    ArtCheckSudoku,
    ArtFree,
    ArtCompleted,
    ArtBonusWheel,
    ArtSpin,
    ArtWatch,
    ArtCollect,
    ArtHint,
    ArtAmazing,
    ArtGreat,
    ArtAwesome,
    ArtExcellent,
    Count
};
inline constexpr int kIdCount = static_cast<int>(Id::Count);

inline constexpr int kRegions = 10;
inline constexpr int kStagesPerRegion = 10;

// The text in a language. Ids out of range read "".
const std::string& get(Id id, Lang lang);
// A stable name for an id ("wheel.won_coins"), for logs and tests.
const char* key(Id id);

// Region r (0-9), the place of stage s (0-9) of region r, the whole stage banner text as
// the screens show it ("Level 3: Elephant Island"), month m (1-12), weekday d (0 Sunday
// to 6). Out of range: "".
const std::string& regionName(int r, Lang lang);
const std::string& placeName(int r, int s, Lang lang);
std::string stageName(int r, int s, Lang lang);
const std::string& monthName(int m, Lang lang);
const std::string& weekdayName(int d, Lang lang);

// Fills "{n}" with args[n-1]; a place with no argument stays as written, a "{" that starts
// no place is kept.
std::string format(std::string_view pattern, const std::vector<std::string>& args);
// The place numbers a text uses, sorted, each once.
std::vector<int> places(std::string_view text);

}  // namespace texts
