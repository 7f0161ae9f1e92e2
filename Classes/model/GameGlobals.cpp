/*
 * Holds mutable state shared by the whole process, and the fixed tables of region titles and stage
 * names. The variables outlive any single screen and keep their last value until something writes
 * them again. Only the reward flag is atomic, so the other variables need their reads and writes
 * kept on one thread. The two tables share one region order and have to be edited together.
 */
#include "model/GameGlobals.h"

// Stops the build on a platform where the flag would need a lock or take more than one byte.
static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free,
              "the reward flag must be a lock-free single byte");

int whichView = 0;
int subLavel = 0;
// Starts at 1, unlike the zeros around it, so code that reads it before any write gets 1.
int whichLevel = 1;
int extraWordCount = 0;

// giveVideoReward() may set this from a host thread. It does so before posting the payout to the
// main thread, so the store comes ahead of that task.
std::atomic<bool> isAdComplite{false};
std::int32_t adCounter = 0;
// nativeUnzipCallBack() writes this inside the task it posts to the main thread, so a plain int is
// enough there.
int isZipDone = 0;
// This list and the next start empty, so check the size before indexing either.
std::vector<std::string> more_img_name;
std::vector<std::string> more_game_url;

// The position here is the region's index and also picks its block of ten in the table below.
// Chile is 3, so its fourth stage, Valparaiso, sits at 3 * 10 + 3 = 33. A title too many fails to
// compile, but one too few silently leaves an empty string at the end.
const std::string titleArray[kRegionCount] = {"Antarctica", "Atlantic", "Argentina", "Chile",  "Pacific",
                                              "Colombia",   "Brazil",   "Mexico",    "U.S.A.", "Caribbean"};

// Shown on the stage banners; each place once, spelled as on a map.
const std::string nameArray[kRegionCount * kStagesPerRegion] = {
    // Antarctica
    "Level 1: Deception Island",
    "Level 2: King George Island",
    "Level 3: Elephant Island",
    "Level 4: Great Wall Station",
    "Level 5: Whalers Bay",
    "Level 6: Paradise Harbour",
    "Level 7: Neko Harbour",
    "Level 8: Anvers Island",
    "Level 9: Machu Picchu Base",
    "Level 10: Villa Las Estrellas",
    // Atlantic
    "Level 1: Tristan da Cunha",
    "Level 2: Porto Santo",
    "Level 3: Fernando de Noronha",
    "Level 4: Canary Islands",
    "Level 5: Newfoundland",
    "Level 6: The Azores",
    "Level 7: Barbados",
    "Level 8: Isla Bermejo",
    "Level 9: Saint Helena",
    "Level 10: Rocas Atoll",
    // Argentina
    "Level 1: Mar del Plata",
    "Level 2: Cordoba",
    "Level 3: Puerto Madryn",
    "Level 4: Bariloche",
    "Level 5: Ushuaia",
    "Level 6: Mendoza",
    "Level 7: El Calafate",
    "Level 8: Los Glaciares",
    "Level 9: Buenos Aires",
    "Level 10: Iguazu Falls",
    // Chile
    "Level 1: Cerro San Cristobal",
    "Level 2: Los Pinguinos",
    "Level 3: Chiloe Churches",
    "Level 4: Valparaiso",
    "Level 5: San Rafael Glacier",
    "Level 6: Valle de la Luna",
    "Level 7: Torres del Paine",
    "Level 8: Pucon",
    "Level 9: Lauca",
    "Level 10: Easter Island",
    // Pacific
    "Level 1: Bora Bora",
    "Level 2: Huahine",
    "Level 3: Fakarava",
    "Level 4: Upolu",
    "Level 5: Aitutaki",
    "Level 6: Moorea",
    "Level 7: Tanna",
    "Level 8: Nuku Hiva",
    "Level 9: Maupiti",
    "Level 10: Ofu",
    // Colombia
    "Level 1: Popayan",
    "Level 2: Medellin",
    "Level 3: San Andres",
    "Level 4: San Agustin",
    "Level 5: Zona Cafetera",
    "Level 6: San Gil",
    "Level 7: Villa de Leyva",
    "Level 8: Bogota",
    "Level 9: Tayrona",
    "Level 10: Cartagena",
    // Brazil
    "Level 1: Sao Paulo",
    "Level 2: Brasilia",
    "Level 3: Fortaleza",
    "Level 4: Parati",
    "Level 5: Recife",
    "Level 6: Olinda",
    "Level 7: Manaus",
    "Level 8: Salvador",
    "Level 9: Foz do Iguacu",
    "Level 10: Rio de Janeiro",
    // Mexico
    "Level 1: Puebla",
    "Level 2: Merida",
    "Level 3: Taxco",
    "Level 4: Copper Canyon",
    "Level 5: Guanajuato",
    "Level 6: Oaxaca",
    "Level 7: Mexico City",
    "Level 8: Teotihuacan",
    "Level 9: Mexico Beach",
    "Level 10: Chichen Itza",
    // U.S.A.
    "Level 1: Atlanta",
    "Level 2: Niagara",
    "Level 3: Miami",
    "Level 4: Seattle",
    "Level 5: Washington, D.C.",
    "Level 6: Los Angeles",
    "Level 7: Chicago",
    "Level 8: Las Vegas",
    "Level 9: San Francisco",
    "Level 10: New York City",
    // Caribbean
    "Level 1: Curacao",
    "Level 2: Trinidad & Tobago",
    "Level 3: Turks & Caicos",
    "Level 4: Guadeloupe",
    "Level 5: Grenada",
    "Level 6: Virgin Islands",
    "Level 7: St. Kitts & Nevis",
    "Level 8: Cayman Islands",
    "Level 9: Puerto Rico",
    "Level 10: Bermuda Triangle",
};
