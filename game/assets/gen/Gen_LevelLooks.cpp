// The level objects and their effects. Level objects are 16 x 16 (the
// platforms longer) and held at their centre; the engine tests collisions
// against the whole frame, so each is drawn to fill it where it is solid.
// Hero skins are white, for the game tints them with the player's colour.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Gen_SpriteTable.h"
#include "Gen_Text.h"

namespace gen {
namespace {

// ---------------------------------------------------------------- small pieces

void DrawDot(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(0, 0, d.width - 1, d.height - 1, d.colour);
}

// Walking dust: a soft puff in the middle of a frame as tall as the hero,
// for the hero's walking code finds its feet half that height below it.
void DrawDust(Canvas& c, const SpriteDef& d, int)
{
    c.FillCircle(d.width / 2.0, d.height / 2.0, 2.6, Fade(d.colour, 0.55));
    c.FillCircle(d.width / 2.0, d.height / 2.0, 1.6, d.colour);
}

// ---------------------------------------------------------------- the hero

void DrawHero(Canvas& c, const SpriteDef& d, int frame)
{
    const uint32_t ink = Rgb(0xFFFFFF), shade = Rgb(0xC8C8C8);
    const int kind = d.variant % 4, skin = d.variant / 4;
    const double s = d.width / 16.0;
    // Legs apart while running (a stride, a passing step with the foot up,
    // the other stride, the other passing step), tucked while jumping,
    // spread and kicking while falling.
    const double run[4] = {3, 0.8, -3, -0.8}, fall[4] = {2, 3, 2.5, 3.5};
    const double swing = kind == 1 ? run[frame % 4] : kind == 3 ? fall[frame % 4] : kind == 2 ? 1 : 0;
    const double lift = kind == 1 && frame % 2 ? 1.5 : 0;
    c.Line(7 * s, 10.5 * s, (7 - swing) * s, (14.8 - lift) * s, 1.8 * s, shade);
    c.Line(9 * s, 10.5 * s, (9 + swing) * s, 14.8 * s, 1.8 * s, ink);
    const double arm = kind == 1 ? -run[frame % 4] * 0.5 : kind == 2 ? -2 - frame : kind == 3 ? -3 + frame % 2 : 1;
    c.Line(6 * s, 7 * s, 3.2 * s, (9 + arm) * s, 1.4 * s, shade);
    c.FillRoundRect(5.5 * s, 5.5 * s, 10.5 * s, 11.5 * s, 1.5 * s, ink);
    c.Line(10 * s, 7 * s, 12.8 * s, (9 + arm) * s, 1.4 * s, ink);
    c.FillCircle(8 * s, 3.6 * s, (2.7 + 0.2 * skin) * s, ink);
    c.FillCircle(9.2 * s, 3.3 * s, 0.7 * s, Rgb(0x303030));  // an eye: the hero faces right
    if (skin == 1) c.FillRoundRect(4.8 * s, 0.6 * s, 11.4 * s, 2.2 * s, 0.8 * s, ink);   // cap
    if (skin == 2) c.Line(5 * s, 6.2 * s, 11 * s, 6.2 * s, 1.2 * s, shade);              // scarf
    if (skin == 3) c.FillTriangle(5.5 * s, 1.6 * s, 8 * s, -1 * s, 10.5 * s, 1.6 * s, ink);  // crest
}

// ---------------------------------------------------------------- blocks

// A bevelled stone block; each frame scatters its lighter stones otherwise.
void DrawBlock(Canvas& c, const SpriteDef& d, int frame)
{
    const int w = d.width, h = d.height;
    c.FillRect(0, 0, w - 1, h - 1, Shade(d.colour, 0.6));
    c.FillRect(1, 1, w - 2, h - 2, d.colour);
    c.FillRect(1, 1, w - 2, 1, Shade(d.colour, 1.35));
    c.FillRect(1, 1, 1, h - 2, Shade(d.colour, 1.15));
    c.FillRect(2, h - 2, w - 2, h - 2, Shade(d.colour, 0.8));
    uint32_t seed = uint32_t(frame) * 2654435761u + 12345u;
    for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int x = 3 + int((seed >> 8) % uint32_t(std::max(1, w - 7)));
        const int y = 3 + int((seed >> 16) % uint32_t(std::max(1, h - 7)));
        c.FillRect(x, y, x + 1, y, Shade(d.colour, 1.25));
        c.FillRect(x, y + 1, x + 1, y + 1, Shade(d.colour, 0.85));
    }
}

// The breakable block: frame 0 whole with its cracks, then the crumbling
// the game plays when something hits it, piece by piece.
void DrawBreakable(Canvas& c, const SpriteDef& d, int frame)
{
    const double t = frame / 8.0;
    if (frame < 8) DrawBlock(c, d, 0);
    const uint32_t crack = Shade(d.colour, 0.45);
    c.Line(3, 2, 7, 7, 1, crack);
    c.Line(7, 7, 5, 13, 1, crack);
    c.Line(7, 7, 13, 9, 1, crack);
    if (frame == 0) return;
    // Pieces fall out from the middle outward; what is left drifts down.
    for (int k = 0; k < 16; ++k) {
        const int px = (k % 4) * 4, py = (k / 4) * 4;
        const double order = ((k * 7) % 16) / 16.0;
        if (order < t) c.EraseRect(px, py, px + 4, py + 4);
    }
    for (int k = 0; k < 3 + frame / 2; ++k) {
        const double x = 2 + (k * 5 + frame * 3) % 12, y = 4 + t * 10 + (k % 3) * 2;
        c.FillRect(int(x), int(y), int(x) + 1, int(y) + 1, Shade(d.colour, 0.9));
    }
}

// ---------------------------------------------------------------- movers

// The springboard: a plate on a coil; frame 0 at rest, then the plate
// thrown up frame by frame as the game plays it once per launch.
void DrawSpring(Canvas& c, const SpriteDef& d, int frame)
{
    const double top = 9 - frame * 2.5;
    c.FillRoundRect(1, 13, 15, 16, 1, Shade(d.colour, 0.55));
    for (int k = 0; k < 3; ++k) {
        const double y1 = 13 - (13 - top - 2) * k / 3.0, y2 = 13 - (13 - top - 2) * (k + 1) / 3.0;
        c.Line(4, y1, 12, (y1 + y2) / 2, 1.3, Rgb(0xC8CCD4));
        c.Line(12, (y1 + y2) / 2, 4, y2, 1.3, Rgb(0xA0A4AC));
    }
    c.FillRoundRect(0, top, 16, top + 3, 1.2, d.colour);
    c.FillRect(1, int(top), 14, int(top), Shade(d.colour, 1.4));
}

// The gravity power-up: frame 0 the orb, frame 1 the ready symbol the game
// turns over it (two arrows, up and down).
void DrawGravity(Canvas& c, const SpriteDef& d, int frame)
{
    const double cx = 8, cy = 8;
    if (frame == 0) {
        c.FillCircle(cx, cy, 7.5, Shade(d.colour, 0.45));
        c.FillCircle(cx, cy, 6, Shade(d.colour, 0.75));
        c.Ring(cx, cy, 7.5, 1.2, d.colour);
        c.FillCircle(cx - 2, cy - 2.5, 1.6, Rgb(0xFFFFFF, 150));
        return;
    }
    const uint32_t ink = Rgb(0xFFFFFF);
    c.Line(cx, 3.5, cx, 12.5, 1.6, ink);
    c.FillTriangle(cx - 3.2, 5, cx + 3.2, 5, cx, 1, ink);
    c.FillTriangle(cx - 3.2, 11, cx + 3.2, 11, cx, 15, ink);
}

// The exit door: frame 0 shut; then the opening the game plays once the
// level's switches are all on, the leaf swinging in on a lit way out.
void DrawDoor(Canvas& c, const SpriteDef& d, int frame)
{
    const double open = frame / double(d.frames - 1);
    c.FillRoundRect(1, 0, 15, 16, 2, Shade(d.colour, 0.45));               // frame
    c.GradientRoundRect(3, 2, 13, 16, 1, Mix(Rgb(0x103028), Rgb(0xF8FFE0), open),
                        Mix(Rgb(0x081810), Rgb(0xC0FFD0), open));          // the way out, lighting up
    const int leaf = int(std::ceil(10 * (1 - open))) + 1;                    // the leaf's width as it turns
    c.FillRect(3, 2, 2 + leaf, 15, d.colour);
    c.FillRect(3, 2, 2 + leaf, 2, Shade(d.colour, 1.3));
    if (leaf > 4) {
        c.FillRect(5, 4, leaf, 7, Shade(d.colour, 0.8));                      // panels
        c.FillRect(5, 9, leaf, 13, Shade(d.colour, 0.8));
        c.FillRect(leaf, 8, leaf + 1, 9, Rgb(0xFFF0A0));                      // handle
    }
    if (frame == d.frames - 1) c.FillCircle(9, 6, 1.5, Rgb(0xFFFFFF, 200));
}

// The switch: a lever that swings from off (left, red lamp) to on (right,
// green lamp) over the frames the game plays when the hero touches it.
void DrawSwitch(Canvas& c, const SpriteDef& d, int frame)
{
    const double on = frame / double(d.frames - 1), angle = (135 - 90 * on) * kPi / 180;
    c.FillRoundRect(2, 10, 14, 16, 1.5, Rgb(0x505860));
    c.FillRect(3, 10, 12, 10, Rgb(0x808890));
    c.Line(8, 12, 8 + std::cos(angle) * 8, 12 - std::sin(angle) * 8, 1.8, Rgb(0xC8CCD4));
    c.FillCircle(8 + std::cos(angle) * 8, 12 - std::sin(angle) * 8, 2, d.colour);
    c.FillCircle(8, 13.5, 1.4, Mix(Rgb(0xFF3030), Rgb(0x40FF60), on));
}

// A platform: its plank on top, where the hero stands, and a truss under
// it down to the foot of its frame, which the game also counts as solid.
void DrawPlatform(Canvas& c, const SpriteDef& d, int)
{
    const int w = d.width;
    const uint32_t steel = Shade(d.colour, 0.6);
    for (int x = 0; x + 6 <= w; x += 6) {
        c.Line(x + 0.5, 5.5, x + 5.5, 13.5, 1.2, steel);
        c.Line(x + 5.5, 5.5, x + 0.5, 13.5, 1.2, steel);
    }
    c.FillRect(0, 13, w - 1, 15, steel);
    c.FillRect(0, 0, w - 1, 5, d.colour);
    c.FillRect(0, 0, w - 1, 0, Shade(d.colour, 1.4));
    c.FillRect(0, 5, w - 1, 5, Shade(d.colour, 0.7));
    for (int x = 3; x < w - 2; x += 8) c.FillRect(x, 2, x, 3, Shade(d.colour, 0.8));
}

// ---------------------------------------------------------------- saws

// A circular saw blade of radius r about (cx, cy): teeth raked the way the
// game turns it (clockwise), a steel disc, a hub.
void Blade(Canvas& c, double cx, double cy, double r, double turn, uint32_t steel)
{
    const int teeth = r > 6 ? 10 : 8;
    std::vector<Point> outline;
    for (int k = 0; k < teeth; ++k) {
        const double a = turn + k * 2 * kPi / teeth, b = a + 2 * kPi / teeth;
        outline.push_back({cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72});
        outline.push_back({cx + std::cos(a + 0.12) * r, cy + std::sin(a + 0.12) * r});
        outline.push_back({cx + std::cos(b - 0.05) * r * 0.78, cy + std::sin(b - 0.05) * r * 0.78});
    }
    c.FillPolygon(outline, steel);
    c.Ring(cx, cy, r * 0.7, 1, Shade(steel, 0.7));
    c.FillCircle(cx, cy, r * 0.28, Shade(steel, 0.45));
    c.FillCircle(cx - r * 0.3, cy - r * 0.3, r * 0.12, Rgb(0xFFFFFF, 180));
}

void DrawSaw(Canvas& c, const SpriteDef& d, int frame)
{
    Blade(c, d.width / 2.0, d.height / 2.0, d.width / 2.0, frame * kPi / 10, d.colour);
}

// The still saw's mount: a pedestal whose arm reaches up to where the base
// puts its blade, 15 pixels above its origin.
void DrawSawBase(Canvas& c, const SpriteDef& d, int)
{
    c.FillPolygon({{1, 16}, {15, 16}, {11, 9}, {5, 9}}, d.colour);
    c.FillRect(6, 9, 9, 9, Shade(d.colour, 1.3));
    c.FillRect(7, 0, 8, 9, Shade(d.colour, 0.8));
    c.FillCircle(8, 12.5, 1.5, Shade(d.colour, 0.5));
}

// The walking saw's base: a cart on two wheels whose housing covers the
// lower half of its blade; frame 1 turns the wheels a little.
void DrawWalkerBase(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillRoundRect(1, 5, 15, 12, 2, d.colour);
    c.FillRect(2, 5, 13, 5, Shade(d.colour, 1.35));
    c.FillRect(3, 8, 12, 8, Shade(d.colour, 0.7));
    for (double x : {4.5, 11.5}) {
        c.FillCircle(x, 13, 2.7, Rgb(0x282830));
        const double a = frame * kPi / 4;
        c.Line(x - std::cos(a) * 2, 13 - std::sin(a) * 2, x + std::cos(a) * 2, 13 + std::sin(a) * 2, 0.8,
               Rgb(0x9098A0));
    }
}

// ---------------------------------------------------------------- hazards

void DrawSpike(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(0, 14, 15, 15, Shade(d.colour, 0.5));
    // Three teeth, each lit on the left with a dark edge down its right side.
    for (int k = 0; k < 3; ++k) {
        const double x = k * 16 / 3.0;
        c.FillTriangle(x, 14.5, x + 8 / 3.0, 0.5, x + 16 / 3.0, 14.5, d.colour);
        c.FillTriangle(x + 8 / 3.0, 0.5, x + 16 / 3.0, 14.5, x + 16 / 3.0 - 1, 14.5, Shade(d.colour, 0.6));
        c.Line(x + 1.2, 13.5, x + 8 / 3.0, 2, 0.6, Shade(d.colour, 1.4));
    }
}

void DrawKillzone(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(0, 0, 15, 15, d.colour);
    for (int k = -16; k < 16; k += 6) c.Line(k, 16, k + 16, 0, 2, Rgb(0x000000, 70));
    c.FrameRect(0, 0, 15, 15, Rgb(0xFF6060));
}

// A turret with its barrel along the sprite's x axis (the way the game turns
// it toward the hero): cannon and gun differ in barrel and colour.
void Turret(Canvas& c, const SpriteDef& d, double body, double barrelWidth)
{
    const double cy = d.height / 2.0, top = cy - barrelWidth / 2, bottom = cy + barrelWidth / 2;
    c.FillCircle(7, cy, body + 1, Rgb(0x181C24));
    c.FillCircle(7, cy, body, d.colour);
    c.FillRoundRect(6, top - 1, 16, bottom + 1, 1, Rgb(0x181C24));
    c.GradientRoundRect(6, top, 15.5, bottom, barrelWidth / 3, Rgb(0xD0D6E0), Rgb(0x8A92A0));
    c.FillRect(13, int(top), 14, int(std::ceil(bottom)) - 1, Rgb(0x505864));
    c.FillCircle(7, cy, body * 0.45, Shade(d.colour, 0.6));
    c.FillCircle(5.5, cy - 2, 1.2, Rgb(0xFFFFFF, 140));
}

void DrawCannon(Canvas& c, const SpriteDef& d, int) { Turret(c, d, 6, 6); }
void DrawGun(Canvas& c, const SpriteDef& d, int) { Turret(c, d, 4.5, 3); }

// The gun wall: a block set in the wall with a short muzzle along its x
// axis, from which its bullets leave.
void DrawGunWall(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(0, 0, 15, 15, Shade(d.colour, 0.6));
    c.FillRect(1, 1, 14, 14, d.colour);
    c.FillRect(1, 1, 14, 1, Shade(d.colour, 1.3));
    c.FillRoundRect(8, 5, 16, 11, 1, Rgb(0x404048));
    c.FillCircle(14.5, 8, 1.6, Rgb(0x101010));
    c.FillCircle(5, 8, 2.5, Shade(d.colour, 0.5));
}

// The homing rocket, nose along the x axis; its two frames flicker the flame.
void DrawRocket(Canvas& c, const SpriteDef& d, int frame)
{
    const double cy = d.height / 2.0;
    c.FillTriangle(frame ? 0 : 1, cy, 4, cy - 2.5, 4, cy + 2.5, frame ? Rgb(0xFFE060) : Rgb(0xFF8020));
    c.FillPolygon({{3, 1}, {6, 2.5}, {6, 5.5}, {3, 7}}, Rgb(0xC03030));
    c.FillRoundRect(4, 2, 13, 6, 1.5, d.colour);
    c.FillTriangle(12, 2, 16, cy, 12, 6, Rgb(0xE04040));
    c.FillRect(6, 3, 10, 3, Rgb(0xFFFFFF));
}

void DrawBullet(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillCircle(d.width / 2.0, d.height / 2.0, d.width / 2.0, frame ? Shade(d.colour, 0.85) : d.colour);
    c.FillCircle(d.width / 2.0 - 0.6, d.height / 2.0 - 0.6, 0.9, Rgb(0xFFFFFF));
}

// The laser gun, its emitter along the x axis. The frames are its firing
// animation: frame 0 the flash of the shot, the emitter thrown back and hot,
// then cooling and sliding home; the last frame is the ready pose, its lens
// lit red.
void DrawLaserGun(Canvas& c, const SpriteDef& d, int frame)
{
    const int last = d.frames - 1;
    const double cool = frame / double(last), recoil = 3 * (1 - cool), cy = d.height / 2.0;
    c.FillRoundRect(1, 2, 11, 14, 3, Rgb(0x181C24));
    c.GradientRoundRect(2, 3, 10, 13, 2, Shade(d.colour, 1.3), Shade(d.colour, 0.7));
    c.FillRect(3, 7, 9, 8, Rgb(0x181C24));
    c.FillRoundRect(8 - recoil, cy - 3, 15.5 - recoil, cy + 3, 1, Rgb(0x181C24));
    c.FillRect(int(9 - recoil), int(cy - 2), int(14 - recoil), int(cy + 1), Mix(Rgb(0xFF7030), Rgb(0x98A0B0), cool));
    const uint32_t lens = frame == last ? Rgb(0xFF2020) : Mix(Rgb(0xFFE0C0), Rgb(0x501818), cool);
    c.FillRect(int(14 - recoil), int(cy - 2), int(14.9 - recoil), int(cy + 1), lens);
    if (frame == last) c.FillCircle(15, cy, 1.3, Rgb(0xFF8080, 160));
    if (frame == 0) {
        c.FillCircle(14.5, cy, 3, Rgb(0xFFF0C0, 220));
        c.FillCircle(14.5, cy, 1.5, Rgb(0xFFFFFF));
    }
}

// The charge warning over the laser gun: its outline glowing red, shown
// blinking while it charges.
void DrawLaserWarning(Canvas& c, const SpriteDef& d, int)
{
    const double cy = d.height / 2.0;
    c.FillRoundRect(0, 2, 12, 14, 4, Fade(d.colour, 0.55));
    c.FillRoundRect(7, cy - 3.5, 16, cy + 3.5, 2, Fade(d.colour, 0.55));
    c.FillCircle(6, cy, 3, d.colour);
}

// The beam: one pixel long from its origin (the game stretches it over the
// sight line) with a white core in a red glow.
void DrawBeam(Canvas& c, const SpriteDef& d, int)
{
    const int h = d.height;
    for (int y = 0; y < h; ++y) {
        const double edge = std::fabs(y + 0.5 - h / 2.0) / (h / 2.0);
        c.Set(0, y, edge < 0.35 ? Rgb(0xFFFFFF) : Fade(d.colour, 1.2 - edge));
    }
}

void DrawBomb(Canvas& c, const SpriteDef& d, int frame)
{
    c.FillCircle(8, 9.5, 6, d.colour);
    c.FillRect(6, 2, 9, 4, Rgb(0x606068));
    c.FillCircle(6, 7.5, 1.6, Rgb(0xFFFFFF, 120));
    c.Line(8.5, 2.5, 11.5, 0.5, 1, Rgb(0xC0A060));
    c.FillCircle(12, 0.8, frame ? 1.6 : 1, frame ? Rgb(0xFFE040) : Rgb(0xFF8020));
}

// The explosion the bomb and the rocket play: a fireball that swells and
// fades to smoke over its frames.
void DrawExplosion(Canvas& c, const SpriteDef& d, int frame)
{
    const double t = frame / double(d.frames - 1), cx = d.width / 2.0, cy = d.height / 2.0;
    const double r = 4 + t * 11;
    c.FillCircle(cx, cy, r, Mix(Rgb(0xFF8020, 255), Rgb(0x404040, 60), t));
    c.FillCircle(cx, cy, r * 0.7 * (1 - t * 0.6), Mix(Rgb(0xFFD040), Rgb(0x808080, 40), t));
    if (t < 0.5) c.FillCircle(cx, cy, r * 0.35, Rgb(0xFFFFF0));
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3 + t;
        c.FillCircle(cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, 2.5 * (1 - t) + 1,
                     Mix(Rgb(0xFFA030), Rgb(0x505050, 40), t));
    }
}

// The laser's sight dot: a red point that pulses over its six phases.
void DrawSightDot(Canvas& c, const SpriteDef& d, int frame)
{
    const double pulse = 0.5 + 0.5 * std::cos(frame * kPi / 3);
    c.FillCircle(d.width / 2.0, d.height / 2.0, 1.2 + 0.8 * pulse, Fade(d.colour, 0.5 + 0.5 * pulse));
}

void DrawMark(Canvas& c, const SpriteDef& d, int)
{
    const double cx = d.width / 2.0, cy = d.height / 2.0;
    c.Ring(cx, cy, d.width / 2.0 - 1, 2, d.colour);
    c.FillCircle(cx, cy, 2, d.colour);
}

// The hero's death spot on a test path: a red cross.
void DrawDeathMark(Canvas& c, const SpriteDef& d, int)
{
    c.Line(3, 3, 13, 13, 3, Rgb(0x000000, 160));
    c.Line(13, 3, 3, 13, 3, Rgb(0x000000, 160));
    c.Line(3, 3, 13, 13, 2, d.colour);
    c.Line(13, 3, 3, 13, 2, d.colour);
}

// The level-size marker (and the stand-in for an unknown object): the
// corner of a frame with a diagonal grip, in the editor's marker orange.
void DrawSizeMarker(Canvas& c, const SpriteDef& d, int)
{
    c.FillRoundRect(0, 0, 16, 16, 3, Fade(Shade(d.colour, 0.4), 0.8));
    c.FillRect(2, 2, 13, 3, d.colour);
    c.FillRect(2, 2, 3, 13, d.colour);
    c.Line(6, 6, 12.5, 12.5, 1.6, Rgb(0xFFFFFF));
    c.FillTriangle(13.5, 13.5, 13.5, 8.5, 8.5, 13.5, Rgb(0xFFFFFF));
}

// ---------------------------------------------------------------- signs

// The sign tile: a board on a post. The game draws its letter on the board,
// 5.5 pixels above the tile's origin.
void DrawSign(Canvas& c, const SpriteDef& d, int)
{
    c.FillRect(7, 9, 8, 15, Shade(d.colour, 0.45));
    c.FillRoundRect(1, 0, 15, 10, 1.5, Shade(d.colour, 0.5));
    c.FillRoundRect(2, 1, 14, 9, 1, d.colour);
    c.FillRect(2, 1, 13, 1, Shade(d.colour, 1.15));
}

// A letter of the signs, dark on the board: frame k is the (k+1)-th
// letter, A to R, its middle on the origin.
void DrawSignLetter(Canvas& c, const SpriteDef& d, int frame)
{
    const std::string letter(1, char('A' + frame));
    Text_DrawCentred(c, d.xOrigin, d.yOrigin, letter, {Face::SansBold, 9, d.colour});
}

// ---------------------------------------------------------------- the table

void HeroSprites(std::vector<SpriteDef>& t)
{
    const char* parts[] = {"stand", "run", "jump", "fall"};
    const int partFrames[] = {1, 4, 2, 4};
    for (int skin = 0; skin < 4; ++skin)
        for (int p = 0; p < 4; ++p) {
            char name[32];
            std::snprintf(name, sizeof name, "spr_player_%d_%s", skin, parts[p]);
            SpriteDef d = Sprite(name, 16, 16, partFrames[p], DrawHero);
            d.variant = skin * 4 + p;
            t[size_t(5 + skin * 4 + p)] = d;
        }
}

void HazardSprites(std::vector<SpriteDef>& t)
{
    t[21] = Sprite("spr_saw", 16, 16, 2, DrawSaw, Rgb(0xC8CCD4));
    t[22] = Sprite("spr_saw_base", 16, 16, 1, DrawSawBase, Rgb(0x707880));
    t[23] = Sprite("spr_spike", 16, 16, 1, DrawSpike, Rgb(0xE04040));
    t[24] = Sprite("spr_killzone", 16, 16, 1, DrawKillzone, Rgb(0xC02020, 150));
    t[25] = Sprite("spr_cannon", 16, 16, 1, DrawCannon, Rgb(0x505868));
    t[26] = Sprite("spr_rocket", 16, 8, 2, DrawRocket, Rgb(0xE0E0E0));
    t[27] = Sprite("spr_laser_warning", 16, 16, 1, DrawLaserWarning, Rgb(0xFF2020));
    // The laser gun's firing animation ends on its ready pose.
    t[28] = Sprite("spr_laser_gun", 16, 16, 6, DrawLaserGun, Rgb(0x4060C0));
    // The beam is one pixel long from its origin: its horizontal scale is its length.
    t[29] = SpriteAt("spr_laser", 1, 6, 1, 0, 3, DrawBeam, Rgb(0xFF3030));
    t[30] = Sprite("spr_gun", 16, 16, 1, DrawGun, Rgb(0x606870));
    t[31] = Sprite("spr_bullet", 4, 4, 2, DrawBullet, Rgb(0xFFD040));
    // The walking saw's blade, turned about its centre; its harm circle has radius 6.
    t[32] = Sprite("spr_walker_blade", 14, 14, 1, DrawSaw, Rgb(0xD0D4DC));
    t[33] = Sprite("spr_mobile_saw_base", 16, 16, 2, DrawWalkerBase, Rgb(0x8060A0));
    t[34] = Sprite("spr_bomb", 16, 16, 2, DrawBomb, Rgb(0x303038));
    t[35] = Sprite("spr_gun_wall", 16, 16, 1, DrawGunWall, Rgb(0x807060));
    t[36] = Sprite("spr_clock_bomb", 16, 16, 2, DrawBomb, Rgb(0x403030));
    t[69] = Sprite("spr_explosion", 32, 32, 8, DrawExplosion, Rgb(0xFFA030));
    // The sight dot has a frame for each of the six phases of the sight line.
    t[70] = Sprite("spr_sight_dot", 4, 4, 6, DrawSightDot, Rgb(0xFF4040));
}

void FixtureSprites(std::vector<SpriteDef>& t)
{
    // The instance tool's own sprite, for an object of no kind the editor knows.
    t[44] = Sprite("spr_editor_object", 16, 16, 1, DrawMark, Rgb(0xFF40C0, 200));
    t[53] = Sprite("spr_editor_marker", 16, 16, 1, DrawSizeMarker, Rgb(0xFFA040));
    // Blocks pick one of eight stone patterns; the breakable block crumbles over nine frames.
    t[54] = Sprite("spr_block", 16, 16, 9, DrawBlock, Rgb(0x5A6478));
    t[55] = Sprite("spr_block_2", 16, 16, 9, DrawBlock, Rgb(0x6A5A78));
    t[56] = Sprite("spr_springboard", 16, 16, 4, DrawSpring, Rgb(0x40C060));
    t[57] = Sprite("spr_power_gravity", 16, 16, 2, DrawGravity, Rgb(0xA060E0));
    t[58] = Sprite("spr_special_block", 16, 16, 9, DrawBreakable, Rgb(0xA08040));
    t[59] = Sprite("spr_final_door", 16, 16, 8, DrawDoor, Rgb(0x40B080));
    t[60] = Sprite("spr_switch", 16, 16, 5, DrawSwitch, Rgb(0xE0C040));
    t[61] = Sprite("spr_platform_1", 16, 16, 1, DrawPlatform, Rgb(0x70A0C0));
    t[62] = Sprite("spr_platform_2", 46, 16, 1, DrawPlatform, Rgb(0x70C0A0));
    t[63] = Sprite("spr_platform_3", 76, 16, 1, DrawPlatform, Rgb(0xC0A070));
    // A platform shows this for its first two steps, before its size is known:
    // the medium one, its default size.
    t[80] = Sprite("spr_platform_start", 46, 16, 1, DrawPlatform, Rgb(0x70C0A0));
    t[81] = Sprite("spr_death_mark", 16, 16, 1, DrawDeathMark, Rgb(0xFF2020));
    t[102] = Sprite("spr_sign", 16, 16, 1, DrawSign, Rgb(0xC89858));
    t[103] = SpriteAt("spr_sign_letters", 10, 10, kSignLetters, 5, 4, DrawSignLetter, Rgb(0x302010));
}

}  // namespace

void LevelSprites(std::vector<SpriteDef>& t)
{
    t[0] = Sprite("spr_dust", 6, 16, 1, DrawDust, Rgb(0xFFFFFF));
    // Burst pieces of the hero, debris and smoke puffs: a square the game tints and shrinks.
    t[4] = Sprite("spr_square", 8, 8, 1, DrawDot, Rgb(0xFFFFFF));
    HeroSprites(t);
    HazardSprites(t);
    FixtureSprites(t);
}

}  // namespace gen
