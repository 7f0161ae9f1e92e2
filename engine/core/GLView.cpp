#include "engine/core/GLView.h"

#include "engine/core/Renderer.h"

namespace eng {

GLView* GLView::create(const Size& frame) {
    auto* v = new GLView();
    v->setFrameSize(frame.width, frame.height);
    v->autorelease();
    return v;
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
    if (_policy == ResolutionPolicy::UNKNOWN || _design.width <= 0 || _design.height <= 0) {
        _scaleX = _scaleY = 1;
        return;
    }
    _scaleX = _frame.width / _design.width;
    _scaleY = _frame.height / _design.height;
    if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    if (_policy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
}

Renderer& GLView::renderer() {
    if (!_nullRenderer) _nullRenderer = new NullRenderer();
    return *_nullRenderer;
}

}  // namespace eng
