#pragma once
// Poisson-disk sampling over a rectangle: random points no two closer than a radius, filling the
// area densely. Points come out lazily, one per request, so a caller can place one object per
// frame. Coordinates are the rectangle's own: x in [0, width), y in [0, height).
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Sequence.h"

class PoissonDiskGenerate {
public:
    // The grid cell of a point.
    struct GridPos {
        int x;
        int y;
        GridPos(engine::Vec2 point, float cellSize)
            : x(static_cast<int>(point.x / cellSize)), y(static_cast<int>(point.y / cellSize)) {}
    };

    static constexpr int k = 30;  // attempts per active point before it is retired

    // Where the random fractions in [0, 1] come from, one call per draw. The engine's shared
    // generator unless a caller (a test placing exact candidates) scripts its own.
    using Fraction = std::function<float()>;

    // Throws std::invalid_argument for a radius that is not a positive number, a side that is
    // negative or not finite, or an area whose grid would pass a hundred million cells.
    PoissonDiskGenerate(float width, float height, float radius, Fraction fraction = engine::Random::Value);

    // A fresh pass: a new first point (no distance test), then points around the active list,
    // which every pass of this generator shares. A pass cannot be reset.
    engine::Sequence<engine::Vec2> Samples();

    // Grid cells examined by the distance test over this generator's whole life.
    int loopCount = 0;

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    float CellSize() const { return cellSize; }
    const engine::Rect& Area() const { return rect; }

private:
    bool IsFarEnough(engine::Vec2 sample);
    engine::Vec2 AddSample(engine::Vec2 sample);
    engine::Vec2& Cell(int column, int row) { return grid[static_cast<size_t>(column) * rows + row]; }

    Fraction fraction;
    engine::Rect rect;
    float radius2;
    float cellSize;
    int columns;
    int rows;
    std::vector<engine::Vec2> grid;  // [column, row]; the zero point means empty
    std::vector<engine::Vec2> activeSamples;
};
