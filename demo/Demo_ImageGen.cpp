// Draws the demo's texture page (three sprites and the tile set) and writes
// it as one PNG file: demo_imagegen <out.png>. Run by the build; nothing it
// writes is kept in the sources.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Demo_Layout.h"

namespace {

using namespace demo;

struct Page {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(kPageWidth) * kPageHeight * 4, 0);
    void Fill(int x, int y, int w, int h, Rgb c, uint8_t a = 255)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                uint8_t* p = &rgba[(size_t(j) * kPageWidth + i) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
            }
    }
    void Fill(const Rect& r, Rgb c, uint8_t a = 255) { Fill(r.x, r.y, r.w, r.h, c, a); }
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * kPageWidth + x) * 4]; }
    // Copies the rectangle's edge pixels kBleed pixels outward, corners included.
    void Bleed(const Rect& r)
    {
        for (int j = r.y - kBleed; j < r.y + r.h + kBleed; ++j)
            for (int i = r.x - kBleed; i < r.x + r.w + kBleed; ++i) {
                const int si = i < r.x ? r.x : i >= r.x + r.w ? r.x + r.w - 1 : i;
                const int sj = j < r.y ? r.y : j >= r.y + r.h ? r.y + r.h - 1 : j;
                if (si != i || sj != j) std::memcpy(At(i, j), At(si, sj), 4);
            }
    }
};

void Draw(Page& page)
{
    page.Fill(kShipOnPage, kShipHull);
    page.Fill(kShipOnPage.x, kShipOnPage.y, kShipCockpit, kShipCockpit, kShipCockpitColour);
    page.Fill(kOrbFrame0OnPage, kOrbFrame0);
    page.Fill(kOrbFrame1OnPage, kOrbFrame1);
    page.Fill(kShadowOnPage, kShadow, kShadowAlpha);
    for (const Rect& r : {kShipOnPage, kOrbFrame0OnPage, kOrbFrame1OnPage, kShadowOnPage}) page.Bleed(r);
    // Texture tile 0 stays empty (clear pixels).
    const int tx = kTilesOnPage.x, ty = kTilesOnPage.y;
    page.Fill(tx + kTileSize, ty, kTileSize, kGrassBand, kGrassTop);
    page.Fill(tx + kTileSize, ty + kGrassBand, kTileSize, kTileSize - kGrassBand, kGrass);
    page.Fill(tx + 2 * kTileSize, ty, kTileSize, kTileSize, kBlock);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_imagegen out.png\n");
        return 2;
    }
    Page page;
    Draw(page);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPageWidth;
    image.height = kPageHeight;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, page.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "demo_imagegen: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
