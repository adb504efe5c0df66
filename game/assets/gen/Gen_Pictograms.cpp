// Pictograms that several buttons share, each drawn into a square so that
// one shape serves a 20-pixel toolbar picture and a 30-pixel menu corner.
#include <cmath>

#include "Gen_SpriteTable.h"

namespace gen {

void ButtonFace(Canvas& c, double x1, double y1, double x2, double y2)
{
    c.GradientRoundRect(x1, y1, x2, y2, 6, kFaceLight, kFace);
    c.FrameRoundRect(x1, y1, x2, y2, 6, 2, kInk);
}

void Pictogram_Pause(Canvas& c, double x, double y, double s, uint32_t ink)
{
    const double w = s * 0.24, h = s * 0.7, top = y + (s - h) / 2;
    c.FillRoundRect(x + s * 0.18, top, x + s * 0.18 + w, top + h, w * 0.25, ink);
    c.FillRoundRect(x + s * 0.82 - w, top, x + s * 0.82, top + h, w * 0.25, ink);
}

void Pictogram_Play(Canvas& c, double x, double y, double s, uint32_t ink)
{
    c.FillTriangle(x + s * 0.28, y + s * 0.15, x + s * 0.28, y + s * 0.85, x + s * 0.88, y + s * 0.5, ink);
}

// A cog of eight teeth round a hole in the colour of the face under it.
void Pictogram_Gear(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t hole)
{
    const double cx = x + s / 2, cy = y + s / 2, body = s * 0.33, tip = s * 0.48;
    c.FillShape(x, y, x + s, y + s,
                [&](double px, double py) {
                    const double dx = px - cx, dy = py - cy, r = std::hypot(dx, dy);
                    if (r <= body) return true;
                    if (r > tip) return false;
                    // A tooth spans a quarter of each eighth of the turn, a bit wider at its root.
                    const double a = std::atan2(dy, dx) + kPi / 8, eighth = kPi / 4;
                    const double off = std::fabs(std::fmod(a + 8 * kPi, eighth) - eighth / 2);
                    return off < eighth * (0.22 + 0.1 * (tip - r) / (tip - body));
                },
                ink);
    c.FillCircle(cx, cy, s * 0.14, hole);
}

// A door standing open with an arrow leaving through it: "leave".
void Pictogram_Door(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t face)
{
    const double t = s * 0.08;
    // The frame, open on the right where the arrow leaves.
    c.FillRect(int(x + s * 0.12), int(y + s * 0.1), int(x + s * 0.56), int(y + s * 0.1 + t), ink);
    c.FillRect(int(x + s * 0.12), int(y + s * 0.9 - t), int(x + s * 0.56), int(y + s * 0.9), ink);
    c.FillRect(int(x + s * 0.12), int(y + s * 0.1), int(x + s * 0.12 + t), int(y + s * 0.9), ink);
    // The leaf, swung into the room.
    c.FillPolygon({{x + s * 0.12, y + s * 0.1}, {x + s * 0.42, y + s * 0.2}, {x + s * 0.42, y + s * 0.98},
                   {x + s * 0.12, y + s * 0.9}},
                  ink);
    c.FillCircle(x + s * 0.35, y + s * 0.56, s * 0.035, face);
    // The arrow, out to the right.
    c.Line(x + s * 0.5, y + s * 0.5, x + s * 0.8, y + s * 0.5, s * 0.11, ink);
    c.FillTriangle(x + s * 0.74, y + s * 0.3, x + s * 0.98, y + s * 0.5, x + s * 0.74, y + s * 0.7, ink);
}

void Pictogram_TurnArrow(Canvas& c, double cx, double cy, double r, double band, double from, double to,
                         uint32_t ink)
{
    c.Arc(cx, cy, r, band, from, to, ink);
    const double a = to * kPi / 180, mid = r - band / 2, head = band * 1.6;
    const Point p{cx + std::cos(a) * mid, cy - std::sin(a) * mid};
    const Point on{-std::sin(a), -std::cos(a)};  // onward, counter-clockwise on screen
    const Point out{std::cos(a), -std::sin(a)};
    c.FillTriangle(p.x + on.x * head * 1.3, p.y + on.y * head * 1.3, p.x + out.x * head, p.y + out.y * head,
                   p.x - out.x * head, p.y - out.y * head, ink);
}

// A broad arrow, its shaft and head, pointing left or right.
void Pictogram_Arrow(Canvas& c, double x, double y, double s, bool left, uint32_t ink)
{
    auto X = [&](double u) { return left ? x + s * (1 - u) : x + s * u; };
    c.FillPolygon({{X(0.1), y + s * 0.4}, {X(0.5), y + s * 0.4}, {X(0.5), y + s * 0.18}, {X(0.92), y + s * 0.5},
                   {X(0.5), y + s * 0.82}, {X(0.5), y + s * 0.6}, {X(0.1), y + s * 0.6}},
                  ink);
}

}  // namespace gen
