#pragma once
// The sprite table the generator draws: one definition per sprite index of
// the game's data file (its name, frame size, frame count, origin and the
// routine that draws a frame), filled in by the looks files by the part of
// the game the sprites belong to. Frame counts are those the game's code
// animates or picks; origins are where its drawing and hit tests put a
// sprite's position; the looks are ours.
#include <string>
#include <vector>

#include "Gen_Canvas.h"

namespace gen {

struct SpriteDef;
using DrawFrame = void (*)(Canvas& c, const SpriteDef& d, int frame);

struct SpriteDef {
    std::string name;
    int width = 16, height = 16, frames = 1;
    int xOrigin = 8, yOrigin = 8;
    DrawFrame draw = nullptr;
    uint32_t colour = Rgb(0xFFFFFF);
    int variant = 0;  // a look's own choice among its kinds (the hero's skin and part)
};

constexpr int kSpriteCount = 112;
constexpr double kPi = 3.14159265358979323846;

// A sprite held at its centre.
SpriteDef Sprite(const char* name, int w, int h, int frames, DrawFrame draw, uint32_t colour = Rgb(0xFFFFFF));
// A sprite held at (ox, oy).
SpriteDef SpriteAt(const char* name, int w, int h, int frames, int ox, int oy, DrawFrame draw,
                   uint32_t colour = Rgb(0xFFFFFF));

// The interface's palette: white marks on a dark slate face.
constexpr uint32_t kInk = Rgb(0xFFFFFF);
constexpr uint32_t kFace = Rgb(0x283040);
constexpr uint32_t kFaceLight = Rgb(0x3A4660);
constexpr uint32_t kEdge = Rgb(0x10141C);

// The parts of the table, each in its looks file.
void LevelSprites(std::vector<SpriteDef>& t);      // level objects and their effects
void HudSprites(std::vector<SpriteDef>& t);        // the play room's buttons, menu and touch controls
void EditorSprites(std::vector<SpriteDef>& t);     // the level editor's interface
void MenuSprites(std::vector<SpriteDef>& t);       // the main menu, the intro and the notices
void FrontendSprites(std::vector<SpriteDef>& t);   // settings, colour, credits and browser screens

// A square button of the interface over (x1, y1)-(x2, y2): dark face,
// white rim.
void ButtonFace(Canvas& c, double x1, double y1, double x2, double y2);

// Pictograms shared by several buttons, drawn in `ink` inside the square of
// side s whose top-left corner is (x, y).
void Pictogram_Pause(Canvas& c, double x, double y, double s, uint32_t ink);
void Pictogram_Play(Canvas& c, double x, double y, double s, uint32_t ink);
void Pictogram_Gear(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t hole);
void Pictogram_Door(Canvas& c, double x, double y, double s, uint32_t ink, uint32_t face);
void Pictogram_Arrow(Canvas& c, double x, double y, double s, bool left, uint32_t ink);
// A band of a ring from angle `from` counter-clockwise to `to` (degrees,
// screen y down) ending in an arrowhead that points on round the ring.
void Pictogram_TurnArrow(Canvas& c, double cx, double cy, double r, double band, double from, double to, uint32_t ink);

// The 17 letters of the signs (A to Q) and one more.
constexpr int kSignLetters = 18;

}  // namespace gen
