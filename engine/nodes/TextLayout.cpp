// A label's text broken into lines and measured: its content size follows from them.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/nodes/BitmapFont.h"
#include "engine/nodes/Label.h"

namespace eng {

using text::nextCodePoint;

// Rebuilds _lines and _lineWidths side by side, one width for each line, then derives the content
// size from them.
void Label::layout() {
    _pixelsDirty = true;
    _lines.clear();
    _lineWidths.clear();
    TTF_Font* font = nullptr;
    float bmScale = 1;
    if (_bm) {
        // Glyph advances are in the font's own size: a font of size 32 shown at 16 is scaled by
        // 0.5.
        bmScale = _bm->size > 0 ? _bmFontSize / _bm->size : 1;
    } else {
        font = static_cast<TTF_Font*>(openFont(_fontFile, static_cast<int>(std::lround(_fontSize))));
    }
    auto measure = [&](const std::string& s) -> float {
        if (_bm) {
            float w = 0;
            uint32_t prev = 0;
            for (std::size_t i = 0; i < s.size();) {
                uint32_t cp = nextCodePoint(s, i);
                auto g = _bm->glyphs.find(cp);
                // A character the font lacks adds no width and leaves prev alone, so kerning is
                // looked up between its neighbours.
                if (g == _bm->glyphs.end()) continue;
                if (auto k = _bm->kerning.find({prev, cp}); k != _bm->kerning.end()) w += k->second;
                w += g->second.xadvance;
                prev = cp;
            }
            return w * bmScale;
        }
        int w = 0, h = 0;
        if (font && !s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return float(w);
    };
    // A fixed width wins over the maximum line width; if neither is above 0, lines break only at
    // newlines.
    float maxW = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    std::istringstream paragraphs(_text);
    std::string para;
    bool any = false;
    while (std::getline(paragraphs, para)) {
        any = true;
        // A paragraph that fits keeps its spacing exactly; one that is wrapped loses leading
        // spaces, and runs of whitespace between words on a line become one space.
        if (maxW <= 0 || measure(para) <= maxW) {
            _lines.push_back(para);
            continue;
        }
        // Greedy wrap at spaces; a word wider than the line is broken between characters.
        std::string cur;
        std::istringstream words(para);
        std::string word;
        while (words >> word) {
            std::string trial = cur.empty() ? word : cur + " " + word;
            if (measure(trial) <= maxW) {
                cur = trial;
                continue;
            }
            if (!cur.empty()) _lines.push_back(cur);
            cur.clear();
            if (measure(word) <= maxW) {
                cur = word;
                continue;
            }
            std::string piece;
            for (std::size_t i = 0; i < word.size();) {
                std::size_t start = i;
                nextCodePoint(word, i);
                std::string ch = word.substr(start, i - start);
                // nextCodePoint steps over a whole character, so no UTF-8 sequence is cut. The
                // empty check lets a single character wider than the line stand alone without an
                // empty line before it.
                if (!piece.empty() && measure(piece + ch) > maxW) {
                    _lines.push_back(piece);
                    piece.clear();
                }
                piece += ch;
            }
            // The last piece stays open, so the next word can still join its line.
            cur = piece;
        }
        _lines.push_back(cur);
    }
    if (!any) _lines.push_back("");
    // getline reports no empty paragraph after a final newline, so "a\n" gets its second line
    // here.
    if (!_text.empty() && _text.back() == '\n') _lines.push_back("");
    float w = 0;
    for (auto& l : _lines) {
        _lineWidths.push_back(measure(l));
        w = std::max(w, _lineWidths.back());
    }
    float pad = 2.f * float(_outlineSize);
    float h = getLineHeight() * float(_lines.size());
    if (_text.empty() || (_bm && _bm->glyphs.empty())) h = 0, w = 0;
    // The outline is added on both sides, once for the whole block: width 50.3 with outline 2
    // gives 54.3, rounded up to 55. Fixed dimensions then replace either axis, even for empty
    // text.
    Size s(std::ceil(w + (w > 0 ? pad : 0)), std::ceil(h + (h > 0 ? pad : 0)));
    if (_dimensions.width > 0) s.width = _dimensions.width;
    if (_dimensions.height > 0) s.height = _dimensions.height;
    setContentSize(s);
}

}  // namespace eng
