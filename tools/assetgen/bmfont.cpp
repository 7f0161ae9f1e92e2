/*
 * Renders a TrueType face into a one-page bitmap font: a PNG of outlined, shaded letters and a
 * text file in BMFont format that says where each one lies. FreeType first turns each character
 * into two coverage bitmaps, fill and stroked outline, kept in Glyph records. Those records are
 * then given places on the page, blended into a cairo surface and listed in the text file, so the
 * three later steps must see the same records in the same state. FreeType is closed before packing
 * starts; from there on only copied data is used.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "particles.h"

namespace assetgen {
namespace {

// Until packing sets x and y the record has no place on the page. The two bitmaps differ in size:
// outline is w by h, fill is fw by fh, one byte of coverage per pixel without row padding. A space
// keeps both empty and has only an advance.
struct Glyph {
    int code = 0;
    int w = 0, h = 0;            // outlined box
    int left = 0, top = 0;       // box origin relative to the pen, y up
    int fillDx = 0, fillDy = 0;  // fill bitmap inside the box
    int fw = 0, fh = 0;
    int advance = 0;
    std::vector<unsigned char> outline, fill;
    int x = 0, y = 0;  // place on the page
};

// FreeType rows are pitch bytes apart, which may be more than the width, so rows are copied one by
// one and the padding is dropped. Expects one byte per pixel and a positive pitch, as the normal
// render mode used below gives.
std::vector<unsigned char> copyBitmap(const FT_Bitmap& b) {
    std::vector<unsigned char> out(static_cast<size_t>(b.width) * b.rows);
    for (unsigned r = 0; r < b.rows; ++r)
        std::copy(b.buffer + r * b.pitch, b.buffer + r * b.pitch + b.width, out.begin() + r * b.width);
    return out;
}

}  // namespace

bool writeBitmapFont(const std::string& ttf, const std::string& fntPath, std::string& error) {
    const int pixelSize = 56, stroke = 4, pad = 2, pageW = 512;
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "FreeType did not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(lib, ttf.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        error = "cannot open font " + ttf;
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    FT_Stroker stroker;
    FT_Stroker_New(lib, &stroker);
    // The radius is in 1/64 pixel: 4 * 64 = 256 is a four-pixel outline.
    FT_Stroker_Set(stroker, stroke * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    // Printable ASCII and Latin-1 (French and Spanish letters, ¡ ¿ « », the no-break
    // space), and the French ligatures.
    std::vector<int> codes;
    for (int code = 32; code <= 126; ++code) codes.push_back(code);
    for (int code = 0xA0; code <= 0xFF; ++code) codes.push_back(code);
    codes.push_back(0x152);
    codes.push_back(0x153);
    std::vector<Glyph> glyphs;
    for (int code : codes) {
        Glyph g;
        g.code = code;
        // The stroker works on outlines, so bitmaps embedded in the font are not wanted. A
        // character that fails to load is left out, and the count written later follows the glyphs
        // kept.
        if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) continue;
        // The advance is in 1/64 pixel too: 1800 >> 6 is 28, and the outline widens it to 32.
        g.advance = static_cast<int>(face->glyph->advance.x >> 6) + stroke;
        if (code != ' ' && code != 0xA0) {
            FT_Glyph fillG, lineG;
            FT_Get_Glyph(face->glyph, &fillG);
            // Stroking and rendering replace the glyph they are given, so the outline needs its
            // own copy.
            FT_Glyph_Copy(fillG, &lineG);
            // The arguments 0 and 1 pick the outer border and free the unstroked glyph.
            FT_Glyph_StrokeBorder(&lineG, stroker, 0, 1);
            FT_Glyph_To_Bitmap(&lineG, FT_RENDER_MODE_NORMAL, nullptr, 1);
            FT_Glyph_To_Bitmap(&fillG, FT_RENDER_MODE_NORMAL, nullptr, 1);
            auto* lb = reinterpret_cast<FT_BitmapGlyph>(lineG);
            auto* fb = reinterpret_cast<FT_BitmapGlyph>(fillG);
            g.w = static_cast<int>(lb->bitmap.width);
            g.h = static_cast<int>(lb->bitmap.rows);
            g.left = lb->left;
            g.top = lb->top;
            g.fw = static_cast<int>(fb->bitmap.width);
            g.fh = static_cast<int>(fb->bitmap.rows);
            g.fillDx = fb->left - lb->left;
            // top counts upwards but bitmap rows count downwards, so the order is reversed from
            // fillDx: outline top 44 and fill top 40 put the fill 4 rows down.
            g.fillDy = lb->top - fb->top;
            g.outline = copyBitmap(lb->bitmap);
            g.fill = copyBitmap(fb->bitmap);
            FT_Done_Glyph(lineG);
            FT_Done_Glyph(fillG);
        }
        glyphs.push_back(std::move(g));
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    // The descender is negative, so subtracting it adds height: 52 + 14 + 8 gives 74.
    const int lineHeight = ascender - descender + 2 * stroke;
    const int base = ascender + stroke;
    // Copied now, because the name strings belong to the face and go with it.
    std::string faceName = std::string(face->family_name ? face->family_name : "font") + " " +
                           (face->style_name ? face->style_name : "");
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Shelf packing in code order.
    int x = pad, y = pad, shelf = 0;
    for (Glyph& g : glyphs) {
        // At x = 470 a glyph 41 wide would need 513 of 512 pixels, so it opens a new shelf below
        // the tallest glyph of the current one.
        if (x + g.w + pad > pageW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + pad;
        shelf = std::max(shelf, g.h);
    }
    // Doubles until the last shelf fits: 300 rows need a page of 512.
    int pageH = 64;
    while (pageH < y + shelf + pad) pageH *= 2;

    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    // cairo requires a flush before its pixels are written directly and mark_dirty afterwards. A
    // new image surface starts transparent, so the gaps between glyphs stay clear.
    cairo_surface_flush(page);
    unsigned char* data = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    // White face fading to a warm cream, on a deep violet outline.
    const double ink[3] = {0x3B / 255.0, 0x1C / 255.0, 0x5A / 255.0};
    for (const Glyph& g : glyphs) {
        for (int r = 0; r < g.h; ++r) {
            for (int c = 0; c < g.w; ++c) {
                double ao = g.outline[static_cast<size_t>(r) * g.w + c] / 255.0, af = 0;
                int fr = r - g.fillDy, fc = c - g.fillDx;
                if (fr >= 0 && fr < g.fh && fc >= 0 && fc < g.fw)
                    af = g.fill[static_cast<size_t>(fr) * g.fw + fc] / 255.0;
                // Measured from the top of the line, not of the glyph, so the fade lines up across
                // letters: 0 at the top, 1 from the baseline down.
                double t = std::clamp((base - g.top + r) / static_cast<double>(base), 0.0, 1.0);
                double fillRgb[3] = {1.0, 1.0 - 0.09 * t, 1.0 - 0.33 * t};
                // The fill lies over the outline, which shows only where the fill leaves room.
                double a = af + ao * (1 - af);
                double px[3];
                for (int k = 0; k < 3; ++k)
                    px[k] = fillRgb[k] * af + ink[k] * ao * (1 - af);  // premultiplied
                // The stride is in bytes, so it is applied before the cast; the column is added
                // after it, in pixels.
                auto* out = reinterpret_cast<uint32_t*>(data + (g.y + r) * stride) + g.x + c;
                *out = (static_cast<uint32_t>(a * 255 + 0.5) << 24) |
                       (static_cast<uint32_t>(px[0] * 255 + 0.5) << 16) |
                       (static_cast<uint32_t>(px[1] * 255 + 0.5) << 8) |
                       static_cast<uint32_t>(px[2] * 255 + 0.5);
            }
        }
    }
    cairo_surface_mark_dirty(page);
    std::filesystem::path fnt(fntPath);
    std::string pageName = fnt.stem().string() + ".png";
    std::filesystem::path pagePath = fnt.parent_path() / pageName;
    // Written under a temporary name and renamed only on success, so a failed write leaves an
    // existing page as it was.
    std::string tmpPage = pagePath.string() + ".tmp";
    bool ok = cairo_surface_write_to_png(page, tmpPage.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(page);
    if (!ok) {
        error = "cannot write " + pagePath.string();
        return false;
    }
    std::filesystem::rename(tmpPage, pagePath);

    std::ofstream f(fntPath, std::ios::binary);
    f << "info face=\"" << faceName << "\" size=" << pixelSize
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << pad
      << "," << pad << " outline=" << stroke << "\n";
    f << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    f << "page id=0 file=\"" << pageName << "\"\n";
    f << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        // yoffset runs from the top of the line to the glyph box: base 56 and top 44 give 12.
        f << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
          << " xoffset=" << g.left << " yoffset=" << (g.w ? base - g.top : 0) << " xadvance=" << g.advance
          << " page=0 chnl=15\n";
    }
    // A stream that failed to open ignores the writes, so this one check covers opening as well.
    if (!f.good()) {
        error = "cannot write " + fntPath;
        return false;
    }
    return true;
}

}  // namespace assetgen
