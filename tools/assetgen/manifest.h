// The resource manifest: one list of every file the game names, read by
// assetgen to know what to draw and by the tests to know what to check.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Range {
    int lo = 0;
    int hi = 0;
};

struct Entry {
    std::string kind;  // image, texture, font, bmfont, particle, file, sound, level
    std::string name;  // may hold one "%d" per range
    std::vector<Range> ranges;
    int width = 0;  // 0 when the manifest gives no size
    int height = 0;
    int line = 0;
};

// One concrete file, a family member or a literal entry.
struct Item {
    std::string kind;
    std::string name;
    std::string pattern;     // the entry's name as written
    std::vector<int> index;  // values substituted for each %d
    int width = 0;
    int height = 0;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<Item> items() const;
    // True when a name, as the game's code might write it, is covered: a
    // literal entry, a family pattern itself ("%d.jpg"), or a family member.
    bool covers(const std::string& name) const;
};

// Parses manifest text. On failure returns nothing and sets error to a
// message naming the line.
std::optional<Manifest> parseManifest(const std::string& text, std::string& error);
std::optional<Manifest> loadManifest(const std::string& path, std::string& error);

// Substitutes the values for the %d's of a pattern, in order.
std::string formatName(const std::string& pattern, const std::vector<int>& index);

bool isImageKind(const std::string& kind);

}  // namespace assetgen
