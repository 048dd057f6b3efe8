#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"
#include "engine/Resources.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/software/SdlSpriteCache.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A PNG read back into RGBA bytes.
class Png {
public:
    explicit Png(const std::string& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Png() { SDL_FreeSurface(surface); }
    bool Ok() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    Rgba At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface = nullptr;
};

DrawCommand PanelAt(Rect dst, Color color, float radius = 0) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Panel;
    c.dst = dst;
    c.color = color;
    c.cornerRadius = radius;
    return c;
}

DrawCommand SpriteAt(Rect dst, std::string picture, Color color = Color::White()) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Sprite;
    c.dst = dst;
    c.picture = std::move(picture);
    c.color = color;
    return c;
}

// A 64 x 64 offscreen software renderer over the packaged assets plus a folder of test pictures.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varrow-sdl-renderer-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Images");
        ASSERT_TRUE(platform.Ok()) << platform.Error();
        ASSERT_TRUE(platform.Headless());
        WriteHalves((dir / "Images/halves.png").string());
        WriteSoft((dir / "Images/soft.png").string());
        resources = std::make_unique<Resources>(std::vector<std::string>{dir.string(), VARROW_ASSETS_DIR});
        renderer = std::make_unique<SdlRenderer>(platform.Renderer(), *resources);
    }
    void TearDown() override {
        renderer.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // 16 x 8: the left half red, the right half green.
    static void WriteHalves(const std::string& file) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
    }

    // 12 x 12: a colour gradient whose alpha rises from clear at the left to opaque at the right.
    static void WriteSoft(const std::string& file) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 12, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s, &px, SDL_MapRGBA(s->format, 255 - y * 20, x * 20, 90, x * 23));
            }
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
    }

    Png Shoot(const DrawList& list, const std::string& name = "shot") {
        renderer->Draw(list);
        const std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(renderer->Screenshot(file));
        return Png(file);
    }

    fs::path dir;
    SdlPlatform platform{SdlPlatformOptions{true, 64, 64, "test"}};
    std::unique_ptr<Resources> resources;
    std::unique_ptr<SdlRenderer> renderer;
};

const Rgba BLUE{0, 0, 255, 255}, RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, MAGENTA{255, 0, 255, 255},
    WHITE{255, 255, 255, 255};

TEST_F(SdlRendererTest, ScreenshotHoldsTheDrawnPanelsAndPlaceholders) {
    Log::Capture log;
    DrawList list;
    list.clearColor = Color(0, 0, 1);
    list.commands.push_back(PanelAt({8, 8, 16, 16}, Color(1, 0, 0)));
    list.commands.push_back(SpriteAt({40, 8, 16, 16}, "Images/objects/no_such_thing"));
    list.commands.push_back(PanelAt({8, 40, 16, 16}, Color(0, 1, 0), 8));
    DrawCommand clipped = PanelAt({40, 40, 20, 20}, Color::White());
    clipped.clipped = true;
    clipped.clip = {40, 40, 10, 20};
    list.commands.push_back(clipped);

    Png png = Shoot(list);
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.Width(), 64);
    ASSERT_EQ(png.Height(), 64);
    EXPECT_EQ(png.At(0, 0), BLUE);
    EXPECT_EQ(png.At(8, 8), RED);
    EXPECT_EQ(png.At(23, 23), RED);
    EXPECT_EQ(png.At(24, 24), BLUE);
    EXPECT_EQ(png.At(47, 15), MAGENTA);  // the missing picture's placeholder
    EXPECT_EQ(png.At(15, 47), GREEN);    // rounded panel: full inside,
    EXPECT_EQ(png.At(8, 40), BLUE);      // the very corner is outside the curve,
    const Rgba edge = png.At(9, 42);      // and the curve's edge is blended
    EXPECT_GT(edge.g, 0);
    EXPECT_GT(edge.b, 0);
    EXPECT_EQ(png.At(45, 50), WHITE);    // inside the clip
    EXPECT_EQ(png.At(55, 50), BLUE);     // clipped away

    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Images/objects/no_such_thing", LogLevel::Error));
    renderer->Draw(list);  // a missing picture is reported once
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(SdlRendererTest, SpritesAreTintedFlippedRotatedClockwiseAndCropped) {
    DrawList list;
    list.clearColor = Color(0, 0, 1);
    list.commands.push_back(SpriteAt({0, 0, 32, 16}, "Images/halves"));
    DrawCommand flipped = SpriteAt({32, 0, 32, 16}, "Images/halves");
    flipped.flipX = true;
    list.commands.push_back(flipped);
    DrawCommand turned = SpriteAt({0, 32, 32, 16}, "Images/halves");
    turned.rotation = 90;  // the red left half ends up on top
    list.commands.push_back(turned);
    list.commands.push_back(SpriteAt({32, 32, 32, 16}, "Images/halves", Color(1, 1, 1, 0.5f)));
    DrawCommand part = SpriteAt({32, 48, 32, 16}, "Images/halves");
    part.uv = {0, 0, 0.5f, 1};  // the red half only, stretched over the whole rectangle
    list.commands.push_back(part);

    // The software renderer draws a sprite directly the first time and from a resampled texture
    // once it has kept its size for two frames: both must look the same.
    ASSERT_NE(renderer->Sprites(), nullptr);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        Png png = Shoot(list);
        ASSERT_TRUE(png.Ok());
        EXPECT_EQ(png.At(4, 8), RED);
        EXPECT_EQ(png.At(28, 8), GREEN);
        EXPECT_EQ(png.At(36, 8), GREEN);
        EXPECT_EQ(png.At(60, 8), RED);
        EXPECT_EQ(png.At(16, 28), RED);    // above the centre (16, 40)
        EXPECT_EQ(png.At(16, 52), GREEN);  // below it
        EXPECT_EQ(png.At(4, 40), BLUE);    // beside it: the turned sprite is 16 wide now
        const Rgba half = png.At(36, 40);   // half red over blue
        EXPECT_NEAR(half.r, 128, 2);
        EXPECT_NEAR(half.b, 127, 2);
        EXPECT_EQ(png.At(33, 56), RED);
        EXPECT_EQ(png.At(62, 56), RED);
    }
    EXPECT_EQ(renderer->Sprites()->Built(), 3);  // uncropped sizes and angles; the tint is no part of it
}

TEST(SdlSpriteCacheTest, ResamplingKeepsTheAverageColourAndSoftensTurnedEdges) {
    // 4 x 4 white, the left half transparent: shrunk to 2 x 2, then to 1 x 1.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect right{2, 0, 2, 4};
    SDL_FillRect(s, nullptr, 0x00000000);
    SDL_FillRect(s, &right, 0xFFFFFFFF);
    auto pixel = [](SDL_Surface* p, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p->pixels) + y * p->pitch)[x];
    };
    SDL_Surface* two = SdlSpriteCache::Resample(s, 2, 2, 0, false);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(pixel(two, 0, 0), 0x00000000u);
    EXPECT_EQ(pixel(two, 1, 1), 0xFFFFFFFFu);
    SDL_Surface* one = SdlSpriteCache::Resample(s, 1, 1, 0, false);
    EXPECT_EQ(pixel(one, 0, 0), 0x80FFFFFFu);  // half covered, still white (premultiplied average)
    SDL_Surface* flipped = SdlSpriteCache::Resample(s, 2, 2, 0, true);
    EXPECT_EQ(pixel(flipped, 0, 0), 0xFFFFFFFFu);
    SDL_Surface* turned = SdlSpriteCache::Resample(s, 4, 4, 45, false);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->w, 8);  // 4 x sqrt(2), rounded up, plus a pixel of margin each side
    EXPECT_EQ(pixel(turned, 0, 0) >> 24, 0u);
    for (SDL_Surface* p : {s, two, one, flipped, turned}) SDL_FreeSurface(p);
}

TEST_F(SdlRendererTest, TextIsDrawnInsideItsRectangleWithItsAlignment) {
    auto litColumns = [&](HAlign align, double& meanX, int& outside) {
        DrawList list;
        list.clearColor = Color::Black();
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.dst = {0, 16, 64, 32};
        t.text = "iii";
        t.fontSize = 20;
        t.color = Color(1, 1, 0);
        t.hAlign = align;
        list.commands.push_back(t);
        Png png = Shoot(list);
        long sum = 0;
        int lit = 0;
        outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Rgba c = png.At(x, y);
                if (c.r < 128) continue;
                EXPECT_EQ(c.b, 0);  // tinted yellow
                if (y < 16 || y >= 48) ++outside;
                sum += x;
                ++lit;
            }
        ASSERT_GT(lit, 10);
        meanX = double(sum) / lit;
    };
    double left = 0, centre = 0, right = 0;
    int outside = 0;
    litColumns(HAlign::Left, left, outside);
    EXPECT_EQ(outside, 0);
    litColumns(HAlign::Center, centre, outside);
    litColumns(HAlign::Right, right, outside);
    EXPECT_LT(left, 20);
    EXPECT_NEAR(centre, 32, 4);
    EXPECT_GT(right, 44);

    const Vec2 one = renderer->MeasureText("Varrow", 20, false);
    const Vec2 bold = renderer->MeasureText("Varrow", 20, true);
    const Vec2 wrapped = renderer->MeasureText("Varrow Varrow Varrow", 20, false, 80);
    EXPECT_GT(one.x, 40);
    EXPECT_GT(bold.x, one.x);
    EXPECT_GT(wrapped.y, one.y * 2);
}

// A page draws its texts unhinted: they lay out as the hinted ones do, to within a few pixels.
TEST_F(SdlRendererTest, UnhintedTextsMeasureAsHintedOnes) {
    SdlTextRenderer plain(platform.Renderer(), *resources);
    plain.SetHinted(false);
    for (const bool bold : {false, true}) {
        const Vec2 hinted = renderer->MeasureText("Against the Clock", 20, bold);
        const Vec2 unhinted = plain.Measure("Against the Clock", 20, bold);
        EXPECT_GT(unhinted.x, 100);
        EXPECT_NEAR(unhinted.x, hinted.x, hinted.x * 0.06f);
        EXPECT_EQ(unhinted.y, hinted.y);
    }
    plain.SetHinted(true);  // an open font changes too
    EXPECT_NEAR(plain.Measure("Levels", 30, false).x, renderer->MeasureText("Levels", 30, false).x, 1);
}

// Texts from outside (a language file) can be any length; the renderer lays out no more than a
// screen could show, so a wrapped text of megabytes neither overflows the stack nor stalls.
TEST_F(SdlRendererTest, AnOutsizedWrappedTextIsLaidOutOnlyAsFarAsItsBound) {
    std::string huge;
    while (huge.size() < 20'000'000) huge += "Varrow \u00e7ok ";
    const Vec2 measured = renderer->MeasureText(huge, 12, false, 60);
    size_t cut = 4096;
    while ((static_cast<unsigned char>(huge[cut]) & 0xC0) == 0x80) --cut;
    EXPECT_EQ(measured, renderer->MeasureText(huge.substr(0, cut), 12, false, 60));
    EXPECT_GT(measured.y, 0);
}

TEST_F(SdlRendererTest, AnUnwritableScreenshotFailsWithOneLineNamingTheFile) {
    Log::Capture log;
    renderer->Draw(DrawList{});
    const std::string file = (dir / "no/such/folder/shot.png").string();
    EXPECT_FALSE(renderer->Screenshot(file));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(file, LogLevel::Error));
}

int MaxDifference(const Png& a, const Png& b) {
    int most = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Rgba p = a.At(x, y), q = b.At(x, y);
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return most;
}

TEST_F(SdlRendererTest, ASeeThroughPanelIsPaintedOnceAndCopiedLookingAsDrawnDirectly) {
    DrawList list;
    list.clearColor = Color(0.2f, 0.5f, 0.3f);
    list.commands.push_back(SpriteAt({0, 0, 32, 64}, "Images/halves"));  // something to blend over
    DrawCommand panel = PanelAt({6, 10, 50, 40}, Color(0.23f, 0.18f, 0.36f, 0.92f), 12);
    panel.outlineColor = Color(1, 1, 1, 0.5f);
    panel.outlineWidth = 3;
    list.commands.push_back(panel);
    list.commands.push_back(PanelAt({20, 52, 30, 8}, Color(0, 0, 0, 0.25f), 4));
    list.commands.push_back(PanelAt({4, 56, 10, 6}, Color(1, 0.5f, 0), 3));  // opaque: always drawn directly

    const Png direct = Shoot(list);
    ASSERT_TRUE(direct.Ok());
    EXPECT_EQ(renderer->Panels().PanelsMade(), 0);  // seen once: drawn directly
    renderer->Draw(list);                           // seen twice: painted into textures
    EXPECT_EQ(renderer->Panels().PanelsMade(), 2);
    const Png cached = Shoot(list);
    EXPECT_EQ(renderer->Panels().PanelsMade(), 2);  // copied, not painted again
    // The copy blends with SDL's own rounding, not the fills': at most two steps off anywhere.
    EXPECT_LE(MaxDifference(direct, cached), 2);

    // A new colour is a new panel; the old one is dropped once unused for a while.
    list.commands[1].color = Color(0.5f, 0.1f, 0.1f, 0.8f);
    for (int i = 0; i < 200; ++i) renderer->Draw(list);
    EXPECT_EQ(renderer->Panels().PanelsMade(), 3);
    EXPECT_EQ(renderer->Panels().CachedPanels(), 2u);
}

TEST_F(SdlRendererTest, AFrameWhollyCoveredByOpaqueTilesIsNotClearedFirst) {
    // Sixteen 16 x 16 opaque tiles cover the 64 x 64 output; without one of them the clear shows.
    DrawList covered;
    covered.clearColor = Color(0, 0, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            covered.commands.push_back(SpriteAt({x * 16.0f, y * 16.0f, 16, 16}, "Images/halves"));
    covered.commands.push_back(PanelAt({8, 8, 20, 20}, Color(1, 1, 1, 0.5f), 6));
    DrawList gap = covered;
    gap.commands.erase(gap.commands.begin() + 5);

    const Png first = Shoot(covered);  // the tiles' copies are not ready yet: cleared
    EXPECT_EQ(renderer->GetStats().clearsSkipped, 0);
    renderer->Draw(covered);
    const Png later = Shoot(covered);
    EXPECT_GE(renderer->GetStats().clearsSkipped, 1);
    EXPECT_LE(MaxDifference(first, later), 2);  // the see-through panel is copied by now

    const int skipped = renderer->GetStats().clearsSkipped;
    const Png holed = Shoot(gap);
    EXPECT_EQ(renderer->GetStats().clearsSkipped, skipped);
    EXPECT_EQ(holed.At(30, 30), BLUE);  // the missing tile's place, clear of the panel, shows the clear colour
}

// A field as the engine lists it: opaque tiles over the whole output, see-through objects over
// them (overlapping each other, one turned, some cut by the output's edges), then a HUD.
DrawList Field() {
    DrawList list;
    list.clearColor = Color(0, 0, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) list.commands.push_back(SpriteAt({x * 16.0f, y * 16.0f, 16, 16}, "Images/halves"));
    for (const Rect r : {Rect{-7, 10, 14, 14}, Rect{57, 40, 14, 12}, Rect{20, -6, 20, 12}, Rect{10, 57, 14, 14},
                         Rect{25, 25, 18, 18}, Rect{30, 28, 18, 18}})
        list.commands.push_back(SpriteAt(r, "Images/soft"));
    list.commands.back().rotation = 30;
    list.worldSprites = static_cast<int>(list.commands.size());
    list.commands.push_back(PanelAt({4, 4, 40, 10}, Color(0, 0, 0, 0.5f), 3));
    list.commands.push_back(SpriteAt({44, 44, 16, 16}, "Images/soft"));
    return list;
}

// The same commands drawn the plain way: none of them counted as the field.
DrawList Unlayered(DrawList list) {
    list.worldSprites = 0;
    return list;
}

TEST_F(SdlRendererTest, AFieldUnchangedSinceTheLastFrameIsCopiedFromItsLayerLookingTheSame) {
    const SdlFrameLayer* layer = renderer->Layer();
    ASSERT_NE(layer, nullptr);
    const DrawList field = Field();
    Shoot(field);  // first seen: drawn directly (no ready copies yet)
    EXPECT_EQ(layer->Draws(), 0);
    Shoot(field);  // the same again: drawn into the layer, then copied
    EXPECT_EQ(layer->Draws(), 1);
    const Png copied = Shoot(field);
    EXPECT_EQ(layer->Draws(), 1);
    EXPECT_EQ(layer->Copies(), 1);
    const Png direct = Shoot(Unlayered(field));
    EXPECT_EQ(MaxDifference(copied, direct), 0);
    // The objects cut by the output's edges are in it where they show.
    DrawList tiles = field;
    tiles.commands.resize(16);
    tiles.worldSprites = 16;
    const Png bare = Shoot(tiles);
    for (const auto& [x, y] : {std::pair{5, 20}, std::pair{62, 45}, std::pair{35, 2}, std::pair{15, 62}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_NE(copied.At(x, y), bare.At(x, y));
    }
}

TEST_F(SdlRendererTest, AFieldThatChangesIsDrawnDirectlyAndItsLayerRemadeOnceItSettles) {
    const SdlFrameLayer* layer = renderer->Layer();
    ASSERT_NE(layer, nullptr);
    const DrawList field = Field();
    for (int i = 0; i < 3; ++i) renderer->Draw(field);
    ASSERT_EQ(layer->Copies(), 1);

    // A find: the object at the bottom edge is gone. Its place shows the tile at once.
    DrawList found = field;
    found.commands.erase(found.commands.begin() + 19);
    --found.worldSprites;
    const Png gone = Shoot(found);
    EXPECT_EQ(gone.At(20, 62), RED);
    EXPECT_EQ(layer->Draws(), 1);  // drawn afresh, not kept: it has not settled yet
    EXPECT_EQ(layer->Copies(), 1);
    renderer->Draw(found);  // settled: the layer is drawn again
    EXPECT_EQ(layer->Draws(), 2);
    const Png again = Shoot(found);
    EXPECT_EQ(layer->Copies(), 2);
    EXPECT_EQ(MaxDifference(gone, again), 0);

    // The topmost object turns a little, then a pan moves everything a pixel: each drawn
    // afresh, never from the stale layer.
    DrawList turned = found;
    turned.commands[static_cast<size_t>(turned.worldSprites - 1)].rotation = 45;
    DrawList panned = turned;
    for (int i = 0; i < panned.worldSprites; ++i) panned.commands[static_cast<size_t>(i)].dst.y += 1;
    for (const DrawList* changed : {&turned, &panned}) {
        const Png shot = Shoot(*changed);
        EXPECT_EQ(layer->Copies(), 2);
        EXPECT_GT(MaxDifference(shot, again), 0);
    }
    EXPECT_EQ(MaxDifference(Shoot(panned), Shoot(Unlayered(panned))), 0);  // (the turned copy is ready by now)

    // Screens without a field (menus) let the layer's texture go after a while.
    EXPECT_TRUE(layer->Held());
    const DrawList menu = Unlayered(field);
    for (int i = 0; i < 200; ++i) renderer->Draw(menu);
    EXPECT_FALSE(layer->Held());
}

TEST_F(SdlRendererTest, ALayerIsDrawnOnlyOnceEveryObjectOfTheFieldHasItsReadyCopy) {
    // Sixty sizes of one picture: more new copies than one frame makes.
    DrawList many;
    many.clearColor = Color(0, 0, 1);
    for (int i = 0; i < 60; ++i)
        many.commands.push_back(SpriteAt({static_cast<float>(i % 8 * 8), static_cast<float>(i / 8 * 8), 2.0f + i, 5}, "Images/soft"));
    many.worldSprites = 60;
    const SdlFrameLayer* layer = renderer->Layer();
    ASSERT_NE(layer, nullptr);
    renderer->Draw(many);
    renderer->Draw(many);  // some sprites still scaled at draw time: drawn directly
    EXPECT_EQ(layer->Draws(), 0);
    EXPECT_LT(renderer->Sprites()->Built(), 60);
    renderer->Draw(many);  // into the layer, from ready copies only
    EXPECT_EQ(layer->Draws(), 1);
    EXPECT_EQ(renderer->Sprites()->Built(), 60);
    const Png copied = Shoot(many);
    EXPECT_EQ(layer->Copies(), 1);
    EXPECT_EQ(MaxDifference(copied, Shoot(Unlayered(many))), 0);
}

DrawCommand TextAt(Rect dst, std::string text) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.dst = dst;
    c.text = std::move(text);
    c.fontSize = 10;
    return c;
}

TEST_F(SdlRendererTest, AChangingHudTextIsDrawnOverTheLayerUnlessALaterCommandCoversIt) {
    const SdlFrameLayer* layer = renderer->Layer();
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* name;
        size_t at;     // where the clock goes among the HUD's commands
        Rect dst;
        bool covered;  // by a later command
    };
    const DrawList field = Field();
    const size_t hud = static_cast<size_t>(field.worldSprites);
    for (const Case& c : {Case{"on top", field.commands.size(), {20, 30, 30, 14}, false},
                          Case{"under the bar", hud, {6, 2, 36, 12}, true}}) {
        SCOPED_TRACE(c.name);
        DrawList frame = field;
        frame.commands.insert(frame.commands.begin() + static_cast<std::ptrdiff_t>(c.at), TextAt(c.dst, "00:01"));
        renderer->Draw(Unlayered(frame));                   // from a screen without a field
        for (int i = 0; i < 3; ++i) renderer->Draw(frame);  // settled: the layer holds it all
        const int draws = layer->Draws(), copies = layer->Copies();
        std::vector<DrawList> seconds;
        for (int second = 2; second < 6; ++second) {
            frame.commands[c.at].text = "00:0" + std::to_string(second);
            seconds.push_back(frame);
            Shoot(frame, "second" + std::to_string(second));
        }
        if (c.covered) {
            EXPECT_EQ(layer->Copies(), copies);  // never drawn out of order over the layer
        } else {
            EXPECT_EQ(layer->Draws(), draws + 1);     // once without the text, at its first change
            EXPECT_EQ(layer->Copies(), copies + 3);  // then the text alone drawn over the copy
        }
        for (const DrawList& shown : seconds) {
            const std::string text = shown.commands[c.at].text;
            EXPECT_EQ(MaxDifference(Png((dir / ("second" + text.substr(4) + ".png")).string()), Shoot(Unlayered(shown))), 0) << text;
        }
    }
}

TEST_F(SdlRendererTest, APanningFieldIsDrawnThroughTheLayerLookingAsDrawnDirectly) {
    // The field moves as a finger pans it, by whole pixels and by fractions, an object is found
    // on the way, then the field zooms; over it a HUD with a text, an opaque rounded button, a
    // tinted and faded icon and a clipped picture.
    const SdlFrameLayer* layer = renderer->Layer();
    ASSERT_NE(layer, nullptr);
    DrawList frame = Field();
    frame.commands.push_back(TextAt({6, 40, 30, 12}, "12"));
    frame.commands.push_back(PanelAt({40, 46, 20, 14}, Color(0.2f, 0.6f, 0.3f), 5));
    frame.commands.push_back(SpriteAt({2, 48, 12, 12}, "Images/soft", Color(1, 0.5f, 0.2f, 0.45f)));
    DrawCommand clipped = SpriteAt({50, 2, 16, 16}, "Images/halves");
    clipped.clipped = true;
    clipped.clip = {52, 4, 8, 8};
    frame.commands.push_back(clipped);
    struct Step {
        const char* name;
        float dx, dy;
        bool find = false;
        float zoom = 1;
        bool flight = false;  // an object on top of the field drawn scaled every frame, as a found one flies
    };
    for (const Step& step : {Step{"first sight", 0, 0}, Step{"seen twice", 0, 0}, Step{"whole pixels", 3, -2},
                             Step{"a fraction", 0.4f, 0.3f}, Step{"another fraction", 0.35f, -0.6f},
                             Step{"a find", 1, 1, true}, Step{"back", -2.5f, 0},
                             Step{"a flight over the pan", 1, 0, false, 1, true}, Step{"zoom", 0, 0, false, 1.1f},
                             Step{"more zoom", 0, 0, false, 1.1f}}) {
        SCOPED_TRACE(step.name);
        if (step.find) {
            frame.commands.erase(frame.commands.begin() + 20);
            --frame.worldSprites;
        }
        if (step.flight) {
            DrawCommand flying = SpriteAt({30, 20, 12, 12}, "Images/halves");
            flying.uv = {0.25f, 0, 0.5f, 1};  // a part of a picture never has a ready copy
            frame.commands.insert(frame.commands.begin() + frame.worldSprites, flying);
            ++frame.worldSprites;
        }
        for (int i = 0; i < frame.worldSprites; ++i) {
            Rect& r = frame.commands[static_cast<size_t>(i)].dst;
            r = {(r.x + step.dx - 32) * step.zoom + 32, (r.y + step.dy - 32) * step.zoom + 32, r.w * step.zoom, r.h * step.zoom};
        }
        const int composed = layer->Composed();
        const Png layered = Shoot(frame, "layered");
        const bool throughLayer = layer->Composed() > composed;
        // Moved or thinned, the objects keep their ready copies; sizes that change are drawn
        // directly (and made ready by the next frame, so that one would differ).
        if (step.dx != 0 || step.find || step.flight) EXPECT_TRUE(throughLayer);
        if (step.zoom != 1) EXPECT_FALSE(throughLayer);
        if (throughLayer) EXPECT_EQ(MaxDifference(layered, Shoot(Unlayered(frame), "direct")), 0);
    }
}

TEST_F(SdlRendererTest, APictureIsHeldOnceWhetherDrawnAsItIsOrResampled) {
    DrawList list;
    list.clearColor = Color(0, 0, 1);
    list.commands.push_back(SpriteAt({0, 0, 16, 8}, "Images/halves"));   // as it is
    list.commands.push_back(SpriteAt({0, 16, 32, 16}, "Images/halves"));  // resampled from the second frame on
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Png png = Shoot(list);
        EXPECT_EQ(png.At(2, 2), RED);
        EXPECT_EQ(png.At(14, 6), GREEN);
        EXPECT_EQ(png.At(4, 24), RED);
        EXPECT_EQ(png.At(28, 24), GREEN);
        // One texture, which is also what resampling reads: 16 x 8 pixels, not twice that.
        EXPECT_EQ(renderer->Textures().Textures(), 1u);
        EXPECT_EQ(renderer->Textures().PixelBytes(), 16u * 8 * 4);
    }
    const SDL_Surface* pixels = renderer->Textures().Pixels("Images/halves");
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->w, 16);
    const auto* row = static_cast<const Uint32*>(pixels->pixels);
    EXPECT_EQ(row[0], 0xFFFF0000u);
    EXPECT_EQ(row[15], 0xFF00FF00u);
    EXPECT_EQ(renderer->Sprites()->Built(), 2);  // the copies are the sprite cache's own
}

TEST_F(SdlRendererTest, IdleTextsHoldAtMostHalfAScreenWhileEveryTextDrawnStaysDrawn) {
    auto text = [](std::string s, float size, float y) {
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.dst = {0, y, 64, 12};
        t.text = std::move(s);
        t.fontSize = size;
        t.color = Color::White();
        return t;
    };
    auto frame = [&](const DrawList& list) {
        renderer->Texts().EndFrame();  // as Render does, before drawing
        return Shoot(list);
    };
    const int64_t screen = 64 * 64;

    // One frame's texts alone are more than the idle budget: none of them is dropped while drawn,
    // nor made again on the following frames.
    DrawList many;
    many.clearColor = Color::Black();
    for (int i = 0; i < 5; ++i) many.commands.push_back(text("Wide W" + std::to_string(i), 22, i * 12.0f));
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Png png = frame(many);
        for (int i = 0; i < 5; ++i) {
            int lit = 0;
            for (int y = i * 12; y < i * 12 + 12; ++y)
                for (int x = 0; x < 64; ++x) lit += png.At(x, y).r > 128;
            EXPECT_GT(lit, 20) << "text " << i;
        }
    }
    EXPECT_GT(renderer->Texts().PixelsHeld(), screen);
    EXPECT_EQ(renderer->Texts().Rendered(), 5);

    // A popup's opening tween: the same words at a new size every frame. What the last frame did
    // not draw is let go, least recently used first, once it holds more than half a screen's worth.
    int64_t lastDrawn = renderer->Texts().PixelsHeld();  // the five texts above
    for (float size = 8; size <= 30; size += 1) {
        renderer->Texts().EndFrame();
        EXPECT_LE(renderer->Texts().PixelsHeld(), screen / 2 + lastDrawn) << "size " << size;
        DrawList tween;
        tween.commands.push_back(text("Varrow", size, 20));
        renderer->Draw(tween);
        const Vec2 drawn = renderer->MeasureText("Varrow", size, false);
        lastDrawn = int64_t(drawn.x * drawn.y);
    }
    // Fonts of sizes no longer drawn are closed after a while.
    DrawList still;
    still.commands.push_back(text("Varrow", 12, 20));
    for (int i = 0; i < 400; ++i) {
        renderer->Texts().EndFrame();
        renderer->Draw(still);
    }
    EXPECT_LE(renderer->Texts().OpenFonts(), 1u);
    EXPECT_EQ(renderer->Texts().CachedTexts(), 1u);
}

TEST_F(SdlRendererTest, APictureLeftUndrawnIsLetGoButNeverOneStillOnScreen) {
    // 'halves' stays on screen, drawn from its ready copy (which never asks for the picture
    // itself); the placeholder tile is drawn for a frame and then not again.
    DrawList both;
    both.clearColor = Color(0, 0, 1);
    both.commands.push_back(SpriteAt({0, 0, 32, 16}, "Images/halves"));
    both.commands.push_back(SpriteAt({0, 32, 16, 16}, "Images/ui/tick"));
    DrawList one;
    one.clearColor = both.clearColor;
    one.commands.push_back(both.commands[0]);
    renderer->Draw(both);
    EXPECT_EQ(renderer->Textures().Textures(), 2u);
    for (int i = 0; i < 400; ++i) renderer->Draw(one);
    EXPECT_EQ(renderer->Textures().Textures(), 1u);  // the tick is let go
    EXPECT_EQ(renderer->Textures().Loaded(), 2);     // halves was never decoded again
    EXPECT_TRUE(renderer->Textures().Has("Images/halves"));

    // Back on screen, the tick is decoded again and drawn as before.
    const Png png = Shoot(both);
    EXPECT_EQ(renderer->Textures().Loaded(), 3);
    EXPECT_EQ(png.At(4, 8), RED);
    EXPECT_EQ(png.At(28, 8), GREEN);
    EXPECT_NE(png.At(8, 40), BLUE);
    EXPECT_NE(png.At(8, 40), MAGENTA);
}

}  // namespace

namespace {

// A picture within the size limit but far larger than it is drawn (every object of a field at
// 4096 x 4096 took gigabytes) is kept scaled down to a few times its drawn size, with one line
// for the frame; a picture of the size the game ships is kept as it is.
TEST_F(SdlRendererTest, APictureFarLargerThanItIsDrawnIsKeptScaledDownWithOneLine) {
    for (const auto& [name, w, h] : std::vector<std::tuple<std::string, int, int>>{{"big", 2048, 1024}, {"bigger", 1536, 1536}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        IMG_SavePNG(s, (dir / "Images" / (name + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }
    Log::Capture log;
    DrawList list;
    list.commands.push_back(SpriteAt({0, 0, 40, 20}, "Images/big"));
    list.commands.push_back(SpriteAt({40, 0, 24, 24}, "Images/bigger"));
    list.commands.push_back(SpriteAt({0, 40, 16, 8}, "Images/halves"));
    Png png = Shoot(list);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.At(20, 10), RED);
    EXPECT_EQ(png.At(52, 12), RED);
    EXPECT_EQ(png.At(4, 44), RED);
    EXPECT_EQ(png.At(12, 44), GREEN);
    SdlTextureCache& textures = renderer->Textures();
    const SDL_Texture* big = textures.Get("Images/big").texture;
    ASSERT_NE(big, nullptr);
    int bw = 0, bh = 0;
    SDL_QueryTexture(const_cast<SDL_Texture*>(big), nullptr, nullptr, &bw, &bh);
    EXPECT_EQ(bw, PictureHeader::KEEP_SIDE);
    EXPECT_EQ(bh, PictureHeader::KEEP_SIDE / 2);
    int hw = 0, hh = 0;
    SDL_QueryTexture(textures.Get("Images/halves").texture, nullptr, nullptr, &hw, &hh);
    EXPECT_EQ(hw, 16);
    EXPECT_EQ(hh, 8);
    EXPECT_LE(textures.PixelBytes(), size_t{3} * PictureHeader::KEEP_SIDE * PictureHeader::KEEP_SIDE * 4);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Entries()[0].text.find("2 picture(s) far larger than they are drawn are kept scaled down"), std::string::npos)
        << log.Entries()[0].text;
    EXPECT_NE(log.Entries()[0].text.find("'Images/big' 2048 x 1024 to 512 x 256"), std::string::npos) << log.Entries()[0].text;
}

}  // namespace
