/*
 * Fills an SdlAtlas with copies of one small picture on an offscreen software renderer, one more
 * than a page can hold, then follows what removals do to cells and pages. Pictures that cannot
 * have a cell come next, and at the end every page must be gone.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/backend/sdl/SdlAtlas.h"

using namespace engine;

TEST(SdlAtlasTest, CellsAreUsedAgainAndAnEmptyPageIsLetGo) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    {
        // The atlas must end with this block, while its renderer still exists, because
        // SDL_DestroyRenderer also frees the textures made from it.
        SdlAtlas atlas(r);
        constexpr size_t CELLS = SdlAtlas::COLUMNS * SdlAtlas::COLUMNS;
        std::vector<SdlAtlas::Place> places;
        for (size_t i = 0; i < CELLS + 1; ++i) {
            const auto place = atlas.Add(picture);
            ASSERT_TRUE(place);
            places.push_back(*place);
        }
        EXPECT_EQ(atlas.Pages(), 2u);
        EXPECT_NE(places.front().texture, places.back().texture);
        EXPECT_EQ(places.front().area.x, 1);  // inside its cell's ring
        EXPECT_EQ(places.front().area.y, 1);
        // A freed cell of the first page takes the next picture, in the same place.
        atlas.Remove(places[7]);
        const auto again = atlas.Add(picture);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->texture, places[7].texture);
        EXPECT_TRUE(SDL_RectEquals(&again->area, &places[7].area));
        // The second page's only picture gone, the page goes with it.
        atlas.Remove(places.back());
        EXPECT_EQ(atlas.Pages(), 1u);
        // CELLS + 1 pictures, less two removed, plus one added again, leaves CELLS.
        EXPECT_EQ(atlas.Pictures(), CELLS);
        // Too large, or of another format: no cell.
        SDL_Surface* large = SDL_CreateRGBSurfaceWithFormat(0, SdlAtlas::CELL - 1, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        // With a ring pixel on both sides this width needs CELL + 1, one more than a cell has.
        EXPECT_FALSE(atlas.Add(large));
        SDL_FreeSurface(large);
        SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_FALSE(atlas.Add(rgba));
        SDL_FreeSurface(rgba);
        // Index 7 now frees the picture added again, which sits in that same place.
        for (size_t i = 0; i < CELLS; ++i) atlas.Remove(places[i]);
        EXPECT_EQ(atlas.Pages(), 0u);
        EXPECT_EQ(atlas.PixelBytes(), 0u);
    }
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}
