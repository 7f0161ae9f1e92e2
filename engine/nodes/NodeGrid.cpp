/*
 * Draws a subtree through a mesh bent in perspective. On each step a grid action samples its depth
 * function at the grid vertices and hands the array to the node, which turns the warp on; the node
 * then draws its children through a wrapping renderer that cuts their triangles up and moves each
 * new vertex by the interpolated depth. With no accepted grid the node draws as a plain one.
 * Stopping the action clears the grid.
 */
#include "engine/nodes/NodeGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/services/Log.h"

namespace eng {

namespace {

// Upper limit on the pieces along a triangle's side. A triangle becomes at most 32 * 32 = 1024
// small ones with 33 * 34 / 2 = 561 vertices; one longer than 32 cells gets pieces larger than a
// cell.
constexpr int kMaxSplits = 32;

// Passes everything to the real renderer, but cuts triangles to grid-cell size and
// moves their vertices through the grid.
class GridRenderer : public Renderer {
public:
    // Keeps references, so it must not outlive the visit call that builds it. The cell must be
    // above zero because split divides by it.
    GridRenderer(Renderer& inner, const NodeGrid& grid, float cell)
        : _inner(inner), _grid(grid), _cell(cell) {}
    void drawTriangles(Texture2D* tex, const Vertex* v, int nv, const int* idx, int ni,
                       BlendFunc blend) override {
        _out.clear();
        _outIdx.clear();
        for (int t = 0; t + 2 < ni; t += 3) {
            int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
            // A triangle with an index outside the vertex array is dropped alone; the rest of the
            // batch still draws.
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
            split(v[i0], v[i1], v[i2]);
        }
        if (!_outIdx.empty())
            _inner.drawTriangles(tex, _out.data(), int(_out.size()), _outIdx.data(), int(_outIdx.size()),
                                 blend);
    }
    // Clip rectangles pass through unbent; only triangle vertices go through the grid.
    void pushClip(const Rect& r) override { _inner.pushClip(r); }
    void popClip() override { _inner.popClip(); }
    bool wantsPixels() const override { return _inner.wantsPixels(); }

private:
    static float edge(const Vertex& a, const Vertex& b) { return std::hypot(a.x - b.x, a.y - b.y); }
    static uint8_t mix(uint8_t a, uint8_t b, uint8_t c, float wa, float wb, float wc) {
        // Adding 0.5 rounds to nearest before the cast truncates, and the clamp keeps rounding
        // error in the weights from wrapping a byte.
        return uint8_t(std::clamp(a * wa + b * wb + c * wc + 0.5f, 0.f, 255.f));
    }
    void split(const Vertex& a, const Vertex& b, const Vertex& c) {
        float longest = std::max({edge(a, b), edge(b, c), edge(c, a)});
        // With a longest side of 100 and a cell of 32, the ceiling of 3.125 gives 4 pieces per
        // side. A triangle shrunk to a point gives 0 and is raised to 1, which keeps the divisions
        // by n valid.
        int n = std::clamp(int(std::ceil(longest / _cell)), 1, kMaxSplits);
        int base = int(_out.size());
        // Barycentric lattice: row i has n - i + 1 points.
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n - i; ++j) {
                // Row i moves towards b and column j towards c, so (0, 0) is a, (n, 0) is b and
                // (0, n) is c.
                float wb = float(i) / n, wc = float(j) / n, wa = 1 - wb - wc;
                Vertex o;
                // Only the position is bent. Texture coordinates and colour use the same flat
                // weights, so the picture follows the mesh.
                Vec2 p = _grid.deform({a.x * wa + b.x * wb + c.x * wc, a.y * wa + b.y * wb + c.y * wc});
                o.x = p.x;
                o.y = p.y;
                o.u = a.u * wa + b.u * wb + c.u * wc;
                o.v = a.v * wa + b.v * wb + c.v * wc;
                o.color = {mix(a.color.r, b.color.r, c.color.r, wa, wb, wc),
                           mix(a.color.g, b.color.g, c.color.g, wa, wb, wc),
                           mix(a.color.b, b.color.b, c.color.b, wa, wb, wc),
                           mix(a.color.a, b.color.a, c.color.a, wa, wb, wc)};
                _out.push_back(o);
            }
        // Index of lattice point (i, j) after the vertices of earlier triangles. Rows get shorter
        // by one: for n = 2 they start at 0, 3 and 5.
        auto at = [&](int i, int j) { return base + i * (n + 1) - i * (i - 1) / 2 + j; };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n - i; ++j) {
                _outIdx.insert(_outIdx.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
                // The last cell of a row has no second half. For n = 2 this gives three triangles
                // plus one, n * n in total.
                if (j + 1 < n - i)
                    _outIdx.insert(_outIdx.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }
    Renderer& _inner;
    const NodeGrid& _grid;
    float _cell;
    std::vector<Vertex> _out;
    std::vector<int> _outIdx;
};

}  // namespace

NodeGrid::~NodeGrid() {
    // Grid actions talk to this node when they stop; stop them while it is whole.
    if (Director* d = Director::peekInstance()) d->getActionManager()->removeAllActionsFromTarget(this);
}

Rect NodeGrid::effectiveGridRect() const {
    if (!_gridRect.isEmpty()) return _gridRect;
    Size win = Director::peekInstance() ? Director::getInstance()->getWinSize() : Size(768, 1024);
    return {0, 0, win.width, win.height};
}

// A 4 x 3 grid needs 5 * 4 = 20 depths. A wrong count or a side below 1 turns the warp off, so
// depthAt can index _z without checks of its own.
void NodeGrid::setGridDepths(const Size& gridSize, std::vector<float> z) {
    int gx = int(gridSize.width), gy = int(gridSize.height);
    if (gx < 1 || gy < 1 || z.size() != std::size_t((gx + 1) * (gy + 1))) {
        clearGrid();
        return;
    }
    _gridSize = gridSize;
    _z = std::move(z);
    _active = true;
}

void NodeGrid::clearGrid() {
    _active = false;
    _z.clear();
}

// Blends the four depths around p. Points outside the rectangle take the depth of its nearest
// edge. The caller must rule out an empty rectangle, since its sides are divisors.
float NodeGrid::depthAt(const Rect& g, const Vec2& p) const {
    int gx = int(_gridSize.width), gy = int(_gridSize.height);
    float fx = std::clamp((p.x - g.getMinX()) / g.size.width * gx, 0.f, float(gx));
    float fy = std::clamp((p.y - g.getMinY()) / g.size.height * gy, 0.f, float(gy));
    // On the far edge fx equals gx; with gx = 4 this picks cell 3 with tx = 1, so i + 1 stays
    // inside the array.
    int i = std::min(int(fx), gx - 1), j = std::min(int(fy), gy - 1);
    float tx = fx - i, ty = fy - j;
    auto z = [&](int a, int b) { return _z[std::size_t(b * (gx + 1) + a)]; };
    return (z(i, j) * (1 - tx) + z(i + 1, j) * tx) * (1 - ty) +
           (z(i, j + 1) * (1 - tx) + z(i + 1, j + 1) * tx) * ty;
}

Vec2 NodeGrid::deform(const Vec2& p) const {
    if (!_active) return p;
    Rect g = effectiveGridRect();
    if (g.isEmpty()) return p;
    // A perspective camera on the grid's centre, at the usual 60° field of view.
    float zeye = g.size.height / 1.1547005f;
    // Keeps the depth short of the camera, where the divisor below would reach zero and then
    // change sign. At the cap the scale is 10. For a height of 1024 the eye is about 887 away, and
    // a depth of 100 enlarges by about 1.13.
    float z = std::min(depthAt(g, p), zeye * 0.9f);
    Vec2 c(g.getMidX(), g.getMidY());
    return c + (p - c) * (zeye / (zeye - z));
}

void NodeGrid::visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!_active || !_visible) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    Rect g = effectiveGridRect();
    // The shorter cell side sets the cut size, so pieces suit both directions: 800 x 600 with a 10
    // x 10 grid gives 60.
    float cell = std::max(1.f, std::min(g.size.width / _gridSize.width, g.size.height / _gridSize.height));
    GridRenderer gr(r, *this, cell);
    Node::visit(gr, parentToWorld, parentOpacity);
}

bool GridAction::initGrid(float duration, const Size& gridSize) {
    // Whole cells, at least one each way: 15.7 becomes 15 and 0 becomes 1. update divides by these
    // numbers.
    _gridSize = Size(std::max(1.f, std::floor(gridSize.width)), std::max(1.f, std::floor(gridSize.height)));
    return initWithDuration(duration);
}

NodeGrid* GridAction::grid() const { return dynamic_cast<NodeGrid*>(_target); }

void GridAction::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (!grid()) logLevel(LogLevel::Warn, "engine", "a grid effect runs only on a NodeGrid; ignored");
}

void GridAction::stop() {
    // grid() reads _target, so the grid is cleared before the base class ends the action.
    if (NodeGrid* g = grid()) g->clearGrid();
    ActionInterval::stop();
}

void GridAction::update(float t) {
    NodeGrid* g = grid();
    if (!g) return;
    Rect r = g->effectiveGridRect();
    int gx = int(_gridSize.width), gy = int(_gridSize.height);
    std::vector<float> z(std::size_t((gx + 1) * (gy + 1)));
    for (int j = 0; j <= gy; ++j)
        for (int i = 0; i <= gx; ++i)
            z[std::size_t(j * (gx + 1) + i)] = depth({r.size.width * i / gx, r.size.height * j / gy}, t);
    g->setGridDepths(_gridSize, std::move(z));
}

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    return createWithInit<Waves3D>([&](Waves3D& a) {
        a.initGrid(duration, gridSize);
        a._waves = waves;
        a._amplitude = amplitude;
        return true;
    });
}

float Waves3D::depth(const Vec2& p, float t) const {
    // Over t from 0 to 1 the phase makes _waves full turns. With 2 waves, t = 0.125 at the origin
    // gives sin(pi / 2), the full amplitude. The position term delays nothing in time but shifts
    // the phase along the diagonal, which makes the surface ripple.
    return std::sin(t * 3.14159265f * float(_waves) * 2 + (p.x + p.y) * 0.01f) * _amplitude * _amplitudeRate;
}

}  // namespace eng
