#include "Bench_Bunny.h"

namespace {

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// A white bunny: body, head, two ears with pink insides, two eyes; clear
// everywhere else. Pixel centres are tested.
void BunnyPixel(int px, int py, uint8_t out[4])
{
    const double x = px + 0.5, y = py + 0.5;
    const bool eye = py == 12 && (px == 10 || px == 15);
    const bool innerEar = InEllipse(x, y, 8, 7, 1.2, 4.5) || InEllipse(x, y, 18, 7, 1.2, 4.5);
    const bool ear = InEllipse(x, y, 8, 7, 2.5, 7) || InEllipse(x, y, 18, 7, 2.5, 7);
    const bool body = InEllipse(x, y, 13, 14, 7.5, 6.5) || InEllipse(x, y, 13, 27, 11.5, 9.5);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    if (eye) r = g = b = 20, a = 255;
    else if (innerEar) r = 240, g = 160, b = 180, a = 255;
    else if (ear || body) r = g = b = 240, a = 255;
    out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

}  // namespace

std::vector<uint8_t> Bunny_Pixels()
{
    std::vector<uint8_t> rgba(size_t(kBunnyWidth) * kBunnyHeight * 4);
    for (int y = 0; y < kBunnyHeight; ++y)
        for (int x = 0; x < kBunnyWidth; ++x) BunnyPixel(x, y, &rgba[(size_t(y) * kBunnyWidth + x) * 4]);
    return rgba;
}
