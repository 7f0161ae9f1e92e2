/*
 * Works out how a design space in points is scaled and placed within a frame in pixels. Each
 * change of frame, design size or policy runs updateScale(), whose scales and offsets feed
 * getViewportRect(). The base renderer() makes a null renderer on first use, which the view owns
 * and deletes.
 */
#include "engine/core/GLView.h"

#include <cmath>

#include "engine/core/Renderer.h"

namespace eng {

GLView* GLView::create(const Size& frame) {
    return createWithInit<GLView>([&](GLView& v) {
        v.setFrameSize(frame.width, frame.height);
        return true;
    });
}

GLView::~GLView() { delete _nullRenderer; }

void GLView::setFrameSize(float w, float h) {
    _frame = {w, h};
    updateScale();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    _design = {w, h};
    _policy = policy;
    updateScale();
}

void GLView::updateScale() {
    _offX = _offY = 0;
    if (_policy == ResolutionPolicy::UNKNOWN || _design.width <= 0 || _design.height <= 0) {
        _scaleX = _scaleY = 1;
        return;
    }
    // A 768x1024 design in a 1920x1080 frame has scales 2.5 and about 1.055. SHOW_ALL takes the
    // smaller, giving a width of 810 and an offset of 555; NO_BORDER takes the larger, giving a
    // vertical offset of -740.
    _scaleX = _frame.width / _design.width;
    _scaleY = _frame.height / _design.height;
    if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    if (_policy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
    // Whole pixels, so the picture is not resampled by half a pixel.
    _offX = std::floor((_frame.width - _design.width * _scaleX) / 2);
    _offY = std::floor((_frame.height - _design.height * _scaleY) / 2);
}

Rect GLView::getViewportRect() const {
    if (_policy == ResolutionPolicy::UNKNOWN || _design.width <= 0 || _design.height <= 0)
        return {0, 0, _frame.width, _frame.height};
    return {_offX, _offY, _design.width * _scaleX, _design.height * _scaleY};
}

Size GLView::portraitBox(const Size& frame, float widthOverHeight) {
    if (frame.width <= 0 || frame.height <= 0 || !(widthOverHeight > 0)) return frame;
    if (frame.width <= frame.height * widthOverHeight) return frame;
    // A 1920x1080 frame at 0.75 gives 810x1080. The minimum of 1 stops the width rounding to zero,
    // which updateScale() would treat as no design.
    return {std::max(1.f, std::round(frame.height * widthOverHeight)), frame.height};
}

void GLView::presentPortrait(float widthOverHeight) {
    Size box = portraitBox(_frame, widthOverHeight);
    setDesignResolutionSize(box.width, box.height, ResolutionPolicy::SHOW_ALL);
}

Renderer& GLView::renderer() {
    if (!_nullRenderer) _nullRenderer = new NullRenderer();
    return *_nullRenderer;
}

}  // namespace eng
