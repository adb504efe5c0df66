#include "render/Colour_Convert.h"

#include <cmath>

namespace {
float Clamp255(float x)
{
    if (!(x > 0.0f)) return 0.0f;  // NaN included
    return x > 255.0f ? 255.0f : x;
}

uint8_t ChannelByte(float channel)
{
    const float x = channel * 255.0f + 0.5f;
    if (!(x >= 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    return uint8_t(x);  // truncation
}

uint32_t MergeChannel(uint32_t a, uint32_t b, float amount)
{
    const float x = float(a) * (1.0f - amount) + float(b) * amount;
    // Rounded to nearest, ties to even, as the float-to-int conversion of the
    // processor does; out of the 32-bit range that conversion gives 0x80000000,
    // whose low byte is 0.
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return 0;
    return uint32_t(int64_t(std::nearbyint(x))) & 255u;
}
}  // namespace

void ColourBytes_Set(ColourBytes* bytes, int32_t red, int32_t green, int32_t blue)
{
    bytes->red = uint8_t(red);
    bytes->green = uint8_t(green);
    bytes->blue = uint8_t(blue);
}

int32_t ColourBytes_ToColour(const ColourBytes& bytes)
{
    return int32_t(bytes.blue) * 65536 + int32_t(bytes.green) * 256 + int32_t(bytes.red);
}

ColourHSV ColourBytes_ToHSV(const ColourBytes& bytes)
{
    const float r = float(bytes.red) / 255.0f;
    const float g = float(bytes.green) / 255.0f;
    const float b = float(bytes.blue) / 255.0f;
    const float mx = std::fmax(r, std::fmax(g, b));
    const float mn = std::fmin(r, std::fmin(g, b));
    const float d = mx - mn;
    float h = 0.0f, s = 0.0f;
    if (mx != 0.0f) {
        s = d / mx;
        if (s != 0.0f) {
            if (r == mx) h = (g - b) * 60.0f / d;
            else if (g == mx) h = (b - r) * 60.0f / d + 120.0f;
            else h = (r - g) * 60.0f / d + 240.0f;
            if (h < 0.0f) h += 360.0f;
        }
    }
    ColourHSV out;
    out.hue = Clamp255(h * 255.0f / 360.0f);
    out.saturation = Clamp255(s * 255.0f);
    out.value = Clamp255(mx * 255.0f);
    return out;
}

ColourHSV ColourHSV_FromColour(int32_t colour)
{
    ColourBytes bytes;
    ColourBytes_Set(&bytes, colour, colour >> 8, colour >> 16);
    return ColourBytes_ToHSV(bytes);
}

ColourHSV ColourHSV_Init(float h, float s, float v) { return {Clamp255(h), Clamp255(s), Clamp255(v)}; }

ColourBytes ColourHSV_ToRGBBytes(const ColourHSV& hsv)
{
    float H = hsv.hue * 360.0f / 255.0f;
    if (H == 360.0f) H = 0.0f;
    const float S = hsv.saturation / 255.0f;
    const float V = hsv.value / 255.0f;
    float r, g, b;
    if (S == 0.0f) {
        r = g = b = V;
    } else {
        H = H / 60.0f;
        const int i = int(H);
        const float f = H - float(i);
        const float p = (1.0f - S) * V;
        const float q = (1.0f - f * S) * V;
        const float t = (1.0f - (1.0f - f) * S) * V;
        switch (i) {
        case 0: r = V; g = t; b = p; break;
        case 1: r = q; g = V; b = p; break;
        case 2: r = p; g = V; b = t; break;
        case 3: r = p; g = q; b = V; break;
        case 4: r = t; g = p; b = V; break;
        default: r = V; g = p; b = q; break;
        }
    }
    ColourBytes out;
    out.red = ChannelByte(r);
    out.green = ChannelByte(g);
    out.blue = ChannelByte(b);
    return out;
}

int32_t ColourHSV_ToColour(const ColourHSV& hsv) { return ColourBytes_ToColour(ColourHSV_ToRGBBytes(hsv)); }

uint32_t Colour_Merge(int32_t c1, int32_t c2, float amount)
{
    const uint32_t a = uint32_t(c1), b = uint32_t(c2);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= MergeChannel((a >> shift) & 255u, (b >> shift) & 255u, amount) << shift;
    return out;
}

int32_t Colour_FromBytes(int32_t r, int32_t g, int32_t b)
{
    return (b & 255) * 65536 + (g & 255) * 256 + (r & 255);
}

int32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue)
{
    return int32_t((uint32_t(blue) * 256u + uint32_t(green)) * 256u + uint32_t(red));
}
