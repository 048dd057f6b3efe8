// Paints the field backgrounds: soft, low-contrast textures that tile seamlessly, so the objects
// on top stay the thing the eye finds.
//
//   texture_gen <out dir>     writes paper.png, wood.png and felt.png (512 x 512, opaque)
//
// Every random choice comes from one fixed seed, so a re-run writes identical pictures. Noise
// lattices wrap at the tile size, which is what makes the edges meet.
//
// The rows are stored unfiltered: PNG's row filters buy nothing on noise (the file is smaller
// without them) and the Paeth filter alone tripled the time to decode a background, which the
// menu's first frame waits for.
#include <png.h>

#include <csetjmp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 512;
constexpr std::uint64_t SEED = 0x5641'5252'4F57ull;  // fixed: the pictures are committed
constexpr float TWO_PI = 6.28318530718f;

// SplitMix64: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

private:
    std::uint64_t state;
};

// Gradient noise on a lattice of period x period cells, returning roughly -1..1.
class PeriodicNoise {
public:
    PeriodicNoise(int period, Rng& rng) : period(period), angles(period * period) {
        for (float& a : angles) a = rng.Range(0, TWO_PI);
    }
    // u, v in tile units (0..1 spans the tile once).
    float At(float u, float v) const {
        float x = u * period, y = v * period;
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - x0, fy = y - y0;
        auto corner = [&](int cx, int cy, float dx, float dy) {
            float a = angles[Wrap(cy) * period + Wrap(cx)];
            return std::cos(a) * dx + std::sin(a) * dy;
        };
        float sx = Fade(fx), sy = Fade(fy);
        float top = Lerp(corner(x0, y0, fx, fy), corner(x0 + 1, y0, fx - 1, fy), sx);
        float bottom =
            Lerp(corner(x0, y0 + 1, fx, fy - 1), corner(x0 + 1, y0 + 1, fx - 1, fy - 1), sx);
        return Lerp(top, bottom, sy) * 1.4f;
    }

private:
    int Wrap(int i) const { return ((i % period) + period) % period; }
    static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    int period;
    std::vector<float> angles;
};

// Octaves double the lattice period, so each stays seamless on the tile.
class Fbm {
public:
    Fbm(int basePeriod, int octaves, Rng& rng) {
        for (int i = 0; i < octaves; ++i) layers.emplace_back(basePeriod << i, rng);
    }
    float At(float u, float v) const {
        float sum = 0, amplitude = 1, norm = 0;
        for (const PeriodicNoise& n : layers) {
            sum += n.At(u, v) * amplitude;
            norm += amplitude;
            amplitude *= 0.5f;
        }
        return sum / norm;
    }

private:
    std::vector<PeriodicNoise> layers;
};

struct Colour {
    float r, g, b;
};

class Canvas {
public:
    Canvas() : pixels(SIZE * SIZE) {}
    Colour& At(int x, int y) { return pixels[((y + SIZE) % SIZE) * SIZE + (x + SIZE) % SIZE]; }
    void Fill(const std::function<Colour(float u, float v)>& paint) {
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) At(x, y) = paint((x + 0.5f) / SIZE, (y + 0.5f) / SIZE);
    }
    // Multiplies brightness along a short curved stroke that wraps around the tile edges.
    void Fibre(float x, float y, float angle, float length, float bend, float shade) {
        int steps = static_cast<int>(length * 2);
        for (int i = 0; i < steps; ++i) {
            float t = static_cast<float>(i) / steps;
            float a = angle + bend * (t - 0.5f);
            x += std::cos(a) * 0.5f;
            y += std::sin(a) * 0.5f;
            float fade = std::sin(t * 3.14159f);  // thin at both ends
            Colour& c = At(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
            float k = 1 + shade * fade;
            c = {c.r * k, c.g * k, c.b * k};
        }
    }
    bool Save(const std::string& path) const {
        std::vector<std::uint8_t> rgb(static_cast<size_t>(SIZE) * SIZE * 3);
        for (int i = 0; i < SIZE * SIZE; ++i) {
            rgb[i * 3 + 0] = ToByte(pixels[i].r);
            rgb[i * 3 + 1] = ToByte(pixels[i].g);
            rgb[i * 3 + 2] = ToByte(pixels[i].b);
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        png_structp png = f ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        bool ok = info != nullptr;
        if (ok && setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, f);
            png_set_IHDR(png, info, SIZE, SIZE, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
            png_set_compression_level(png, 9);
            png_write_info(png, info);
            for (int y = 0; y < SIZE; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * SIZE * 3]);
            png_write_end(png, info);
        } else {
            ok = false;
        }
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) std::fprintf(stderr, "texture_gen: cannot write '%s'\n", path.c_str());
        return ok;
    }

private:
    static std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
    }
    std::vector<Colour> pixels;
};

Colour Shade(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Warm cream paper: broad cloudy tone, fine grain and scattered fibres.
Canvas Paper(Rng& rng) {
    Fbm cloud(4, 4, rng), grain(64, 2, rng);
    const Colour base{240, 231, 212};
    Canvas c;
    c.Fill([&](float u, float v) {
        float k = 1 + 0.035f * cloud.At(u, v) + 0.018f * grain.At(u, v);
        return Shade(base, k);
    });
    for (int i = 0; i < 900; ++i) {
        c.Fibre(rng.Range(0, SIZE), rng.Range(0, SIZE), rng.Range(0, TWO_PI), rng.Range(6, 22),
                rng.Range(-1.5f, 1.5f), rng.Value() < 0.7f ? -0.045f : 0.03f);
    }
    return c;
}

// Pale honey planks: four boards per tile, thin wavy grain lines, fine streaks, faint seams and
// end joints. Noise sampled at a multiple of v stretches it along the boards and stays periodic.
Canvas Wood(Rng& rng) {
    constexpr int BOARDS = 4;
    Fbm warp(2, 3, rng), tone(4, 3, rng), streaks(16, 2, rng);
    float joint[BOARDS], phase[BOARDS], lift[BOARDS];
    for (int b = 0; b < BOARDS; ++b) {
        joint[b] = rng.Value();
        phase[b] = rng.Range(0, TWO_PI);
        lift[b] = rng.Range(-0.03f, 0.03f);
    }
    const Colour base{226, 194, 150};
    Canvas c;
    c.Fill([&](float u, float v) {
        int b = std::min(BOARDS - 1, static_cast<int>(v * BOARDS));
        float inBoard = v * BOARDS - b;  // 0..1 across the board
        // Whole cycles per tile keep the grain continuous across the wrap.
        float bend = warp.At(u + b * 0.37f, 4 * v);
        float grain = 0.5f + 0.5f * std::sin(TWO_PI * 30 * v + 9.0f * bend + phase[b]);
        float line = std::pow(grain, 8.0f);
        float k = 1 + lift[b] - 0.06f * line + 0.025f * tone.At(u, 2 * v) +
                  0.015f * streaks.At(u, 16 * v);
        float seam = std::min(inBoard, 1 - inBoard) * SIZE / BOARDS;  // pixels from a seam
        if (seam < 1.5f) k -= 0.08f * (1.5f - seam) / 1.5f;
        float du = std::fabs(u - joint[b]);
        float jointPx = std::min(du, 1 - du) * SIZE;
        if (jointPx < 1.2f) k -= 0.06f * (1.2f - jointPx) / 1.2f;
        return Shade(base, k);
    });
    return c;
}

// Dusty blue felt: soft mottling and a dense, fuzzy short-fibre nap.
Canvas Felt(Rng& rng) {
    Fbm mottle(4, 3, rng), nap(128, 2, rng);
    const Colour base{164, 180, 196};
    Canvas c;
    c.Fill([&](float u, float v) {
        float k = 1 + 0.03f * mottle.At(u, v) + 0.03f * nap.At(u, v);
        return Shade(base, k);
    });
    for (int i = 0; i < 6000; ++i) {
        c.Fibre(rng.Range(0, SIZE), rng.Range(0, SIZE), rng.Range(0, TWO_PI), rng.Range(3, 8),
                rng.Range(-2, 2), rng.Value() < 0.5f ? -0.03f : 0.03f);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture_gen <out dir>\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "texture_gen: cannot make folder '%s': %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    Rng rng(SEED);
    bool ok = Paper(rng).Save(dir + "/paper.png");
    ok = Wood(rng).Save(dir + "/wood.png") && ok;
    ok = Felt(rng).Save(dir + "/felt.png") && ok;
    if (ok)
        std::printf("texture_gen: wrote paper.png, wood.png, felt.png (%d x %d) to %s\n", SIZE,
                    SIZE, dir.c_str());
    return ok ? 0 : 1;
}
