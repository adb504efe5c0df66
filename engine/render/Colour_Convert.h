#pragma once
// Colour values and their conversions. A colour value is 0x00BBGGRR with red
// in the low byte; HSV components are floats in 0..255, hue 255 standing for
// 360 degrees.
#include <cstdint>

// The colour value's bytes as they lie in memory from high to low.
struct ColourBytes {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};

struct ColourHSV {
    float hue;
    float saturation;
    float value;
};

// Stores the low byte of each component.
void ColourBytes_Set(ColourBytes* bytes, int32_t red, int32_t green, int32_t blue);
int32_t ColourBytes_ToColour(const ColourBytes& bytes);
// Single-precision conversion; each component clamped to 0..255, not rounded.
ColourHSV ColourBytes_ToHSV(const ColourBytes& bytes);
// The same from the colour value's low three bytes.
ColourHSV ColourHSV_FromColour(int32_t colour);
// Each component clamped to 0..255 (a NaN component counts as 0).
ColourHSV ColourHSV_Init(float h, float s, float v);
// Each channel rounded half up into 0..255.
ColourBytes ColourHSV_ToRGBBytes(const ColourHSV& hsv);
int32_t ColourHSV_ToColour(const ColourHSV& hsv);

// Per-channel blend a * (1 - amount) + b * amount in single precision, each
// channel rounded to nearest-even and cut to its low 8 bits (a result outside
// the 32-bit range or NaN gives 0). The amount is not clamped; the top byte
// of the result is 0.
uint32_t Colour_Merge(int32_t c1, int32_t c2, float amount);
// (b & 255) << 16 | (g & 255) << 8 | (r & 255).
int32_t Colour_FromBytes(int32_t r, int32_t g, int32_t b);
// (blue * 256 + green) * 256 + red in wrapping 32-bit arithmetic: components
// are not clamped, so an out-of-range one spills into its neighbour.
int32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue);

inline int32_t Colour_GetRed(int32_t colour) { return int32_t(uint32_t(colour) & 255u); }
inline int32_t Colour_GetGreen(int32_t colour) { return int32_t((uint32_t(colour) >> 8) & 255u); }
inline int32_t Colour_GetBlue(int32_t colour) { return int32_t((uint32_t(colour) >> 16) & 255u); }
