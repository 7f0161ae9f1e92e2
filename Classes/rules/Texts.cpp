/*
 * Copies constant tables of C strings into std::string tables once and then answers lookups from
 * them by index. The first getter that needs a string builds the Table through table(); get and
 * the name functions hand out references into it, and an index out of range gets its one shared
 * empty string. A language out of range is treated differently: li turns it into English. Codes,
 * native names, keys and tag matching read the constant tables directly. stageName joins a
 * looked-up place to a pattern with format, and places reports which numbers such a pattern asks
 * for.
 */
#include "rules/Texts.h"

#include <algorithm>
#include <cctype>

namespace texts {
namespace {

// One text with its translations. The id decides where Table stores it, so the rows may stand in
// any order, but the texts inside a row are matched to Lang by position and may not. A row with
// fewer than three texts would still compile and leave null pointers, from which no std::string
// can be built.
struct Row {
    Id id;
    // Handed out by key() as this pointer, without a copy in Table; it is the same for every
    // language, so a change of wording leaves it alone.
    const char* key;
    const char* text[kLangCount];  // en, fr, es
};

// French puts a space before : ; ! ?, a plain one: the body font (Carlito) has no
// no-break space and would draw a box for it.

const Row kRows[] = {
    {Id::LevelDataMissing,
     "puzzle.level_data_missing",
     {"This level could not be loaded: the game's level files are missing or damaged. Reinstalling the game "
      "restores them; your progress is kept.",
      "Impossible de charger ce niveau : les fichiers de niveaux du jeu sont absents ou endommagés. "
      "Réinstaller le jeu les rétablit ; votre progression est conservée.",
      "No se ha podido cargar este nivel: los archivos de niveles del juego faltan o están dañados. Al "
      "reinstalar el juego se restauran; tu progreso se conserva."}},
    {Id::AlreadyFound,
     "puzzle.already_found",
     {"You have already found this word!", "Vous avez déjà trouvé ce mot !",
      "¡Ya has encontrado esta palabra!"}},
    {Id::NoWordsFound,
     "dictionary.no_words",
     {"No words found", "Aucun mot trouvé", "Ninguna palabra encontrada"}},
    {Id::WatchVideo, "shop.watch_video", {"Watch video", "Voir la vidéo", "Ver video"}},
    {Id::WorldMap, "map.title", {"World Map", "Carte du monde", "Mapa del mundo"}},
    {Id::LevelTitle, "puzzle.level", {"level {1}", "niveau {1}", "nivel {1}"}},
    {Id::StageProgress, "complete.stage_progress", {"MAP {1}/{2}", "CARTE {1}/{2}", "MAPA {1}/{2}"}},
    {Id::StageName, "map.stage_name", {"Level {1}: {2}", "Niveau {1} : {2}", "Nivel {1}: {2}"}},
    {Id::WheelNothing,
     "wheel.nothing",
     {"Better luck next time", "Plus de chance la prochaine fois", "Más suerte la próxima vez"}},
    {Id::WheelOffer,
     "wheel.offer",
     {"watch video ads and earn 2x rewards", "regardez une pub vidéo et doublez vos gains",
      "mira un anuncio en video y duplica tus premios"}},
    {Id::WheelWonCoins,
     "wheel.won_coins",
     {"You won {1} coins!", "Vous avez gagné {1} pièces !", "¡Has ganado {1} monedas!"}},
    {Id::WheelWonRandomHint,
     "wheel.won_random_hint",
     {"You won a random letter hint!", "Vous avez gagné un indice de lettre au hasard !",
      "¡Has ganado una pista de letra al azar!"}},
    {Id::WheelWonRandomHints,
     "wheel.won_random_hints",
     {"You won {1} random letter hints!", "Vous avez gagné {1} indices de lettre au hasard !",
      "¡Has ganado {1} pistas de letra al azar!"}},
    {Id::WheelWonChosenHint,
     "wheel.won_chosen_hint",
     {"You won a chosen letter hint!", "Vous avez gagné un indice de lettre au choix !",
      "¡Has ganado una pista de letra a elegir!"}},
    {Id::WheelWonChosenHints,
     "wheel.won_chosen_hints",
     {"You won {1} chosen letter hints!", "Vous avez gagné {1} indices de lettre au choix !",
      "¡Has ganado {1} pistas de letra a elegir!"}},
    {Id::WheelDouble,
     "wheel.double",
     {"Watch to double it!", "Regardez une vidéo pour le doubler !", "¡Mira un video para duplicarlo!"}},
    {Id::SudokuNotEnoughCoins,
     "sudoku.not_enough_coins",
     {"Not enough coins: a check costs 200", "Pas assez de pièces : une vérification coûte 200",
      "No tienes monedas suficientes: una comprobación cuesta 200"}},
    {Id::SudokuAllCorrect,
     "sudoku.all_correct",
     {"All your letters are correct!", "Toutes vos lettres sont justes !",
      "¡Todas tus letras son correctas!"}},
    {Id::SudokuNothingEntered,
     "sudoku.nothing_entered",
     {"You haven't entered any letters yet", "Vous n'avez encore saisi aucune lettre",
      "Aún no has escrito ninguna letra"}},
    {Id::SudokuMarkedWrong,
     "sudoku.marked_wrong",
     {"The marked letters are wrong", "Les lettres marquées sont fausses",
      "Las letras marcadas son incorrectas"}},
    {Id::SudokuDate, "sudoku.date", {"{1},{2}", "{1} {2}", "{1} {2}"}},
    {Id::TipSwipe,
     "tip.swipe",
     {"Swipe the letters to spell a word", "Glissez sur les lettres pour former un mot",
      "Desliza por las letras para formar una palabra"}},
    {Id::TipExtra,
     "tip.extra",
     {"A word not on the board is an extra word: it fills the meter",
      "Un mot absent de la grille est un mot bonus : il remplit la jauge",
      "Una palabra que no está en el tablero es una palabra extra: llena el medidor"}},
    {Id::TipBulb,
     "tip.bulb",
     {"Stuck? The bulb shows a letter", "Bloqué ? L'ampoule montre une lettre",
      "¿Atascado? La bombilla muestra una letra"}},
    {Id::TipLettered,
     "tip.lettered",
     {"The lettered hint: tap it, then tap the box to reveal",
      "L'indice lettre : touchez-le, puis la case à révéler",
      "La pista de letra: tócala y luego toca la casilla que quieres revelar"}},
    {Id::TipRevealBox,
     "tip.reveal_box",
     {"Tap the box to reveal its letter", "Touchez la case pour révéler sa lettre",
      "Toca la casilla para revelar su letra"}},
    {Id::SettingsSound, "settings.sound", {"SOUND", "SONS", "SONIDO"}},
    {Id::SettingsMusic, "settings.music", {"MUSIC", "MUSIQUE", "MÚSICA"}},
    {Id::SettingsLargerText, "settings.larger_text", {"LARGER TEXT", "TEXTE PLUS GRAND", "TEXTO MÁS GRANDE"}},
    {Id::SettingsReducedMotion,
     "settings.reduced_motion",
     {"REDUCED MOTION", "ANIMATIONS RÉDUITES", "MOVIMIENTO REDUCIDO"}},
    {Id::SettingsColourSafe,
     "settings.colour_safe",
     {"COLOUR-SAFE COLOURS", "COULEURS ADAPTÉES", "COLORES ACCESIBLES"}},
    {Id::SettingsVibration, "settings.vibration", {"VIBRATION", "VIBRATIONS", "VIBRACIÓN"}},
    {Id::SettingsLeftHanded, "settings.left_handed", {"LEFT-HANDED", "MODE GAUCHER", "MODO ZURDO"}},
    {Id::Language, "settings.language", {"LANGUAGE", "LANGUE", "IDIOMA"}},
    {Id::LanguageOfDevice,
     "settings.language_of_device",
     {"DEVICE LANGUAGE", "LANGUE DE L'APPAREIL", "IDIOMA DEL DISPOSITIVO"}},
    {Id::ArtPlay, "art.play", {"PLAY", "JOUER", "JUGAR"}},
    {Id::ArtDailyPuzzle, "art.daily_puzzle", {"DAILY PUZZLE", "DÉFI DU JOUR", "RETO DIARIO"}},
    {Id::ArtExtraWords, "art.extra_words", {"EXTRA WORDS", "MOTS BONUS", "PALABRAS EXTRA"}},
    {Id::ArtExtra, "art.extra", {"EXTRA", "BONUS", "EXTRA"}},
    {Id::ArtSettings, "art.settings", {"SETTINGS", "RÉGLAGES", "AJUSTES"}},
    {Id::ArtOn, "art.on", {"ON", "OUI", "SÍ"}},
    {Id::ArtOff, "art.off", {"OFF", "NON", "NO"}},
    {Id::ArtShare, "art.share", {"SHARE", "PARTAGER", "COMPARTIR"}},
    {Id::ArtRateUs, "art.rate_us", {"RATE US", "NOTEZ-NOUS", "CALIFÍCANOS"}},
    {Id::ArtEnjoying,
     "art.enjoying",
     {"Enjoying Letter Atlas?", "Vous aimez Letter Atlas ?", "¿Te gusta Letter Atlas?"}},
    {Id::ArtRateNow, "art.rate_now", {"RATE NOW", "NOTER", "CALIFICAR"}},
    {Id::ArtLater, "art.later", {"LATER", "PLUS TARD", "MÁS TARDE"}},
    {Id::ArtLoading, "art.loading", {"LOADING...", "CHARGEMENT...", "CARGANDO..."}},
    {Id::ArtNext, "art.next", {"NEXT", "SUIVANT", "SIGUIENTE"}},
    {Id::ArtShop, "art.shop", {"SHOP", "BOUTIQUE", "TIENDA"}},
    {Id::ArtCoinsForVideo,
     "art.coins_for_video",
     {"coins for a short video", "pièces pour une courte vidéo", "monedas por un video corto"}},
    {Id::ArtCoinsBuyHints,
     "art.coins_buy_hints",
     {"Coins buy hints", "Vos pièces, vos indices", "Monedas para pistas"}},
    {Id::ArtRevealLetter,
     "art.reveal_letter",
     {"Reveal a letter", "Révéler une lettre", "Revelar una letra"}},
    {Id::ArtRevealPicked,
     "art.reveal_picked",
     {"Reveal the letter you pick", "Révéler la lettre choisie", "Revelar la letra que elijas"}},
    {Id::ArtCheckSudoku,
     "art.check_sudoku",
     {"Check the daily sudoku", "Vérifier le sudoku du jour", "Comprobar el sudoku diario"}},
    {Id::ArtFree, "art.free", {"FREE", "GRATUIT", "GRATIS"}},
    {Id::ArtCompleted, "art.completed", {"COMPLETED!", "TERMINÉ !", "¡COMPLETADO!"}},
    {Id::ArtBonusWheel, "art.bonus_wheel", {"BONUS WHEEL", "ROUE BONUS", "RULETA DE PREMIOS"}},
    {Id::ArtSpin, "art.spin", {"SPIN", "TOURNER", "GIRAR"}},
    {Id::ArtWatch, "art.watch", {"WATCH", "REGARDER", "VER"}},
    {Id::ArtCollect, "art.collect", {"COLLECT", "RÉCUPÉRER", "RECOGER"}},
    {Id::ArtHint, "art.hint", {"HINT", "INDICE", "PISTA"}},
    {Id::ArtAmazing, "art.amazing", {"AMAZING!", "INCROYABLE !", "¡INCREÍBLE!"}},
    {Id::ArtGreat, "art.great", {"GREAT!", "BRAVO !", "¡GENIAL!"}},
    {Id::ArtAwesome, "art.awesome", {"AWESOME!", "GÉNIAL !", "¡FANTÁSTICO!"}},
    {Id::ArtExcellent, "art.excellent", {"EXCELLENT!", "EXCELLENT !", "¡EXCELENTE!"}},
};
// Stops the build when an Id is added without a row or a row without an Id. Only the counts are
// compared: with two rows for one id and none for another, get would return the later row of the
// pair and "" for the id left out, while key would return the earlier row's name.
static_assert(sizeof kRows / sizeof kRows[0] == kIdCount, "one row per text");

// Region names, then each region's ten places. A place keeps its English name where the
// language has no name of its own for it.
const char* const kRegionNames[kRegions][kLangCount] = {
    {"Antarctica", "Antarctique", "Antártida"},
    {"Atlantic", "Atlantique", "Atlántico"},
    {"Argentina", "Argentine", "Argentina"},
    {"Chile", "Chili", "Chile"},
    {"Pacific", "Pacifique", "Pacífico"},
    {"Colombia", "Colombie", "Colombia"},
    {"Brazil", "Brésil", "Brasil"},
    {"Mexico", "Mexique", "México"},
    {"U.S.A.", "États-Unis", "EE. UU."},
    {"Caribbean", "Caraïbes", "Caribe"},
};

// One flat list in which position carries the meaning: entry r * 10 + s is stage s of region r, in
// the region order of kRegionNames. Moving a line renames a stage, and moving a line across a
// heading also shifts the regions between. The headings are for the reader only.
const char* const kPlaces[kRegions * kStagesPerRegion][kLangCount] = {
    // Antarctica
    {"Deception Island", "Île de la Déception", "Isla Decepción"},
    {"King George Island", "Île du Roi-George", "Isla Rey Jorge"},
    {"Elephant Island", "Île de l'Éléphant", "Isla Elefante"},
    {"Great Wall Station", "Base de la Grande Muraille", "Base Gran Muralla"},
    {"Whalers Bay", "Baie des Baleiniers", "Bahía Balleneros"},
    {"Paradise Harbour", "Paradise Harbour", "Bahía Paraíso"},
    {"Neko Harbour", "Neko Harbour", "Puerto Neko"},
    {"Anvers Island", "Île Anvers", "Isla Anvers"},
    {"Machu Picchu Base", "Base Machu Picchu", "Base Machu Picchu"},
    {"Villa Las Estrellas", "Villa Las Estrellas", "Villa Las Estrellas"},
    // Atlantic
    {"Tristan da Cunha", "Tristan da Cunha", "Tristán de Acuña"},
    {"Porto Santo", "Porto Santo", "Porto Santo"},
    {"Fernando de Noronha", "Fernando de Noronha", "Fernando de Noronha"},
    {"Canary Islands", "Îles Canaries", "Islas Canarias"},
    {"Newfoundland", "Terre-Neuve", "Terranova"},
    {"The Azores", "Les Açores", "Las Azores"},
    {"Barbados", "La Barbade", "Barbados"},
    {"Isla Bermejo", "Isla Bermejo", "Isla Bermejo"},
    {"Saint Helena", "Sainte-Hélène", "Santa Elena"},
    {"Rocas Atoll", "Atoll das Rocas", "Atolón das Rocas"},
    // Argentina
    {"Mar del Plata", "Mar del Plata", "Mar del Plata"},
    {"Cordoba", "Córdoba", "Córdoba"},
    {"Puerto Madryn", "Puerto Madryn", "Puerto Madryn"},
    {"Bariloche", "Bariloche", "Bariloche"},
    {"Ushuaia", "Ushuaïa", "Ushuaia"},
    {"Mendoza", "Mendoza", "Mendoza"},
    {"El Calafate", "El Calafate", "El Calafate"},
    {"Los Glaciares", "Los Glaciares", "Los Glaciares"},
    {"Buenos Aires", "Buenos Aires", "Buenos Aires"},
    {"Iguazu Falls", "Chutes d'Iguazú", "Cataratas del Iguazú"},
    // Chile
    {"Cerro San Cristobal", "Cerro San Cristóbal", "Cerro San Cristóbal"},
    {"Los Pinguinos", "Los Pingüinos", "Los Pingüinos"},
    {"Chiloe Churches", "Églises de Chiloé", "Iglesias de Chiloé"},
    {"Valparaiso", "Valparaíso", "Valparaíso"},
    {"San Rafael Glacier", "Glacier San Rafael", "Glaciar San Rafael"},
    {"Valle de la Luna", "Vallée de la Lune", "Valle de la Luna"},
    {"Torres del Paine", "Torres del Paine", "Torres del Paine"},
    {"Pucon", "Pucón", "Pucón"},
    {"Lauca", "Lauca", "Lauca"},
    {"Easter Island", "Île de Pâques", "Isla de Pascua"},
    // Pacific
    {"Bora Bora", "Bora-Bora", "Bora Bora"},
    {"Huahine", "Huahine", "Huahine"},
    {"Fakarava", "Fakarava", "Fakarava"},
    {"Upolu", "Upolu", "Upolu"},
    {"Aitutaki", "Aitutaki", "Aitutaki"},
    {"Moorea", "Moorea", "Moorea"},
    {"Tanna", "Tanna", "Tanna"},
    {"Nuku Hiva", "Nuku Hiva", "Nuku Hiva"},
    {"Maupiti", "Maupiti", "Maupiti"},
    {"Ofu", "Ofu", "Ofu"},
    // Colombia
    {"Popayan", "Popayán", "Popayán"},
    {"Medellin", "Medellín", "Medellín"},
    {"San Andres", "San Andrés", "San Andrés"},
    {"San Agustin", "San Agustín", "San Agustín"},
    {"Zona Cafetera", "Zona Cafetera", "Zona Cafetera"},
    {"San Gil", "San Gil", "San Gil"},
    {"Villa de Leyva", "Villa de Leyva", "Villa de Leyva"},
    {"Bogota", "Bogota", "Bogotá"},
    {"Tayrona", "Tayrona", "Tayrona"},
    {"Cartagena", "Carthagène", "Cartagena"},
    // Brazil
    {"Sao Paulo", "São Paulo", "São Paulo"},
    {"Brasilia", "Brasilia", "Brasilia"},
    {"Fortaleza", "Fortaleza", "Fortaleza"},
    {"Parati", "Parati", "Parati"},
    {"Recife", "Recife", "Recife"},
    {"Olinda", "Olinda", "Olinda"},
    {"Manaus", "Manaus", "Manaos"},
    {"Salvador", "Salvador", "Salvador"},
    {"Foz do Iguacu", "Foz do Iguaçu", "Foz do Iguaçu"},
    {"Rio de Janeiro", "Rio de Janeiro", "Río de Janeiro"},
    // Mexico
    {"Puebla", "Puebla", "Puebla"},
    {"Merida", "Mérida", "Mérida"},
    {"Taxco", "Taxco", "Taxco"},
    {"Copper Canyon", "Canyon du Cuivre", "Barrancas del Cobre"},
    {"Guanajuato", "Guanajuato", "Guanajuato"},
    {"Oaxaca", "Oaxaca", "Oaxaca"},
    {"Mexico City", "Mexico", "Ciudad de México"},
    {"Teotihuacan", "Teotihuacan", "Teotihuacán"},
    {"Mexico Beach", "Mexico Beach", "Mexico Beach"},
    {"Chichen Itza", "Chichén Itzá", "Chichén Itzá"},
    // U.S.A.
    {"Atlanta", "Atlanta", "Atlanta"},
    {"Niagara", "Niagara", "Niágara"},
    {"Miami", "Miami", "Miami"},
    {"Seattle", "Seattle", "Seattle"},
    {"Washington, D.C.", "Washington", "Washington D. C."},
    {"Los Angeles", "Los Angeles", "Los Ángeles"},
    {"Chicago", "Chicago", "Chicago"},
    {"Las Vegas", "Las Vegas", "Las Vegas"},
    {"San Francisco", "San Francisco", "San Francisco"},
    {"New York City", "New York", "Nueva York"},
    // Caribbean
    {"Curacao", "Curaçao", "Curazao"},
    {"Trinidad & Tobago", "Trinité-et-Tobago", "Trinidad y Tobago"},
    {"Turks & Caicos", "Îles Turques-et-Caïques", "Islas Turcas y Caicos"},
    {"Guadeloupe", "Guadeloupe", "Guadalupe"},
    {"Grenada", "Grenade", "Granada"},
    {"Virgin Islands", "Îles Vierges", "Islas Vírgenes"},
    {"St. Kitts & Nevis", "Saint-Christophe-et-Niévès", "San Cristóbal y Nieves"},
    {"Cayman Islands", "Îles Caïmans", "Islas Caimán"},
    {"Puerto Rico", "Porto Rico", "Puerto Rico"},
    {"Bermuda Triangle", "Triangle des Bermudes", "Triángulo de las Bermudas"},
};

// Standing alone on the daily banner, a month or weekday starts with a capital in every
// language.
const char* const kMonths[12][kLangCount] = {
    {"January", "Janvier", "Enero"},
    {"February", "Février", "Febrero"},
    {"March", "Mars", "Marzo"},
    {"April", "Avril", "Abril"},
    {"May", "Mai", "Mayo"},
    {"June", "Juin", "Junio"},
    {"July", "Juillet", "Julio"},
    {"August", "Août", "Agosto"},
    {"September", "Septembre", "Septiembre"},
    {"October", "Octobre", "Octubre"},
    {"November", "Novembre", "Noviembre"},
    {"December", "Décembre", "Diciembre"},
};
// The position is the number weekdayName takes, with Sunday at 0, which is also how tm_wday
// counts. Starting the list on Monday would shift each name by a day.
const char* const kWeekdays[7][kLangCount] = {
    {"Sunday", "Dimanche", "Domingo"}, {"Monday", "Lundi", "Lunes"},
    {"Tuesday", "Mardi", "Martes"},    {"Wednesday", "Mercredi", "Miércoles"},
    {"Thursday", "Jeudi", "Jueves"},   {"Friday", "Vendredi", "Viernes"},
    {"Saturday", "Samedi", "Sábado"},
};

// The order must follow the Lang enum, because code and nativeName use the enum value as the index
// here. It is also the order languages() returns.
const LangInfo kLanguages[kLangCount] = {
    {Lang::En, "en", "English"},
    {Lang::Fr, "fr", "Français"},
    {Lang::Es, "es", "Español"},
};

// Turns a language into a column index that is within bounds for every table. A value cast from a
// bad number, say 7, gives 0, so the reader sees English rather than an empty text.
int li(Lang lang) {
    int i = static_cast<int>(lang);
    return i >= 0 && i < kLangCount ? i : 0;
}

// The strings made once, so that callers may keep references.
struct Table {
    // Indexed by the Id's value, not by the position in kRows, so get needs no search.
    std::string rows[kIdCount][kLangCount];
    std::string regions[kRegions][kLangCount];
    // Flat like kPlaces, with the same index r * kStagesPerRegion + s.
    std::string places[kRegions * kStagesPerRegion][kLangCount];
    std::string months[12][kLangCount];
    std::string weekdays[7][kLangCount];
    // The getters return references, so an index out of range needs a string that outlives the
    // call; a temporary would leave the caller with a dangling reference. Nothing writes to it
    // after construction.
    std::string empty;
    Table() {
        // r.id picks the slot, which is what lets kRows be in any order. A slot that no row names
        // keeps its default, an empty string. The inner index l runs through the texts in Lang
        // order, here and in the loops below.
        for (const Row& r : kRows)
            for (int l = 0; l < kLangCount; ++l) rows[static_cast<int>(r.id)][l] = r.text[l];
        for (int i = 0; i < kRegions; ++i)
            for (int l = 0; l < kLangCount; ++l) regions[i][l] = kRegionNames[i][l];
        // The index is carried over unchanged, so the order of kPlaces is exactly the order
        // placeName computes with.
        for (int i = 0; i < kRegions * kStagesPerRegion; ++i)
            for (int l = 0; l < kLangCount; ++l) places[i][l] = kPlaces[i][l];
        // Slot 0 holds January, so monthName has to take one off its 1-based month.
        for (int i = 0; i < 12; ++i)
            for (int l = 0; l < kLangCount; ++l) months[i][l] = kMonths[i][l];
        for (int i = 0; i < 7; ++i)
            for (int l = 0; l < kLangCount; ++l) weekdays[i][l] = kWeekdays[i][l];
    }
};

// The only way to the strings. The local static is built on the first call, under the language's
// guarantee that one thread constructs it while others wait, so a getter also works when called
// during another object's static initialisation. Later calls cost little more than a check, and
// the table is const from then on.
const Table& table() {
    static const Table t;
    return t;
}

}  // namespace

// The vector is filled from kLanguages on the first call and kept, so the returned reference stays
// valid after the call and later calls copy nothing.
const std::vector<LangInfo>& languages() {
    static const std::vector<LangInfo> v(std::begin(kLanguages), std::end(kLanguages));
    return v;
}

// The pointer leads to a string literal, so the caller has nothing to free and may keep it. A
// language out of range gives "en", and nativeName likewise gives "English".
const char* code(Lang lang) { return kLanguages[li(lang)].code; }
const char* nativeName(Lang lang) { return kLanguages[li(lang)].name; }

// Counts the leading letters, checks what follows them, then compares them in lower case with the
// known codes. "FR-ca" has two letters and then "-", so it becomes "fr" and matches; the region,
// encoding and modifier are never looked at. The casts to unsigned char are needed because isalpha
// and tolower are undefined for negative values, which bytes above 127 can be where char is
// signed.
std::optional<Lang> fromTag(std::string_view tag) {
    // The language is the leading letters, up to "_", "-", "." or "@" ("fr_FR.UTF-8@euro").
    std::size_t n = 0;
    while (n < tag.size() && std::isalpha(static_cast<unsigned char>(tag[n]))) ++n;
    // The known codes all have two letters. This turns away "" (0), "C" (1) and "POSIX" (5), and
    // also a three-letter code such as "fra", which is not shortened to "fr".
    if (n != 2) return std::nullopt;
    // The two letters must end the tag or be followed by a separator, so "en1" is refused although
    // it begins with a known code. The size test comes first because a bare "fr" has no character
    // at n.
    if (n < tag.size() && tag[n] != '_' && tag[n] != '-' && tag[n] != '.' && tag[n] != '@')
        return std::nullopt;
    std::string lower;
    for (std::size_t i = 0; i < n; ++i)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
    // The codes in kLanguages are lower case, which is why the tag was lowered first. A
    // well-formed tag for another language, such as "de-AT", matches none and falls through to
    // nullopt, leaving the choice of a default to the caller.
    for (const LangInfo& info : kLanguages)
        if (lower == info.code) return info.lang;
    return std::nullopt;
}

// Returns the text with its places still unfilled: for LevelTitle in French that is "niveau {1}",
// which the caller passes to format.
const std::string& get(Id id, Lang lang) {
    int i = static_cast<int>(id);
    // Id::Count equals kIdCount, so the end marker is refused here along with values cast from bad
    // numbers.
    if (i < 0 || i >= kIdCount) return table().empty;
    return table().rows[i][li(lang)];
}

// Searches kRows from the top, since a row's position says nothing about its id. An id without a
// row, Count included, gives "" and never null.
const char* key(Id id) {
    for (const Row& r : kRows)
        if (r.id == id) return r.key;
    return "";
}

// r counts from 0. A bad region gives "" while a bad language still gives the English name,
// because li corrects the language and nothing corrects the region.
const std::string& regionName(int r, Lang lang) {
    if (r < 0 || r >= kRegions) return table().empty;
    return table().regions[r][li(lang)];
}

const std::string& placeName(int r, int s, Lang lang) {
    // Both numbers need their own check. Region 0 with stage 10 would still land inside the array,
    // at index 10, and wrongly return "Tristan da Cunha", the first place of region 1.
    if (r < 0 || r >= kRegions || s < 0 || s >= kStagesPerRegion) return table().empty;
    // Region 9, stage 2 gives 9 * 10 + 2 = 92, "Turks & Caicos" in English.
    return table().places[r * kStagesPerRegion + s][li(lang)];
}

// Returns a new string, unlike the other name functions, because the text is put together on each
// call. Region 4, stage 0 in French takes place 40, "Bora-Bora", and yields "Niveau 1 :
// Bora-Bora".
std::string stageName(int r, int s, Lang lang) {
    const std::string& place = placeName(r, s, lang);
    // placeName has already checked both numbers, so an empty place is the sign that one was out
    // of range. Without this return the result would be a banner with a number and no name.
    if (place.empty()) return "";
    // Stages count from 0 in the code and from 1 on screen. The order of the arguments is fixed by
    // the pattern's numbering: {1} is the number and {2} the place, wherever a translation puts
    // them.
    return format(get(Id::StageName, lang), {std::to_string(s + 1), place});
}

// Months count from 1 here, unlike regions, stages and weekdays, so a tm_mon value needs one added
// before the call. Month 0 gives "" rather than January.
const std::string& monthName(int m, Lang lang) {
    if (m < 1 || m > 12) return table().empty;
    return table().months[m - 1][li(lang)];
}

// Days count from 0, so a tm_wday value can be passed as it is.
const std::string& weekdayName(int d, Lang lang) {
    if (d < 0 || d > 6) return table().empty;
    return table().weekdays[d][li(lang)];
}

// Copies the pattern from left to right and swaps in arguments as it meets their places. With
// "Monday" and "4", the English SudokuDate pattern "{1},{2}" becomes "Monday,4". Inserted text
// goes straight to the output and is not scanned again, so an argument that itself contains "{2}"
// appears as written.
std::string format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    // Only an estimate to spare reallocations; longer arguments simply make the string grow.
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A place is exactly three bytes: "{", one digit from 1 to 9, "}". So "{0}" and "{10}" are
        // ordinary text. The length test precedes the reads of the next two bytes, and a "{" near
        // the end fails it. Going byte by byte suits UTF-8, where no byte of a multi-byte
        // character equals an ASCII one.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // When the argument is missing, control falls through to the plain copy below, which
            // writes the "{"; the digit and the "}" follow on the next two turns. "{1},{2}" with
            // only "Monday" gives "Monday,{2}".
            if (n < args.size()) {
                out += args[n];
                // Skips the digit and the "}"; the loop's own step then passes the third byte.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Recognises a place by the same three-byte test as format, and the two must stay alike for the
// result to tell which arguments format would use. "{2} of {1}, {2}" gives 1 and 2; a text without
// places gives an empty vector.
std::vector<int> places(std::string_view text) {
    std::vector<int> found;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap to a huge number
    // for a text shorter than two bytes.
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}')
            found.push_back(text[i + 1] - '0');
    // unique removes only neighbouring repeats, so the sort has to come first: 2, 1, 2 becomes 1,
    // 2, 2 and then 1, 2.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace texts
