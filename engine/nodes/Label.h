#pragma once
// Text from a TTF font (SDL_ttf) or a bitmap font (.fnt). Metrics are real in every
// backend. TTF text draws as quads of the shared glyph atlas (GlyphAtlas), laid out again
// only when the text, its style or its size on screen changes; text the atlas cannot
// take draws from a texture of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct BMFontData;

class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    ~Label() override;

    void setString(const std::string& s);
    const std::string& getString() const { return _text; }
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setDimensions(float w, float h);
    void setWidth(float w) { setDimensions(w, _dimensions.height); }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return _textColor; }
    void enableShadow(const Color4B& c = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blur = 0);
    void enableOutline(const Color4B& c, int size = 1);
    void setSystemFontSize(float s);
    float getTTFFontSize() const { return _fontSize; }
    const std::string& getFontFile() const { return _fontFile; }
    void setBMFontSize(float s);
    float getBMFontSize() const { return _bmFontSize; }
    float getLineHeight() const;
    int getStringNumLines() const;
    bool isBMFont() const { return _bm != nullptr; }

    // The label rendered whole into a texture of its own (what it draws from when its
    // glyphs cannot go through the atlas); rebuilt if the text or style changed.
    Texture2D* getTexture();
    // True when its last draw came from the shared glyph atlas.
    bool drawsFromAtlas() const { return !_glyphQuads.empty() && !_rendered; }
    // Tests compare both ways of drawing; on by default.
    static void setAtlasEnabled(bool on);
    void draw(Renderer& r, const AffineTransform& m, uint8_t opacity) override;
    std::string getDescription() const override { return "Label"; }

    // Shared font cache (SDL_ttf). Null when the file cannot be opened.
    static void* openFont(const std::string& file, int pixelSize);
    static void clearFontCache();
    // The page images of a bitmap font, by the names the font loads them under.
    static std::vector<std::string> bitmapFontPages(const std::string& fnt);

protected:
    friend struct Creation;
    Label();
    bool initTTF(const std::string& text, const std::string& font, float size, const Size& dim,
                 TextHAlignment h, TextVAlignment v);
    bool initBMFont(const std::string& fnt, const std::string& text, TextHAlignment h, int maxLineWidth);
    void layout();
    struct Canvas;
    bool canvas(Canvas& c);
    void renderTTF();
    bool layoutGlyphs();
    void drawGlyphs(Renderer& r, const AffineTransform& m, uint8_t opacity);
    void drawBMFont(Renderer& r, const AffineTransform& m, uint8_t opacity);

    std::string _text, _fontFile;
    float _fontSize = 12, _bmFontSize = 0, _maxLineWidth = 0, _lineHeight = 0;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    bool _shadow = false;
    Color4B _shadowColor;
    Size _shadowOffset;
    bool _outline = false;
    Color4B _outlineColor;
    int _outlineSize = 0;

    std::vector<std::string> _lines;
    std::vector<float> _lineWidths;
    bool _pixelsDirty = true;
    float _renderScale = 1;
    RefPtr<Texture2D> _rendered;
    // Glyph boxes in node space, in drawing order (shadow, outline, text, line by line).
    struct GlyphQuad {
        int page;
        uint8_t layer;  // 0 shadow, 1 outline, 2 text
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    std::vector<GlyphQuad> _glyphQuads;
    unsigned _atlasGeneration = 0;
    // The part of the label the texture covers, from its top: all of it, unless the
    // label is larger than any texture may be.
    Size _renderedSize;
    std::shared_ptr<BMFontData> _bm;
};

}  // namespace eng
