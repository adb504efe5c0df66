// The sprite table. Hero skins are white (the game tints them with the
// player's colour) and centred; level objects are 16 x 16 and centred; the
// two cursors keep their hot spot at the origin. Frame counts are those the
// game's code draws or counts; sizes and looks elsewhere are ours.
#include "Gen_Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPageSize = 1024;
constexpr int kPadding = 1;

enum class Look {
    Dot, Hero, Block, Spring, Gravity, Door, Switch, Platform, Saw, SawBase, Spike, Killzone, Cannon, Rocket, Laser,
    Gun, Bullet, Bomb, Letter, Symbols, Button, Arrow, Panel, Strip, Logo, Cursor, EditorCursor, Explosion,
    Countdown, Ring, Slider, Grid, Mark, Picture, BrowserButton, ModeCard,
};

struct SpriteDef {
    std::string name;
    int width = 16, height = 16, frames = 1;
    int xOrigin = 8, yOrigin = 8;
    Look look = Look::Picture;
    uint32_t colour = Rgb(0xFFFFFF);
    int variant = 0;  // the hero's skin * 4 + part (standing, running, jumping, falling)
    // A drawing of its own for the frame, in place of the look's.
    void (*custom)(Canvas& c, int width, int height, int frame) = nullptr;
};

SpriteDef Def(const char* name, int w, int h, int frames, Look look, uint32_t colour, bool centred = true)
{
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.frames = frames;
    d.look = look;
    d.colour = colour;
    d.xOrigin = centred ? w / 2 : 0;
    d.yOrigin = centred ? h / 2 : 0;
    return d;
}

// The laser gun's frames are its firing animation (the last is the ready
// pose); the beam is one pixel long from its origin, so its horizontal scale
// is its length; the sight dot has a frame for each of its six phases.
void HazardSprites(std::vector<SpriteDef>& t)
{
    t[28].frames = 4;
    t[29] = Def("spr_laser", 1, 4, 1, Look::Laser, Rgb(0xFF4040));
    t[29].xOrigin = 0;
    t[70].frames = 6;
}

// ---------------------------------------------------------------- front-end screens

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
void DrawHuePicker(Canvas& c, int w, int h, int frame)
{
    const double cx = w / 2.0, cy = h / 2.0;
    const uint32_t edge = Rgb(0x202020);
    switch (frame) {
    case 0:
        c.Ring(cx, cy, 38, 1, edge);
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
void DrawColourSlider(Canvas& c, int w, int, int frame)
{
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
        c.FillTriangle(44.5, 10.5, 55.5, 10.5, 50, 16, Rgb(0x000000));
        c.FillTriangle(46, 11, 54, 11, 50, 15, Rgb(0xFFFFFF));
    }
    if (frame == 5) c.FrameRect(0, 5, w - 1, 14, Rgb(0x303030));
}

// The volume bar, 98 x 25: frame 0 the level, frame 1 the empty track.
void DrawLevelBar(Canvas& c, int w, int h, int frame)
{
    if (frame == 0) {
        c.FillRect(0, 0, w - 1, h - 1, Rgb(0xE8E8E8));
        return;
    }
    c.FillRect(0, 0, w - 1, h - 1, Rgb(0x303038));
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
}

// The colour panels' tabs, 30 x 20: tab i unselected (frame 2i) and
// selected (frame 2i + 1), each marked with i + 1 dots.
void DrawColourTab(Canvas& c, int w, int h, int frame)
{
    const bool selected = frame % 2 == 1;
    c.FillRect(0, 0, w - 1, h - 1, selected ? Rgb(0xD0D0D0) : Rgb(0x404048));
    c.FrameRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
    const int n = frame / 2 + 1;
    for (int k = 0; k < n; ++k)
        c.FillCircle(w / 2.0 + (k - (n - 1) / 2.0) * 5, h / 2.0, 1.6, selected ? Rgb(0x202020) : Rgb(0xFFFFFF));
}

// The credits' link buttons, 22 x 22: a channel, two social pages, a globe.
void DrawLinkButton(Canvas& c, int w, int h, int frame)
{
    const uint32_t ink = Rgb(0xFFFFFF);
    c.FillRect(1, 1, w - 2, h - 2, Rgb(0x283040, 230));
    c.FrameRect(0, 0, w - 1, h - 1, ink);
    const double cx = w / 2.0, cy = h / 2.0;
    if (frame == 0) c.FillTriangle(8, 6, 8, 16, 16, 11, Rgb(0xFF4040));
    else if (frame == 1) c.FillCircle(cx, cy, 5, Rgb(0x40A0FF));
    else if (frame == 2) c.Ring(cx, cy, 5.5, 2, Rgb(0xFF80C0));
    else {
        c.Ring(cx, cy, 6, 1.5, Rgb(0x60E080));
        c.Line(cx - 6, cy, cx + 6, cy, 1, Rgb(0x60E080));
    }
}

// The resolution arrows, 16 x 16: frame 0 points right (more), 1 left.
void DrawStepArrow(Canvas& c, int w, int h, int frame)
{
    if (frame == 0) c.FillTriangle(3, 2, 3, h - 3, w - 3, h / 2.0, Rgb(0xFFFFFF));
    else c.FillTriangle(w - 4, 2, w - 4, h - 3, 2, h / 2.0, Rgb(0xFFFFFF));
}

// The settings' check box, 16 x 16: frame 0 empty, frame 1 ticked.
void DrawCheckBox(Canvas& c, int w, int h, int frame)
{
    c.FrameRect(1, 1, w - 2, h - 2, Rgb(0xFFFFFF));
    if (frame == 1) {
        c.Line(4, 8, 7, 11, 2, Rgb(0x40E040));
        c.Line(7, 11, 12, 4, 2, Rgb(0x40E040));
    }
}

// The mark under the credits' closing line: our engine's blocky initials.
void DrawEngineMark(Canvas& c, int w, int h, int)
{
    const uint32_t ink = Rgb(0xFFFFFF);
    c.FillRect(20, 10, 44, h - 11, ink);
    c.FillRect(20, h - 30, 80, h - 11, ink);
    for (int k = 0; k < 4; ++k) c.FillRect(100 + k * 20, 10 + k * 12, 116 + k * 20, h - 11, Rgb(0x40A0FF));
    c.FrameRect(0, 0, w - 1, h - 1, ink);
}

SpriteDef Custom(const char* name, int w, int h, int frames, void (*draw)(Canvas&, int, int, int))
{
    SpriteDef d = Def(name, w, h, frames, Look::Picture, Rgb(0xFFFFFF));
    d.custom = draw;
    return d;
}

// The settings, player colour and credits screens' sprites, at the sizes
// their layouts measure: the hue picker and the colour sliders, the volume
// bar (drawn from its top-left corner as a part, centred as a whole), the
// tabs, the link buttons, the arrows, the check box, the corner decoration
// held at its bottom-right corner and the closing mark.
void FrontendScreenSprites(std::vector<SpriteDef>& t)
{
    t[64].xOrigin = t[64].width;
    t[64].yOrigin = t[64].height;
    t[67] = Custom("spr_hue_parts", 100, 100, 7, DrawHuePicker);
    t[68] = Custom("spr_slider_parts", 100, 20, 6, DrawColourSlider);
    t[79] = Custom("spr_level_bar", 98, 25, 2, DrawLevelBar);
    t[79].xOrigin = 49;
    t[79].yOrigin = 12;
    t[95] = Custom("spr_step_arrows", 16, 16, 2, DrawStepArrow);
    t[96] = Custom("spr_check_box", 16, 16, 2, DrawCheckBox);
    t[100] = Custom("spr_colour_tabs", 30, 20, 8, DrawColourTab);
    t[101] = Custom("spr_link_buttons", 22, 22, 4, DrawLinkButton);
    t[111] = Custom("spr_engine_mark", 200, 80, 1, DrawEngineMark);
}

void DrawNewLevelButton(Canvas& c, int w, int h, int)
{
    c.FillCircle(w / 2.0, h / 2.0, w / 2.0 - 2, Rgb(0x283040));
    c.Ring(w / 2.0, h / 2.0, w / 2.0 - 2, 2, Rgb(0xFFFFFF));
    c.FillRect(w / 2 - 2, 9, w / 2 + 1, h - 10, Rgb(0xFFFFFF));
    c.FillRect(9, h / 2 - 2, w - 10, h / 2 + 1, Rgb(0xFFFFFF));
}

// The level browser's buttons (one 64 x 64 round button per frame, centred:
// 1 edit, 2 play, 3 delete, 4 support, 5 page arrow, 7 refresh, 11 new level)
// and its four mode cards (centred on the card; the last card is the lock,
// translucent, so it also covers the cards not yet available).
void BrowserSprites(std::vector<SpriteDef>& t)
{
    t[88] = Def("spr_browser_buttons", 64, 64, 12, Look::BrowserButton, Rgb(0xFFFFFF));
    t[89] = Def("spr_browser_cards", 140, 190, 4, Look::ModeCard, Rgb(0x3C5C8C));
    // The in-room list's "+" button: a 40 x 40 round button held at its
    // centre, which sits 29 pixels in from the view's corner.
    t[52] = Custom("spr_new_level", 40, 40, 1, DrawNewLevelButton);
}

// ---------------------------------------------------------------- level editor grid settings

// The four slider tracks of the editor's Grids page, 140 x 12 about their
// middle (the width of the sliders' bands): 0 the hues from left to right;
// 1 a white bar the page tints with the grid's hue and fades to white on the
// left, so it runs from white to the full hue; 2 a checkerboard the page
// covers with the grid's colour growing opaque to the right, so it reads as
// the opacity; 3 a small and a large square at the ends over a thin line,
// leaving the middle free for the size label the page draws there.
void DrawGridTrack(Canvas& c, int w, int h, int frame)
{
    const uint32_t edge = Rgb(0x909090);
    switch (frame) {
    case 0:
        for (int x = 0; x < w; ++x) c.FillRect(x, 0, x, h - 1, HueColour(x / double(w)));
        c.FrameRect(0, 0, w - 1, h - 1, edge);
        break;
    case 1:
        c.FillRect(0, 0, w - 1, h - 1, Rgb(0xFFFFFF));
        c.FrameRect(0, 0, w - 1, h - 1, edge);
        break;
    case 2:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c.Set(x, y, (x / 4 + y / 4) % 2 ? Rgb(0x5A5A5A) : Rgb(0x2A2A2A));
        c.FrameRect(0, 0, w - 1, h - 1, edge);
        break;
    default:
        c.FillRect(0, h - 1, w - 1, h - 1, edge);
        c.FrameRect(0, h - 5, 3, h - 2, Rgb(0xFFFFFF));
        c.FrameRect(w - 10, h - 11, w - 1, h - 2, Rgb(0xFFFFFF));
    }
}

void GridSettingsSprites(std::vector<SpriteDef>& t)
{
    t[85] = Custom("spr_slider_tracks", 140, 12, 4, DrawGridTrack);
}

// ---------------------------------------------------------------- level editor interface

// The editor's pointer, 16 x 16 with its hot spot at the top-left corner:
// 0 pointing, 1 an open hand over what a click would take, 2 a closed grip
// while dragging, 3 and 4 the two diagonal resize arrows of the selected
// instance's states, 5 an hourglass while the editor is busy.
void DrawEditorPointer(Canvas& c, int w, int h, int frame)
{
    const uint32_t ink = Rgb(0xFFFFFF), outline = Rgb(0x000000);
    switch (frame) {
    case 0:
        c.FillTriangle(0, 0, 0, h - 3, w * 0.75, h * 0.7, outline);
        c.FillTriangle(1, 2, 1, h - 5, w * 0.75 - 2, h * 0.7 - 1, ink);
        break;
    case 1:
    case 2:
        c.FillCircle(8, 9, frame == 1 ? 6 : 5, outline);
        c.FillCircle(8, 9, frame == 1 ? 5 : 4, ink);
        for (int k = 0; k < (frame == 1 ? 4 : 0); ++k) c.FillRect(3 + 3 * k, 1, 4 + 3 * k, 6, ink);
        break;
    case 3:
    case 4: {
        const bool falling = frame == 3;
        const double y1 = falling ? 1 : h - 2, y2 = falling ? h - 2 : 1;
        c.Line(1, y1, w - 2, y2, 3, outline);
        c.Line(1, y1, w - 2, y2, 1.5, ink);
        c.FillTriangle(0, y1, 6, y1, 0, falling ? y1 + 6 : y1 - 6, ink);
        c.FillTriangle(w - 1, y2, w - 7, y2, w - 1, falling ? y2 - 6 : y2 + 6, ink);
        break;
    }
    default:
        c.FillRect(3, 0, w - 4, 1, ink);
        c.FillRect(3, h - 2, w - 4, h - 1, ink);
        c.FillTriangle(4, 2, w - 5, 2, w / 2.0, h / 2.0, Rgb(0xE0C060));
        c.FillTriangle(w / 2.0, h / 2.0, 4, h - 3, w - 5, h - 3, Rgb(0xE0C060));
    }
}

// The editor's interface sprites whose frame counts its code reaches: the
// pointer's six images, the toolbar strip up to the test button (frame 8)
// and the settings check box's three frames.
void EditorInterfaceSprites(std::vector<SpriteDef>& t)
{
    t[87] = Custom("spr_editor_cursor", 16, 16, 6, DrawEditorPointer);
    t[87].xOrigin = 0;
    t[87].yOrigin = 0;
    t[91].frames = 9;
    t[96].frames = 3;
}

std::vector<SpriteDef> Table()
{
    std::vector<SpriteDef> t(112);
    for (int i = 0; i < 112; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "spr_picture_%d", i);
        t[size_t(i)] = Def(name, 32, 32, 1, Look::Picture, Rgb(0x8090A0));
    }
    t[0] = Def("spr_dust", 2, 2, 1, Look::Dot, Rgb(0xFFFFFF));
    t[1] = Def("spr_pixel", 1, 1, 1, Look::Dot, Rgb(0xFFFFFF), false);
    t[2] = Def("spr_shadow", 16, 4, 1, Look::Dot, Rgb(0x000000, 96));
    t[3] = Def("spr_spark", 4, 4, 1, Look::Dot, Rgb(0xFFE070));
    t[4] = Def("spr_square", 8, 8, 1, Look::Dot, Rgb(0xFFFFFF));
    // Hero skins: standing, running, jumping, falling for each of four skins.
    const char* parts[] = {"stand", "run", "jump", "fall"};
    const int partFrames[] = {1, 4, 2, 4};
    for (int skin = 0; skin < 4; ++skin)
        for (int p = 0; p < 4; ++p) {
            char name[32];
            std::snprintf(name, sizeof name, "spr_player_%d_%s", skin, parts[p]);
            SpriteDef d = Def(name, 16, 16, partFrames[p], Look::Hero, Rgb(0xFFFFFF));
            d.variant = skin * 4 + p;
            t[size_t(5 + skin * 4 + p)] = d;
        }
    t[21] = Def("spr_saw", 16, 16, 2, Look::Saw, Rgb(0xC8CCD4));
    t[22] = Def("spr_saw_base", 16, 16, 1, Look::SawBase, Rgb(0x707880));
    t[23] = Def("spr_spike", 16, 16, 1, Look::Spike, Rgb(0xE04040));
    t[24] = Def("spr_killzone", 16, 16, 1, Look::Killzone, Rgb(0xC02020, 160));
    t[25] = Def("spr_cannon", 16, 16, 1, Look::Cannon, Rgb(0x505868));
    t[26] = Def("spr_rocket", 16, 8, 2, Look::Rocket, Rgb(0xE0E0E0));
    t[27] = Def("spr_warning", 16, 16, 1, Look::Mark, Rgb(0xFF3030, 160));
    t[28] = Def("spr_laser_gun", 16, 16, 1, Look::Gun, Rgb(0x4060C0));
    t[29] = Def("spr_laser", 16, 4, 1, Look::Laser, Rgb(0xFF4040));
    t[30] = Def("spr_gun", 16, 16, 1, Look::Gun, Rgb(0x606870));
    t[31] = Def("spr_bullet", 4, 4, 1, Look::Bullet, Rgb(0xFFE040));
    t[32] = Def("spr_gun_barrel", 16, 8, 1, Look::Gun, Rgb(0x505860));
    t[33] = Def("spr_mobile_saw_base", 16, 16, 1, Look::SawBase, Rgb(0x8060A0));
    t[34] = Def("spr_bomb", 16, 16, 2, Look::Bomb, Rgb(0x303038));
    t[35] = Def("spr_gun_wall", 16, 16, 1, Look::Gun, Rgb(0x807060));
    t[36] = Def("spr_clock_bomb", 16, 16, 2, Look::Bomb, Rgb(0x403030));
    t[37] = Def("spr_room_properties", 24, 24, 1, Look::Button, Rgb(0x3C80C0));
    // The level editor's stand-in for an object whose kind has no look of its own.
    t[44] = Def("spr_editor_object", 16, 16, 1, Look::Mark, Rgb(0xFF40C0, 200));
    t[53] = Def("spr_editor_marker", 16, 16, 1, Look::Mark, Rgb(0x40C0FF, 200));
    t[54] = Def("spr_block", 16, 16, 9, Look::Block, Rgb(0x5A6478));
    t[55] = Def("spr_block_2", 16, 16, 9, Look::Block, Rgb(0x6A5A78));
    t[56] = Def("spr_springboard", 16, 16, 2, Look::Spring, Rgb(0x40C060));
    t[57] = Def("spr_power_gravity", 16, 16, 2, Look::Gravity, Rgb(0xA060E0));
    t[58] = Def("spr_special_block", 16, 16, 4, Look::Block, Rgb(0xA08040));
    t[59] = Def("spr_final_door", 16, 16, 1, Look::Door, Rgb(0x40E0A0));
    t[60] = Def("spr_switch", 16, 16, 2, Look::Switch, Rgb(0xE0C040));
    t[61] = Def("spr_platform_1", 16, 16, 1, Look::Platform, Rgb(0x70A0C0));
    t[62] = Def("spr_platform_2", 46, 16, 1, Look::Platform, Rgb(0x70C0A0));
    t[63] = Def("spr_platform_3", 76, 16, 1, Look::Platform, Rgb(0xC0A070));
    t[64] = Def("spr_corner", 48, 48, 1, Look::Panel, Rgb(0xFFFFFF), false);
    t[65] = Def("spr_menu_strip", 20, 64, 1, Look::Strip, Rgb(0x202838), false);
    t[66] = Def("spr_menu_shade", 32, 32, 1, Look::Dot, Rgb(0x000000, 128));
    t[67] = Def("spr_hue_parts", 64, 64, 7, Look::Ring, Rgb(0xFFFFFF));
    t[68] = Def("spr_slider_parts", 100, 8, 6, Look::Slider, Rgb(0xFFFFFF));
    t[69] = Def("spr_explosion", 32, 32, 8, Look::Explosion, Rgb(0xFFA030));
    t[70] = Def("spr_sight_dot", 4, 4, 3, Look::Dot, Rgb(0xFF4040));
    t[71] = Def("spr_notice_1", 64, 64, 1, Look::Picture, Rgb(0x406080));
    t[72] = Def("spr_notice_2", 64, 64, 1, Look::Picture, Rgb(0x608040));
    t[73] = Def("spr_notice_3", 64, 64, 1, Look::Picture, Rgb(0x804060));
    t[74] = Def("spr_back_button", 32, 32, 3, Look::Button, Rgb(0xFFFFFF));
    t[75] = Def("spr_zoom_slider", 80, 10, 2, Look::Slider, Rgb(0xFFFFFF));
    t[76] = Def("spr_logo", 160, 64, 1, Look::Logo, Rgb(0xFFFFFF));
    t[77] = Def("spr_cursor", 12, 16, 1, Look::Cursor, Rgb(0xFFFFFF), false);
    t[78] = Def("spr_intro_hero", 32, 32, 2, Look::Hero, Rgb(0xFFFFFF));
    t[78].variant = 1;
    t[79] = Def("spr_level_bar", 98, 25, 1, Look::Slider, Rgb(0x40C040), false);
    t[80] = Def("spr_intro_start", 32, 32, 2, Look::Hero, Rgb(0xFFFFFF));
    t[80].variant = 2;
    t[81] = Def("spr_death_mark", 16, 16, 1, Look::Mark, Rgb(0xFF2020));
    t[82] = Def("spr_intro_ground", 64, 16, 1, Look::Block, Rgb(0x404850), false);
    t[83] = Def("spr_intro_phase", 64, 64, 1, Look::Picture, Rgb(0x304050));
    t[84] = Def("spr_countdown", 32, 32, 4, Look::Countdown, Rgb(0xFFFFFF));
    t[85] = Def("spr_slider_tracks", 100, 8, 4, Look::Slider, Rgb(0xFFFFFF));
    t[86] = Def("spr_hint_pointer", 16, 16, 1, Look::Arrow, Rgb(0xFFFFFF));
    t[87] = Def("spr_editor_cursor", 16, 16, 4, Look::EditorCursor, Rgb(0xFFFFFF), false);
    t[88] = Def("spr_panel_buttons", 24, 24, 8, Look::Button, Rgb(0xFFFFFF));
    t[89] = Def("spr_touch_buttons", 32, 32, 4, Look::Button, Rgb(0xFFFFFF, 200));
    t[90] = Def("spr_mode_cards", 96, 64, 2, Look::Panel, Rgb(0x30405C));
    t[91] = Def("spr_toolbar_buttons", 32, 32, 8, Look::Button, Rgb(0xFFFFFF));
    t[92] = Def("spr_selector_tab", 20, 40, 3, Look::Panel, Rgb(0xFFFFFF));
    t[93] = Def("spr_arrow", 16, 16, 1, Look::Arrow, Rgb(0xFFFFFF));
    t[94] = Def("spr_check", 16, 16, 2, Look::Switch, Rgb(0xFFFFFF));
    t[95] = Def("spr_lock", 16, 16, 1, Look::Mark, Rgb(0xFFFFFF));
    t[96] = Def("spr_toggle", 24, 16, 2, Look::Switch, Rgb(0xFFFFFF));
    t[97] = Def("spr_star", 16, 16, 2, Look::Mark, Rgb(0xFFE040));
    t[98] = Def("spr_pause_button", 32, 32, 1, Look::Button, Rgb(0xFFFFFF));
    t[99] = Def("spr_menu_button", 120, 24, 1, Look::Panel, Rgb(0x3C4C6C));
    t[100] = Def("spr_colour_tabs", 40, 20, 8, Look::Panel, Rgb(0xFFFFFF));
    t[101] = Def("spr_link_buttons", 24, 24, 5, Look::Button, Rgb(0xFFFFFF));
    t[102] = Def("spr_letter", 16, 16, 1, Look::Letter, Rgb(0xF0E0A0));
    t[103] = Def("spr_letter_symbols", 16, 16, 18, Look::Symbols, Rgb(0x303030));
    t[104] = Def("spr_download", 24, 24, 1, Look::Arrow, Rgb(0x60C0FF));
    t[105] = Def("spr_upload", 24, 24, 1, Look::Arrow, Rgb(0x60FFC0));
    t[106] = Def("spr_trash", 24, 24, 1, Look::Button, Rgb(0xFF6060));
    t[107] = Def("spr_play", 24, 24, 1, Look::Arrow, Rgb(0x60FF60));
    t[108] = Def("spr_grid_tile", 16, 16, 1, Look::Grid, Rgb(0xFFFFFF, 64), false);
    // The main menu's column: a bar whose left end rests 25 pixels outside the
    // GUI and whose height is the buttons' hit height, held at its left middle.
    t[109] = Def("spr_column_buttons", 200, 34, 3, Look::Button, Rgb(0xFFFFFF), false);
    t[109].yOrigin = 17;
    t[110] = Def("spr_corner_buttons", 129, 50, 3, Look::Panel, Rgb(0xFFFFFF), false);
    t[111] = Def("spr_credits_heart", 32, 32, 1, Look::Mark, Rgb(0xFF5070));
    HazardSprites(t);
    FrontendScreenSprites(t);
    BrowserSprites(t);
    EditorInterfaceSprites(t);
    GridSettingsSprites(t);
    return t;
}

// ---------------------------------------------------------------- looks

uint32_t Shade(uint32_t colour, double f)
{
    auto c = [&](int shift) {
        return uint32_t(std::clamp(double((colour >> shift) & 0xFF) * f, 0.0, 255.0)) << shift;
    };
    return (colour & 0xFF000000) | c(16) | c(8) | c(0);
}

void DrawHero(Canvas& c, const SpriteDef& d, int frame)
{
    const uint32_t ink = Rgb(0xFFFFFF);
    const int kind = d.variant % 4, skin = d.variant / 4;
    const double s = d.width / 16.0;
    // Head, body, then the legs: apart while running, tucked while jumping,
    // spread while falling.
    c.FillCircle(8 * s, 4 * s, (2.5 + 0.3 * skin) * s, ink);
    c.FillRect(int(6 * s), int(6 * s), int(10 * s) - 1, int(11 * s) - 1, ink);
    const double swing = kind == 1 ? std::sin(frame * kPi / 2) * 3 : kind == 3 ? 2 + frame % 2 : kind == 2 ? 1 : 0;
    c.Line(7 * s, 11 * s, (7 - swing) * s, 15 * s, 1.6 * s, ink);
    c.Line(9 * s, 11 * s, (9 + swing) * s, 15 * s, 1.6 * s, ink);
    const double arm = kind == 2 ? -2 - frame : kind == 3 ? -3 + frame % 2 : 1;
    c.Line(6 * s, 7 * s, 3 * s, (9 + arm) * s, 1.2 * s, ink);
    c.Line(10 * s, 7 * s, 13 * s, (9 + arm) * s, 1.2 * s, ink);
    if (skin == 1) c.FillRect(int(5 * s), int(1 * s), int(11 * s), int(2 * s), ink);  // cap
    if (skin == 2) c.Line(4 * s, 6 * s, 12 * s, 6 * s, 1.0 * s, Rgb(0xC0C0C0));      // scarf
    if (skin == 3) c.FillTriangle(5 * s, 2 * s, 8 * s, -1 * s, 11 * s, 2 * s, ink);   // crest
}

void DrawBlock(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillRect(0, 0, d.width - 1, d.height - 1, Shade(d.colour, 0.7));
    c.FillRect(1, 1, d.width - 2, d.height - 2, d.colour);
    c.FillRect(1, 1, d.width - 2, 1, Shade(d.colour, 1.3));
    // A few lighter stones that differ from frame to frame.
    uint32_t seed = uint32_t(frame) * 2654435761u + 12345u;
    for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int x = 2 + int((seed >> 8) % uint32_t(std::max(1, d.width - 6)));
        const int y = 3 + int((seed >> 16) % uint32_t(std::max(1, d.height - 7)));
        c.FillRect(x, y, x + 1, y + 1, Shade(d.colour, 1.2));
    }
}

void DrawSaw(Canvas& c, const SpriteDef& d, int frame)
{
    const double cx = d.width / 2.0, cy = d.height / 2.0, r = d.width / 2.0 - 1;
    c.FillCircle(cx, cy, r - 2, d.colour);
    for (int k = 0; k < 8; ++k) {
        const double a = (k + frame * 0.5) * kPi / 4;
        c.FillTriangle(cx + std::cos(a - 0.25) * (r - 2), cy + std::sin(a - 0.25) * (r - 2),
                       cx + std::cos(a + 0.25) * (r - 2), cy + std::sin(a + 0.25) * (r - 2), cx + std::cos(a) * r,
                       cy + std::sin(a) * r, d.colour);
    }
    c.FillCircle(cx, cy, 2, Shade(d.colour, 0.5));
}

void DrawButton(Canvas& c, const SpriteDef& d, int frame)
{
    const uint32_t edge = d.colour, fill = Rgb(0x283040, 220);
    c.FillRect(1, 1, d.width - 2, d.height - 2, fill);
    c.FrameRect(0, 0, d.width - 1, d.height - 1, edge);
    // The frame's own mark: a row of dots counting the frame, so every frame
    // of a button strip looks different.
    const int n = frame + 1;
    for (int k = 0; k < n; ++k) {
        const double x = d.width / 2.0 + (k - (n - 1) / 2.0) * 4.0;
        c.FillCircle(x, d.height / 2.0, 1.5, edge);
    }
}

// The mark of a browser button, white on the button's dark disc.
void DrawBrowserMark(Canvas& c, int frame, uint32_t ink)
{
    switch (frame) {
    case 1:  // edit: a pencil
        c.Line(22, 42, 40, 24, 6, ink);
        c.FillTriangle(17, 47, 19, 39, 25, 45, ink);
        break;
    case 2: c.FillTriangle(25, 20, 25, 44, 45, 32, ink); break;  // play
    case 3:                                                         // delete: a bin
        c.FillRect(21, 20, 42, 23, ink);
        c.FillRect(28, 17, 35, 19, ink);
        c.FrameRect(23, 25, 40, 45, ink);
        for (int x = 27; x <= 36; x += 4) c.FillRect(x, 28, x + 1, 42, ink);
        break;
    case 4:  // support: a heart
        c.FillCircle(26, 27, 6, ink);
        c.FillCircle(38, 27, 6, ink);
        c.FillTriangle(20.5, 29, 43.5, 29, 32, 44, ink);
        break;
    case 5: c.FillTriangle(24, 18, 24, 46, 44, 32, ink); break;  // page arrow, pointing right
    case 6:                                                      // menu: three bars
        for (int y = 22; y <= 40; y += 9) c.FillRect(20, y, 43, y + 3, ink);
        break;
    case 7:  // refresh: an open ring with its arrowhead
        c.Ring(32, 32, 12, 3.5, ink);
        c.FillRect(32, 17, 47, 31, Rgb(0x283040));
        c.FillTriangle(30, 14, 30, 26, 40, 20, ink);
        break;
    case 11:  // new level: a plus
        c.FillRect(29, 18, 34, 45, ink);
        c.FillRect(18, 29, 45, 34, ink);
        break;
    default:  // unused frames: a dot per frame number
        for (int k = 0; k <= frame % 4; ++k) c.FillCircle(20 + 8 * k, 32, 2.5, ink);
        break;
    }
}

void DrawBrowserButton(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillCircle(32, 32, 29, Rgb(0x283040));
    c.Ring(32, 32, 29, 2.5, d.colour);
    DrawBrowserMark(c, frame, d.colour);
}

// Cards 0 to 2 show their mode's picture; card 3 is the lock.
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
    } else {  // editor: a grid of blocks
        for (int k = 0; k < 4; ++k) c.FillRect(30 + 21 * k, 150 - 20 * k, 48 + 21 * k, 168, Rgb(0xFFFFFF));
    }
}

void DrawArrow(Canvas& c, const SpriteDef& d)
{
    c.FillTriangle(2, d.height / 2.0, d.width - 3, 2, d.width - 3, d.height - 3, d.colour);
}

void DrawSymbols(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillRect(0, 0, d.width - 1, d.height - 1, 0);
    // Each frame a different 3 x 3 pattern of the bits of frame + 1.
    const int bits = (frame + 1) * 37 % 511 + 1;
    for (int k = 0; k < 9; ++k)
        if (bits & (1 << k)) {
            const int x = 2 + (k % 3) * 4, y = 2 + (k / 3) * 4;
            c.FillRect(x, y, x + 3, y + 3, d.colour);
        }
}

void DrawCursor(Canvas& c, const SpriteDef& d, int frame)
{
    // The tip is the hot spot, at the origin (0, 0).
    const uint32_t outline = Rgb(0x000000);
    if (frame == 0) {
        c.FillTriangle(0, 0, 0, d.height - 3, d.width * 0.75, d.height * 0.7, outline);
        c.FillTriangle(1, 2, 1, d.height - 5, d.width * 0.75 - 2, d.height * 0.7 - 1, d.colour);
    } else if (frame == 1) {  // move
        c.Line(0, 0, 10, 10, 3, outline);
        c.Line(0, 0, 10, 10, 1.5, d.colour);
        c.FillRect(0, 0, 4, 1, d.colour);
        c.FillRect(0, 0, 1, 4, d.colour);
    } else if (frame == 2) {  // place
        c.FillRect(0, 0, 2, 8, outline);
        c.FillRect(0, 0, 8, 2, outline);
        c.FillRect(0, 0, 1, 7, d.colour);
        c.FillRect(0, 0, 7, 1, d.colour);
    } else {  // erase
        c.Line(1, 1, 10, 10, 2, Rgb(0xFF4040));
        c.Line(10, 1, 1, 10, 2, Rgb(0xFF4040));
    }
}

void DrawLogo(Canvas& c, const SpriteDef& d)
{
    // Blocky initials over an underline: the game's own mark.
    const int h = d.height - 16;
    int x = 8;
    auto bar = [&](int x1, int y1, int x2, int y2) { c.FillRect(x1, y1, x2, y2, d.colour); };
    bar(x, 4, x + 5, 4 + h);
    bar(x, h - 1, x + 22, 4 + h);
    x += 30;
    for (int k = 0; k < 5; ++k) {  // a stair of blocks
        const int top = 4 + h - (k + 1) * h / 5;
        bar(x + k * 22, top, x + k * 22 + 18, 4 + h);
    }
    c.FillRect(4, d.height - 6, d.width - 5, d.height - 4, Rgb(0x40A0FF));
}

void DrawPicture(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillRect(0, 0, d.width - 1, d.height - 1, Shade(d.colour, 0.6 + 0.1 * frame));
    c.FrameRect(0, 0, d.width - 1, d.height - 1, d.colour);
    c.Line(2, d.height - 3.0, d.width - 3.0, 2, 1.5, Shade(d.colour, 1.4));
}

void DrawFrame(Canvas& c, const SpriteDef& d, int frame)
{
    if (d.custom) return d.custom(c, d.width, d.height, frame);
    const double cx = d.width / 2.0, cy = d.height / 2.0;
    switch (d.look) {
    case Look::Dot: c.FillRect(0, 0, d.width - 1, d.height - 1, frame ? Shade(d.colour, 1 - 0.2 * frame) : d.colour); break;
    case Look::Hero: DrawHero(c, d, frame); break;
    case Look::Block: DrawBlock(c, d, frame); break;
    case Look::Spring:
        c.FillRect(1, 12, 14, 15, Shade(d.colour, 0.7));
        c.Line(3, 12, 13, frame ? 4 : 8, 1.5, d.colour);
        c.FillRect(1, frame ? 2 : 6, 14, frame ? 4 : 8, d.colour);
        break;
    case Look::Gravity:
        c.FillCircle(cx, cy, 7, Shade(d.colour, 0.6));
        c.FillTriangle(cx, frame ? 13 : 3, cx - 4, frame ? 7 : 9, cx + 4, frame ? 7 : 9, d.colour);
        break;
    case Look::Door:
        c.FillRect(2, 0, 13, 15, Shade(d.colour, 0.5));
        c.FillRect(4, 2, 11, 15, d.colour);
        c.FillRect(9, 8, 10, 9, Rgb(0xFFFFFF));
        break;
    case Look::Switch:
        c.FrameRect(1, 1, d.width - 2, d.height - 2, d.colour);
        c.FillCircle(frame ? d.width - 6.0 : 6.0, cy, 3, frame ? Rgb(0x40E040) : d.colour);
        break;
    case Look::Platform:
        c.FillRect(0, 4, d.width - 1, 11, d.colour);
        c.FillRect(0, 4, d.width - 1, 5, Shade(d.colour, 1.3));
        break;
    case Look::Saw: DrawSaw(c, d, frame); break;
    case Look::SawBase:
        c.FillRect(0, 10, 15, 15, d.colour);
        c.FillRect(6, 2, 9, 10, Shade(d.colour, 0.8));
        break;
    case Look::Spike:
        for (int k = 0; k < 2; ++k) c.FillTriangle(k * 8, 15.5, k * 8 + 4, 2, k * 8 + 8, 15.5, d.colour);
        break;
    case Look::Killzone:
        c.FillRect(0, 0, 15, 15, d.colour);
        c.Line(3, 3, 12, 12, 1.5, Rgb(0xFFFFFF));
        c.Line(12, 3, 3, 12, 1.5, Rgb(0xFFFFFF));
        break;
    case Look::Cannon:
        c.FillCircle(7, 9, 5, d.colour);
        c.FillRect(7, 6, 15, 11, Shade(d.colour, 1.3));
        break;
    case Look::Rocket:
        c.FillRect(2, 2, d.width - 5, d.height - 3, d.colour);
        c.FillTriangle(d.width - 5.0, 1, d.width - 1.0, cy, d.width - 5.0, d.height - 1.0, Rgb(0xE04040));
        c.FillRect(0, 3, 1, d.height - 4, frame ? Rgb(0xFFC040) : Rgb(0xFF6020));
        break;
    case Look::Laser: c.FillRect(0, 1, d.width - 1, d.height - 2, d.colour); break;
    case Look::Gun:
        c.FillRect(1, d.height / 4, d.width * 2 / 3, d.height * 3 / 4, d.colour);
        c.FillRect(d.width / 2, d.height / 2 - 1, d.width - 1, d.height / 2 + 1, Shade(d.colour, 1.4));
        break;
    case Look::Bullet: c.FillCircle(cx, cy, d.width / 2.0, d.colour); break;
    case Look::Bomb:
        c.FillCircle(cx, 9, 6, d.colour);
        c.Line(cx, 3, cx + 3, 0, 1, Rgb(0xC0A060));
        if (frame) c.FillCircle(cx + 3, 1, 1.5, Rgb(0xFFD040));
        break;
    case Look::Letter:
        c.FillRect(1, 3, 14, 12, d.colour);
        c.Line(1, 3, 7.5, 8, 1, Shade(d.colour, 0.6));
        c.Line(14, 3, 7.5, 8, 1, Shade(d.colour, 0.6));
        break;
    case Look::Symbols: DrawSymbols(c, d, frame); break;
    case Look::Button: DrawButton(c, d, frame); break;
    case Look::Arrow: DrawArrow(c, d); break;
    case Look::Panel:
        c.FillRect(0, 0, d.width - 1, d.height - 1, (frame % 2) ? Shade(d.colour, 0.9) : Shade(d.colour, 0.6));
        c.FrameRect(0, 0, d.width - 1, d.height - 1, d.colour);
        for (int k = 0; k < frame / 2; ++k) c.FillRect(3 + 4 * k, 3, 4 + 4 * k, 4, Rgb(0xFFFFFF));
        break;
    case Look::Strip:
        for (int x = 0; x < d.width; ++x) c.FillRect(x, 0, x, d.height - 1, Shade(d.colour, 0.6 + 0.04 * x));
        break;
    case Look::Logo: DrawLogo(c, d); break;
    case Look::Cursor:
    case Look::EditorCursor: DrawCursor(c, d, frame); break;
    case Look::Explosion:
        c.Ring(cx, cy, 3 + frame * 1.7, 3, Shade(d.colour, 1.0 - frame * 0.08));
        break;
    case Look::Countdown:
        c.Ring(cx, cy, 14, 2, d.colour);
        for (int k = 0; k < 3 - frame; ++k) c.FillRect(9 + 5 * k, 11, 11 + 5 * k, 20, d.colour);
        if (frame == 3) c.FillCircle(cx, cy, 6, Rgb(0x40E040));
        break;
    case Look::Ring:
        if (frame == 0) c.Ring(cx, cy, 30, 6, d.colour);
        else if (frame == 1) c.FillRect(7, 7, 56, 56, d.colour);
        else c.FillCircle(cx, cy, 3 + frame, d.colour);
        break;
    case Look::Slider:
        if (frame % 2 == 0) c.FillRect(0, d.height / 2 - 1, d.width - 1, d.height / 2 + 1, Shade(d.colour, 0.5 + 0.1 * frame));
        else c.FillRect(int(cx) - 2, 0, int(cx) + 2, d.height - 1, d.colour);
        break;
    case Look::Grid:
        c.FrameRect(0, 0, d.width - 1, d.height - 1, d.colour);
        break;
    case Look::Mark:
        c.Ring(cx, cy, d.width / 2.0 - 1, 2, d.colour);
        c.FillCircle(cx, cy, 2, d.colour);
        break;
    case Look::Picture: DrawPicture(c, d, frame); break;
    case Look::BrowserButton: DrawBrowserButton(c, d, frame); break;
    case Look::ModeCard: DrawModeCard(c, d, frame); break;
    }
}

// ---------------------------------------------------------------- packing

struct Placed {
    int x, y, w, h;
};

// Shelf packing in the table's order: rows of frames, a new row when one is full.
bool Pack(const std::vector<SpriteDef>& table, std::vector<Placed>& out, std::string& why)
{
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (const SpriteDef& d : table)
        for (int f = 0; f < d.frames; ++f) {
            if (x + d.width + kPadding > kPageSize) {
                x = kPadding;
                y += rowHeight + kPadding;
                rowHeight = 0;
            }
            if (y + d.height + kPadding > kPageSize) {
                why = "the frames of " + d.name + " do not fit the texture page";
                return false;
            }
            out.push_back({x, y, d.width, d.height});
            x += d.width + kPadding;
            rowHeight = std::max(rowHeight, d.height);
        }
    return true;
}

}  // namespace

bool Sprites_Generate(const std::string& pagePath, const std::string& pageName, std::string& json, std::string& why)
{
    const std::vector<SpriteDef> table = Table();
    std::vector<Placed> placed;
    if (!Pack(table, placed, why)) return false;
    Canvas page(kPageSize, kPageSize);
    std::string items, sprites;
    size_t item = 0;
    char buf[512];
    for (const SpriteDef& d : table) {
        std::string frames;
        for (int f = 0; f < d.frames; ++f, ++item) {
            Canvas frame(d.width, d.height);
            DrawFrame(frame, d, f);
            const Placed& p = placed[item];
            page.Blit(frame, p.x, p.y);
            std::snprintf(buf, sizeof buf,
                          "%s\n  {\"source\": [%d, %d, %d, %d], \"target\": [0, 0, %d, %d], \"bounding\": [%d, %d], "
                          "\"page\": 0}",
                          item ? "," : "", p.x, p.y, p.w, p.h, p.w, p.h, p.w, p.h);
            items += buf;
            frames += (f ? ", " : "") + std::to_string(item);
        }
        // Versioned records carry the speed: the game's image speeds count
        // frames per step, so each sprite moves one frame per game frame.
        std::snprintf(buf, sizeof buf,
                      "%s\n  {\"name\": \"%s\", \"width\": %d, \"height\": %d, \"bbox\": [0, %d, %d, 0], "
                      "\"bbox_mode\": 1, \"origin\": [%d, %d], \"versioned\": true, \"playback_speed\": 1, "
                      "\"playback_speed_type\": 1, \"frames\": [",
                      sprites.empty() ? "" : ",", d.name.c_str(), d.width, d.height, d.width - 1, d.height - 1,
                      d.xOrigin, d.yOrigin);
        sprites += buf + frames + "]}";
    }
    if (!WritePng(page, pagePath)) {
        why = "cannot write " + pagePath;
        return false;
    }
    json += "\"texture_pages\": [{\"png\": \"" + pageName + "\"}],\n";
    json += "\"texture_items\": [" + items + "\n],\n";
    json += "\"sprites\": [" + sprites + "\n]";
    return true;
}

}  // namespace gen
