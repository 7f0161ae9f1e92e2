/*
 * Holds the storage for the selection, counters and flags that the scenes share, and the tables of
 * region and stage names. The selection globals are plain ints with no locking, so they belong to
 * one thread; of the variables here, only the reward flag is atomic. The name tables are built
 * during static initialisation, so another file's static initialiser must not read them.
 */
#include "model/GameGlobals.h"

// Stops the build on a platform where the flag would need a lock or more than one byte, so the
// callback's thread can never block a scene through it.
static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free,
              "the reward flag must be a lock-free single byte");

// These three start at the first region, first stage and level 1, the same values savedSelection
// falls back to when nothing is saved. They move together: progression::setCurrentSelection writes
// all three, and changing one alone can leave a level that does not belong to its stage.
int whichView = 0;
int subLavel = 0;
int whichLevel = 1;
int extraWordCount = 0;

// A constant initialiser: the flag is already false before any other code or thread can touch it.
std::atomic<bool> isAdComplite{false};
std::int32_t adCounter = 0;
int isZipDone = 0;
std::vector<std::string> more_img_name;
std::vector<std::string> more_game_url;

// The order must match the groups in nameArray, where region r starts at entry r *
// kStagesPerRegion: region 2, stage 4 is entry 24, "level 5: Ushuaia".
const std::string titleArray[kRegionCount] = {"Antarctica", "Atlantic", "Argentina", "Chile",  "Pacific",
                                              "Colombia",   "Brazil",   "Mexico",    "U.S.A.", "Caribbean"};

// Names as the game has always shown them, spelling included.
const std::string nameArray[kRegionCount * kStagesPerRegion] = {
    // Antarctica
    "Level 1: Deception Island",
    "Level 2: Kimg George Island",
    "level 3: Elephant Island",
    "level 4: Great Wall Station",
    "level 5: Whalers Bay",
    "level 6: Paradise Harbour",
    "level 7: Neko Harbour",
    "level 8: Anvers Island",
    "level 9: Machu Pichu Base",
    "level 10: Villa Las Estrellas",
    // Atlantic
    "level 1: Tristan da Cunha",
    "level 2: Porto Santo",
    "level 3: Fernando De Noronha",
    "level 4: Canary Islands",
    "level 5: Newfoundland",
    "level 6: The Azores",
    "level 7: Barbados",
    "level 8: Isla Bermejo",
    "level 9: Saint Helena",
    "level 10: Rocas Atoll",
    // Argentina
    "level 1: Mar del Plata",
    "level 2: Cordob",
    "level 3: Puerto Madryn",
    "level 4: Bariloche",
    "level 5: Ushuaia",
    "level 6: Mendoza",
    "level 7: El Calafate",
    "level 8: Los Glaciares",
    "level 9: Buenos Aires",
    "level 10: Iguazu Falls",
    // Chile
    "level 1: Cerro San Cristobal",
    "level 2: Los Pinguinos",
    "level 3: Chiloe Churches",
    "level 4: Valparaiso",
    "level 5: San Rafael Glacier",
    "level 6: Valle de la Luna",
    "level 7: Torres del Paine",
    "level 8: Pucon",
    "level 9: Lauca",
    "level 10: Easter Island",
    // Pacific
    "level 1: Easter Island",
    "level 2: Huahine",
    "level 3: Fakarava",
    "level 4: Upolu",
    "level 5: Aitutaki",
    "level 6: Moorea",
    "level 7: Tanna",
    "level 8: Nuku Hiva",
    "level 9: Maupiti",
    "level 10: Ofu",
    // Colombia
    "level 1: Popayan",
    "level 2: Medellin",
    "level 3: San Andres",
    "level 4: San Agustin",
    "level 5: Zona Cafetera",
    "level 6: San Gil",
    "level 7: Villa de Leyva",
    "level 8: Bogota",
    "level 9: Tayrona",
    "level 10: Cartagena",
    // Brazil
    "level 1: Sao Paulo",
    "level 2: Brasilia",
    "level 3: Fortaleza",
    "level 4: Parati",
    "level 5: Recife",
    "level 6: Olinda",
    "level 7: Manaus",
    "level 8: Salvador",
    "level 9: Foz do Iguacu",
    "level 10: Rio de Janeiro",
    // Mexico
    "level 1: Puebla",
    "level 2: Merida",
    "level 3: Taxco",
    "level 4: Copper Canyon",
    "level 5: Guanajuato",
    "level 6: Oaxaca",
    "level 7: Mexico City",
    "level 8: Teotihuacan",
    "level 9: Mexico Beach",
    "level 10: Chichen Itza",
    // U.S.A.
    "level 1: Atlanta",
    "level 2: Niagara",
    "level 3: Miami",
    "level 4: Seattle",
    "level 5: Washington DC",
    "level 6: Los Angeles",
    "level 7: Chicago",
    "level 8: Las Vegas",
    "level 9: San Francisco",
    "level 10: New York City",
    // Caribbean
    "level 1: Curacao",
    "level 2: Trinidad & Tobago",
    "level 3: Turks & Caicos",
    "level 4: Guadeloupe",
    "level 5: Grenada",
    "level 6: Virgin Islands",
    "level 7: St. Kitts & Nevis",
    "level 8: Cayman Islands",
    "level 9: Puerto Rico",
    "level 10: Bermuda Triangle",
};
