// The play room's interface: the pause button, the start countdown, the
// pause menu's backdrop and buttons, the touch controls and the shared
// back button. Each is drawn where the game's hit test lies around the
// point it is drawn at.
#include <algorithm>
#include <cmath>
#include <string>

#include "Gen_SpriteTable.h"
#include "Gen_Text.h"

namespace gen {
namespace {

// The play room's pause button: drawn at (22, 22), answers inside (5, 5)-(38, 38).
void DrawPauseButton(Canvas& c, const SpriteDef& d, int)
{
    ButtonFace(c, 0, 0, d.width, d.height);
    Pictogram_Pause(c, 7, 7, d.width - 14, kInk);
}

// The start countdown: frames 3, 2 and 1 show their number, frame 0 the
// word that starts the level (drawn twice as large).
void DrawCountdown(Canvas& c, const SpriteDef& d, int frame)
{
    const std::string text = frame == 0 ? "GO!" : std::to_string(frame);
    const TextStyle style{Face::SansBold, frame == 0 ? 17 : 36, Rgb(0x101418)};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dx * dx + dy * dy <= 5) Text_DrawCentred(c, d.width / 2.0 + dx, d.height / 2.0 + dy, text, style);
    Text_DrawCentred(c, d.width / 2.0, d.height / 2.0, text, {style.face, style.pixels, kInk});
}

// The pause menus' backdrop strip, a full GUI height tall from its top-left
// corner: the menus lay it three times, 20 pixels apart, translucent, so its
// right edge, which fades out, shades off in steps of its own.
void DrawMenuStrip(Canvas& c, const SpriteDef& d, int)
{
    for (int x = 0; x < d.width; ++x) {
        const double fade = std::min(1.0, (d.width - x) / 24.0);
        c.FillRect(x, 0, x, d.height - 1, Fade(Rgb(0x0A0E16), fade));
    }
}

// A pause-menu button, held at its top-left corner: the menus draw it at
// (x, 10 + 50 k), hit-test (0, 10 + 50 k)-(204, 50 + 50 k) and set the label's
// middle 30 pixels below its top. A light plate, centred on the label,
// carries it; a dark band above fills the top of the hit box; the right end
// is cut aslant.
void DrawMenuButton(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height, plate = 14;
    c.FillPolygon({{0, 0}, {w - 22, 0}, {w - 18, plate - 2}, {0, plate - 2}}, Rgb(0x1A2232, 235));
    c.FillRect(0, 0, int(w) - 23, 0, Rgb(0x5A6A88));
    c.FillPolygon({{0, plate + 2}, {w - 10, plate + 2}, {w, h}, {0, h}}, Rgb(0x000000, 120));
    c.FillPolygon({{0, plate}, {w - 16, plate}, {w - 6, h - 2}, {0, h - 2}}, Rgb(0xC8CED8));
    c.FillPolygon({{0, plate}, {w - 16, plate}, {w - 11, plate + (h - plate) / 2}, {0, plate + (h - plate) / 2}},
                  Rgb(0xF4F6FA));
}

// ---------------------------------------------------------------- touch controls

constexpr uint32_t kTouchFill = Rgb(0xFFFFFF, 70);

void TouchRim(Canvas& c, double x1, double y1, double x2, double y2, double r)
{
    c.FillRoundRect(x1, y1, x2, y2, r, kTouchFill);
    c.FrameRoundRect(x1, y1, x2, y2, r, 2, kInk);
}

// The stick's base, a track the knob slides along, centred where the game
// draws it (60 g, H - 28 g) over its touch area, 109 g by 47 g.
void DrawStickBase(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    TouchRim(c, 0, 0, w, h, h / 2);
    c.FillRoundRect(h / 2, h / 2 - 2, w - h / 2, h / 2 + 2, 2, Rgb(0xFFFFFF, 110));
    c.FillTriangle(8, h / 2, 15, h / 2 - 7, 15, h / 2 + 7, kInk);
    c.FillTriangle(w - 8, h / 2, w - 15, h / 2 - 7, w - 15, h / 2 + 7, kInk);
}

void DrawStickKnob(Canvas& c, const SpriteDef& d, int)
{
    const double r = d.width / 2.0;
    c.FillCircle(r, r, r, Rgb(0x202838, 200));
    c.FillCircle(r, r, r - 2, Rgb(0xFFFFFF, 230));
    c.FillCircle(r - 3, r - 4, r * 0.35, Rgb(0xFFFFFF));
    c.Ring(r, r, r - 2, 1.5, Rgb(0xC0C8D8));
}

// The jump button, centred where the game draws it (W - 36 g, H - 32 g).
void DrawJumpButton(Canvas& c, const SpriteDef& d, int)
{
    const double r = d.width / 2.0;
    c.FillCircle(r, r, r, kTouchFill);
    c.Ring(r, r, r, 2.5, kInk);
    c.FillTriangle(r, r - 15, r - 13, r + 3, r + 13, r + 3, kInk);
    c.FillRoundRect(r - 5, r + 2, r + 5, r + 13, 1.5, kInk);
}

// Sprite 74: frames 0 and 1 the touch arrows, frame 2 the back button. The
// frames share one origin, so each is drawn where its own hit area lies from
// its drawing point: the left arrow drawn at (22 g, H - 28 g) answers over
// 5 g..40 g, the right one drawn at 67 g over 42 g..77 g, both from
// H - 52 g to H - 5; the back button drawn at (25, 28) answers over
// (0, 0)-(50, 60).
void DrawArrowOrBack(Canvas& c, const SpriteDef& d, int frame)
{
    if (frame < 2) {
        const double x1 = frame == 0 ? 8 : 0, x2 = x1 + 35;
        TouchRim(c, x1, 0, x2, d.height, 7);
        const double cx = (x1 + x2) / 2, cy = d.height / 2.0, dir = frame == 0 ? -1 : 1;
        c.FillTriangle(cx + dir * 9, cy, cx - dir * 6, cy - 11, cx - dir * 6, cy + 11, kInk);
        return;
    }
    const double cx = d.xOrigin, cy = d.yOrigin + 2;
    c.FillCircle(cx, cy, 19.5, kEdge);
    c.FillCircle(cx, cy, 18.5, kFace);
    c.Ring(cx, cy, 17, 2, kInk);
    Pictogram_Arrow(c, cx - 12, cy - 12, 24, true, kInk);
}

}  // namespace

void HudSprites(std::vector<SpriteDef>& t)
{
    t[65] = SpriteAt("spr_menu_strip", 161, 270, 1, 0, 0, DrawMenuStrip);
    t[71] = Sprite("spr_stick_base", 104, 44, 1, DrawStickBase);
    t[72] = Sprite("spr_stick_knob", 34, 34, 1, DrawStickKnob);
    t[73] = Sprite("spr_jump_button", 56, 56, 1, DrawJumpButton);
    t[74] = SpriteAt("spr_arrows_back", 50, 48, 3, 25, 24, DrawArrowOrBack);
    t[84] = Sprite("spr_countdown", 48, 48, 4, DrawCountdown);
    t[98] = Sprite("spr_pause_button", 32, 32, 1, DrawPauseButton);
    t[99] = SpriteAt("spr_menu_button", 224, 46, 1, 0, 0, DrawMenuButton);
}

}  // namespace gen
