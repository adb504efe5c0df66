// The settings, player colour, credits and level browser screens' sprites,
// at the sizes their layouts measure: the hue picker and the colour
// sliders, the volume bar (drawn from its top-left corner as a part,
// centred as a whole), the tabs, the link buttons, the arrows, the check
// box, the credits' corner decoration held at its bottom-right corner and
// closing mark, the browser's round buttons and mode cards and the list's
// "+" button.
#include <cmath>

#include "Gen_SpriteTable.h"
#include "Gen_Text.h"

namespace gen {
namespace {

// 0xAARRGGBB of a hue (0 to 1 around the circle) at full saturation and value.
uint32_t HueColour(double hue, uint32_t alpha = 255)
{
    const double h = (hue - std::floor(hue)) * 6;
    const double x = 1 - std::fabs(std::fmod(h, 2) - 1);
    const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const double* c = rgb[std::min(5, int(h))];
    return (alpha << 24) | (uint32_t(c[0] * 255) << 16) | (uint32_t(c[1] * 255) << 8) | uint32_t(c[2] * 255);
}

// The hue ring and the saturation and value square, 100 x 100 about the
// centre: the ring between radii 38 and 50, the square 50 wide. Frames: 0 the
// outlines, 1 the white square, 2 the saturation overlay (white growing
// opaque to the right, tinted with the hue), 3 the value overlay (black
// growing opaque downward), 4 the ring marker at angle 0, 5 the square
// marker, 6 the ring of hues (hue 0 to the right, growing counter-clockwise).
void DrawHuePicker(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    const double cx = w / 2.0, cy = h / 2.0;
    const uint32_t edge = Rgb(0x202020);
    switch (frame) {
    case 0:
        c.Ring(cx, cy, 38.5, 1, edge);
        c.Ring(cx, cy, 50, 1, edge);
        c.FrameRect(25, 25, 74, 74, edge);
        break;
    case 1: c.FillRect(25, 25, 74, 74, Rgb(0xFFFFFF)); break;
    case 2:
        for (int x = 25; x < 75; ++x) c.FillRect(x, 25, x, 74, Rgb(0xFFFFFF, uint32_t((x - 25) * 255 / 49)));
        break;
    case 3:
        for (int y = 25; y < 75; ++y) c.FillRect(25, y, 74, y, Rgb(0x000000, uint32_t((y - 25) * 255 / 49)));
        break;
    case 4:
        c.Ring(cx + 44, cy, 5, 2, Rgb(0x000000));
        c.Ring(cx + 44, cy, 3.5, 1, Rgb(0xFFFFFF));
        break;
    case 5: c.Ring(cx, cy, 3, 1.5, Rgb(0xFFFFFF)); break;
    default:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::sqrt(dx * dx + dy * dy);
                if (r >= 38 && r <= 50) c.Set(x, y, HueColour(std::atan2(-dy, dx) / (2 * kPi)));
            }
    }
}

// The colour sliders' parts, 100 x 20 about (50, 10): strips on rows 6 to 13
// (0 black to white, 1 the hues, 3 white, 4 white growing opaque to the
// right), 2 the knob (a downward point on rows 11 to 15, so drawn 10 pixels
// above a row it sits on the strip) and 5 the track behind the strips.
void DrawColourSlider(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width;
    for (int x = 0; x < w; ++x) {
        const uint32_t level = uint32_t(x * 255 / (w - 1));
        uint32_t colour = 0;
        if (frame == 0) colour = Rgb(level << 16 | level << 8 | level);
        else if (frame == 1) colour = HueColour(x / double(w));
        else if (frame == 3) colour = Rgb(0xFFFFFF);
        else if (frame == 4) colour = Rgb(0xFFFFFF, level);
        if (colour) c.FillRect(x, 6, x, 13, colour);
    }
    if (frame == 2) {
        c.FillTriangle(44.5, 10.5, 55.5, 10.5, 50, 16.5, Rgb(0x000000));
        c.FillTriangle(46.3, 11.3, 53.7, 11.3, 50, 15, Rgb(0xFFFFFF));
    }
    if (frame == 5) c.FrameRect(0, 5, w - 1, 14, Rgb(0x303030));
}

// The volume bar, 98 x 25: frame 0 the level, frame 1 the empty track.
void DrawLevelBar(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    if (frame == 0) {
        c.FillRect(0, 0, w - 1, h - 1, Rgb(0xE8E8E8));
        return;
    }
    c.FillRect(0, 0, w - 1, h - 1, Rgb(0x303038));
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
}

// The colour panels' tabs, 30 x 20: tab i unselected (frame 2i) and
// selected (frame 2i + 1), each showing its panel in small: "HSV 1" the hue
// ring round its square, "HSV 2" three sliders of hue, grey and white, "RGB"
// red, green and blue sliders, "HEX" the hash of a colour text.
void DrawColourTab(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height, tab = frame / 2;
    const bool selected = frame % 2 == 1;
    const uint32_t ink = selected ? Rgb(0x202020) : kInk;
    c.FillRect(0, 0, w - 1, h - 1, selected ? Rgb(0xD0D0D0) : Rgb(0x404048));
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
    const double cx = w / 2.0, cy = h / 2.0;
    if (tab == 0) {
        for (int k = 0; k < 24; ++k) c.Arc(cx, cy, 7, 2.2, k * 15, k * 15 + 16, HueColour(k / 24.0));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) c.Set(int(cx) - 3 + x, int(cy) - 3 + y, Mix(Rgb(0xFFFFFF), Rgb(0xFF2020), x / 5.0));
        return;
    }
    if (tab == 3) {
        Text_DrawCentred(c, cx, cy, "#", {Face::SansBold, 13, ink});
        return;
    }
    for (int row = 0; row < 3; ++row) {
        const double y = cy - 5 + row * 5;
        for (int x = 7; x < w - 7; ++x) {
            const double t = (x - 7) / double(w - 15);
            uint32_t colour;
            if (tab == 1) colour = row == 0 ? HueColour(t) : row == 1 ? Mix(Rgb(0x000000), Rgb(0xFFFFFF), t) : Rgb(0xFFFFFF);
            else colour = Mix(Rgb(0x000000), row == 0 ? Rgb(0xFF3030) : row == 1 ? Rgb(0x30E030) : Rgb(0x3060FF), t);
            c.FillRect(x, int(y), x, int(y) + 1, colour);
        }
        c.FillRect(10 + row * 4, int(y) - 1, 11 + row * 4, int(y) + 2, ink);
    }
}

// The credits' link buttons, 22 x 22: a video channel (a screen with a play
// mark), a profile page (a head and shoulders), a second social page (a
// speech bubble), the game's home page (a globe).
void DrawLinkButton(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    c.FillRoundRect(0, 0, w, h, 3, Rgb(0xFFFFFF));
    c.FillRoundRect(1.5, 1.5, w - 1.5, h - 1.5, 2, Rgb(0x283040, 235));
    const double cx = w / 2.0, cy = h / 2.0;
    if (frame == 0) {
        c.FillRoundRect(4, 5.5, 18, 15.5, 2, Rgb(0xFF4040));
        c.FillTriangle(9, 7.5, 9, 13.5, 14, 10.5, Rgb(0xFFFFFF));
        c.FillRect(8, 16, 13, 17, Rgb(0xFF4040));
    } else if (frame == 1) {
        c.FillCircle(cx, 8, 3.2, Rgb(0x40A0FF));
        c.FillShape(4, 12, 18, 18, [&](double x, double y) { return (x - cx) * (x - cx) / 36 + (y - 18) * (y - 18) / 30 <= 1; },
                    Rgb(0x40A0FF));
    } else if (frame == 2) {
        c.FillRoundRect(4, 4.5, 18, 14.5, 4, Rgb(0xFF80C0));
        c.FillTriangle(7, 13, 12, 13, 6, 18, Rgb(0xFF80C0));
        for (int k = 0; k < 3; ++k) c.FillCircle(7.5 + k * 3.5, 9.5, 1, Rgb(0x283040));
    } else {
        c.Ring(cx, cy, 6.5, 1.5, Rgb(0x60E080));
        c.Line(cx - 6, cy, cx + 6, cy, 1, Rgb(0x60E080));
        c.FillShape(cx - 7, cy - 7, cx + 7, cy + 7,
                    [&](double x, double y) {
                        const double e = (x - cx) / 3.2, f = (y - cy) / 6.5;
                        const double r = e * e + f * f;
                        return r <= 1 && r >= 0.55;
                    },
                    Rgb(0x60E080));
    }
}

// The resolution arrows, 16 x 16: frame 0 points right (more), 1 left.
void DrawStepArrow(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    if (frame == 0) c.FillTriangle(3, 2, 3, h - 2, w - 2, h / 2.0, Rgb(0xFFFFFF));
    else c.FillTriangle(w - 3, 2, w - 3, h - 2, 2, h / 2.0, Rgb(0xFFFFFF));
}

// The settings' check box, 16 x 16: frame 1 ticked, the others empty.
void DrawCheckBox(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    c.FrameRoundRect(1, 1, w - 1, h - 1, 2, 1.5, Rgb(0xFFFFFF));
    if (frame == 1) {
        c.Line(4, 8, 7, 11, 2.2, Rgb(0x40E040));
        c.Line(7, 11, 12.5, 4, 2.2, Rgb(0x40E040));
    }
}

// The credits' corner decoration, held at its bottom-right corner: rings
// spreading from the corner with a few of the level's stones.
void DrawCornerDecoration(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    for (int k = 0; k < 3; ++k) c.Arc(w, h, 46 - k * 12, 2, 90, 180, Rgb(0xFFFFFF, 200 - k * 50));
    c.FillRoundRect(w - 14, h - 14, w - 2, h - 2, 1.5, Rgb(0x8A96AE));
    c.FillRoundRect(w - 28, h - 14, w - 16, h - 2, 1.5, Rgb(0x5A6478));
    c.FillRoundRect(w - 14, h - 28, w - 2, h - 16, 1.5, Rgb(0x5A6478));
}

// The mark under the credits' closing line: the name of our engine.
void DrawEngineMark(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    c.FrameRoundRect(0, 0, w, h, 12, 4, Rgb(0xFFFFFF));
    c.FillCircle(34, h / 2, 18, Rgb(0x40A0FF));
    c.FillPolygon({{26, h / 2 - 10}, {26, h / 2 + 10}, {44, h / 2}}, Rgb(0xFFFFFF));
    Text_DrawCentred(c, w / 2 + 28, h / 2, "Ludaxis", Text_Fit("Ludaxis", {Face::SansBold, 34, kInk}, int(w) - 84));
}

// ---------------------------------------------------------------- the level browser

// The in-room list's "+" button: a 40 x 40 round button held at its
// centre, which sits 29 pixels in from the view's corner.
void DrawNewLevelButton(Canvas& c, const SpriteDef& d, int)
{
    const double r = d.width / 2.0;
    c.FillCircle(r, r, r - 1, kFace);
    c.Ring(r, r, r - 1, 2, kInk);
    c.FillRoundRect(r - 2, 9, r + 2, d.height - 9, 1, kInk);
    c.FillRoundRect(9, r - 2, d.width - 9, r + 2, 1, kInk);
}

// The mark of a browser button, white on the button's dark disc.
void DrawBrowserMark(Canvas& c, int frame, uint32_t ink)
{
    switch (frame) {
    case 1:  // edit: a pencil
        c.Line(23, 41, 40, 24, 7, ink);
        c.FillTriangle(16.5, 47.5, 18.5, 38.5, 25.5, 45.5, ink);
        c.Line(37, 21, 43, 27, 2, kFace);
        break;
    case 2: Pictogram_Play(c, 14, 14, 36, ink); break;
    case 3:  // delete: a bin
        c.FillRoundRect(20, 19, 44, 23, 1, ink);
        c.FillRoundRect(28, 15, 36, 19, 1, ink);
        c.FrameRoundRect(22.5, 25, 41.5, 47, 2, 2.5, ink);
        for (int x = 27; x <= 36; x += 4) c.FillRect(x, 29, x + 1, 43, ink);
        break;
    case 4:  // support: a heart
        c.FillCircle(26, 27, 6.5, ink);
        c.FillCircle(38, 27, 6.5, ink);
        c.FillTriangle(19.8, 29.5, 44.2, 29.5, 32, 45, ink);
        break;
    case 5: c.FillTriangle(24, 18, 24, 46, 45, 32, ink); break;  // page arrow, pointing right
    case 6: Pictogram_Door(c, 15, 15, 34, ink, kFace); break;    // leave the level
    case 7: Pictogram_TurnArrow(c, 32, 32, 14.5, 4.5, 70, 330, ink); break;  // refresh, restart
    case 11:  // new level: a plus
        c.FillRoundRect(29, 17, 35, 47, 1.5, ink);
        c.FillRoundRect(17, 29, 47, 35, 1.5, ink);
        break;
    default: break;  // frames the game does not draw
    }
}

// The level browser's buttons, 64 x 64 and round, held at their centre:
// 1 edit, 2 play, 3 delete, 4 support, 5 page arrow, 6 leave, 7 refresh and
// restart, 11 new level.
void DrawBrowserButton(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillCircle(32, 32, 30, kEdge);
    c.FillCircle(32, 32, 29, kFace);
    c.Ring(32, 32, 29, 2.5, d.colour);
    DrawBrowserMark(c, frame, d.colour);
}

// The mode cards, held at their centre: 0 to 2 show their mode's picture;
// 3 is the lock, translucent, laid over the cards not yet available.
void DrawModeCard(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    if (frame == 3) {
        c.FillRect(0, 0, w - 1, h - 1, Rgb(0x101418, 170));
        c.FrameRect(0, 0, w - 1, h - 1, Rgb(0x808890));
        c.Ring(w / 2.0, h / 2.0 - 12, 13, 4, Rgb(0xC8CCD4));
        c.FillRect(w / 2 - 20, h / 2 - 8, w / 2 + 20, h / 2 + 22, Rgb(0xC8CCD4));
        c.FillCircle(w / 2.0, h / 2.0 + 5, 4, Rgb(0x101418));
        return;
    }
    const uint32_t tones[3] = {Rgb(0x3C8C5C), Rgb(0x8C5C3C), d.colour};
    c.FillRect(0, 0, w - 1, h - 1, Shade(tones[frame], 0.5));
    c.FillRect(6, 50, w - 7, h - 7, tones[frame]);
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
    if (frame == 0) {  // worlds: a globe
        c.Ring(w / 2.0, 118, 32, 3, Rgb(0xFFFFFF));
        c.Line(w / 2.0 - 32, 118, w / 2.0 + 32, 118, 2, Rgb(0xFFFFFF));
        c.Line(w / 2.0, 86, w / 2.0, 150, 2, Rgb(0xFFFFFF));
    } else if (frame == 1) {  // online: linked nodes
        c.FillCircle(45, 95, 9, Rgb(0xFFFFFF));
        c.FillCircle(95, 110, 9, Rgb(0xFFFFFF));
        c.FillCircle(60, 145, 9, Rgb(0xFFFFFF));
        c.Line(45, 95, 95, 110, 2, Rgb(0xFFFFFF));
        c.Line(95, 110, 60, 145, 2, Rgb(0xFFFFFF));
    } else {  // editor: a stair of blocks
        for (int k = 0; k < 4; ++k) c.FillRect(30 + 21 * k, 150 - 20 * k, 48 + 21 * k, 168, Rgb(0xFFFFFF));
    }
}

}  // namespace

void FrontendSprites(std::vector<SpriteDef>& t)
{
    t[52] = Sprite("spr_new_level", 40, 40, 1, DrawNewLevelButton);
    t[64] = SpriteAt("spr_corner", 48, 48, 1, 48, 48, DrawCornerDecoration);
    t[67] = Sprite("spr_hue_parts", 100, 100, 7, DrawHuePicker);
    t[68] = Sprite("spr_slider_parts", 100, 20, 6, DrawColourSlider);
    t[79] = SpriteAt("spr_level_bar", 98, 25, 2, 49, 12, DrawLevelBar);
    t[88] = Sprite("spr_browser_buttons", 64, 64, 12, DrawBrowserButton);
    t[89] = Sprite("spr_browser_cards", 140, 190, 4, DrawModeCard, Rgb(0x3C5C8C));
    t[95] = Sprite("spr_step_arrows", 16, 16, 2, DrawStepArrow);
    // The editor's settings rows pick frames 0 to 2 of the check box.
    t[96] = Sprite("spr_check_box", 16, 16, 3, DrawCheckBox);
    t[100] = Sprite("spr_colour_tabs", 30, 20, 8, DrawColourTab);
    t[101] = Sprite("spr_link_buttons", 22, 22, 4, DrawLinkButton);
    t[111] = Sprite("spr_engine_mark", 200, 80, 1, DrawEngineMark);
}

}  // namespace gen
