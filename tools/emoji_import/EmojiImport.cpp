// Imports the object pictures and interface icons from a colour emoji font.
//
//   emoji_import --font NotoColorEmoji.ttf --objects objects.txt --ui ui.txt --out assets/Images
//   emoji_import --check-font DejaVuSans.ttf "ğĞıİşŞçÇöÖüÜ"
//
// The first form renders every glyph named in the two tables, trims it to its visible pixels and
// writes <out>/objects/<id>.png, <out>/objects/index.txt and <out>/ui/<name>.png. The second
// exits non-zero unless the font provides every letter of the text.
//
// Table lines are "<name> <hex codepoint> [treatment]"; '#' starts a comment line.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The colour emoji font carries a single bitmap strike at this size (136 x 128 pixel glyphs).
constexpr int EMOJI_POINT_SIZE = 109;
// Pictures are shown up to this size on a 1080-wide screen; smaller trims are scaled up to it.
constexpr int MIN_LONG_SIDE = 128;
// Transparent border kept around the trimmed picture so filtering never cuts the edge.
constexpr int MARGIN = 2;

// One accepted table row. The name becomes the PNG's file name and the word written to the index.
// An empty treatment means the picture keeps its own colours. ReadTable stores no row with
// codepoint 0.
struct Entry {
    std::string name;
    Uint32 codepoint = 0;
    std::string treatment;
    std::string where;  // "file:line", for messages
};

// Lets unique_ptr free SDL surfaces, so the early returns in Import need no cleanup of their own.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Plain range tests give the same answer in every locale. Names become file names, so dots,
// slashes and capitals are refused.
bool IsIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Appends the usable rows of one table to `out`. A bad row is reported and reading goes on, so a
// single run lists the faults of the whole table; the result is false if there was at least one.
bool ReadTable(const std::string& path, std::vector<Entry>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "emoji_import: cannot open table '%s'\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream fields(line);
        Entry e;
        std::string hex;
        // A blank line fails the extraction, and leading spaces are skipped before the '#' test.
        // Only the first word is tested, so a '#' further along the line is ordinary text.
        if (!(fields >> e.name) || e.name[0] == '#') continue;
        e.where = path + ":" + std::to_string(lineNo);
        // A missing field leaves its string empty: an empty hex is refused below, an empty
        // treatment is valid. Words after the third are ignored.
        fields >> hex >> e.treatment;
        char* end = nullptr;
        unsigned long cp = hex.empty() ? 0 : std::strtoul(hex.c_str(), &end, 16);
        // The empty test must come first, because `end` is still null when strtoul was not called.
        // The `*end` test refuses trailing text: "1F34E" is read to its end, while "1F34Eg" stops
        // at the 'g'. 0x10FFFF is the last Unicode codepoint.
        if (hex.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF) {
            std::fprintf(stderr, "emoji_import: %s: bad codepoint '%s' for '%s'\n", e.where.c_str(),
                         hex.c_str(), e.name.c_str());
            ok = false;
            continue;
        }
        if (!std::all_of(e.name.begin(), e.name.end(), IsIdChar)) {
            std::fprintf(stderr, "emoji_import: %s: name '%s' is not lowercase ascii\n",
                         e.where.c_str(), e.name.c_str());
            ok = false;
            continue;
        }
        // The same codepoint may be listed twice if the treatments differ, for example once plain
        // and once outlined. A repeated row is reported but still added, so later rows are
        // compared with it too.
        for (const Entry& prior : out) {
            if (prior.name == e.name || (prior.codepoint == cp && prior.treatment == e.treatment)) {
                std::fprintf(stderr, "emoji_import: %s: '%s' repeats %s\n", e.where.c_str(),
                             e.name.c_str(), prior.where.c_str());
                ok = false;
            }
        }
        e.codepoint = static_cast<Uint32>(cp);
        out.push_back(e);
    }
    return ok;
}

// Pixels are RGBA32 (byte order R, G, B, A) throughout.
Uint8* PixelAt(SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, not by width * 4, since SDL may pad them. Nothing checks the
    // range here: callers must keep x and y inside the surface.
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

// Smallest rectangle holding the pixels with non-zero alpha. The limits are inclusive, hence the +
// 1: columns 10 to 12 give a width of 3. A fully transparent surface gives width 0, which Import
// tests for.
SDL_Rect VisibleBounds(SDL_Surface* s) {
    // The limits start inside out so that the first visible pixel replaces all four. If none is
    // found, maxX stays at -1.
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (PixelAt(s, x, y)[3] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Without colour support the glyph comes out in the white drawing colour, which is a broken
// import; any other pixel (grey spoons included) shows the colour bitmap was used.
bool HasColour(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = PixelAt(s, x, y);
            // Pixels with alpha of 32 or less are too faint to count as proof of colour.
            if (p[3] > 32 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) return true;
        }
    }
    return false;
}

// Returns a fully transparent canvas, or null if SDL cannot create it. Crop relies on the
// clearing, as it never writes the border pixels.
SurfacePtr NewCanvas(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (s) SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * h);
    return s;
}

// Copies `r` into a canvas with MARGIN transparent pixels on each side: a 100 x 90 rectangle gives
// a 104 x 94 picture. `r` must lie inside `src`. Rows are copied one by one because the two
// surfaces can have different pitches.
SurfacePtr Crop(SDL_Surface* src, SDL_Rect r) {
    SurfacePtr out = NewCanvas(r.w + 2 * MARGIN, r.h + 2 * MARGIN);
    if (!out) return out;
    for (int y = 0; y < r.h; ++y) {
        SDL_memcpy(PixelAt(out.get(), MARGIN, y + MARGIN), PixelAt(src, r.x, r.y + y),
                   static_cast<size_t>(r.w) * 4);
    }
    return out;
}

// Bilinear scaling on premultiplied colour, so transparent pixels do not bleed dark fringes.
SurfacePtr Scale(SDL_Surface* src, int w, int h) {
    SurfacePtr out = NewCanvas(w, h);
    if (!out) return out;
    // Reads one channel as a float, with colour weighted by alpha: red 200 at alpha 128 gives
    // about 100.4. Coordinates outside the picture are clamped, so the border pixel repeats and
    // the blend below may ask for x0 = -1 or x0 + 1 = w.
    auto sample = [&](int x, int y, int c) -> float {
        x = std::clamp(x, 0, src->w - 1);
        y = std::clamp(y, 0, src->h - 1);
        const Uint8* p = PixelAt(src, x, y);
        return c == 3 ? p[3] : p[c] * (p[3] / 255.0f);
    };
    for (int y = 0; y < h; ++y) {
        // Maps pixel centres, not corners, which keeps the picture from shifting. Going from 64 to
        // 128 rows, y = 0 gives fy = -0.25, so y0 = -1 and ty = 0.75. Plain truncation would give
        // y0 = 0 and a negative weight, hence the floor.
        float fy = (y + 0.5f) * src->h / h - 0.5f;
        int y0 = static_cast<int>(std::floor(fy));
        float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            float fx = (x + 0.5f) * src->w / w - 0.5f;
            int x0 = static_cast<int>(std::floor(fx));
            float tx = fx - x0;
            float v[4];
            for (int c = 0; c < 4; ++c) {
                float top = sample(x0, y0, c) * (1 - tx) + sample(x0 + 1, y0, c) * tx;
                float bottom = sample(x0, y0 + 1, c) * (1 - tx) + sample(x0 + 1, y0 + 1, c) * tx;
                v[c] = top * (1 - ty) + bottom * ty;
            }
            Uint8* d = PixelAt(out.get(), x, y);
            d[3] = static_cast<Uint8>(std::lround(std::clamp(v[3], 0.0f, 255.0f)));
            for (int c = 0; c < 3; ++c) {
                // Undoes the alpha weighting, since PNG stores straight colour: 100.4 at alpha 128
                // goes back to 200. The test avoids dividing by zero where the result is fully
                // transparent.
                float straight = v[3] > 0 ? v[c] * 255.0f / v[3] : 0;
                d[c] = static_cast<Uint8>(std::lround(std::clamp(straight, 0.0f, 255.0f)));
            }
        }
    }
    return out;
}

// Keeps the shape, drops the colour: a grey rim with a darker outer edge and a faint pale
// fill, readable on light and dark panels alike.
void Outline(SDL_Surface* s) {
    // Widths in pixels of the finished picture. Outline runs after scaling, so the rim is equally
    // thick on glyphs that were enlarged and on those that were not.
    constexpr int RIM = 7;
    constexpr int EDGE = 2;
    // Works from a copy of the alpha channel, because the last loop overwrites the surface's
    // alpha.
    std::vector<Uint8> alpha(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) alpha[y * s->w + x] = PixelAt(s, x, y)[3];
    // Gives each pixel the lowest alpha found within a disc of `radius` around it, so the shape
    // shrinks by that many pixels. Positions off the canvas count as transparent, so a shape
    // touching the border still gets a rim there. The outer loop stops once the minimum reaches 0,
    // as it can go no lower.
    auto erode = [&](int radius) {
        std::vector<Uint8> out(alpha.size());
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                Uint8 m = 255;
                for (int dy = -radius; dy <= radius && m; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if (dx * dx + dy * dy > radius * radius) continue;
                        int sx = x + dx, sy = y + dy;
                        Uint8 a = (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h)
                                      ? 0
                                      : alpha[sy * s->w + sx];
                        m = std::min(m, a);
                    }
                }
                out[y * s->w + x] = m;
            }
        }
        return out;
    };
    std::vector<Uint8> inner = erode(RIM);
    std::vector<Uint8> body = erode(EDGE);
    const float fill[3] = {236, 236, 240}, rim[3] = {168, 170, 178}, edge[3] = {104, 106, 114};
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            size_t i = static_cast<size_t>(y) * s->w + x;
            float a = alpha[i] / 255.0f;
            // The disc includes the pixel itself, so an eroded value never exceeds the original
            // alpha and the difference stays within 0 to 1.
            float onRim = (alpha[i] - inner[i]) / 255.0f;  // 1 on the band near the border
            float onEdge = (alpha[i] - body[i]) / 255.0f;  // 1 on the outermost pixels
            Uint8* p = PixelAt(s, x, y);
            for (int c = 0; c < 3; ++c) {
                // For opaque pixels, red comes out as follows: deep inside, both weights are 0 and
                // it stays 236; about 4 pixels in, only onRim is 1 and it becomes 168; at the very
                // border, onEdge is 1 too and it becomes 104.
                float v = fill[c] + (rim[c] - fill[c]) * onRim;
                v += (edge[c] - v) * onEdge;
                p[c] = static_cast<Uint8>(std::lround(v));
            }
            // The inner fill keeps 45 % of its alpha, so 255 becomes 115, while the rim keeps all
            // of it. Transparent pixels stay transparent because `a` is 0.
            p[3] = static_cast<Uint8>(std::lround(255.0f * a * (0.45f + 0.55f * onRim)));
        }
    }
}

// Renders one table entry and writes <dir>/<name>.png; logs and returns false on any fault.
bool Import(TTF_Font* font, const Entry& e, const std::string& dir) {
    // Asked before rendering, because SDL_ttf draws a placeholder box for a missing glyph instead
    // of failing.
    if (!TTF_GlyphIsProvided32(font, e.codepoint)) {
        std::fprintf(stderr, "emoji_import: %s: font has no glyph U+%04X for '%s'\n",
                     e.where.c_str(), e.codepoint, e.name.c_str());
        return false;
    }
    // The drawing colour has to stay pure white: HasColour detects a missing colour bitmap by
    // finding nothing but white.
    SurfacePtr raw(TTF_RenderGlyph32_Blended(font, e.codepoint, SDL_Color{255, 255, 255, 255}));
    // PixelAt and everything built on it assume RGBA32, which is not the layout SDL_ttf returns. A
    // failed render skips the conversion, so one message covers both faults.
    SurfacePtr glyph(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)
                         : nullptr);
    if (!glyph) {
        std::fprintf(stderr, "emoji_import: %s: cannot render U+%04X for '%s': %s\n",
                     e.where.c_str(), e.codepoint, e.name.c_str(), SDL_GetError());
        return false;
    }
    SDL_Rect bounds = VisibleBounds(glyph.get());
    if (bounds.w == 0) {
        std::fprintf(stderr, "emoji_import: %s: glyph U+%04X for '%s' is empty\n", e.where.c_str(),
                     e.codepoint, e.name.c_str());
        return false;
    }
    // Has to come before Outline, which paints its own greys and would make a plain white glyph
    // pass.
    if (!HasColour(glyph.get())) {
        std::fprintf(stderr, "emoji_import: %s: glyph U+%04X for '%s' rendered without colour\n",
                     e.where.c_str(), e.codepoint, e.name.c_str());
        return false;
    }
    SurfacePtr picture = Crop(glyph.get(), bounds);
    int longSide = std::max(picture->w, picture->h);
    // Pictures are only ever enlarged; a longer one keeps its size. The margin counts towards the
    // side: 104 x 94 gives k = 1.23 and a result of 128 x 116.
    if (longSide < MIN_LONG_SIDE) {
        double k = static_cast<double>(MIN_LONG_SIDE) / longSide;
        picture = Scale(picture.get(), static_cast<int>(std::lround(picture->w * k)),
                        static_cast<int>(std::lround(picture->h * k)));
    }
    // ReadTable accepts any word as a treatment, so this is where the names are checked and where
    // a new one needs its branch.
    if (e.treatment == "outline") {
        Outline(picture.get());
    } else if (!e.treatment.empty()) {
        std::fprintf(stderr, "emoji_import: %s: unknown treatment '%s' for '%s'\n", e.where.c_str(),
                     e.treatment.c_str(), e.name.c_str());
        return false;
    }
    std::string path = dir + "/" + e.name + ".png";
    if (IMG_SavePNG(picture.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "emoji_import: cannot write '%s': %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    std::printf("%-12s U+%05X %3dx%-3d -> %s\n", e.name.c_str(), e.codepoint, picture->w,
                picture->h, path.c_str());
    return true;
}

// Makes `dir` if needed and removes pictures left there by ids no longer in the table, so the
// folder always matches the table exactly.
bool PrepareFolder(const std::string& dir, const std::vector<Entry>& entries) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "emoji_import: cannot make folder '%s': %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    for (const auto& file : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path& path = file.path();
        // Only PNG files are candidates for removal, so the index.txt kept in the same folder
        // stays.
        if (path.extension() != ".png") continue;
        bool listed = std::any_of(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.name == path.stem().string(); });
        if (!listed) {
            std::printf("emoji_import: removing '%s', no longer in the table\n", path.c_str());
            std::filesystem::remove(path, ec);
        }
    }
    return true;
}

// Writes one name per line in table order, replacing the previous index.
bool WriteIndex(const std::vector<Entry>& objects, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    for (const Entry& e : objects) out << e.name << '\n';
    if (!out) {
        std::fprintf(stderr, "emoji_import: cannot write index '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// Decodes UTF-8 into `out`; false at the first malformed or cut-off sequence.
bool DecodeUtf8(const std::string& text, std::vector<Uint32>& out) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow. A stray continuation byte, or a
        // lead that matches no pattern, gives -1 and is refused below.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // The length is checked before the following bytes are read, so a sequence cut off at the
        // end of the text is never read past.
        bool complete = extra >= 0 && i + extra < text.size();
        for (int k = 1; complete && k <= extra; ++k)
            complete = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!complete) return false;
        // The mask keeps the lead byte's payload bits: five, four or three for one, two or three
        // extra bytes. For C4 9F (ğ), 0xC4 & 0x1F is 4, and (4 << 6) | 0x1F gives U+011F.
        Uint32 cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

// Returns the process exit code: 0 if every letter is provided, otherwise 1. It goes through the
// whole text before returning, so all the gaps are listed. Nothing is drawn, so the point size has
// no effect on the answer.
int CheckFont(const std::string& path, const std::string& text) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
    if (!font) {
        std::fprintf(stderr, "emoji_import: cannot open font '%s': %s\n", path.c_str(),
                     TTF_GetError());
        return 1;
    }
    std::vector<Uint32> letters;
    if (!DecodeUtf8(text, letters) || letters.empty()) {
        std::fprintf(stderr, "emoji_import: letters to check are empty or not valid UTF-8\n");
        TTF_CloseFont(font);
        return 1;
    }
    int missing = 0;
    for (Uint32 cp : letters) {
        if (!TTF_GlyphIsProvided32(font, cp)) {
            std::fprintf(stderr, "emoji_import: font '%s' lacks U+%04X\n", path.c_str(), cp);
            ++missing;
        }
    }
    TTF_CloseFont(font);
    if (missing == 0)
        std::printf("%s: every letter of \"%s\" provided\n", path.c_str(), text.c_str());
    return missing == 0 ? 0 : 1;
}

// Exit code 2 separates a wrong command line from a failed run, which gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: emoji_import --font F.ttf --objects objects.txt --ui ui.txt --out DIR\n"
                 "       emoji_import --check-font F.ttf TEXT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath, objectsPath, uiPath, outDir;
    std::string checkFont, checkText;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the following argument and moves `i` past it. At the end of the line it gives an
        // empty string, which the later checks treat as a missing option.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--font")
            fontPath = next();
        else if (arg == "--objects")
            objectsPath = next();
        else if (arg == "--ui")
            uiPath = next();
        else if (arg == "--out")
            outDir = next();
        else if (arg == "--check-font") {
            checkFont = next();
            checkText = next();
        } else
            return Usage();
    }
    // No SDL subsystem is requested, so the tool runs on machines without a display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "emoji_import: SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    // Checking a font takes priority: import options on the same command line are then ignored.
    if (!checkFont.empty()) {
        int rc = checkText.empty() ? Usage() : CheckFont(checkFont, checkText);
        TTF_Quit();
        SDL_Quit();
        return rc;
    }
    if (fontPath.empty() || objectsPath.empty() || uiPath.empty() || outDir.empty()) return Usage();

    std::vector<Entry> objects, icons;
    bool ok = ReadTable(objectsPath, objects);
    // ReadTable stands to the left of && so that the icon table is read, and its faults reported,
    // even when the object table failed.
    ok = ReadTable(uiPath, icons) && ok;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), EMOJI_POINT_SIZE);
    if (!font) {
        std::fprintf(stderr, "emoji_import: cannot open font '%s': %s\n", fontPath.c_str(),
                     TTF_GetError());
        return 1;
    }
    // A table with errors leaves the folders alone rather than pruning them to a partial list.
    if (ok)
        ok = PrepareFolder(outDir + "/objects", objects) && PrepareFolder(outDir + "/ui", icons);
    if (ok) {
        // The same order matters here: with `ok` first, one bad glyph would stop the remaining
        // imports. The index is written even then and lists every object in the table, so only the
        // exit code and the messages tell of the failure.
        for (const Entry& e : objects) ok = Import(font, e, outDir + "/objects") && ok;
        for (const Entry& e : icons) ok = Import(font, e, outDir + "/ui") && ok;
        ok = WriteIndex(objects, outDir + "/objects/index.txt") && ok;
    }
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    std::printf("emoji_import: %zu objects, %zu icons%s\n", objects.size(), icons.size(),
                ok ? "" : " (with errors, see above)");
    return ok ? 0 : 1;
}
