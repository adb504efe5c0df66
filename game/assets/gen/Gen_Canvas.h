#pragma once
// An RGBA picture the generators draw into, with the few shapes the game's
// look is made of, and its PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// 0xAARRGGBB
constexpr uint32_t Rgb(uint32_t rgb, uint32_t alpha = 255) { return (alpha << 24) | (rgb & 0xFFFFFF); }

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    void Set(int x, int y, uint32_t colour);
    uint32_t Get(int x, int y) const;
    void FillRect(int x1, int y1, int x2, int y2, uint32_t colour);  // inclusive corners
    void FrameRect(int x1, int y1, int x2, int y2, uint32_t colour);
    void FillCircle(double cx, double cy, double r, uint32_t colour);
    void Ring(double cx, double cy, double r, double thickness, uint32_t colour);
    void Line(double x1, double y1, double x2, double y2, double width, uint32_t colour);
    void FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t colour);
    // Copies `source` with its top-left corner at (x, y).
    void Blit(const Canvas& source, int x, int y);
};

// False when the file cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path);

}  // namespace gen
