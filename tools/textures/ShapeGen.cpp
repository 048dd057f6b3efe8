// Paints the hint's two shapes, white on transparent so the game tints them:
//
//   shape_gen <out dir>     writes spotlight.png (256 x 256) and arrow.png (128 x 128)
//
// spotlight.png is a square that is opaque except for a round hole touching its sides, with a
// soft rim; the game draws it over the field with panels of the same tint around it, so the hole
// is the only clear part of the screen. arrow.png points right (the game turns it), with a dark
// rim so it reads on the pale paper and on the dark veil alike. Each pixel is the coverage of 4 x
// 4 samples, so the edges are smooth at any size the game draws them.
#include <png.h>

#include <csetjmp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int SAMPLES = 4;  // per axis, per pixel

struct Rgba {
    float r, g, b, a;  // 0..1, straight alpha
};

bool SavePng(const std::string& path, int size, const std::vector<Rgba>& pixels) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgba& p = pixels[i];
        const float c[4] = {p.r, p.g, p.b, p.a};
        for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = f ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) png_write_row(png, &bytes[static_cast<size_t>(y) * size * 4]);
        png_write_end(png, info);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "shape_gen: cannot write '%s'\n", path.c_str());
    return ok;
}

// Each pixel: the average of paint(u, v) over its samples; u, v in 0..1 across the picture, v down.
std::vector<Rgba> Paint(int size, const std::function<Rgba(float u, float v)>& paint) {
    std::vector<Rgba> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float u = (x + (sx + 0.5f) / SAMPLES) / size, v = (y + (sy + 0.5f) / SAMPLES) / size;
                    const Rgba p = paint(u, v);
                    // Colours are summed weighted by alpha, so a rim's colour does not bleed grey.
                    sum = {sum.r + p.r * p.a, sum.g + p.g * p.a, sum.b + p.b * p.a, sum.a + p.a};
                }
            const float n = SAMPLES * SAMPLES;
            Rgba& o = out[static_cast<size_t>(y) * size + x];
            o.a = sum.a / n;
            if (sum.a > 0) o = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, o.a};
            else o = {1, 1, 1, 0};
        }
    return out;
}

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The veil with its hole: clear inside 0.40 of the side from the centre, opaque from 0.5 on.
std::vector<Rgba> Spotlight(int size) {
    return Paint(size, [](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        return Rgba{1, 1, 1, Smooth(0.40f, 0.5f, d)};
    });
}

// Inside the triangle (a, b, c) with the signed distance to its nearest edge (negative inside).
float TriangleDistance(float x, float y, const std::array<float, 6>& t) {
    float best = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float ax = t[i * 2], ay = t[i * 2 + 1], bx = t[(i * 2 + 2) % 6], by = t[(i * 2 + 3) % 6];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Outward normal for a clockwise triangle in picture space (v down).
        const float d = ((x - ax) * ey - (y - ay) * ex) / len;
        best = std::max(best, d);
    }
    return best;
}

// A right-pointing arrow: a head and a shaft, white with a dark rim.
std::vector<Rgba> Arrow(int size) {
    const std::array<float, 6> head{0.92f, 0.5f, 0.44f, 0.88f, 0.44f, 0.12f};
    return Paint(size, [head](float u, float v) {
        const float dHead = -TriangleDistance(u, v, head);  // positive inside
        const float dShaft = std::min({u - 0.10f, 0.50f - u, v - 0.36f, 0.64f - v});
        const float inside = std::max(dHead, dShaft);
        constexpr float RIM = 0.06f;
        if (inside >= 0) return Rgba{1, 1, 1, 1};
        if (inside > -RIM) return Rgba{0.17f, 0.13f, 0.25f, 1};  // the rim, palette ink
        return Rgba{1, 1, 1, 0};
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shape_gen <out dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "shape_gen: cannot make folder '%s': %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = SavePng(dir + "/spotlight.png", 256, Spotlight(256));
    ok = SavePng(dir + "/arrow.png", 128, Arrow(128)) && ok;
    if (ok) std::printf("shape_gen: wrote spotlight.png (256 x 256) and arrow.png (128 x 128) to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
