#include "Gen_Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {

void Canvas::Set(int x, int y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
}

uint32_t Canvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void Canvas::FillRect(int x1, int y1, int x2, int y2, uint32_t colour)
{
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Set(x, y, colour);
}

void Canvas::FrameRect(int x1, int y1, int x2, int y2, uint32_t colour)
{
    FillRect(x1, y1, x2, y1, colour);
    FillRect(x1, y2, x2, y2, colour);
    FillRect(x1, y1, x1, y2, colour);
    FillRect(x2, y1, x2, y2, colour);
}

void Canvas::FillCircle(double cx, double cy, double r, uint32_t colour)
{
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) Set(x, y, colour);
        }
}

void Canvas::Ring(double cx, double cy, double r, double thickness, uint32_t colour)
{
    const double inner = std::max(0.0, r - thickness);
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = dx * dx + dy * dy;
            if (d <= r * r && d >= inner * inner) Set(x, y, colour);
        }
}

void Canvas::Line(double x1, double y1, double x2, double y2, double w, uint32_t colour)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    const int steps = std::max(1, int(std::ceil(length * 2)));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        FillCircle(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, w / 2, colour);
    }
}

void Canvas::FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t colour)
{
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const int left = int(std::floor(std::min({x1, x2, x3}))), right = int(std::ceil(std::max({x1, x2, x3})));
    const int top = int(std::floor(std::min({y1, y2, y3}))), bottom = int(std::ceil(std::max({y1, y2, y3})));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double a = edge(x1, y1, x2, y2, px, py), b = edge(x2, y2, x3, y3, px, py),
                         c = edge(x3, y3, x1, y1, px, py);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Set(x, y, colour);
        }
}

void Canvas::Blit(const Canvas& source, int x, int y)
{
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i) Set(x + i, y + j, source.Get(i, j));
}

bool WritePng(const Canvas& canvas, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(canvas.width), png_uint_32(canvas.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);  // the build makes it every time: fast over small
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(canvas.width) * 4);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = canvas.Get(x, y);
            row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace gen
