/*
 * Holds the puzzle tables and the geometry and win check for the picture-word board. The three
 * tables are parallel: one index picks an answer and its two hints, so an entry added, removed or
 * moved in one must be matched in the others. The functions keep no state and work from their
 * arguments and the header's constants alone.
 */
#include "rules/PicWordRules.h"

namespace picword {

// The second picture often only sounds like its part (SUN + FLOUR = SUNFLOWER).
const char* const kAnswers[kPuzzleCount] = {
    "FACEBOOK",   "SANDWICH",   "EARRING",    "JELLYFISH", "PENCIL",    "CORKSCREW", "LIPSTICK",
    "ALPHABET",   "DATABASE",   "MANHOLE",    "KINGPIN",   "CORNDOG",   "JUMPROPE",  "COCKPIT",
    "RAILROAD",   "CARPET",     "SEESAW",     "HAIRNET",   "TEASPOON",  "POTLUCK",   "RAINBOW",
    "HEDGEHOG",   "PENNY",      "MONKEY",     "PEOPLE",    "CELLPHONE", "JAYWALK",   "SPYGLASS",
    "ICEBOX",     "NIGHTMARE",  "SNOWGLOBE",  "NETWORK",   "DOORWAY",   "GOLDFISH",  "LAUNDRY",
    "CHECKBOOK",  "LAWSUIT",    "NECKLACE",   "CARGO",     "BUTTERFLY", "PEANUTS",   "KNEECAP",
    "FRIDAY",     "HAIRCUT",    "CLOTHESPIN", "ICECREAM",  "CARTWHEEL", "MOUSETRAP", "FOOTPRINT",
    "TUXEDO",     "CANDYCANE",  "PINKEYE",    "HEARTBURN", "LOVESICK",  "KEYBOARD",  "FORKLIFT",
    "GREENHOUSE", "MISCHIEF",   "LIMESTONE",  "GRATEFUL",  "NOTEBOOK",  "LADYBUG",   "SPACESHIP",
    "SUNFLOWER",  "CANNOT",     "JASMINE",    "LANDSLIDE", "BULLHORN",  "DOLLHOUSE", "PAUPER",
    "OATMEAL",    "COCONUT",    "SPEARMINT",  "ORANGE",    "FIREFLY",   "BEHIND",    "TABLECLOTH",
    "LIPSYNC",    "SWEATSHIRT", "CAKEWALK",   "TREEHOUSE", "PORRIDGE",  "AIRPORT",   "SPARROW",
    "PINECONE",   "EARDRUM",    "SEAHORSE",   "HYDRANT",   "STEAMBOAT", "WINDOW",    "ILLEGAL",
    "SEASON",     "PLATEMAIL",  "STRAWBERRY", "PINEAPPLE", "ISLAND",    "GUMSHOE",   "FLASHLIGHT",
    "CROSSING",   "WHIRLPOOL"};
// Hints may match by sound here too: index 29 pairs KNIGHT with MARE for NIGHTMARE. A list shorter
// than kPuzzleCount still compiles and leaves null pointers at the end.
const char* const kHints1[kPuzzleCount] = {
    "FACE",  "SAND",  "EAR",   "JELLY", "PEN",     "CORK",  "LIP",   "ALPHA", "DATA",  "MAN",
    "KING",  "CORN",  "JUMP",  "COCK",  "RAIL",    "CAR",   "SEA",   "HAIR",  "TEA",   "POT",
    "RAIN",  "HEDGE", "PEN",   "MONK",  "PEA",     "CELL",  "JAY",   "SPY",   "ICE",   "KNIGHT",
    "SNOW",  "NET",   "DOOR",  "GOLD",  "LAWN",    "CHECK", "LAW",   "NECK",  "CAR",   "BUTTER",
    "PEA",   "KNEE",  "FRY",   "HAIR",  "CLOTHES", "EYE",   "CART",  "MOUSE", "FOOT",  "TAXI",
    "CANDY", "PINK",  "HEART", "LOVE",  "KEY",     "FORK",  "GREEN", "MISS",  "LIME",  "GRATE",
    "NOTE",  "LADY",  "SPACE", "SUN",   "CAN",     "JAZZ",  "LAND",  "BULL",  "DOLL",  "PAW",
    "OAT",   "COCOA", "SPEAR", "OAR",   "FIRE",    "BEE",   "TABLE", "LIP",   "SWEAT", "CAKE",
    "TREE",  "POUR",  "AIR",   "SPAR",  "PINE",    "EAR",   "SEE",   "HYDRA", "STEAM", "WIND",
    "ILL",   "SEA",   "PLATE", "STRAW", "PINE",    "EYE",   "GUM",   "FLASH", "CROSS", "WHIRL"};
// At index 45, SCREAM follows EYE from the first table to give ICECREAM.
const char* const kHints2[kPuzzleCount] = {
    "book",  "WITCH", "RING",  "FISH",  "SILL",  "SCREW", "STICK", "BET",  "BASE",  "HOLE",   "PIN",   "DOG",
    "ROPE",  "PIT",   "ROAD",  "PET",   "SAW",   "NET",   "SPOON", "LUCK", "BOW",   "HOG",    "KNEE",  "KEY",
    "POLE",  "PHONE", "WALK",  "GLASS", "BOX",   "MARE",  "GLOBE", "WORK", "WEIGH", "FISH",   "DRY",   "BOOK",
    "SUIT",  "LACE",  "GO",    "FLY",   "NUTS",  "CAP",   "DAY",   "CUT",  "PIN",   "SCREAM", "WHEEL", "TRAP",
    "PRINT", "DOUGH", "CANE",  "EYE",   "BURN",  "SICK",  "BOARD", "LIFT", "HOUSE", "CHIEF",  "STONE", "FULL",
    "BOOK",  "BUG",   "SHIP",  "FLOUR", "KNOT",  "MINE",  "SLID",  "HORN", "HOUSE", "PURR",   "MEAL",  "NUT",
    "MINT",  "RANGE", "FLY",   "HIND",  "CLOTH", "SINK",  "SHIRT", "WALK", "HOUSE", "RIDGE",  "PORT",  "ROW",
    "CONE",  "DRUM",  "HORSE", "ANT",   "BOAT",  "DOE",   "EAGLE", "SON",  "MAIL",  "BERRY",  "APPLE", "LAND",
    "SHOE",  "LIGHT", "SING",  "POOL"};

// The 35.5 is half of kSlotStep, so the two must change together or the row drifts off centre. For
// 8 letters, slot 0 stands at 384 - 284 + 35.5 = 135.5 and slot 7 at 632.5, equally far from 384.
Point slotPosition(int i, int length) {
    return {384.0f - 35.5f * static_cast<float>(length) + 35.5f + kSlotStep * static_cast<float>(i), kSlotY};
}

Point tileHome(int k) {
    // The column offset runs from -3 to 3, so the fourth tile of a row stands exactly on the
    // centre. Tile 0 is at x = 84 and tile 6 at 684; tile 7 returns to 84 in the lower row. k is
    // not checked: 14 would land on tile 7's place.
    const float x = 384.0f + kTileStep * static_cast<float>(k % 7 - 3);
    return {x, k < 7 ? kTileRowY[0] : kTileRowY[1]};
}

bool isSolved(const std::vector<int>& slotTags, const std::string& answer) {
    // An empty answer would pass the loop below without one comparison, and too few tags would be
    // read past their end. Extra tags are allowed and ignored, so a caller may pass more slots
    // than the answer has letters.
    if (answer.empty() || slotTags.size() < answer.size()) return false;
    // The tags are ints, so each letter goes through unsigned char first; where char is signed, a
    // byte above 127 would otherwise turn negative and not match its code. The first mismatch
    // settles the result.
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (slotTags[i] != static_cast<unsigned char>(answer[i])) return false;
    return true;
}

}  // namespace picword
