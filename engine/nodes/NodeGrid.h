#pragma once
// A node whose children are drawn through a deformed mesh while a grid action runs on it.
// The backend needs no render target: each triangle batch of the children is cut into
// pieces no larger than a grid cell and every vertex is moved by the grid.
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

class NodeGrid : public Node {
public:
    ENG_CREATE_FUNC(NodeGrid)
    ~NodeGrid() override;

    // The world rectangle the grid covers; empty (the default) means the whole window.
    Rect effectiveGridRect() const;

    // Set by grid actions: z of each vertex of a (w+1) x (h+1) grid, row-major from the bottom-left.
    void setGridDepths(const Size& gridSize, std::vector<float> z);
    void clearGrid();
    bool isGridActive() const { return _active; }

    // Where a world point shows while the grid is active (identity otherwise).
    Vec2 deform(const Vec2& world) const;

    void visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;
    std::string getDescription() const override { return "NodeGrid"; }

protected:
    NodeGrid() = default;

private:
    float depthAt(const Rect& g, const Vec2& p) const;
    Rect _gridRect;
    Size _gridSize;
    std::vector<float> _z;
    bool _active = false;
};

// Base of the actions that deform a NodeGrid: computes vertex depths each step.
class GridAction : public ActionInterval {
public:
    void startWithTarget(Node* t) override;
    void stop() override;

protected:
    bool initGrid(float duration, const Size& gridSize);
    // Depth of the grid vertex at world point p, at time t (0..1).
    virtual float depth(const Vec2& p, float t) const = 0;
    void update(float t) override;
    NodeGrid* grid() const;
    Size _gridSize;
};

// z = sin(t·π·waves·2 + (x + y)·0.01) · amplitude · amplitudeRate, seen in perspective.
class Waves3D : public GridAction {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned waves, float amplitude);
    Waves3D* clone() const override { return create(_duration, _gridSize, _waves, _amplitude); }

protected:
    float depth(const Vec2& p, float t) const override;

private:
    unsigned _waves = 0;
    float _amplitude = 0, _amplitudeRate = 1;
};

}  // namespace eng
