#include "game/scripts/PoissonDiskGenerate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Log.h"

using engine::Vec2;

namespace {
// Approximate vector equality of the zero point: squared distance below (1e-5)^2.
bool IsZeroPoint(Vec2 p) { return (p.x * p.x + p.y * p.y) < 9.9999994e-11f; }

// Beyond this the grid alone would take gigabytes: a caller's mistake, not a scatter.
constexpr double MAX_CELLS = 1e8;

// The radius must be checked before the cell size is divided by it.
float CheckedRadius(float width, float height, float radius) {
    const auto text = [](float v) { return std::to_string(v); };
    if (!(radius > 0) || !std::isfinite(radius))
        throw std::invalid_argument("PoissonDiskGenerate: radius " + text(radius) + " must be a positive number");
    if (!(width >= 0) || !(height >= 0) || !std::isfinite(width) || !std::isfinite(height))
        throw std::invalid_argument("PoissonDiskGenerate: area " + text(width) + " x " + text(height) +
                                    " must have finite sides of 0 or more");
    const double cell = radius / 1.4142135f;
    if (std::ceil(width / cell) * std::ceil(height / cell) > MAX_CELLS)
        throw std::invalid_argument("PoissonDiskGenerate: area " + text(width) + " x " + text(height) + " at radius " +
                                    text(radius) + " needs too many grid cells");
    return radius;
}

int CellsFor(float extent, float cellSize) {
    return std::max(1, static_cast<int>(std::ceil(extent / cellSize)));
}
}  // namespace

PoissonDiskGenerate::PoissonDiskGenerate(float width, float height, float radius, Fraction fraction)
    : fraction(std::move(fraction)),
      rect{0, 0, width, height},
      radius2(CheckedRadius(width, height, radius) * radius),
      cellSize(radius / 1.4142135f),
      columns(CellsFor(width, cellSize)),
      rows(CellsFor(height, cellSize)),
      grid(static_cast<size_t>(columns) * static_cast<size_t>(rows), Vec2{}) {
    if (!this->fraction) this->fraction = engine::Random::Value;
}

engine::Sequence<Vec2> PoissonDiskGenerate::Samples() {
    // First point. A fraction of exactly 1.0 would put it on the far edge, outside the grid when
    // the side is a whole number of cells: keep it just inside.
    float x = fraction() * rect.w;
    float y = fraction() * rect.h;
    if (x >= rect.w) x = std::nextafter(rect.w, 0.0f);
    if (y >= rect.h) y = std::nextafter(rect.h, 0.0f);
    co_yield AddSample({std::max(x, 0.0f), std::max(y, 0.0f)});

    while (!activeSamples.empty()) {
        const int count = static_cast<int>(activeSamples.size());
        const int i = std::min(static_cast<int>(fraction() * static_cast<float>(count)), count - 1);
        const Vec2 s = activeSamples[static_cast<size_t>(i)];
        bool found = false;
        for (int attempt = 0; attempt < k; ++attempt) {
            const float angle = 6.2831855f * fraction();
            const float r = std::sqrt(fraction() * 3.0f * radius2 + radius2);
            const Vec2 c{s.x + r * std::cos(angle), s.y + r * std::sin(angle)};
            if (c.x >= 0 && c.x < rect.w && c.y >= 0 && c.y < rect.h && IsFarEnough(c)) {
                found = true;
                co_yield AddSample(c);
                break;
            }
        }
        if (!found) {
            activeSamples[static_cast<size_t>(i)] = activeSamples.back();
            activeSamples.pop_back();
        }
        engine::Log::Info("Loop Count: " + std::to_string(loopCount));
    }
}

bool PoissonDiskGenerate::IsFarEnough(Vec2 sample) {
    const GridPos pos(sample, cellSize);
    const int x0 = std::max(pos.x - 2, 0);
    const int x1 = std::min(pos.x + 2, columns - 1);
    const int y0 = std::max(pos.y - 2, 0);
    const int y1 = std::min(pos.y + 2, rows - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            ++loopCount;
            const Vec2 p = Cell(x, y);
            const float dx = p.x - sample.x;
            const float dy = p.y - sample.y;
            if (!IsZeroPoint(p) && dx * dx + dy * dy < radius2) return false;
        }
    }
    return true;
}

Vec2 PoissonDiskGenerate::AddSample(Vec2 sample) {
    activeSamples.push_back(sample);
    const GridPos pos(sample, cellSize);
    // Inside the rectangle a point's cell is inside the grid; the clamp only guards float rounding
    // at the far edge.
    Cell(std::clamp(pos.x, 0, columns - 1), std::clamp(pos.y, 0, rows - 1)) = sample;
    return sample;
}
