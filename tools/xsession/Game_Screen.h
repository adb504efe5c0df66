#pragma once
// The game's own screens as a program on the desktop session sees them: the
// window's GUI points mapped to screen pixels, the colours that tell the
// screens apart, waiting for a screen to show, and the way from the intro's
// notices to the main menu by the pointer. Shared by the display tests and
// the shown-frame benchmark, which both drive the real program this way.
#include <functional>
#include <string>
#include <vector>

#include "X_Session.h"

namespace xsession {

constexpr double kGuiW = 480, kGuiH = 270;  // the game's design size

// Screen points of GUI points: the game lays its GUI out over the client
// area keeping the design size on the side that limits it (the other side
// grows with the window's shape), so one GUI pixel is as wide as it is high.
struct GuiMap {
    int left = 0, top = 0;
    double scale = 1, width = kGuiW, height = kGuiH;  // the GUI's size
    int X(double gx) const { return left + int(gx * scale); }
    int Y(double gy) const { return top + int(gy * scale); }
};
GuiMap MapFor(int left, int top, int w, int h);

bool Near(const uint8_t* p, int r, int g, int b, int tolerance);
bool Grey(const uint8_t* p, int low, int high);
bool Dark(const uint8_t* p);

// Pixels further apart than `tolerance` in a channel, outside the masks.
struct Rect {
    int x, y, w, h;
};
size_t Differing(const Image& a, const Image& b, int tolerance, const std::vector<Rect>& masks = {});

// The session, the game in it, its window and the last screen grabbed.
class GameScreen {
public:
    Session x;
    Child game;
    XWindowId window = 0;
    Image screen;  // the last grab

    // Waits (up to `seconds`) for the game's top-level window; false when
    // none came or the game ended.
    bool WaitForWindow(double seconds);
    GuiMap Gui();
    bool FillsDisplay();
    // The screen's pixel at a GUI point (its nearest edge pixel for a point
    // off the screen).
    const uint8_t* At(const GuiMap& m, double gx, double gy);

    // Waits until the image shows what `shown` looks for in three grabs in
    // a row (a fade or a slide has ended); with `still`, until the whole
    // image has also stayed the same for half a second (frames may come
    // slowly on a software rasteriser).
    bool WaitForImage(const std::function<Image()>& grab, const std::function<bool(const GuiMap&)>& shown,
                      double seconds, bool still);
    bool WaitForScreen(const std::function<bool(const GuiMap&)>& shown, double seconds = 60, bool still = false)
    {
        return WaitForImage([&] { return x.Grab(); }, shown, seconds, still);
    }

    // A notice of the intro: its Continue bar in the lower half, found up
    // the column left of its label from the window's foot, and measured
    // along a row near its top edge, clear of the label.
    struct Bar {
        int left = 0, top = 0, right = 0, bottom = 0;
        uint8_t fill[3] = {};
    };
    bool FindBar(const GuiMap& m, Bar* bar);
    bool NoticeShown(const GuiMap& m);
    // The main menu: the Play! button on the menu's ground.
    bool MenuShown(const GuiMap& m);
    void ContinueNotice(const GuiMap& m);
    // The mode screen after Play!: its card of levels (green) or, one page
    // on, the editor's card (blue).
    bool ModeCardShown(const GuiMap& m, bool editorCard);
    // The list of the player's levels: its "+" button at the bottom right.
    bool LevelListShown(const GuiMap& m);
    // The intro's notices, each clicked on its Continue bar until it goes
    // (a click while a notice still slides in is not taken), then the main
    // menu. False with the reason when a step never showed; `clicks` counts
    // the clicks the notices took.
    bool PassIntro(int* clicks, std::string* why);
};

}  // namespace xsession
