#pragma once
// An RGBA picture the generators draw into, with the few shapes the game's
// look is made of, and its PNG file. Shapes are smoothed: each pixel takes
// the share of it the shape covers (4 x 4 samples) and is laid over what is
// already there, so small pictograms keep their form when the game scales
// them. FillRect stays sharp: it paints whole pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gen {

// 0xAARRGGBB
constexpr uint32_t Rgb(uint32_t rgb, uint32_t alpha = 255) { return (alpha << 24) | (rgb & 0xFFFFFF); }
// The colour with each channel scaled by f (alpha kept).
uint32_t Shade(uint32_t colour, double f);
// The colour with its alpha scaled by f.
uint32_t Fade(uint32_t colour, double f);
// a to b by t (0 to 1), channel by channel, alpha too.
uint32_t Mix(uint32_t a, uint32_t b, double t);

struct Point {
    double x, y;
};

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    // Writes the pixel as given, whatever was there.
    void Set(int x, int y, uint32_t colour);
    uint32_t Get(int x, int y) const;
    // Lays the colour over the pixel with its alpha times `cover` (0 to 1).
    void Blend(int x, int y, uint32_t colour, double cover = 1);
    // Takes `cover` of the pixel away: cuts holes into what was drawn.
    void Erase(int x, int y, double cover = 1);

    void FillRect(int x1, int y1, int x2, int y2, uint32_t colour);  // inclusive corners
    void FrameRect(int x1, int y1, int x2, int y2, uint32_t colour);
    void FillCircle(double cx, double cy, double r, uint32_t colour);
    void Ring(double cx, double cy, double r, double thickness, uint32_t colour);
    // The band of a ring between two angles (degrees, counter-clockwise from
    // the right, screen y down), r its outer radius.
    void Arc(double cx, double cy, double r, double thickness, double from, double to, uint32_t colour);
    void Line(double x1, double y1, double x2, double y2, double width, uint32_t colour);
    void FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t colour);
    void FillPolygon(const std::vector<Point>& points, uint32_t colour);
    // A rectangle (x1, y1)-(x2, y2) in pixel edges with corners rounded by r.
    void FillRoundRect(double x1, double y1, double x2, double y2, double r, uint32_t colour);
    // The band `thickness` wide inside the rounded rectangle's edge.
    void FrameRoundRect(double x1, double y1, double x2, double y2, double r, double thickness, uint32_t colour);
    // Vertical gradient over a rounded rectangle, `top` to `bottom`.
    void GradientRoundRect(double x1, double y1, double x2, double y2, double r, uint32_t top, uint32_t bottom);
    // Any shape given by a test of a point: smoothed like the others over the
    // box (x1, y1)-(x2, y2); `erase` cuts it out instead of painting.
    void FillShape(double x1, double y1, double x2, double y2, const std::function<bool(double, double)>& inside,
                   uint32_t colour, bool erase = false);
    void EraseCircle(double cx, double cy, double r);
    void EraseRect(double x1, double y1, double x2, double y2);

    // Copies `source` with its top-left corner at (x, y).
    void Blit(const Canvas& source, int x, int y);
    // Lays `source` over this one at (x, y), each source pixel a square of
    // `scale` pixels.
    void BlendScaled(const Canvas& source, int x, int y, int scale);
    // A dark outline of `width` pixels around everything drawn so far.
    void Outline(uint32_t colour, int width = 1);
};

// False when the file cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path);

}  // namespace gen
