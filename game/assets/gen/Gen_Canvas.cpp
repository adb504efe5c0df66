#include "Gen_Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 4;  // per axis, per pixel

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Whether (x, y) lies in the rectangle (x1, y1)-(x2, y2) with corners rounded by r.
bool InRoundRect(double x, double y, double x1, double y1, double x2, double y2, double r)
{
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    r = std::max(0.0, r);
    const double cx = std::clamp(x, x1 + r, std::max(x1 + r, x2 - r));
    const double cy = std::clamp(y, y1 + r, std::max(y1 + r, y2 - r));
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

}  // namespace

uint32_t Shade(uint32_t colour, double f)
{
    auto c = [&](int shift) { return uint32_t(std::clamp(double(Channel(colour, shift)) * f, 0.0, 255.0)) << shift; };
    return (colour & 0xFF000000) | c(16) | c(8) | c(0);
}

uint32_t Fade(uint32_t colour, double f)
{
    return (uint32_t(std::clamp(double(colour >> 24) * f, 0.0, 255.0)) << 24) | (colour & 0xFFFFFF);
}

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = Channel(a, shift) + (double(Channel(b, shift)) - Channel(a, shift)) * t;
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
}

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

void Canvas::Blend(int x, int y, uint32_t colour, double cover)
{
    if (x < 0 || y < 0 || x >= width || y >= height || cover <= 0) return;
    const uint32_t under = Get(x, y);
    const double sa = (colour >> 24) / 255.0 * std::min(cover, 1.0), da = (under >> 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    uint32_t out = uint32_t(std::lround(oa * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = (Channel(colour, shift) * sa + Channel(under, shift) * da * (1 - sa)) / oa;
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    Set(x, y, out);
}

void Canvas::Erase(int x, int y, double cover)
{
    const uint32_t p = Get(x, y);
    Set(x, y, Fade(p, 1 - std::clamp(cover, 0.0, 1.0)));
}

void Canvas::FillShape(double x1, double y1, double x2, double y2, const std::function<bool(double, double)>& inside,
                       uint32_t colour, bool erase)
{
    const int left = std::max(0, int(std::floor(x1))), right = std::min(width - 1, int(std::ceil(x2)));
    const int top = std::max(0, int(std::floor(y1))), bottom = std::min(height - 1, int(std::ceil(y2)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            int hits = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i)
                    hits += inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples);
            if (!hits) continue;
            const double cover = double(hits) / (kSamples * kSamples);
            if (erase) Erase(x, y, cover);
            else Blend(x, y, colour, cover);
        }
}

void Canvas::FillRect(int x1, int y1, int x2, int y2, uint32_t colour)
{
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Blend(x, y, colour);
}

void Canvas::FrameRect(int x1, int y1, int x2, int y2, uint32_t colour)
{
    FillRect(x1, y1, x2, y1, colour);
    FillRect(x1, y2, x2, y2, colour);
    FillRect(x1, y1 + 1, x1, y2 - 1, colour);
    FillRect(x2, y1 + 1, x2, y2 - 1, colour);
}

void Canvas::FillCircle(double cx, double cy, double r, uint32_t colour)
{
    FillShape(cx - r, cy - r, cx + r, cy + r,
              [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
}

void Canvas::EraseCircle(double cx, double cy, double r)
{
    FillShape(cx - r, cy - r, cx + r, cy + r,
              [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, 0, true);
}

void Canvas::EraseRect(double x1, double y1, double x2, double y2)
{
    FillShape(x1, y1, x2, y2, [&](double x, double y) { return x >= x1 && x < x2 && y >= y1 && y < y2; }, 0, true);
}

void Canvas::Ring(double cx, double cy, double r, double thickness, uint32_t colour)
{
    const double inner = std::max(0.0, r - thickness);
    FillShape(cx - r, cy - r, cx + r, cy + r,
              [&](double x, double y) {
                  const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                  return d <= r * r && d >= inner * inner;
              },
              colour);
}

void Canvas::Arc(double cx, double cy, double r, double thickness, double from, double to, uint32_t colour)
{
    const double inner = std::max(0.0, r - thickness);
    const double span = std::fmod(std::fmod(to - from, 360) + 360, 360);
    FillShape(cx - r, cy - r, cx + r, cy + r,
              [&](double x, double y) {
                  const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                  if (d > r * r || d < inner * inner) return false;
                  const double a = std::atan2(cy - y, x - cx) * 180 / kPi;
                  return std::fmod(std::fmod(a - from, 360) + 360, 360) <= span;
              },
              colour);
}

void Canvas::Line(double x1, double y1, double x2, double y2, double w, uint32_t colour)
{
    const double h = w / 2;
    FillShape(std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h, std::max(y1, y2) + h,
              [&](double x, double y) { return DistanceToSegment(x, y, x1, y1, x2, y2) <= h; }, colour);
}

void Canvas::FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t colour)
{
    FillPolygon({{x1, y1}, {x2, y2}, {x3, y3}}, colour);
}

void Canvas::FillPolygon(const std::vector<Point>& points, uint32_t colour)
{
    if (points.size() < 3) return;
    double x1 = points[0].x, x2 = x1, y1 = points[0].y, y2 = y1;
    for (const Point& p : points) {
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    // Even-odd rule over the edges, so any simple outline fills.
    FillShape(x1, y1, x2, y2,
              [&](double px, double py) {
                  bool in = false;
                  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                      const Point a = points[i], b = points[j];
                      if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
                  }
                  return in;
              },
              colour);
}

void Canvas::FillRoundRect(double x1, double y1, double x2, double y2, double r, uint32_t colour)
{
    FillShape(x1, y1, x2, y2, [&](double x, double y) { return InRoundRect(x, y, x1, y1, x2, y2, r); }, colour);
}

void Canvas::FrameRoundRect(double x1, double y1, double x2, double y2, double r, double thickness, uint32_t colour)
{
    const double t = thickness;
    FillShape(x1, y1, x2, y2,
              [&](double x, double y) {
                  return InRoundRect(x, y, x1, y1, x2, y2, r) &&
                         !InRoundRect(x, y, x1 + t, y1 + t, x2 - t, y2 - t, r - t);
              },
              colour);
}

void Canvas::GradientRoundRect(double x1, double y1, double x2, double y2, double r, uint32_t top, uint32_t bottom)
{
    auto inside = [&](double x, double y) { return InRoundRect(x, y, x1, y1, x2, y2, r); };
    // One smoothed row at a time, each in its colour along the gradient.
    for (int y = int(std::floor(y1)); y < int(std::ceil(y2)); ++y) {
        const double t = y2 - y1 > 1 ? (y + 0.5 - y1) / (y2 - y1) : 0;
        FillShape(x1, y, x2, y + 0.999,
                  [&](double px, double py) { return py >= y && py < y + 1 && inside(px, py); },
                  Mix(top, bottom, std::clamp(t, 0.0, 1.0)));
    }
}

void Canvas::Blit(const Canvas& source, int x, int y)
{
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i) Set(x + i, y + j, source.Get(i, j));
}

void Canvas::BlendScaled(const Canvas& source, int x, int y, int scale)
{
    for (int j = 0; j < source.height * scale; ++j)
        for (int i = 0; i < source.width * scale; ++i) Blend(x + i, y + j, source.Get(i / scale, j / scale));
}

void Canvas::Outline(uint32_t colour, int w)
{
    const Canvas before = *this;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double around = 0;
            for (int j = -w; j <= w; ++j)
                for (int i = -w; i <= w; ++i)
                    if (i * i + j * j <= w * w + w) around = std::max(around, (before.Get(x + i, y + j) >> 24) / 255.0);
            const uint32_t own = before.Get(x, y);
            Set(x, y, Fade(colour, around));
            Blend(x, y, own);
        }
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
