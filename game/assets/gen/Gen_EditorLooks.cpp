// The level editor's interface: the toolbar's buttons, the selector bar's
// tab and scroll arrow, the sliders, the first-use hint's pointer, the grid
// tile and the editor's pointer.
#include <cmath>

#include "Gen_SpriteTable.h"
#include "Gen_Text.h"

namespace gen {
namespace {

// Undo: an arrow curving up from the right and back down on the left. The
// toolbar mirrors it for Redo.
void Pictogram_Undo(Canvas& c, double x, double y, double s, uint32_t ink)
{
    Pictogram_TurnArrow(c, x + s * 0.54, y + s * 0.6, s * 0.36, s * 0.13, -70, 150, ink);
}

// A floppy disk: "save".
void Pictogram_Disk(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t face)
{
    c.FillPolygon({{x + s * 0.1, y + s * 0.1}, {x + s * 0.74, y + s * 0.1}, {x + s * 0.9, y + s * 0.26},
                   {x + s * 0.9, y + s * 0.9}, {x + s * 0.1, y + s * 0.9}},
                  ink);
    c.FillRect(int(x + s * 0.28), int(y + s * 0.1), int(x + s * 0.64), int(y + s * 0.36), face);
    c.FillRect(int(x + s * 0.52), int(y + s * 0.15), int(x + s * 0.58), int(y + s * 0.31), ink);
    c.FillRoundRect(x + s * 0.22, y + s * 0.52, x + s * 0.78, y + s * 0.84, 1, face);
}

// The toolbar strip, 32 x 32 held at its centre (the toolbar draws button i
// at (W - b, 21) and hit-tests 16 pixels either side of it, rows 4 to 37):
// 0 the editor guide, 1 settings, 2 undo (mirrored: redo), 3 pause, 4 the
// empty cell under the selector's objects and the colour screen's skins,
// 5 not drawn by the game, 6 save, 7 stop a test run, 8 test the level.
void DrawToolbarButton(Canvas& c, const SpriteDef& d, int frame)
{
    ButtonFace(c, 0, 0, d.width, d.height);
    const double x = 6, y = 6, s = d.width - 12;
    switch (frame) {
    case 0: Text_DrawCentred(c, d.width / 2.0, d.height / 2.0, "?", {Face::SansBold, 20, kInk}); break;
    case 1: Pictogram_Gear(c, x, y, s, kInk, kFace); break;
    case 2: Pictogram_Undo(c, x, y, s, kInk); break;
    case 3: Pictogram_Pause(c, x, y, s, kInk); break;
    case 6: Pictogram_Disk(c, x, y, s, kInk, kFace); break;
    case 7: c.FillRoundRect(x + s * 0.2, y + s * 0.2, x + s * 0.8, y + s * 0.8, 2, kInk); break;
    case 8: Pictogram_Play(c, x, y, s, kInk); break;
    default: break;
    }
}

// The selector bar's tab, held at its top-left corner: drawn at
// (select_x + 141, 70) it answers over (select_x + 140, 70)-(select_x + 185,
// 101). It continues the bar's white rim; frame 1 (bar closed) points out
// beside a little stack of objects, frame 2 (bar open) points back in.
void DrawSelectorTab(Canvas& c, const SpriteDef& d, int frame)
{
    const double w = d.width, h = d.height;
    c.FillRoundRect(-10, 0, w, h, 9, kInk);
    c.FillRoundRect(-10, 4, w - 4, h - 4, 6, Rgb(0x000000));
    if (frame == 0) return;
    const double cx = frame == 1 ? w - 14 : w / 2.0, cy = h / 2.0, dir = frame == 1 ? 1 : -1;
    c.Line(cx - dir * 3, cy - 6, cx + dir * 3, cy, 2.6, kInk);
    c.Line(cx + dir * 3, cy, cx - dir * 3, cy + 6, 2.6, kInk);
    if (frame == 1) {
        c.FillRect(8, 13, 13, 18, Rgb(0x8090A8));
        c.FillRect(15, 13, 20, 18, Rgb(0x40C060));
        c.FillRect(11, 7, 16, 12, Rgb(0xE0C040));
        c.FillRect(8, 19, 20, 20, Rgb(0x607080));
    }
}

// A scroll and picker arrow pointing left, held at its centre (the game
// mirrors and turns it for the other ways).
void DrawArrow(Canvas& c, const SpriteDef& d, int)
{
    const double w = d.width, h = d.height;
    c.FillTriangle(1.5, h / 2, w - 3, 1.5, w - 3, h - 1.5, kEdge);
    c.FillTriangle(3.5, h / 2, w - 4.2, 3.6, w - 4.2, h - 3.6, d.colour);
}

// The zoom slider (also the settings' sliders), held at its centre: frame 0
// the track, frame 1 the knob.
void DrawZoomSlider(Canvas& c, const SpriteDef& d, int frame)
{
    const double w = d.width, h = d.height;
    if (frame == 0) {
        c.FillRoundRect(0, h / 2 - 2.5, w, h / 2 + 2.5, 2.5, kEdge);
        c.FillRoundRect(1, h / 2 - 1.5, w - 1, h / 2 + 1.5, 1.5, Rgb(0xB8C0D0));
        return;
    }
    c.FillRoundRect(w / 2 - 4, 0, w / 2 + 4, h, 2.5, kEdge);
    c.GradientRoundRect(w / 2 - 3, 1, w / 2 + 3, h - 1, 2, Rgb(0xFFFFFF), Rgb(0xC8D0E0));
}

// The Grids page's four tracks, 140 x 12 about their centre (the page lays
// its gradients and takes presses over that band): 0 the hues, 1 a plain
// strip the page tints with the hue and whitens to the left, 2 a checked
// strip under the page's opacity gradient, 3 an open frame whose ticks count
// cell sizes, so the size label written under it shows through.
void DrawGridTrack(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    for (int x = 0; x < w; ++x) {
        uint32_t colour = 0;
        if (frame == 0) {
            const double hue = x / double(w) * 6, f = 1 - std::fabs(std::fmod(hue, 2) - 1);
            const double rgb[6][3] = {{1, f, 0}, {f, 1, 0}, {0, 1, f}, {0, f, 1}, {f, 0, 1}, {1, 0, f}};
            const double* k = rgb[std::min(5, int(hue))];
            colour = Rgb(uint32_t(k[0] * 255) << 16 | uint32_t(k[1] * 255) << 8 | uint32_t(k[2] * 255));
        } else if (frame == 1) {
            colour = Rgb(0xFFFFFF);
        }
        if (frame < 2) c.FillRect(x, 1, x, h - 2, colour);
        if (frame == 2)
            for (int y = 1; y < h - 1; ++y) c.Set(x, y, ((x / 4 + y / 4) % 2) ? Rgb(0x9098A0) : Rgb(0x585E68));
    }
    if (frame == 3) {
        c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xC0C8D8));
        for (int k = 0; k <= 7; ++k) {
            const int x = k * (w - 1) / 7;
            c.FillRect(x, 1, x, 3, Rgb(0xC0C8D8));
        }
        return;
    }
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xE0E4EC));
}

// The first-use hint's pointer, held at its top-left corner: drawn just
// under the editor guide button, its tip points up at it.
void DrawHintPointer(Canvas& c, const SpriteDef& d, int)
{
    const std::vector<Point> arrow = {{1, 1}, {11, 3.5}, {7.5, 6}, {14.5, 13}, {13, 14.5}, {6, 7.5}, {3.5, 11}};
    std::vector<Point> outline;
    for (const Point& p : arrow) outline.push_back({p.x + (p.x - 7) * 0.12, p.y + (p.y - 7) * 0.12});
    c.FillPolygon(outline, kEdge);
    c.FillPolygon(arrow, d.colour);
}

// The grid tile, held at its top-left corner: its top and left edges, so
// tiles laid side by side draw the grid once.
void DrawGridTile(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(0, 0, d.width - 1, 0, d.colour);
    c.FillRect(0, 1, 0, d.height - 1, d.colour);
}

// The editor's pointer, 16 x 16 with its hot spot at the top-left corner:
// 0 pointing, 1 an open hand over what a click would take, 2 a closed grip
// while dragging, 3 and 4 the two diagonal resize arrows of the selected
// instance's states, 5 an hourglass while the editor is busy.
void DrawEditorPointer(Canvas& c, const SpriteDef& d, int frame)
{
    const double w = d.width, h = d.height;
    const uint32_t ink = Rgb(0xFFFFFF), outline = Rgb(0x000000);
    switch (frame) {
    case 0:
        c.FillTriangle(0, 0, 0, h - 2, w * 0.78, h * 0.72, outline);
        c.FillTriangle(1, 2.2, 1, h - 5, w * 0.78 - 2.4, h * 0.72 - 1, ink);
        break;
    case 1:
    case 2: {
        const bool open = frame == 1;
        c.FillRoundRect(3, open ? 5 : 6, 14, 15, 3, outline);
        c.FillRoundRect(4, open ? 6 : 7, 13, 14, 2.5, ink);
        for (int k = 0; k < (open ? 4 : 0); ++k) {
            c.FillRoundRect(3.2 + 2.5 * k, 0.5, 5.8 + 2.5 * k, 8, 1.2, outline);
            c.FillRoundRect(4 + 2.5 * k, 1.3, 5 + 2.5 * k, 8, 0.5, ink);
        }
        if (!open)
            for (int k = 0; k < 3; ++k) c.FillRect(6 + 2 * k, 8, 6 + 2 * k, 10, Rgb(0x808080));
        break;
    }
    case 3:
    case 4: {
        const bool falling = frame == 3;
        const double y1 = falling ? 1.5 : h - 1.5, y2 = falling ? h - 1.5 : 1.5;
        c.Line(1.5, y1, w - 1.5, y2, 3.2, outline);
        c.Line(1.5, y1, w - 1.5, y2, 1.4, ink);
        c.FillTriangle(0, y1, 6.5, y1, 0, falling ? y1 + 6.5 : y1 - 6.5, ink);
        c.FillTriangle(w, y2, w - 6.5, y2, w, falling ? y2 - 6.5 : y2 + 6.5, ink);
        break;
    }
    default:
        c.FillRoundRect(2.5, 0, w - 2.5, 2, 0.8, ink);
        c.FillRoundRect(2.5, h - 2, w - 2.5, h, 0.8, ink);
        c.FillTriangle(4, 2, w - 4, 2, w / 2, h / 2, Rgb(0x202020));
        c.FillTriangle(w / 2, h / 2, 4, h - 2, w - 4, h - 2, Rgb(0x202020));
        c.FillTriangle(5, 2.5, w - 5, 2.5, w / 2, h / 2 - 0.5, Rgb(0xE0C060));
        c.FillTriangle(w / 2, h / 2 + 3, 6, h - 2.5, w - 6, h - 2.5, Rgb(0xE0C060));
    }
}

}  // namespace

void EditorSprites(std::vector<SpriteDef>& t)
{
    t[75] = Sprite("spr_zoom_slider", 80, 10, 2, DrawZoomSlider);
    t[85] = Sprite("spr_grid_tracks", 140, 12, 4, DrawGridTrack);
    t[86] = SpriteAt("spr_hint_pointer", 16, 16, 1, 0, 0, DrawHintPointer);
    t[87] = SpriteAt("spr_editor_cursor", 16, 16, 6, 0, 0, DrawEditorPointer);
    t[91] = Sprite("spr_toolbar_buttons", 32, 32, 9, DrawToolbarButton);
    t[92] = SpriteAt("spr_selector_tab", 45, 31, 3, 0, 0, DrawSelectorTab);
    t[93] = Sprite("spr_arrow", 16, 16, 1, DrawArrow);
    t[108] = SpriteAt("spr_grid_tile", 16, 16, 1, 0, 0, DrawGridTile, Rgb(0xFFFFFF, 100));
}

}  // namespace gen
