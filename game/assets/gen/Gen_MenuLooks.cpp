// The title logo, the main menu's buttons, the game's cursor and the
// intro's pictures: the second notice's icon and the picture of its last
// phase, a scene of the game drawn with the level's own sprites.
#include <cmath>

#include "Gen_SpriteTable.h"
#include "Gen_Text.h"

namespace gen {
namespace {

// The level sprites the intro's picture is made of, kept from the table
// when the menu's part is added (the level's part comes first).
struct Cast {
    SpriteDef block, saw, hero, door, spike, spring;
};

Cast& TheCast()
{
    static Cast cast;
    return cast;
}

Canvas Frame(const SpriteDef& d, int frame)
{
    Canvas c(d.width, d.height);
    d.draw(c, d, frame);
    return c;
}

// Lettering with a dark rim and a drop shadow: `fill` at the top of the
// letters running to `foot` at their bottom.
void Title(Canvas& c, double cx, double cy, const std::string& text, int pixels, uint32_t fill, uint32_t foot)
{
    Canvas letters(c.width, c.height);
    const TextStyle style = Text_Fit(text, {Face::SansBold, pixels, kInk}, c.width - 16);
    Text_DrawCentred(letters, cx, cy, text, style);
    int top = c.height, bottom = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (letters.Get(x, y) >> 24) top = std::min(top, y), bottom = std::max(bottom, y);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint32_t p = letters.Get(x, y);
            const double t = bottom > top ? double(y - top) / (bottom - top) : 0;
            if (p >> 24) letters.Set(x, y, Fade(Mix(fill, foot, t), (p >> 24) / 255.0));
        }
    letters.Outline(Rgb(0x141A26), 2);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.Blend(x + 2, y + 3, Fade(Rgb(0x000000, 150), (letters.Get(x, y) >> 24) / 255.0));
    c.BlendScaled(letters, 0, 0, 1);
}

// The game's title logo, held at its centre: the name over a row of the
// level's stones, the hero leaping from its end.
void DrawLogo(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    for (int k = 0; k < 9; ++k) {
        const double x = 12 + k * 15.5;
        c.FillRoundRect(x, h - 21, x + 14, h - 10, 1.5, Rgb(0x141A26));
        c.GradientRoundRect(x + 1, h - 20, x + 13, h - 11, 1, Rgb(0x8A96AE), Rgb(0x4A5468));
    }
    Title(c, w / 2, h / 2 - 6, "LUDAXIS", 34, Rgb(0xFFF0A0), Rgb(0xFF8A30));
}

// The game's own pointer, its tip (the hot spot) at the origin.
void DrawCursor(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    c.FillPolygon({{0, 0}, {0, h - 1}, {w * 0.33, h * 0.72}, {w * 0.55, h}, {w * 0.72, h - 2}, {w * 0.5, h * 0.66},
                   {w, h * 0.66}},
                  Rgb(0x000000));
    c.FillPolygon({{1.2, 2.2}, {1.2, h - 3.5}, {w * 0.36, h * 0.64}, {w * 0.58, h - 1.8}, {w * 0.64, h - 2.6},
                   {w * 0.42, h * 0.6}, {w - 2.5, h * 0.6}},
                  d.colour);
}

// The second notice's icon: a warning sign with a flash in it, for the
// photosensitivity warning.
void DrawFlashWarning(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    c.FillPolygon({{w / 2, 1}, {w - 1, h - 3}, {1, h - 3}}, Rgb(0x141A26));
    c.FillPolygon({{w / 2, 5.5}, {w - 5, h - 5.5}, {5, h - 5.5}}, Rgb(0xFFC830));
    c.FillPolygon({{w * 0.56, h * 0.28}, {w * 0.36, h * 0.62}, {w * 0.49, h * 0.62}, {w * 0.42, h * 0.86},
                   {w * 0.66, h * 0.5}, {w * 0.53, h * 0.5}, {w * 0.62, h * 0.28}},
                  Rgb(0x141A26));
}

// The picture of the intro's last phase, shown at 0.4 of its size: a level
// of the game at night, the hero leaping a saw toward the lit exit, under
// the game's name.
void DrawIntroPicture(Canvas& c, const SpriteDef& d, int)
{
    const Cast& cast = TheCast();
    const double w = d.width, h = d.height;
    c.GradientRoundRect(0, 0, w, h, 24, Rgb(0x0C1430), Rgb(0x283C64));
    for (int k = 0; k < 40; ++k) {
        const double x = (k * 97 % 389) + 6, y = (k * 53 % 150) + 8;
        c.FillCircle(x, y, k % 3 ? 1.2 : 2, Rgb(0xFFFFFF, 120 + (k * 37) % 120));
    }
    c.FillCircle(48, 120, 18, Rgb(0xF0F0D8, 230));
    c.FillCircle(56, 114, 16, Rgb(0x14203E));
    const int scale = 3, cell = 16 * scale;
    const Canvas block = Frame(cast.block, 2), block2 = Frame(cast.block, 5);
    for (int k = 0; k * cell < w; ++k) c.BlendScaled(k % 3 ? block : block2, k * cell, int(h) - cell, scale);
    c.BlendScaled(Frame(cast.spike, 0), 4 * cell, int(h) - 2 * cell, scale);
    c.BlendScaled(Frame(cast.door, cast.door.frames - 1), int(w) - cell - 30, int(h) - 2 * cell, scale);
    c.BlendScaled(Frame(cast.saw, 0), 2 * cell, int(h) - 2 * cell, scale);
    // The hero in the player's default orange, mid-leap over the spikes.
    Canvas hero = Frame(cast.hero, 1);
    for (uint32_t& p : hero.pixels)
        if (p >> 24) p = Fade(Mix(Rgb(0xFF8000), p, 0.15), (p >> 24) / 255.0);
    c.BlendScaled(hero, 4 * cell, int(h) - 4 * cell, scale);
    c.FrameRoundRect(0, 0, w, h, 24, 4, Rgb(0xFFFFFF, 200));
    Title(c, w / 2, 58, "LUDAXIS", 64, Rgb(0xFFF0A0), Rgb(0xFF8A30));
}

// ---------------------------------------------------------------- main menu buttons

// A dark panel of the given outline with a white rim inside its edges (the
// half of the stroke outside the frame is cut off by its edge).
void RimmedPanel(Canvas& c, const std::vector<Point>& outline)
{
    c.FillPolygon(outline, kFace);
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i], b = outline[(i + 1) % outline.size()];
        c.Line(a.x, a.y, b.x, b.y, 4.5, kInk);
    }
}

// A palette: "customise".
void Pictogram_Palette(Canvas& c, double x, double y, double s)
{
    c.FillShape(x, y, x + s, y + s,
                [&](double px, double py) {
                    const double dx = (px - x - s * 0.5) / (s * 0.48), dy = (py - y - s * 0.52) / (s * 0.4);
                    const double hx = px - x - s * 0.66, hy = py - y - s * 0.7;
                    return dx * dx + dy * dy <= 1 && hx * hx + hy * hy > s * s * 0.01;
                },
                kInk);
    const uint32_t dots[] = {Rgb(0xE04040), Rgb(0xF0C030), Rgb(0x40B060), Rgb(0x4080E0)};
    const double at[][2] = {{0.28, 0.42}, {0.45, 0.3}, {0.64, 0.36}, {0.3, 0.64}};
    for (int k = 0; k < 4; ++k) c.FillCircle(x + s * at[k][0], y + s * at[k][1], s * 0.08, dots[k]);
}

// The main menu's column: a bar 200 x 34 held at the middle of its left
// end, drawn at (x, y) with x resting at -25 and answering over (0, y - 17)-
// (175, y + 17); its label is written from x + 30, its picture sits at the
// right end: 0 play, 1 customise, 2 settings.
void DrawColumnButton(Canvas& c, const SpriteDef& d, int frame)
{
    const double w = d.width, h = d.height;
    RimmedPanel(c, {{0, 0}, {w - 16, 0}, {w, h / 2}, {w - 16, h}, {0, h}});
    const double s = 22, x = w - 44, y = (h - s) / 2;
    if (frame == 0) Pictogram_Play(c, x, y, s, kInk);
    else if (frame == 1) Pictogram_Palette(c, x, y, s);
    else Pictogram_Gear(c, x, y, s, kInk, kFace);
}

// "Home": the button that keeps the main menu.
void Pictogram_Home(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t face)
{
    c.FillTriangle(x + s * 0.04, y + s * 0.5, x + s * 0.5, y + s * 0.08, x + s * 0.96, y + s * 0.5, ink);
    c.FillRect(int(x + s * 0.18), int(y + s * 0.45), int(x + s * 0.82), int(y + s * 0.92), ink);
    c.FillRect(int(x + s * 0.42), int(y + s * 0.62), int(x + s * 0.58), int(y + s * 0.92), face);
}

void Pictogram_Star(Canvas& c, double x, double y, double s)
{
    std::vector<Point> outer, inner;
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5, r = (k % 2 ? 0.21 : 0.5) * s;
        outer.push_back({x + s / 2 + std::cos(a) * r * 1.12, y + s * 0.54 + std::sin(a) * r * 1.12});
        inner.push_back({x + s / 2 + std::cos(a) * r * 0.92, y + s * 0.54 + std::sin(a) * r * 0.92});
    }
    c.FillPolygon(outer, kInk);
    c.FillPolygon(inner, Rgb(0xFFC830));
}

// The main menu's corners, 129 x 50 held at the top-left corner. Each rests
// 25 pixels outside its corner of the screen and slides in while pressed:
// 0 the top-left corner, quit; 1 the bottom-left one, which keeps the
// menu; 2 the bottom-right one, the credits. The edge toward the screen's
// middle is cut aslant and the picture sits in the part that shows.
void DrawCornerButton(Canvas& c, const SpriteDef& d, int frame)
{
    const double w = d.width, h = d.height, cut = 20;
    std::vector<Point> outline;
    if (frame == 0) outline = {{0, 0}, {w, 0}, {w, h - cut}, {w - cut, h}, {0, h}};
    else if (frame == 1) outline = {{0, 0}, {w - cut, 0}, {w, cut}, {w, h}, {0, h}};
    else outline = {{cut, 0}, {w, 0}, {w, h}, {0, h}, {0, cut}};
    RimmedPanel(c, outline);
    const double s = 30, cx = frame == 2 ? 52 : 77, cy = h / 2;
    if (frame == 0) Pictogram_Door(c, cx - s / 2, cy - s / 2, s, kInk, kFace);
    else if (frame == 1) Pictogram_Home(c, cx - s / 2, cy - s / 2, s, kInk, kFace);
    else Pictogram_Star(c, cx - s / 2, cy - s / 2, s);
}

}  // namespace

void MenuSprites(std::vector<SpriteDef>& t)
{
    TheCast() = {t[54], t[21], t[7], t[59], t[23], t[56]};
    t[76] = Sprite("spr_logo", 160, 64, 1, DrawLogo);
    t[77] = SpriteAt("spr_cursor", 12, 16, 1, 0, 0, DrawCursor);
    t[78] = Sprite("spr_flash_warning", 48, 48, 1, DrawFlashWarning);
    t[83] = Sprite("spr_intro_picture", 400, 280, 1, DrawIntroPicture);
    t[109] = SpriteAt("spr_column_buttons", 200, 34, 3, 0, 17, DrawColumnButton);
    t[110] = SpriteAt("spr_corner_buttons", 129, 50, 3, 0, 0, DrawCornerButton);
}

}  // namespace gen
