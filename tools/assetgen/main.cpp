// assetgen: draws every image, copies the fonts, renders the bitmap font and
// writes the particle files that the manifest lists, into one folder.
//
//   assetgen --manifest FILE --out DIR [--jobs N] [--only NAME]...
//   assetgen --manifest FILE --out DIR --contact-sheet OUT.png [--match TEXT]... [--lang CODE]
//
// An image with words in it is drawn in every language: English at its name, French and
// Spanish at fr/<name> and es/<name>. A contact sheet with --lang shows that language's.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "manifest.h"
#include "particles.h"
#include "style.h"

#ifndef LA_DOC_DIR
// A build can define its own root. It has to be a string literal, because copies() joins it to
// each path by literal concatenation.
#define LA_DOC_DIR "/usr/share/doc"
#endif

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

struct Options {
    // An empty sheet makes main() run generate(); any other value selects contactSheet(). An empty
    // lang stands for English, whose files sit at the top of the output folder.
    std::string manifest, out, sheet, lang;
    // Whole manifest names, unlike match, which holds substrings.
    std::set<std::string> only;
    std::vector<std::string> match;
    // 0 means one worker per hardware thread.
    unsigned jobs = 0;
};

// Returns 2 so that callers can write "return usage(...)"; failed generation exits with 1 instead.
// The reason is passed as a %s argument, so a percent sign in a user's option prints as it is.
int usage(const char* why) {
    std::fprintf(
        stderr,
        "assetgen: %s\n"
        "usage: assetgen --manifest FILE --out DIR [--jobs N] [--only NAME]...\n"
        "       assetgen --manifest FILE --out DIR --contact-sheet OUT.png [--match TEXT]... [--lang CODE]\n",
        why);
    return 2;
}

// Fonts and licence texts come straight from the Debian packages.
const std::map<std::string, std::string>& copies() {
    // Keys are manifest names, relative to the output folder; values are source paths. Workers may
    // make the first call together, which works because C++ runs the initialiser of a local static
    // once and makes other threads wait.
    static const std::map<std::string, std::string> m = {
        {"CALIBRIB.TTF", fontPath(Font::Body)},
        {"AmsiPro-Ultra.ttf", fontPath(Font::Display)},
        {"licenses/Carlito.txt", LA_DOC_DIR "/fonts-crosextra-carlito/copyright"},
        {"licenses/Lato.txt", LA_DOC_DIR "/fonts-lato/copyright"},
        {"licenses/DejaVu.txt", LA_DOC_DIR "/fonts-dejavu-core/copyright"},
        {"licenses/NotoColorEmoji.txt", LA_DOC_DIR "/fonts-noto-color-emoji/copyright"},
    };
    return m;
}

// Filled by registerAll() before the workers start and only looked up afterwards, which is why
// there is no lock. Adding a painter while the pool runs would be a data race.
std::map<std::string, Painter>& painters() {
    static std::map<std::string, Painter> m;
    return m;
}

void registerAll() {
    // The key is the pattern as the manifest writes it, such as "pic_1_%d.png", so one painter
    // serves a whole family. Registering a pattern again replaces the earlier painter.
    Register add = [](const std::string& pattern, Painter p) { painters()[pattern] = std::move(p); };
    addUiPainters(add);
    addScenePainters(add);
    addPicturePainters(add);
    addParticleTextures(add);
}

bool isJpeg(const std::string& name) {
    // The length test comes first because size() - 4 is unsigned and would wrap on a shorter name.
    // The match is case-sensitive: "a.JPG" is written as a PNG.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

// Writes through a temporary name so a killed build never leaves half a file.
bool finish(const std::string& tmp, const fs::path& dst, std::string& error) {
    std::error_code ec;
    // The temporary name is the target plus ".tmp" in the same folder, so this is a plain rename
    // that replaces an older output.
    fs::rename(tmp, dst, ec);
    if (ec) error = "cannot move " + tmp + " to " + dst.string() + ": " + ec.message();
    return !ec;
}

// Runs on worker threads, one item per call. Failure comes back as false with error set, or as an
// exception from a painter, which the worker in generate() catches.
bool make(const Item& it, const fs::path& outDir, std::string& error) {
    fs::path dst = outDir / it.name;
    std::error_code ec;
    // Names may hold folders, as "licenses/Lato.txt" does, and these must exist before the
    // temporary file is opened.
    fs::create_directories(dst.parent_path(), ec);
    std::string tmp = dst.string() + ".tmp";
    if (isImageKind(it.kind)) {
        auto p = painters().find(it.pattern);
        if (p == painters().end()) {
            error = "no recipe for " + it.name;
            return false;
        }
        // Draws the item once in the language set last. Each call starts from a new Canvas, so
        // nothing of one language shows through in the next.
        auto draw = [&](const fs::path& to) {
            fs::create_directories(to.parent_path(), ec);
            std::string t = to.string() + ".tmp";
            Canvas c(it.width, it.height);
            p->second(c, it);
            // The format goes by the item's name, because the path being written ends in ".tmp".
            bool ok = isJpeg(it.name) ? writeJpeg(c, t, 90, error) : writePng(c, t, error);
            // The && keeps a failed write from being moved over an earlier good file.
            return ok && finish(t, to, error);
        };
        setArtLanguage(texts::Lang::En);
        if (!draw(dst)) return false;
        // Asked after the English drawing, since the call takes no argument that could tell it
        // which image is meant. Images without words stop here with a single file.
        if (!bakedText()) return true;
        // Words in it: once more in each other language, beside the English one.
        for (const texts::LangInfo& l : texts::languages()) {
            if (l.lang == texts::Lang::En) continue;
            setArtLanguage(l.lang);
            // With code "fr", "a/b.png" goes to fr/a/b.png under the output folder.
            if (!draw(outDir / l.code / it.name)) return false;
        }
        setArtLanguage(texts::Lang::En);
        return true;
    }
    if (it.kind == "particle") return writeParticle(it.name, tmp, error) && finish(tmp, dst, error);
    // Gets the final path and not the temporary one, because it also writes a page image beside
    // the .fnt file.
    if (it.kind == "bmfont") return writeBitmapFont(fontPath(Font::Display), dst.string(), error);
    if (it.kind == "font" || it.kind == "file") {
        auto src = copies().find(it.name);
        if (src == copies().end()) {
            error = "no source for " + it.name;
            return false;
        }
        // Without overwrite_existing, a ".tmp" left by a killed run would make the copy fail.
        fs::copy_file(src->second, tmp, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + src->second + ": " + ec.message();
            return false;
        }
        return finish(tmp, dst, error);
    }
    return true;  // sounds and level files belong to the other generators
}

int generate(const Options& o, const std::vector<Item>& items) {
    std::vector<const Item*> todo;
    int missing = 0;
    for (const Item& it : items) {
        if (it.kind == "sound" || it.kind == "level") continue;
        if (!o.only.empty() && !o.only.count(it.name)) continue;
        if (isImageKind(it.kind) && !painters().count(it.pattern)) {
            std::fprintf(stderr, "assetgen: no recipe for '%s' (manifest entry '%s')\n", it.name.c_str(),
                         it.pattern.c_str());
            // Counted and not returned at once, so one run names every entry that lacks a recipe.
            ++missing;
        }
        todo.push_back(&it);
    }
    if (missing) return 1;
    // A mistyped --only name would otherwise select nothing and look like success.
    for (const std::string& name : o.only) {
        bool found = std::any_of(items.begin(), items.end(), [&](const Item& it) { return it.name == name; });
        if (!found) {
            std::fprintf(stderr, "assetgen: '%s' is not in the manifest\n", name.c_str());
            return 1;
        }
    }
    // Big pictures first so the pool drains evenly.
    std::stable_sort(todo.begin(), todo.end(), [](const Item* a, const Item* b) {
        // Compares areas: 1024x768 gives 786432 and goes ahead of 512x512 with 262144. Entries
        // without a size count as 0 and come last, and the stable sort keeps manifest order among
        // equals.
        return static_cast<long>(a->width) * a->height > static_cast<long>(b->width) * b->height;
    });
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", o.out.c_str(), ec.message().c_str());
        return 1;
    }
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    unsigned n = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic increment gives each index to one worker. Testing failed first means no new
        // item is taken after an error, while items already under way still finish.
        for (size_t i; !failed && (i = next++) < todo.size();) {
            std::string error;
            bool ok = false;
            // An exception that left the thread function would end the whole process through
            // std::terminate.
            try {
                ok = make(*todo[i], o.out, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: %s: %s\n", todo[i]->name.c_str(), error.c_str());
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    // The workers hold references to locals of this function, so all must be joined before it
    // returns.
    for (auto& t : pool) t.join();
    if (failed) return 1;
    std::printf("assetgen: %zu files in %s\n", todo.size(), o.out.c_str());
    return 0;
}

// One page with a thumbnail of every image, named, on a checkerboard so
// transparent parts show.
int contactSheet(const Options& o, const std::vector<Item>& items) {
    // Draws no recipe itself: it reads what an earlier generate() run left in the output folder.
    std::vector<std::string> names;
    for (const Item& it : items) {
        if (!isImageKind(it.kind)) continue;
        bool want = o.match.empty();
        for (const std::string& m : o.match) want = want || it.name.find(m) != std::string::npos;
        if (want) names.push_back(it.name);
    }
    // The bitmap font's page is added by hand under the same substring rule, so "--match pic_"
    // leaves it out.
    if (o.match.empty() || std::any_of(o.match.begin(), o.match.end(), [](const std::string& m) {
            return std::string("font.png").find(m) != std::string::npos;
        }))
        names.push_back("font.png");
    if (names.empty()) return usage("nothing matches");
    const int cell = 160, label = 22, cols = 12;
    // Rounds up: 25 names give (25 + 11) / 12 = 3 rows.
    int rows = static_cast<int>((names.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.16, 0.14, 0.2);
    cairo_paint(cr);
    int missing = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // Integer division picks the row: i = 13 is column 1, row 1, so x = 160 and y = 182.
        double x = (i % cols) * cell, y = (i / cols) * (cell + label);
        for (int cy = 0; cy < 10; ++cy)
            for (int cx = 0; cx < 10; ++cx) {
                cairo_rectangle(cr, x + 5 + cx * 15, y + 5 + cy * 15, 15, 15);
                double g = (cx + cy) % 2 ? 0.55 : 0.7;
                cairo_set_source_rgb(cr, g, g, g);
                cairo_fill(cr);
            }
        // Images without words have no copy in the language folder, so the lookup falls back to
        // the English file.
        fs::path own = fs::path(o.out) / o.lang / names[i];
        cairo_surface_t* img =
            readImage((!o.lang.empty() && fs::exists(own) ? own : fs::path(o.out) / names[i]).string());
        if (img) {
            double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // The smaller ratio keeps the proportions: 300x600 gives min(0.5, 0.25) = 0.25, a
            // 75x150 thumbnail centred in the box. Images smaller than 150 are enlarged.
            double s = std::min(150.0 / w, 150.0 / h);
            cairo_save(cr);
            cairo_translate(cr, x + 5 + (150 - w * s) / 2, y + 5 + (150 - h * s) / 2);
            cairo_scale(cr, s, s);
            // Has to follow the translate and scale, since cairo ties a source to the matrix in
            // force when it is set. The filter belongs to this new source, so it is set
            // afterwards.
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
        } else {
            // A missing file becomes a red square and the sheet is still written, but the exit
            // code turns to 1.
            ++missing;
            cairo_rectangle(cr, x + 5, y + 5, 150, 150);
            cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
            cairo_fill(cr);
        }
        TextStyle t;
        t.font = Font::Body;
        t.size = 14;
        t.fill = Color{1, 1, 1, 1};
        t.maxWidth = cell - 6;
        drawText(sheet, names[i], x + cell / 2.0, y + cell + label / 2.0 - 2, t);
    }
    std::string error;
    if (!writePng(sheet, o.sheet, error)) return usage(error.c_str());
    std::printf("assetgen: contact sheet of %zu images (%d missing) in %s\n", names.size(), missing,
                o.sheet.c_str());
    return missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it returns. With no argument left it returns nullptr, the
        // option's && fails, and the chain ends in the "unknown or incomplete" branch.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--manifest" && (v = value(a.c_str()))) {
            o.manifest = v;
        } else if (a == "--out" && (v = value(a.c_str()))) {
            o.out = v;
        } else if (a == "--contact-sheet" && (v = value(a.c_str()))) {
            o.sheet = v;
        } else if (a == "--only" && (v = value(a.c_str()))) {
            o.only.insert(v);
        } else if (a == "--lang" && (v = value(a.c_str()))) {
            // The length test limits input to bare two-letter codes, because lang is used as a
            // folder name. "en" is stored as empty since English has no folder.
            if (!texts::fromTag(v) || std::strlen(v) != 2) return usage("--lang takes fr, es or en");
            o.lang = std::string(v) == "en" ? "" : v;
        } else if (a == "--match" && (v = value(a.c_str()))) {
            o.match.push_back(v);
        } else if (a == "--jobs" && (v = value(a.c_str()))) {
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // *end catches trailing text such as "4x"; an empty value parses as 0 and fails n < 1.
            if (*end || n < 1 || n > 256) return usage("--jobs takes a number from 1 to 256");
            o.jobs = static_cast<unsigned>(n);
        } else if (a == "--help" || a == "-h") {
            usage("help");
            return 0;
        } else {
            return usage(("unknown or incomplete option '" + a + "'").c_str());
        }
    }
    if (o.manifest.empty() || o.out.empty()) return usage("--manifest and --out are required");
    std::string error;
    auto manifest = loadManifest(o.manifest, error);
    if (!manifest) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    registerAll();
    std::vector<Item> items = manifest->items();
    return o.sheet.empty() ? generate(o, items) : contactSheet(o, items);
}
